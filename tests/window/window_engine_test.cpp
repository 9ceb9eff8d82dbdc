// The window against the real page engine, without a display: start-up,
// typing, the commands that act on the page, and Exit of a whole program.
#include "app/application.h"
#include "engine_window.h"
#include "view/webengine_view.h"

#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QToolButton>
#include <QUuid>

using namespace quillem;
using namespace quillem::test;

namespace {

// True while a process carrying marker in its environment is alive.
bool processWithMarkerAlive(const QByteArray& marker)
{
    // Scans the process table rather than the child's own process tree, so a helper that was
    // re-parented after its parent ended is still found.
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        // Entries under /proc that are not processes have no environ file, and those of other
        // users usually refuse to open. Both fail the open and are skipped.
        QFile environ(it.next() + QStringLiteral("/environ"));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().contains(marker))
            return true;
    }
    return false;
}

// Passed by exitLeavesNoProcessBehind() to this same executable and compared in main(), which then
// runs the program instead of the tests.
const char exitChildArgument[] = "--exit-child";

// The program as its main builds it, told to choose Exit once the page is up.
int runExitChild(int argc, char** argv)
{
    // Qt needs this attribute set before the application object exists, so it comes first here and
    // in main().
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    Application app(argc, argv);
    Window w;
    w.frm->show();
    // The queued connection lets the page finish emitting its signal before the action runs from
    // the event loop. A direct call would start closing the program inside the view's own signal.
    QObject::connect(w.view, &HtmlView::documentComplete, w.frm.get(),
                     [&w] { w.action(QStringLiteral("Q1"))->trigger(); }, Qt::QueuedConnection);
    return app.exec();
}

}  // namespace

// Qt Test runs the private slots in the order declared. Each builds its own window, so no page
// content passes between them; the clipboard is the one thing they share.
class WindowEngineTest : public QObject {
    Q_OBJECT

private slots:
    void startsOnAnEditableBlankPage();
    void typingIntoThePage();
    void clear();
    // Qt Test pairs this with cancelRedMarks() by the _data suffix and runs that slot once per
    // row.
    void cancelRedMarks_data();
    void cancelRedMarks();
    void undoFromMenuAndToolBarAlike();
    void copyThenPaste();
    void ctrlCInThePageCopies();
    void exitLeavesNoProcessBehind();
};

void WindowEngineTest::startsOnAnEditableBlankPage()
{
    Started w;
    QVERIFY(w.start());
    QCOMPARE(w.eval(QStringLiteral("location.href")), QStringLiteral("about:blank"));
    QCOMPARE(w.eval(QStringLiteral("document.designMode")), QStringLiteral("on"));
    // QString comparison treats null and empty as equal, so either passes.
    QCOMPARE(w.view->bodyInnerHtml(), QString());
    QCOMPARE(w.view->widget()->objectName(), QStringLiteral("WebBrowser1"));
}

void WindowEngineTest::typingIntoThePage()
{
    Started w;
    QVERIFY(w.start());
    QVERIFY(w.focusPage());
    QTest::keyClicks(w.keyTarget(), QStringLiteral("ab"));
    QTest::keyClick(w.keyTarget(), Qt::Key_Return);
    typeText(w.keyTarget(), QStringLiteral(u"ཀ་ཁ"));
    // Key events reach the page asynchronously, hence the polling. The exact match also requires
    // Return to give a plain br and not a new paragraph or div.
    QTRY_COMPARE_WITH_TIMEOUT(w.view->bodyInnerHtml(), QStringLiteral(u"ab<br>ཀ་ཁ"), loadWaitMs);
}

void WindowEngineTest::clear()
{
    Started w;
    QVERIFY(w.start());
    w.view->setBodyInnerHtml(QStringLiteral(u"ཀ<br><font color=red>ཁྐ</font><br>"));
    w.run(QStringLiteral("N5"));
    QCOMPARE(w.view->bodyInnerHtml(), QString());
    w.run(QStringLiteral("N5"));  // on an empty page: nothing changes
    QCOMPARE(w.view->bodyInnerHtml(), QString());
    QCOMPARE(w.eval(QStringLiteral("document.designMode")), QStringLiteral("on"));
}

void WindowEngineTest::cancelRedMarks_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nominal: red marks go, breaks stay")
        << QStringLiteral(u"ཀ<font color=red>ཁྐ</font><br>ག<font color=red>ངྒ</font><br>")
        << QStringLiteral(u"ཀཁྐ<br>གངྒ<br>");
    QTest::newRow("nominal: the frame goes with its mark")
        << QStringLiteral(u"<font color=red style=\"border: 1px solid #000000; background-color: "
                          u"#cccccc\">ཁྐ</font>ཀ")
        << QStringLiteral(u"ཁྐཀ");
    QTest::newRow("edge: text and breaks alone stay as they were")
        << QStringLiteral(u"a &amp; b<br>ཀ་ཁ<br>") << QStringLiteral(u"a &amp; b<br>ཀ་ཁ<br>");
}

