#include "app/application.h"

#include "window/error_box.h"

#include <exception>
#include <new>

namespace quillem {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Quillem"));
    setApplicationVersion(QStringLiteral(QUILLEM_VERSION));
}

std::unique_ptr<TfrmMain> CreateMainWindow(const HtmlViewFactory& makeView)
{
    try {
        return std::make_unique<TfrmMain>(makeView);
    } catch (const std::bad_alloc&) {
        ShowErrorBox(QStringLiteral("内存不足，无法建立音节检查器，程序将退出"), nullptr);
        return nullptr;
    }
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
