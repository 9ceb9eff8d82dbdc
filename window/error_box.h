// The standard error box: how a command that failed ends.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <exception>
#include <utility>

class QWidget;

namespace quillem {

// The application title, the caption of the standard error box.
QString ApplicationTitle();

// The message as the standard error box shows it: with "." appended when
// its last character comes after "." in character-code order.
QString ErrorBoxText(const QString& message);

// Shows the standard error box (error icon, one OK button, the application
// title as caption), modal over parent, and returns once it is closed.
void ShowErrorBox(const QString& message, QWidget* parent);

// Runs command to its end. An exception escaping it ends the command here,
// in the standard error box, and goes no further: Qt's own libraries are
// built without exception cleanups, so unwinding through their frames would
// skip destructors and leak. The box is shown once the exception is gone.
template <class Command>
void RunCommand(QWidget* parent, Command&& command) noexcept
{
    QString failure;
    try {
        std::forward<Command>(command)();
        return;
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QCoreApplication::translate("quillem::ErrorBox", "未知错误");
    }
    ShowErrorBox(failure, parent);
}

}  // namespace quillem
