// Shared set-up for the view tests: a shown view that, like the window,
// turns design mode on after every load.
#pragma once

#include "view/webengine_view.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWebEngineView>

#include <memory>

namespace quillem::test {

inline constexpr int loadWaitMs = 15000;

struct ShownView {
    ShownView()
    {
        QObject::connect(&view, &HtmlView::documentComplete, &view, [this] {
            if (designModeOnLoad)
                view.setDesignMode(QStringLiteral("ON"));
        });
        view.widget()->resize(640, 480);
        view.widget()->show();
    }

    QWebEnginePage* page() { return static_cast<QWebEngineView*>(view.widget())->page(); }

    // Navigates and waits for the load to complete.
    [[nodiscard]] bool load(const QString& url)
    {
        QSignalSpy complete(&view, &HtmlView::documentComplete);
        view.navigate(url);
        return complete.wait(loadWaitMs);
    }

    [[nodiscard]] bool loadBlankWithBody(const QString& html)
    {
        if (!load(QStringLiteral("about:blank")))
            return false;
        view.setBodyInnerHtml(html);
        return true;
    }

    QString eval(const QString& expression) { return view.runScript(QStringLiteral("return ") + expression).toString(); }

    QString bodyText() { return eval(QStringLiteral("document.body.textContent")); }

    // Puts a collapsed caret at offset within the body's text.
    void placeCaret(int offset)
    {
        view.runScript(QStringLiteral(R"(
const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
let left = %1;
let node = walker.nextNode();
while (node && left > node.length) {
    left -= node.length;
    node = walker.nextNode();
}
const range = document.createRange();
if (node)
    range.setStart(node, left);
else
    range.setStart(document.body, 0);
range.collapse(true);
getSelection().removeAllRanges();
getSelection().addRange(range);
)")
                           .arg(offset));
    }

    // Gives the page keyboard focus, as a click into the view would.
    [[nodiscard]] bool focus()
    {
        QWidget* w = view.widget();
        w->activateWindow();
        w->setFocus();
        return QTest::qWaitFor([this] { return eval(QStringLiteral("String(document.hasFocus())")) == u"true"; },
                               loadWaitMs);
    }

    QWidget* keyTarget()
    {
        QWidget* w = view.widget();
        return w->focusProxy() ? w->focusProxy() : w;
    }

    bool designModeOnLoad = true;
    WebEngineView view;
};

// Writes a page into dir and returns its file URL.
inline QString writePage(const QTemporaryDir& dir, const QString& name, const QByteArray& markup)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(markup) != markup.size())
        return {};
    return QUrl::fromLocalFile(path).toString();
}

}  // namespace quillem::test
