// The page policy: a page's own script never runs, nothing remote is ever
// requested, and the page cannot take the view elsewhere.
#include "view/local_page.h"
#include "view_fixture.h"
#include "tests/common/counting_server.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineSettings>

#include <memory>

using namespace quillem;
using quillem::test::CountingServer;
using quillem::test::ShownView;

namespace {

// Time given to a page to do what it should not; loads, image errors and a
// zero-second refresh all happen well within it.
constexpr int settleMs = 1500;

QByteArray remotePage(const CountingServer& server)
{
    return QStringLiteral(R"html(<html><head>
<meta http-equiv="refresh" content="0;url=%1">
<link rel="stylesheet" href="%2">
<link rel="preconnect" href="%1">
<link rel="prefetch" href="%3">
<style>@import url("%4");</style>
</head><body>
<img src="%5">
<iframe src="%1"></iframe>
<a href="javascript:document.title='ran'">link</a>
<span style="background-image: url('%6')">text</span>
</body></html>)html")
        .arg(server.url(), server.url(QStringLiteral("a.css")), server.url(QStringLiteral("next.html")),
             server.url(QStringLiteral("b.css")), server.url(QStringLiteral("a.png")), server.url(QStringLiteral("c.png")))
        .toUtf8();
}

}  // namespace

class LocalPageTest : public QObject {
    Q_OBJECT
public:
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void init();

    void policyReadsBack();
    void pageScriptDoesNotRun_data();
    void pageScriptDoesNotRun();
    void nothingRemoteIsRequested();
    void pageCannotNavigateAway();
    void remoteUrlIsRefused();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void LocalPageTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void LocalPageTest::policyReadsBack()
{
    ShownView s;
    auto* page = qobject_cast<LocalPage*>(s.page());
    QVERIFY(page);
    const QWebEngineSettings* settings = page->settings();
    QVERIFY(!settings->testAttribute(QWebEngineSettings::JavascriptEnabled));
    QVERIFY(!settings->testAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls));
    QVERIFY(!settings->testAttribute(QWebEngineSettings::JavascriptCanOpenWindows));

    for (const char* url : {"file:///tmp/temp.html", "about:blank", "data:text/html,x", "qrc:/a.png"})
        QVERIFY2(LocalPage::isLocal(QUrl(QString::fromLatin1(url))), url);
    for (const char* url : {"http://127.0.0.1/", "https://example.org/", "ftp://host/", "ws://host/", "blob:x", "javascript:1"})
        QVERIFY2(!LocalPage::isLocal(QUrl(QString::fromLatin1(url))), url);
}

void LocalPageTest::pageScriptDoesNotRun_data()
{
    // Each would set the title or the body's "data-ran" attribute if it ran.
    QTest::addColumn<QByteArray>("markup");

    QTest::newRow("script element") << QByteArray("<script>document.title = 'ran';</script>text");
    QTest::newRow("image error handler")
        << QByteArray("<img src=\"missing.png\" onerror=\"document.body.setAttribute('data-ran', '1')\">");
    QTest::newRow("body load handler") << QByteArray("<body onload=\"document.title = 'ran'\">text</body>");
    QTest::newRow("svg load handler") << QByteArray("<svg onload=\"document.title = 'ran'\"></svg>");
    QTest::newRow("script in an iframe document")
        << QByteArray("<iframe srcdoc=\"<script>parent.document.title = 'ran'</script>\"></iframe>");
}

void LocalPageTest::pageScriptDoesNotRun()
{
    QFETCH(QByteArray, markup);
    const QString page = test::writePage(*m_dir, QStringLiteral("temp.html"), markup);
    const QString ran = QStringLiteral("String(document.title === 'ran' || document.body.hasAttribute('data-ran'))");

    ShownView s;
    QVERIFY(s.load(page));
    QTest::qWait(settleMs / 3);
    QCOMPARE(s.eval(ran), QStringLiteral("false"));

    // The same mark-up written into the body does not run either.
    s.view.setBodyInnerHtml(QString::fromUtf8(markup));
    QTest::qWait(settleMs / 3);
    QCOMPARE(s.eval(ran), QStringLiteral("false"));

    // With page script allowed the same page does run: the check above can fail.
    s.page()->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    s.designModeOnLoad = false;
    QVERIFY(s.load(page));
    QTRY_COMPARE_WITH_TIMEOUT(s.eval(ran), QStringLiteral("true"), settleMs);
}

