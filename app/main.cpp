// The window program: the checker's window over the page engine.
#include "app/application.h"
#include "view/webengine_view.h"
#include "window/main_window.h"

int main(int argc, char** argv)
{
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
    return app.exec();
}
