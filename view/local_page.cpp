#include "view/local_page.h"

#include <QUrl>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

namespace quillem {

namespace {

// Sees every request of the page, sub-resources included, before it leaves.
class LocalOnlyInterceptor final : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (!LocalPage::isLocal(info.requestUrl()))
            info.block(true);
    }
};

}  // namespace

LocalPage::LocalPage(QObject* parent)
    : QWebEnginePage(parent)
{
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    // With page script off, only the adapter's own scripts can use these:
    // they run Copy, Cut and Paste as document commands.
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    // A file dropped on the view is text to insert, not a page to go to.
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);

    setUrlRequestInterceptor(new LocalOnlyInterceptor(this));
}

bool LocalPage::isLocal(const QUrl& url)
{
    const QString scheme = url.scheme();
    return scheme == u"file" || scheme == u"about" || scheme == u"data" || scheme == u"qrc";
}

bool LocalPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (!isLocal(url))
        return false;
    // The program loads its pages itself; links, refreshes, history and form
    // posts in the page would take the user's edits away.
    return !isMainFrame || type == NavigationTypeTyped;
}

QWebEnginePage* LocalPage::createWindow(WebWindowType)
{
    return nullptr;
}

void LocalPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                         int lineNumber, const QString& sourceID)
{
    // The engine reports this of its own handling of blocks that skip layout
    // out of view; nothing is wrong, and it would be printed at every Open.
    if (message == u"ResizeObserver loop limit exceeded")
        return;
    // Page script is off, so only the view's own script can say this.
    if (message == u"quillem:marks-changed") {
        emit marksChanged();
        return;
    }
    if (message == u"quillem:lines-changed") {
        emit linesChanged();
        return;
    }
    QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
}

}  // namespace quillem
