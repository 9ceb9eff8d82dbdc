#include "app/application.h"

#include <QMessageBox>

#include <exception>

namespace quillem {

const QString Application::Title = QStringLiteral("Quillem藏文拼写检查系统");

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Quillem"));
    setApplicationVersion(QStringLiteral(QUILLEM_VERSION));
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        showError(QString::fromUtf8(error.what()));
    } catch (...) {
        showError(QStringLiteral("未知错误"));
    }
    return true;
}

QString Application::errorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QChar(u'.'))
        return message + QChar(u'.');
    return message;
}

void Application::showError(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, Title, errorBoxText(message), QMessageBox::Ok,
                    activeWindow());
    box.exec();
}

}  // namespace quillem
