// The HTML view over Qt WebEngine.
#pragma once

#include "view/html_view.h"

#include <QJsonArray>
#include <QPointer>
#include <QUrl>
#include <QVariant>

#include <chrono>
#include <optional>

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
    bool isLoading() const override;
    void waitForLoad() override;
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
    std::optional<CheckMark> markAt(const QPoint& point) override;
    std::optional<CheckMark> mark(int id) override;
    int numberMarks() override;
    QList<int> goneMarks() override;
    std::optional<ElementHandle> markElement(int id) override;
    bool replaceMark(int id, const QString& text) override;
    int replaceMarks(const QString& markText, const QString& text) override;
    int unmark(const QString& markText) override;
    bool unmarkOne(int id) override;
    QList<ChangedLine> changedLines() override;
    QList<MarkSplice> markLines(const QList<LineRuns>& rejected) override;
    bool edited() override;
    void clearEdited() override;

    // Runs body, the body of a script function, in the application world and
    // returns what it returns, once a pending load has finished. Throws
    // ViewError when the script throws or does not answer within the
    // time-out; a script that had not started by then never runs.
    QVariant runScript(const QString& body);

    // The time a call may take: the base time-out, and more for a larger
    // page or argument.
    std::chrono::milliseconds scriptTimeout(qsizetype argumentSize = 0) const;
    void setScriptTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The awaited load has finished, or can no longer finish.
    void loadSettled();

private:
    QWebEngineView& view();
    bool isAwaitedLoad(const QUrl& url) const;
    std::chrono::milliseconds loadTimeout() const;
    // Calls function of the page's calls (view/page/calls.js) with args, as
    // runScript runs a script.
    QVariant call(QLatin1StringView function, const QJsonArray& args = {});
    // Runs body as runScript does; where needsCalls and the document has not
    // got the page's calls, runs nothing and gives nothing.
    std::optional<QVariant> evaluate(const QString& body, bool needsCalls);
    // Calls function, which changes marks and answers with its value and the
    // numbers of the marks gone after it; returns the value and keeps the
    // numbers for goneMarks.
    QVariant changeMarks(QLatin1StringView function, const QJsonArray& args = {});

    QPointer<QWebEngineView> m_view;
    LocalPage* m_page = nullptr;  // owned by m_view
    int m_nextElement = 1;
    std::chrono::milliseconds m_timeout{5000};
    // The page's size in code units (or bytes of its file), as last seen.
    qsizetype m_pageSize = 0;
    bool m_loading = false;
    QUrl m_awaited;
    int m_loadNumber = 0;
    // Taken with the last change of the marks, until the next call.
    std::optional<QList<int>> m_goneAfterChange;
};

}  // namespace quillem
