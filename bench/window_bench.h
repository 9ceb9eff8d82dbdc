// What the window benchmarks share: the window over the real engine,
// waiting for the view's next page, and ending a run that a failed command
// would leave waiting for the user.
#pragma once

#include "view/html_view.h"
#include "view/webengine_view.h"
#include "window/main_window.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace quillem::bench {

// Waits for the next documentComplete, the window's own handler (design
// mode on) having run first. False when none comes within timeoutMs.
inline bool waitForPage(HtmlView* view, int timeoutMs)
{
    QEventLoop loop;
    bool complete = false;
    const auto connection = QObject::connect(view, &HtmlView::documentComplete, &loop, [&] {
        complete = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return complete;
}

// The window over the real engine, shown with its blank page loaded; ends
// the program when that page does not load. The view's scripts may take
// scriptTimeout (a large page takes the engine longer than a command
// normally may).
struct EngineWindow {
    explicit EngineWindow(std::chrono::milliseconds scriptTimeout = {})
        : frm([this, scriptTimeout](QWidget* parent) -> std::unique_ptr<HtmlView> {
              auto made = std::make_unique<WebEngineView>(parent);
              if (scriptTimeout.count() > 0)
                  made->setScriptTimeout(scriptTimeout);
              view = made.get();
              return made;
          })
    {
        frm.show();
        if (!waitForPage(view, 30000)) {
            std::fprintf(stderr, "the blank page did not load\n");
            std::exit(1);
        }
    }

    WebEngineView* view = nullptr;
    TfrmMain frm;
};

// Watches, with timer, for a message box: the question about unsaved edits
// is answered "Don't Save" (a run opens its text afresh over the last run's
// edits); any other box is a failed command, which ends the program.
inline void endRunOnFailure(QTimer& timer)
{
    timer.setInterval(100);
    QObject::connect(&timer, &QTimer::timeout, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (box->objectName() == u"SaveQuestion") {
            box->button(QMessageBox::Discard)->click();
            return;
        }
        std::fprintf(stderr, "a command failed: %s\n", qPrintable(box->text()));
        std::fflush(stdout);
        std::_Exit(1);
    });
    timer.start();
}

}  // namespace quillem::bench
