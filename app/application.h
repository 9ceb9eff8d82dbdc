// The application object of the window program.
#pragma once

#include <QApplication>
#include <QString>

namespace quillem {

// Commands report failure by throwing. An exception that escapes a handler
// ends that command only: notify shows it in the standard error box and the
// event loop carries on.
class Application : public QApplication {
    Q_OBJECT
public:
    // The application title, the caption of the standard error box.
    static const QString Title;

    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The message as the standard error box shows it: with "." appended when
    // its last character comes after "." in character-code order.
    static QString errorBoxText(const QString& message);
    // Shows the standard error box, modal over the active window.
    static void showError(const QString& message);
};

}  // namespace quillem
