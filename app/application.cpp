#include "app/application.h"

#include "window/error_box.h"

#include <exception>

namespace quillem {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Quillem"));
    setApplicationVersion(QStringLiteral(QUILLEM_VERSION));
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    QString failure;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("未知错误");
    }
    ShowErrorBox(failure, activeWindow());
    return true;
}

}  // namespace quillem
