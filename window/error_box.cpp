/*
 * Puts the translated title and the punctuated message into a modal box, whose nested event loop
 * blocks the caller until it closes.
 */
#include "window/error_box.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace quillem {

QString ApplicationTitle()
{
    return QCoreApplication::translate("quillem::ErrorBox", "Quillem藏文拼写检查系统");
}

QString ErrorBoxText(const QString& message)
{
    // back() needs a non-empty string; "failed" gains the dot, "failed!" does not, as "!" sorts
    // before ".".
    if (!message.isEmpty() && message.back() > QChar(u'.'))
        return message + QChar(u'.');
    return message;
}

void ShowErrorBox(const QString& message, QWidget* parent)
{
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), ErrorBoxText(message), QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace quillem
