// The HTML view over Qt WebEngine.
#pragma once

#include "view/html_view.h"

#include <QPointer>
#include <QVariant>

#include <chrono>

class QWebEngineView;

namespace quillem {

class LocalPage;

// Shows the page in a QWebEngineView named "WebBrowser1". Every call into
// the document runs a script in the application world and waits for its
// answer, so a command finishes before the user's next input is handled.
class WebEngineView final : public HtmlView {
    Q_OBJECT
public:
    // The widget is created as a child of parent; the adapter deletes it
    // when it goes first.
    explicit WebEngineView(QWidget* parent = nullptr);
    ~WebEngineView() override;

    QWidget* widget() override;

    void navigate(const QString& url) override;
    void setDesignMode(const QString& mode) override;

    QString bodyInnerHtml() override;
    void setBodyInnerHtml(const QString& html) override;

    void execCommand(const QString& name) override;

    std::optional<ElementHandle> fontElement(int index) override;
    void scrollIntoView(ElementHandle element) override;
    QString styleProperty(ElementHandle element, const QString& name) override;
    void setStyleProperty(ElementHandle element, const QString& name, const QString& value) override;
    QStringList styleProperties(ElementHandle element, const QStringList& names) override;
    void setStyleProperties(ElementHandle element, const QList<std::pair<QString, QString>>& values) override;
    void releaseElement(ElementHandle element) override;

    // Runs body, the body of a script function, in the application world and
    // returns what it returns. Throws ViewError when the script throws or
    // does not answer within the time-out.
    QVariant runScript(const QString& body);

    std::chrono::milliseconds scriptTimeout() const { return m_timeout; }
    void setScriptTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

private:
    QWebEngineView& view();

    QPointer<QWebEngineView> m_view;
    LocalPage* m_page = nullptr;  // owned by m_view
    int m_nextElement = 1;
    std::chrono::milliseconds m_timeout{5000};
};

}  // namespace quillem
