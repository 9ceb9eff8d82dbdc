// The application object of the window program.
#pragma once

#include <QApplication>

#include <memory>

#include "window/main_window.h"

namespace quillem {

// The program's window, built with its checker. When the memory for it
// cannot be had, says so in the standard error box and gives nothing, so
// that the program can end with a failure instead of silently.
std::unique_ptr<TfrmMain> CreateMainWindow(const HtmlViewFactory& makeView);

// Commands report failure by throwing, and the window ends each failure of
// its handlers in the standard error box itself. Should an exception still
// reach the event loop, notify shows it in the same box and the loop
// carries on.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace quillem
