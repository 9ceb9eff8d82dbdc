// The application object of the window program.
#pragma once

#include <QApplication>
#include <QLocale>
#include <QTranslator>

#include <memory>

#include "window/main_window.h"

namespace quillem {

// The program's window, built with its checker. When the memory for it
// cannot be had, says so in the standard error box and gives nothing, so
// that the program can end with a failure instead of silently.
std::unique_ptr<TfrmMain> CreateMainWindow(const HtmlViewFactory& makeView);

// The interface's translation for a writer whose language is locale's, or
// nothing when the interface stays in Chinese, its own language and the
// default: only English has a translation, compiled into the program.
std::unique_ptr<QTranslator> InterfaceTranslator(const QLocale& locale);

// Commands report failure by throwing, and the window ends each failure of
// its handlers in the standard error box itself. Should an exception still
// reach the event loop, notify shows it in the same box and the loop
// carries on.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    // The translation chosen at start for the system's language, if any.
    std::unique_ptr<QTranslator> m_translator;
};

}  // namespace quillem