void LocalPageTest::nothingRemoteIsRequested()
{
    CountingServer server;
    QVERIFY(server.listen());
    const QString page = test::writePage(*m_dir, QStringLiteral("temp.html"), remotePage(server));

    ShownView s;
    QSignalSpy complete(&s.view, &HtmlView::documentComplete);
    QVERIFY(s.load(page));
    QTest::qWait(settleMs);
    QCOMPARE(server.connections(), 0);
    QCOMPARE(s.page()->url().adjusted(QUrl::RemoveQuery).toString(), page);
    QCOMPARE(complete.count(), 1);
    QCOMPARE(s.eval(QStringLiteral("document.title")), QString());

    // The request filter holds on its own, with the engine's setting off.
    s.page()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    QVERIFY(s.load(page));
    QTest::qWait(settleMs);
    QCOMPARE(server.connections(), 0);

    // Without both the page does reach the server, so the counts above mean
    // something.
    s.page()->setUrlRequestInterceptor(nullptr);
    QVERIFY(s.load(page));
    QTRY_VERIFY_WITH_TIMEOUT(server.connections() > 0, test::loadWaitMs);
    QCOMPARE(s.page()->url().adjusted(QUrl::RemoveQuery).toString(), page);
}

void LocalPageTest::pageCannotNavigateAway()
{
    const QString next = test::writePage(*m_dir, QStringLiteral("next.html"), "<html><body>next</body></html>");
    const QString page = test::writePage(
        *m_dir, QStringLiteral("temp.html"),
        QStringLiteral("<html><head><meta http-equiv=\"refresh\" content=\"0;url=%1\"></head>"
                       "<body><a id=\"link\" href=\"%1\">next</a></body></html>")
            .arg(next)
            .toUtf8());

    ShownView s;
    s.designModeOnLoad = false;  // a link is followed only outside design mode
    QSignalSpy complete(&s.view, &HtmlView::documentComplete);
    QVERIFY(s.load(page));
    QTest::qWait(settleMs / 2);
    QCOMPARE(s.page()->url().adjusted(QUrl::RemoveQuery).toString(), page);

    // A click on the link, as the user would make it.
    const QString centre = s.eval(QStringLiteral(
        "(function () { const r = document.getElementById('link').getBoundingClientRect();"
        " return Math.round(r.left + r.width / 2) + ',' + Math.round(r.top + r.height / 2); })()"));
    const QStringList xy = centre.split(u',');
    QCOMPARE(xy.size(), 2);
    QVERIFY(s.focus());
    QTest::mouseClick(s.keyTarget(), Qt::LeftButton, {}, QPoint(xy[0].toInt(), xy[1].toInt()));
    QTest::qWait(settleMs / 2);
    QCOMPARE(s.page()->url().adjusted(QUrl::RemoveQuery).toString(), page);
    QVERIFY(s.view.bodyInnerHtml().contains(u"next</a>"));
    QCOMPARE(complete.count(), 1);

    // The program's own navigation still goes through.
    QVERIFY(s.load(next));
    QCOMPARE(s.view.bodyInnerHtml(), QStringLiteral("next"));
}

void LocalPageTest::remoteUrlIsRefused()
{
    CountingServer server;
    QVERIFY(server.listen());
    ShownView s;
    QVERIFY(s.load(QStringLiteral("about:blank")));
    QVERIFY_THROWS_EXCEPTION(ViewError, s.view.navigate(server.url()));
    QTest::qWait(settleMs / 3);
    QCOMPARE(server.connections(), 0);
    QCOMPARE(s.page()->url().adjusted(QUrl::RemoveQuery).toString(), QStringLiteral("about:blank"));
}

QTEST_MAIN(LocalPageTest)
#include "local_page_test.moc"
