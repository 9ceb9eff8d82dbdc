// The window over the real page engine, as the engine tests drive it.
#pragma once

#include "view/webengine_view.h"
#include "window_fixture.h"

#include <QKeyEvent>
#include <QSignalSpy>

namespace quillem::test {

inline constexpr int loadWaitMs = 15000;

using Window = WindowOf<WebEngineView>;

// Types text as a keyboard layout for its script would: key events that
// carry the characters (QTest::keyClicks knows only ASCII).
inline void typeText(QWidget* target, const QString& text)
{
    for (const QChar c : text) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &key);
        }
    }
}

// The started window with its first page loaded.
struct Started : Window {
    [[nodiscard]] bool start()
    {
        QSignalSpy complete(view, &HtmlView::documentComplete);
        return showActive() && complete.wait(loadWaitMs);
    }

    QString eval(const QString& expression)
    {
        return view->runScript(QStringLiteral("return ") + expression).toString();
    }

    // Clicks into the page, which gives it the focus and a caret.
    [[nodiscard]] bool focusPage()
    {
        // The page may have the focus already: wait for the click itself,
        // which puts the caret where it lands, so that a caret placed
        // afterwards stays put.
        view->runScript(QStringLiteral("window.quillemTestClicked = false; addEventListener('mouseup', "
                                       "() => { window.quillemTestClicked = true; }, {once: true, capture: true});"));
        QTest::mouseClick(keyTarget(), Qt::LeftButton, {}, QPoint(20, 20));
        return QTest::qWaitFor(
            [this] {
                return eval(QStringLiteral("String(window.quillemTestClicked && document.hasFocus())")) == u"true";
            },
            loadWaitMs);
    }

    QWidget* keyTarget()
    {
        QWidget* page = view->widget();
        return page->focusProxy() ? page->focusProxy() : page;
    }

    // Replaces the page text with what the user types.
    [[nodiscard]] bool typeAfresh(const QString& text)
    {
        view->setBodyInnerHtml(QString());
        if (!focusPage())
            return false;
        typeText(keyTarget(), text);
        return QTest::qWaitFor([&] { return view->bodyInnerHtml() == text; }, loadWaitMs);
    }

    // Types text into the page's first line at offset, as the writer would,
    // and waits until the page's body reads body.
    [[nodiscard]] bool typeInFirstLine(int offset, const QString& text, const QString& body)
    {
        if (!focusPage())
            return false;
        view->runScript(QStringLiteral("getSelection().collapse(document.body.firstChild, %1);").arg(offset));
        typeText(keyTarget(), text);
        return QTest::qWaitFor([&] { return view->bodyInnerHtml() == body; }, loadWaitMs);
    }

    void run(const QString& item) { action(item)->trigger(); }
};

}  // namespace quillem::test
