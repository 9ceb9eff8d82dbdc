// What the window benchmarks share: waiting for the view's next page, and
// ending a run that a failed command would leave waiting for the user.
#pragma once

#include "view/html_view.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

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
