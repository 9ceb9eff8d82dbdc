// What the window benchmarks share: waiting for the view's next page.
#pragma once

#include "view/html_view.h"

#include <QEventLoop>
#include <QTimer>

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

}  // namespace quillem::bench
