// The window program: the checker's window over the page engine.
#include "app/application.h"
#include "view/webengine_view.h"
#include "window/main_window.h"

#include <QTimer>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    // Answered before any window system is asked for, so that they work
    // without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("quillem %s\n", QUILLEM_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("Usage: quillem [--version] [Qt options] [FILE]\n"
                        "Opens Quillem's window, the spelling checker for Tibetan text,\n"
                        "with the UTF-8 text FILE in it when one is named.\n"
                        "quillem-check checks files from the command line.\n");
            return 0;
        }
    }

    // Qt WebEngine shares its GL context with the widgets; this has to be set
    // before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    quillem::Application app(argc, argv);

    const std::unique_ptr<quillem::TfrmMain> frmMain =
        quillem::CreateMainWindow([](QWidget* parent) -> std::unique_ptr<quillem::HtmlView> {
            return std::make_unique<quillem::WebEngineView>(parent);
        });
    if (!frmMain)
        return 1;
    // The task bar and window switcher show the window's own picture.
    app.setWindowIcon(frmMain->windowIcon());
    frmMain->show();
    // A file named on the command line (as a file manager's "Open with"
    // passes it) opens as Open would, once the loop runs.
    const QStringList arguments = app.arguments();
    if (arguments.size() > 1) {
        const QString file = arguments.at(1) == u"--" && arguments.size() > 2 ? arguments.at(2) : arguments.at(1);
        QTimer::singleShot(0, frmMain.get(), [&frmMain, file] { frmMain->OpenFile(file); });
    }
    return app.exec();
}
