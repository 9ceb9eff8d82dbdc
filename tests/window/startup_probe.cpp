// Times the window program's start: from process start until the window is
// shown with the blank page in edit mode. Built like the program's own main,
// then prints the figures and ends. Run it under xvfb-run for a real display
// or with QT_QPA_PLATFORM=offscreen.
#include "app/application.h"
#include "view/webengine_view.h"
#include "window/main_window.h"

#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

double nowSinceBootMs()
{
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// When this process started, in the same clock (field 22 of /proc/self/stat,
// in clock ticks since boot).
double processStartSinceBootMs()
{
    std::ifstream stat("/proc/self/stat");
    const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i)
        fields >> field;
    return std::stod(field) * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char** argv)
{
    const double started = processStartSinceBootMs();
    const double inMain = nowSinceBootMs();

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    quillem::Application app(argc, argv);
    const double appMade = nowSinceBootMs();

    quillem::WebEngineView* view = nullptr;
    quillem::TfrmMain frmMain([&view](QWidget* parent) -> std::unique_ptr<quillem::HtmlView> {
        auto made = std::make_unique<quillem::WebEngineView>(parent);
        view = made.get();
        return made;
    });
    const double windowMade = nowSinceBootMs();
    app.setWindowIcon(frmMain.windowIcon());
    frmMain.show();

    // The window's own handler turns design mode on first; this one runs
    // after it and confirms it on the page.
    bool editable = false;
    QObject::connect(view, &quillem::HtmlView::documentComplete, &frmMain, [&] {
        editable = view->runScript(QStringLiteral("return document.designMode")).toString()
                   == QLatin1String("on");
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &frmMain, [&] {
        if (!editable || !frmMain.windowHandle() || !frmMain.windowHandle()->isExposed())
            return;
        poll.stop();
        const double ready = nowSinceBootMs();
        std::printf("process start -> main:            %6.0f ms\n", inMain - started);
        std::printf("main -> application object:       %6.0f ms\n", appMade - inMain);
        std::printf("window built (checker included):  %6.0f ms\n", windowMade - appMade);
        std::printf("shown -> blank page editable:     %6.0f ms\n", ready - windowMade);
        std::printf("process start -> ready:           %6.0f ms\n", ready - started);
        frmMain.close();
    });
    poll.start(1);
    return app.exec();
}
