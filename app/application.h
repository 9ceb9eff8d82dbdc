// The application object of the window program.
#pragma once

#include <QApplication>

namespace quillem {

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