void WindowEngineTest::cancelRedMarks()
{
    QFETCH(QString, body);
    QFETCH(QString, expected);
    Started w;
    QVERIFY(w.start());
    w.view->setBodyInnerHtml(body);
    w.run(QStringLiteral("R1"));
    QCOMPARE(w.view->bodyInnerHtml(), expected);
    w.run(QStringLiteral("R1"));  // a second run changes nothing
    QCOMPARE(w.view->bodyInnerHtml(), expected);
}

void WindowEngineTest::undoFromMenuAndToolBarAlike()
{
    Started w;
    QVERIFY(w.start());
    QVERIFY(w.typeAfresh(QStringLiteral("abc")));
    w.run(QStringLiteral("N18"));
    // How much one undo step takes back is left open: the menu's result only has to differ from
    // "abc", and then serves as the expected value for the tool button.
    const QString byMenu = w.view->bodyInnerHtml();
    QVERIFY2(byMenu != QStringLiteral("abc"), qPrintable(byMenu));

    QVERIFY(w.typeAfresh(QStringLiteral("abc")));
    QTest::mouseClick(w.find<QToolButton>(QStringLiteral("ToolButton11")), Qt::LeftButton);
    QCOMPARE(w.view->bodyInnerHtml(), byMenu);
}

void WindowEngineTest::copyThenPaste()
{
    Started w;
    QVERIFY(w.start());
    QVERIFY(w.typeAfresh(QStringLiteral(u"ཀ་ཁ")));
    w.run(QStringLiteral("N7"));
    w.run(QStringLiteral("C2"));
    // The wait also orders the steps: the paste below reads the clipboard, so the copied text must
    // have arrived first.
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QStringLiteral(u"ཀ་ཁ"), loadWaitMs);
    // With the text still selected, a paste would replace it and leave one copy instead of the two
    // expected below.
    QTest::keyClick(w.keyTarget(), Qt::Key_End);  // after the selection
    QTRY_COMPARE_WITH_TIMEOUT(w.eval(QStringLiteral("String(getSelection().isCollapsed)")),
                              QStringLiteral("true"), loadWaitMs);
    w.run(QStringLiteral("N11"));
    QTRY_COMPARE_WITH_TIMEOUT(w.view->bodyInnerHtml(), QStringLiteral(u"ཀ་ཁཀ་ཁ"), loadWaitMs);

    // Cut takes the selection away, Delete too.
    w.run(QStringLiteral("N7"));
    w.run(QStringLiteral("X1"));
    QCOMPARE(w.view->bodyInnerHtml(), QString());
    // The clipboard held a single copy before, so finding the doubled text shows that the cut
    // itself wrote it.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral(u"ཀ་ཁཀ་ཁ"));
    QVERIFY(w.typeAfresh(QStringLiteral("xyz")));
    w.run(QStringLiteral("N7"));
    w.run(QStringLiteral("D1"));
    QCOMPARE(w.view->bodyInnerHtml(), QString());
}

void WindowEngineTest::ctrlCInThePageCopies()
{
    Started w;
    QVERIFY(w.start());
    QVERIFY(w.typeAfresh(QStringLiteral("xyz")));
    w.run(QStringLiteral("N7"));
    // Removes text left by earlier tests, so that "xyz" can only come from the key press below.
    QGuiApplication::clipboard()->clear();
    QSignalSpy check(w.action(QStringLiteral("C1")), &QAction::triggered);

    QTest::keySequence(w.keyTarget(), QKeySequence(QStringLiteral("Ctrl+C")));
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QStringLiteral("xyz"), loadWaitMs);
    // The text arrived without the action being triggered, so the page handled the key itself.
    QCOMPARE(check.count(), 0);
    QCOMPARE(w.view->bodyInnerHtml(), QStringLiteral("xyz"));
}

void WindowEngineTest::exitLeavesNoProcessBehind()
{
    // Every process the program starts, engine helpers included, inherits
    // the marker.
    const QByteArray marker = "QUILLEM_EXIT_TEST=" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Splits the marker at its first equals sign into name and value. The system joins them again
    // in environ as name=value, which is the byte string searched for.
    environment.insert(QString::fromLatin1(marker.left(marker.indexOf('='))),
                       QString::fromLatin1(marker.mid(marker.indexOf('=') + 1)));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(exitChildArgument)});
    QVERIFY(program.waitForStarted());
    QVERIFY2(program.waitForFinished(60000), "the program did not end after Exit");
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // Helpers may outlive the main program for a moment, so the scan repeats for up to ten
    // seconds. The test process does not match itself, as the marker was put only into the child's
    // environment.
    QTRY_VERIFY_WITH_TIMEOUT(!processWithMarkerAlive(marker), 10000);
}

int main(int argc, char** argv)
{
    // Decided before anything else, since the child builds its own Application and qExec() would
    // take the argument for one of its own.
    if (argc > 1 && qstrcmp(argv[1], exitChildArgument) == 0)
        return runExitChild(argc, argv);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    Application app(argc, argv);
    // Windows come and go between tests, and closing the last one must not make the shared
    // application quit.
    QApplication::setQuitOnLastWindowClosed(false);
    WindowEngineTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_engine_test.moc"
