/*
 * Sets the program's name, version and translation as the application object is built, then has
 * the main window made with a page view factory from the caller. A shortage of memory while
 * building the window, or an exception that escapes an event handler, ends in an error box. The
 * Application comes first, as the window's texts are translated through it.
 */
#include "app/application.h"

#include "window/error_box.h"

#include <exception>
#include <new>

namespace quillem {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Quillem"));
    setApplicationVersion(QStringLiteral(QUILLEM_VERSION));
    // Before any window exists, so that every text is made translated.
    m_translator = InterfaceTranslator(QLocale::system());
    if (m_translator)
        installTranslator(m_translator.get());
}

std::unique_ptr<QTranslator> InterfaceTranslator(const QLocale& locale)
{
    if (locale.language() != QLocale::English)
        return nullptr;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral(":/i18n/quillem_en.qm")))
        return nullptr;
    return translator;
}

std::unique_ptr<TfrmMain> CreateMainWindow(const HtmlViewFactory& makeView)
{
    try {
        return std::make_unique<TfrmMain>(makeView);
    } catch (const std::bad_alloc&) {
        ShowErrorBox(Application::tr("内存不足，无法建立音节检查器，程序将退出"), nullptr);
        return nullptr;
    }
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // Filled in the handlers but shown after them, so the exception is already released when the
    // box opens.
    QString failure;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QCoreApplication::translate("quillem::ErrorBox", "未知错误");
    }
    ShowErrorBox(failure, activeWindow());
    return true;
}

}  // namespace quillem
