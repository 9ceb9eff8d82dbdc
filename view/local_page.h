// The page policy of the view, kept in one place: text files become mark-up
// unescaped, so whatever a file holds must neither run nor reach out.
#pragma once

#include <QWebEnginePage>

class QUrl;

namespace quillem {

// A page that runs no page script, loads nothing remote, never leaves the
// document the program asked for and opens no other window. Scripts of the
// application world still run.
class LocalPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit LocalPage(QObject* parent = nullptr);

    // True for the schemes the page may load from: file, about, data, qrc.
    static bool isLocal(const QUrl& url);

signals:
    // The view's own script reports that a check mark came or went.
    void marksChanged();
    // The view's own script reports changed lines after the writer's pause.
    void linesChanged();

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;
};

}  // namespace quillem
