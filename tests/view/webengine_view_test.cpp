// The view against the real engine: loading, editing, the body, the editing
// commands, font elements and their inline styles.
#include "view_fixture.h"

#include <QClipboard>
#include <QApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QWebEngineScript>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cmath>
#include <memory>

using namespace quillem;
using quillem::test::ShownView;

namespace {

// The inline properties the error highlight saves, frames and restores.
const std::array<QString, 13> frameProperties = {
    QStringLiteral("borderBottomStyle"), QStringLiteral("borderBottomColor"), QStringLiteral("borderBottomWidth"),
    QStringLiteral("borderLeftStyle"),   QStringLiteral("borderLeftColor"),   QStringLiteral("borderLeftWidth"),
    QStringLiteral("borderTopStyle"),    QStringLiteral("borderTopColor"),    QStringLiteral("borderTopWidth"),
    QStringLiteral("borderRightStyle"),  QStringLiteral("borderRightColor"),  QStringLiteral("borderRightWidth"),
    QStringLiteral("backgroundColor"),
};

// A checked line: three marks, two of one syllable, and a font element
// that is no mark.
const QString markedLine = QStringLiteral(u"<font color=\"blue\">ཀ</font>་<font color=red>བོདད</font>་ཡིན། "
                                          u"<font color=red>སྐདད</font>་<font color=red>བོདད</font>་ཡིན།<br>");

// The suffix decides the value, so the test for backgroundColor must come first: that name ends in
// "Color" too and would otherwise get the border's black instead of the grey. The widths fall
// through to the last line, as borderTopWidth does, and get 1px.
QString frameValue(const QString& property)
{
    if (property == u"backgroundColor")
        return QStringLiteral("#cccccc");
    if (property.endsWith(u"Style"))
        return QStringLiteral("solid");
    if (property.endsWith(u"Color"))
        return QStringLiteral("#000000");
    return QStringLiteral("1px");
}

}  // namespace

// Qt Test runs each private slot as a test, and once for each row where a matching _data slot
// exists. The init and cleanup slots run around each of those runs, so a row gets a view of its
// own, with no body, undo history or marks from the row before.
class WebEngineViewTest : public QObject {
    Q_OBJECT
public:
    // QTEST_MAIN calls this before it constructs the application object. Qt reads the attribute
    // while the application is being constructed, and Qt WebEngine needs the shared contexts, so
    // init would be too late for it.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void init();
    void cleanup();

    void loadsPagesAndReportsEachLoad();
    void typingEditsTheLoadedPage();
    void bodyReadAndWrite_data();
    void bodyReadAndWrite();
    void pageWithoutBody();
    void editingCommands_data();
    void editingCommands();
    void unknownEditingCommandIsAnError();
    void enterMakesALineBreak_data();
    void enterMakesALineBreak();
    void fontElementsInDocumentOrder();
    void styleRoundTrip_data();
    void styleRoundTrip();
    void unknownStylePropertyIsAnError();
    void handleOutlivesItsElement();
    void scrollIntoViewPutsTheElementAtTheTop();
    void scriptFailuresBecomeViewErrors();
    void callsWorkBeforeAnyLoad();
    void callsWaitForAPendingLoad();
    void aCallThatGaveUpNeverActs();
    void pasteInsertsPlainText_data();
    void pasteInsertsPlainText();
    void dropInsertsPlainText();
    void formattingKeysDoNothing();
    void userEditsMarkThePageEdited();
    void marksKnownByNumber();
    void replacedMarkComesBackWithUndo();
    void unmarkOneLeavesTheOthers();
    void replaceAllIsOneStep();

private:
    // Held by pointer so that a view can be built and destroyed around each run. As a plain member
    // it would live as long as the test object and carry its state from test to test.
    std::unique_ptr<ShownView> m_shown;
    // One directory serves the whole run. Tests that write the same file name overwrite each
    // other's page and get the same URL back, which the reload check relies on.
    QTemporaryDir m_dir;
};

void WebEngineViewTest::init()
{
    // A failed check in init makes Qt Test skip the test function, so no test goes on to load a
    // page that could not be written.
    QVERIFY(m_dir.isValid());
    m_shown = std::make_unique<ShownView>();
}

void WebEngineViewTest::cleanup()
{
    m_shown.reset();
}

// This test navigates by hand instead of through ShownView::load, because one spy has to count the
// signals over all three loads.
void WebEngineViewTest::loadsPagesAndReportsEachLoad()
{
    ShownView& s = *m_shown;
    QCOMPARE(s.view.widget()->objectName(), QStringLiteral("WebBrowser1"));

    // The fixture connected its own handler in its constructor, before this spy. Slots run in the
    // order of connection, so by the time a wait returns, design mode has already been turned on
    // for that page.
    QSignalSpy complete(&s.view, &HtmlView::documentComplete);
    s.view.navigate(QStringLiteral("about:blank"));
    QVERIFY(complete.wait(test::loadWaitMs));
    QCOMPARE(s.view.bodyInnerHtml(), QString());
    // The fixture sets "ON" and the engine reports it in lower case, hence the different spelling
    // here.
    QCOMPARE(s.eval(QStringLiteral("document.designMode")), QStringLiteral("on"));

    // The escapes are the UTF-8 bytes of three Tibetan characters: E0 BD 96 is U+0F56, E0 BD BC is
    // U+0F7C and E0 BD 91 is U+0F51. The charset tag tells the engine to decode them so. A hex
    // escape takes in as many hex digits as follow it, so keep a letter from a to f or a digit
    // from coming right after one.
    const QString page = test::writePage(m_dir, QStringLiteral("temp.html"),
                                         "<html><head><meta charset=\"utf-8\"></head><body>"
                                         "\xE0\xBD\x96\xE0\xBD\xBC\xE0\xBD\x91<br>line two</body></html>");
    s.view.navigate(page);
    QVERIFY(complete.wait(test::loadWaitMs));
    // Two navigations, two signals: a load that reported itself twice would show up here.
    QCOMPARE(complete.count(), 2);
    // Comparing local paths leaves out any query on the address the page was loaded under.
    QCOMPARE(s.page()->url().toLocalFile(), QUrl(page).toLocalFile());
    QCOMPARE(s.view.bodyInnerHtml(), QStringLiteral(u"\u0F56\u0F7C\u0F51<br>line two"));
    QCOMPARE(s.eval(QStringLiteral("document.designMode")), QStringLiteral("on"));

    // The page file rewritten and loaded again under the same address, as a
    // font change does: a full load of the new content.
    QCOMPARE(test::writePage(m_dir, QStringLiteral("temp.html"), "<html><body>rewritten</body></html>"), page);
    s.view.navigate(page);
    QVERIFY(complete.wait(test::loadWaitMs));
    QCOMPARE(complete.count(), 3);
    QCOMPARE(s.view.bodyInnerHtml(), QStringLiteral("rewritten"));
    QCOMPARE(s.eval(QStringLiteral("document.designMode")), QStringLiteral("on"));
}

void WebEngineViewTest::typingEditsTheLoadedPage()
{
    ShownView& s = *m_shown;
    QVERIFY(s.load(test::writePage(m_dir, QStringLiteral("temp.html"), "<html><body>abc</body></html>")));
    // Key events reach the page only when it has the focus, so this comes before the keys are
    // sent.
    QVERIFY(s.focus());
    s.placeCaret(3);
    // The keys go to the view's focus proxy, if it has one, since that child widget takes the
    // input instead of the view itself.
    QTest::keyClicks(s.keyTarget(), QStringLiteral("de"));
    // The engine handles key events in its own time, so the body is polled until the text arrives
    // rather than read once.
    QTRY_COMPARE_WITH_TIMEOUT(s.view.bodyInnerHtml(), QStringLiteral("abcde"), test::loadWaitMs);
}

void WebEngineViewTest::bodyReadAndWrite_data()
{
    // What is read back is the engine's own serialisation of the parsed body, so it can differ
    // from what was written: attributes gain quotes, tags become lower case and a stray closing
    // tag is dropped.
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("read");

    QTest::newRow("nominal: text and line breaks") << QStringLiteral("a<br>b<br>c") << QStringLiteral("a<br>b<br>c");
    QTest::newRow("nominal: a red mark") << QStringLiteral(u"<font color=red>\u0F40\u0F71</font>")
                                         << QStringLiteral(u"<font color=\"red\">\u0F40\u0F71</font>");
    QTest::newRow("nominal: upper-case break tag") << QStringLiteral("a<BR>b") << QStringLiteral("a<br>b");
    QTest::newRow("nominal: empty body") << QString() << QString();
    // These characters would end or alter a script string if the text were pasted into script
    // source unescaped. The parser drops the closing tag that has no opening one, which leaves the
    // spaces on both sides of it next to each other.
    QTest::newRow("robustness: quotes, backslashes and a closing script tag")
        << QStringLiteral("'\"\\ </script> ${x} `") << QStringLiteral("'\"\\  ${x} `");
    // Older JavaScript treats both separators as line ends inside a string literal, so unescaped
    // they would break a script that carries the text.
    QTest::newRow("robustness: line and paragraph separators")
        << QStringLiteral(u"a\u2028b\u2029c") << QStringLiteral(u"a\u2028b\u2029c");
    QTest::newRow("robustness: character references stay references")
        << QStringLiteral("&lt;b&gt; &amp;") << QStringLiteral("&lt;b&gt; &amp;");
    // QString::arg replaces %1 and %2. If the text went into a template before a further arg call,
    // its own percent signs would be taken for place markers.
    QTest::newRow("robustness: percent signs before digits") << QStringLiteral("100%1 and %2%")
                                                             << QStringLiteral("100%1 and %2%");
}

void WebEngineViewTest::bodyReadAndWrite()
{
    QFETCH(QString, written);
    QFETCH(QString, read);
    ShownView& s = *m_shown;
    // The body starts out as "old" so that each row shows a replacement. On a blank page the empty
    // row would pass even if the write did nothing.
    QVERIFY(s.loadBlankWithBody(QStringLiteral("old")));
    s.view.setBodyInnerHtml(written);
    QCOMPARE(s.view.bodyInnerHtml(), read);
}

// An SVG file loads as a document whose document.body is null. Reading then gives an empty string,
// while writing has nowhere to go and must throw instead of dropping the text.
void WebEngineViewTest::pageWithoutBody()
{
    ShownView& s = *m_shown;
    QVERIFY(s.load(test::writePage(m_dir, QStringLiteral("image.svg"),
                                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>")));
    QCOMPARE(s.view.bodyInnerHtml(), QString());
    QVERIFY_THROWS_EXCEPTION(ViewError, s.view.setBodyInnerHtml(QStringLiteral("x")));
}

void WebEngineViewTest::editingCommands_data()
{
    // A step is an editing command, "caret N" or "type TEXT".
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("text");

    QTest::newRow("nominal: UNDO takes back typing")
        << QStringLiteral("abc") << QStringList{"caret 3", "type XY", "UNDO"} << QStringLiteral("abc");
    QTest::newRow("nominal: SelectAll then Delete empties the page")
        << QStringLiteral("abc<br><font color=red>def</font>") << QStringList{"SelectAll", "Delete"} << QString();
    // Copy leaves everything selected, and a Paste at that point would replace the text with
    // itself. Moving the caret to 3 first collapses the selection, so the paste adds a second
    // "abc".
    QTest::newRow("nominal: Copy then Paste duplicates the text")
        << QStringLiteral("abc") << QStringList{"SelectAll", "Copy", "caret 3", "Paste"} << QStringLiteral("abcabc");
    QTest::newRow("nominal: Cut removes the selection")
        << QStringLiteral("abc<br>def") << QStringList{"SelectAll", "Cut"} << QString();
    QTest::newRow("nominal: Cut then Paste puts the text back")
        << QStringLiteral("abc") << QStringList{"SelectAll", "Cut", "Paste"} << QStringLiteral("abc");
    // The browser command called "delete" works backwards like Backspace and would turn "abc" with
    // the caret at 1 into "bc". The expected "ac" pins the forward direction.
    QTest::newRow("nominal: Delete at a caret removes the character after it, as the Delete key does")
        << QStringLiteral("abc") << QStringList{"caret 1", "Delete"} << QStringLiteral("ac");
    QTest::newRow("robustness: Delete at the end of the page")
        << QStringLiteral("abc") << QStringList{"caret 3", "Delete"} << QStringLiteral("abc");
    QTest::newRow("nominal: UNDO takes back a Delete")
        << QStringLiteral("abc") << QStringList{"SelectAll", "Delete", "UNDO"} << QStringLiteral("abc");
    QTest::newRow("robustness: UNDO with nothing to undo")
        << QStringLiteral("abc") << QStringList{"UNDO"} << QStringLiteral("abc");
    QTest::newRow("robustness: Paste with an empty clipboard")
        << QStringLiteral("abc") << QStringList{"caret 1", "Paste"} << QStringLiteral("abc");
}

void WebEngineViewTest::editingCommands()
{
    QFETCH(QString, body);
    QFETCH(QStringList, steps);
    QFETCH(QString, text);
    ShownView& s = *m_shown;
    // The clipboard outlives the view, so text copied by an earlier row would still be there. It
    // would spoil the row that pastes from an empty clipboard and end the wait after Copy or Cut
    // too early.
    QGuiApplication::clipboard()->clear();
    QVERIFY(s.loadBlankWithBody(body));

    for (const QString& step : steps) {
        // The prefix length is cut off to get the argument: "caret 3" from index 6 gives 3, and
        // "type XY" from index 5 gives XY. The typed text goes into a single-quoted script string
        // as it is, so a step must not contain quotes or backslashes. Whatever has neither prefix
        // goes to execCommand unchanged.
        if (step.startsWith(u"caret "))
            s.placeCaret(step.mid(6).toInt());
        else if (step.startsWith(u"type "))
            s.view.runScript(QStringLiteral("document.execCommand('insertText', false, '%1');").arg(step.mid(5)));
        else
            s.view.execCommand(step);
        // The engine hands what it copies to the clipboard on its own time;
        // a Paste in the same breath as the Cut would find it empty.
        if (step == u"Copy" || step == u"Cut")
            QTRY_VERIFY_WITH_TIMEOUT(!QGuiApplication::clipboard()->text().isEmpty(), test::loadWaitMs);
    }
    // Text is compared, not mark-up, because the engine may leave a break or an empty element
    // behind after deleting everything.
    QCOMPARE(s.bodyText(), text);
}

// Browsers do know a "Bold" command, so the error has to come from the view's own choice of
// commands, and the unchanged body shows that nothing was passed on.
void WebEngineViewTest::unknownEditingCommandIsAnError()
{
    ShownView& s = *m_shown;
    QVERIFY(s.loadBlankWithBody(QStringLiteral("abc")));
    QVERIFY_THROWS_EXCEPTION(ViewError, s.view.execCommand(QStringLiteral("Bold")));
    QCOMPARE(s.view.bodyInnerHtml(), QStringLiteral("abc"));
}

void WebEngineViewTest::enterMakesALineBreak_data()
{
    // The result must start with "before" followed by a break, and must end with "after". What
    // lies between is left open.
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    QTest::newRow("nominal: inside a line") << QStringLiteral("ab") << 1 << QStringLiteral("a") << QStringLiteral("b");
    // The caret counts characters of text and not of mark-up. Offset 3 passes the two characters
    // inside the font element and one of "cd", so the break falls between c and d.
    QTest::newRow("nominal: after a red mark")
        << QStringLiteral("<font color=\"red\">ab</font>cd") << 3 << QStringLiteral("<font color=\"red\">ab</font>c")
        << QStringLiteral("d");
    QTest::newRow("robustness: at the end of the page") << QStringLiteral("ab") << 2 << QStringLiteral("ab") << QString();
    // With no text node to stand in, placeCaret puts the caret at the start of the body. The empty
    // "after" matches any ending, so the leading break is what this row checks.
    QTest::newRow("robustness: on an empty page") << QString() << 0 << QString() << QString();
}

void WebEngineViewTest::enterMakesALineBreak()
{
    QFETCH(QString, body);
    QFETCH(int, caret);
    QFETCH(QString, before);
    QFETCH(QString, after);
    ShownView& s = *m_shown;
    QVERIFY(s.load(test::writePage(m_dir, QStringLiteral("temp.html"),
                                   QStringLiteral("<html><body>%1</body></html>").arg(body).toUtf8())));
    // The wait below ends as soon as the body differs from this string, so the two must be equal
    // beforehand. That is why the rows spell their mark-up just as the engine serialises it, with
    // quoted attributes.
    QCOMPARE(s.view.bodyInnerHtml(), body);
    QVERIFY(s.focus());
    s.placeCaret(caret);

    QTest::keyClick(s.keyTarget(), Qt::Key_Return);
    // Any change ends the wait. Where the break went is checked afterwards, with the actual
    // mark-up printed on failure.
    QTRY_VERIFY_WITH_TIMEOUT(s.view.bodyInnerHtml() != body, test::loadWaitMs);
    // The engine may add a second break at the end of a block to show the
    // new empty line; the break and its placement are what matter.
    const QString html = s.view.bodyInnerHtml();
    QVERIFY2(html.startsWith(before + QStringLiteral("<br>")), qPrintable(html));
    QVERIFY2(html.endsWith(after), qPrintable(html));
    // Chromium's default for Enter in editable content is to start a new block element. Finding no
    // div or p shows that the page got a plain break.
    QCOMPARE(s.eval(QStringLiteral("String(document.body.querySelector('div, p') === null)")), QStringLiteral("true"));
}

void WebEngineViewTest::fontElementsInDocumentOrder()
{
    ShownView& s = *m_shown;
    // The second element is nested in a b and the third has no colour, so the numbering must
    // follow the document at any depth and count font elements that are no marks.
    QVERIFY(s.loadBlankWithBody(
        QStringLiteral("<font color=red>a</font>b<br><b><font color=red>c</font></b><font face=x>d</font>")));

    const QStringList texts = {QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")};
    std::vector<ElementHandle> handles;
    for (int i = 0; i < texts.size(); ++i) {
        const std::optional<ElementHandle> h = s.view.fontElement(i);
        QVERIFY(h);
        // Mark the element through its handle and see which one it was.
        s.view.setStyleProperty(*h, QStringLiteral("borderTopStyle"), QStringLiteral("solid"));
        // The selector finds the first element with "solid" in its style, so just one may carry it
        // at a time. The border is therefore taken off again before the next round.
        QCOMPARE(s.eval(QStringLiteral("document.querySelector('font[style*=solid]').textContent")), texts[i]);
        s.view.setStyleProperty(*h, QStringLiteral("borderTopStyle"), QString());
        // Different elements must get different handles, or a write through one would land on
        // another.
        for (ElementHandle other : handles)
            QVERIFY(other != *h);
        handles.push_back(*h);
    }
    // Indexes past either end give an empty result rather than an error; valid ones here are 0 to
    // 2.
    QVERIFY(!s.view.fontElement(3));
    QVERIFY(!s.view.fontElement(-1));

    // The lookup works on the page as it is now, so index 0 stops resolving once the body has no
    // font element.
    s.view.setBodyInnerHtml(QStringLiteral("no marks"));
    QVERIFY(!s.view.fontElement(0));
}

void WebEngineViewTest::styleRoundTrip_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("batched");

    // Each style is run twice, once property by property and once through the batch calls, so four
    // styles make eight rows and both ways must give the same result.
    const struct {
        const char* name;
        QString style;
    } rows[] = {
        {"nominal: no inline style", QString()},
        {"nominal: own border and background", QStringLiteral("border: 3px dotted rgb(0, 128, 0); background-color: yellow;")},
        {"nominal: one side only", QStringLiteral("border-bottom: 2px dashed blue;")},
        {"robustness: other properties stay", QStringLiteral("color: red; font-size: 20px;")},
    };
    for (const auto& row : rows) {
        QTest::newRow(row.name) << row.style << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, in one call each way").arg(row.name))) << row.style << true;
    }
}

// Saves the frame's properties, frames, then writes the saved values back:
// the element must look as before, with nothing of the frame left.
void WebEngineViewTest::styleRoundTrip()
{
    QFETCH(QString, style);
    QFETCH(bool, batched);
    ShownView& s = *m_shown;
    // The style goes inside a double-quoted attribute, so a row's style must not contain double
    // quotes. The row without a style leaves the attribute out altogether.
    QVERIFY(s.loadBlankWithBody(style.isEmpty() ? QStringLiteral("<font color=red>x</font>")
                                                : QStringLiteral("<font color=red style=\"%1\">x</font>").arg(style)));
    // Taken from the engine after parsing, so that the final comparison is between two texts in
    // the engine's own form.
    const QString cssBefore = s.eval(QStringLiteral("document.querySelector('font').style.cssText"));
    const std::optional<ElementHandle> h = s.view.fontElement(0);
    QVERIFY(h);

    // The names and the frame are filled in the same order, and the saved values follow it too,
    // since they are later paired with the names by index.
    QStringList names;
    QList<std::pair<QString, QString>> frame;
    for (const QString& p : frameProperties) {
        names << p;
        frame.emplaceBack(p, frameValue(p));
    }
    QStringList saved;
    if (batched) {
        // Saving has to come before framing; afterwards the element would hand back the frame's
        // own values.
        saved = s.view.styleProperties(*h, names);
        s.view.setStyleProperties(*h, frame);
    } else {
        for (const QString& p : frameProperties)
            saved << s.view.styleProperty(*h, p);
        for (const QString& p : frameProperties)
            s.view.setStyleProperty(*h, p, frameValue(p));
    }
    QCOMPARE(saved.size(), names.size());
    // Without an inline style all thirteen values must be empty. Computed values would not be, and
    // writing those back would leave a style on an element that had none.
    if (style.isEmpty())
        QCOMPARE(saved, QStringList(names.size(), QString()));
    QCOMPARE(s.view.styleProperty(*h, QStringLiteral("borderLeftStyle")), QStringLiteral("solid"));
    QCOMPARE(s.view.styleProperty(*h, QStringLiteral("borderLeftWidth")), QStringLiteral("1px"));
    // The engine turns the hex colour into decimal parts: cc is 12 * 16 + 12 = 204.
    QCOMPARE(s.view.styleProperty(*h, QStringLiteral("backgroundColor")), QStringLiteral("rgb(204, 204, 204)"));
    const QString framed = s.view.bodyInnerHtml();
    QVERIFY2(framed.contains(u"solid") && framed.contains(u"1px") && framed.contains(u"rgb(204, 204, 204)"), qPrintable(framed));

    QList<std::pair<QString, QString>> restore;
    // An empty saved value takes the property off the element, which is how a plain font element
    // ends up with no inline style again.
    for (qsizetype i = 0; i < names.size(); ++i)
        restore.emplaceBack(names[i], saved[i]);
    if (batched) {
        s.view.setStyleProperties(*h, restore);
    } else {
        for (const auto& [name, value] : restore)
            s.view.setStyleProperty(*h, name, value);
    }
    // Equality of the whole inline style covers both halves: the thirteen properties are back, and
    // others, such as the font size in the last row, were never touched.
    QCOMPARE(s.eval(QStringLiteral("document.querySelector('font').style.cssText")), cssBefore);
}

// Script accepts an assignment to a misspelt style property without complaint and reads it back as
// undefined. The view has to raise the error itself, or a typing mistake in a property name would
// go unnoticed.
void WebEngineViewTest::unknownStylePropertyIsAnError()
{
    ShownView& s = *m_shown;
    QVERIFY(s.loadBlankWithBody(QStringLiteral("<font>x</font>")));
    const std::optional<ElementHandle> h = s.view.fontElement(0);
    QVERIFY(h);
    QVERIFY_THROWS_EXCEPTION(ViewError, s.view.styleProperty(*h, QStringLiteral("borderBotomStyle")));
    QVERIFY_THROWS_EXCEPTION(ViewError, s.view.setStyleProperty(*h, QStringLiteral("borderBotomStyle"), QStringLiteral("solid")));
    // The first name in the list is valid, so this checks that one bad name is enough to fail the
    // whole batch.
    QVERIFY_THROWS_EXCEPTION(ViewError, s.view.styleProperties(*h, {QStringLiteral("borderTopStyle"), QStringLiteral("borderBotomStyle")}));
    QVERIFY_THROWS_EXCEPTION(ViewError, s.view.setStyleProperties(*h, {{QStringLiteral("borderBotomStyle"), QStringLiteral("solid")}}));
    QCOMPARE(s.view.bodyInnerHtml(), QStringLiteral("<font>x</font>"));
}

void WebEngineViewTest::handleOutlivesItsElement()
{
    ShownView& s = *m_shown;
    QVERIFY(s.loadBlankWithBody(QStringLiteral("<font color=red>a</font>")));
    const std::optional<ElementHandle> gone = s.view.fontElement(0);
    QVERIFY(gone);
    // Gives the element a visible style before it leaves the page, so there is something to clear
    // through the handle afterwards.
    s.view.setStyleProperty(*gone, QStringLiteral("backgroundColor"), QStringLiteral("#cccccc"));

    // The body is replaced: the element leaves the page but the handle holds it.
    const QString replaced = QStringLiteral("<font color=\"red\">b</font>");
    s.view.setBodyInnerHtml(replaced);
    // The new body also has a red font element at index 0. Clearing, setting and scrolling through
    // the old handle must neither throw nor reach that one.
    s.view.setStyleProperty(*gone, QStringLiteral("backgroundColor"), QString());
    s.view.setStyleProperty(*gone, QStringLiteral("borderTopStyle"), QStringLiteral("solid"));
    s.view.scrollIntoView(*gone);
    // The value reads back from the detached element, which proves the handle holds the element
    // itself and not a position in the page.
    QCOMPARE(s.view.styleProperty(*gone, QStringLiteral("borderTopStyle")), QStringLiteral("solid"));
    QCOMPARE(s.view.bodyInnerHtml(), replaced);

    // A new load takes the element's document away altogether; the handle
    // from before must not reach the new page's elements.
    const std::optional<ElementHandle> old = s.view.fontElement(0);
    QVERIFY(old);
    QVERIFY(s.loadBlankWithBody(replaced));
    // A handle is taken on the new page before the old ones are used. If the view gave out an
    // earlier handle value again after a load, the writes below would colour the new element and
    // the body check would catch it.
    const std::optional<ElementHandle> fresh = s.view.fontElement(0);
    QVERIFY(fresh);
    s.view.setStyleProperty(*old, QStringLiteral("backgroundColor"), QStringLiteral("#cccccc"));
    s.view.setStyleProperty(*gone, QStringLiteral("backgroundColor"), QStringLiteral("#cccccc"));
    // Reading through a handle whose document is gone gives an empty string and no error, the same
    // quiet treatment the two writes above get.
    QCOMPARE(s.view.styleProperty(*old, QStringLiteral("backgroundColor")), QString());
    QCOMPARE(s.view.bodyInnerHtml(), replaced);

    // A released handle names nothing any more.
    s.view.releaseElement(*fresh);
    s.view.setStyleProperty(*fresh, QStringLiteral("backgroundColor"), QStringLiteral("#cccccc"));
    QCOMPARE(s.view.bodyInnerHtml(), replaced);
}

void WebEngineViewTest::scrollIntoViewPutsTheElementAtTheTop()
{
    ShownView& s = *m_shown;
    // The lines before the mark put it below the 480-pixel view, so scrolling is needed. Those
    // after it make the page long enough for the mark to reach the top; at the very end of a page
    // it could not.
    const QString lines = QStringLiteral("line<br>").repeated(200);
    QVERIFY(s.loadBlankWithBody(lines + QStringLiteral("<font color=red>mark</font><br>") + lines));
    const std::optional<ElementHandle> h = s.view.fontElement(0);
    QVERIFY(h);
    QCOMPARE(s.eval(QStringLiteral("String(window.scrollY)")), QStringLiteral("0"));

    s.view.scrollIntoView(*h);
    QVERIFY(s.eval(QStringLiteral("String(window.scrollY)")).toDouble() > 0);
    const double top = s.eval(QStringLiteral("String(document.querySelector('font').getBoundingClientRect().top)")).toDouble();
    // Scroll positions and line heights can be fractions of a pixel, so the top edge may be off
    // zero by less than one.
    QVERIFY2(std::abs(top) < 1.0, qPrintable(QString::number(top)));
}

void WebEngineViewTest::scriptFailuresBecomeViewErrors()
{
    ShownView& s = *m_shown;
    QVERIFY(s.loadBlankWithBody(QStringLiteral("abc")));

    // Written out instead of using the exception macro because the message matters too: it must
    // carry the script's own error text.
    try {
        s.view.runScript(QStringLiteral("throw new Error('no such thing');"));
        QFAIL("a script exception passed silently");
    } catch (const ViewError& e) {
        QVERIFY2(QString::fromStdString(e.what()).contains(u"no such thing"), e.what());
    }
    // Text that does not parse never runs, so no exception is thrown inside it. It still has to
    // come back as an error and not as an empty result.
    QVERIFY_THROWS_EXCEPTION(ViewError, s.view.runScript(QStringLiteral("this is not script")));

    // A page that is busy past the time-out: the call gives up with an
    // error, and the answer that comes late is not taken for the next one.
    s.view.setScriptTimeout(std::chrono::milliseconds(200));
    try {
        s.view.runScript(QStringLiteral("const end = Date.now() + 1500; while (Date.now() < end) {} return 'late';"));
        QFAIL("a call past its time-out returned");
    } catch (const ViewError& e) {
        // The phrase means "no response within ... milliseconds". The number in front of it is
        // left out of the match.
        QVERIFY2(QString::fromStdString(e.what()).contains(u"毫秒内没有响应"), e.what());
    }
    // The next call has to sit out the rest of the busy loop before it can run, which the 200 ms
    // limit would not allow.
    s.view.setScriptTimeout(std::chrono::milliseconds(5000));
    // The answer "late" arrives ahead of this one. Getting "next" shows that answers are matched
    // to their calls and not taken in order of arrival.
    QCOMPARE(s.view.runScript(QStringLiteral("return 'next';")).toString(), QStringLiteral("next"));
    QCOMPARE(s.view.bodyInnerHtml(), QStringLiteral("abc"));
}

// A page is read whole even when the call comes right after navigate, while
// the engine is still parsing it.
// The view's first document comes before any load, and perhaps before its
// scripts are put into documents: the calls still answer there.
void WebEngineViewTest::callsWorkBeforeAnyLoad()
{
    ShownView& s = *m_shown;
    // The fixture turns design mode on when a load completes, and here nothing has been loaded, so
    // the test does it itself.
    s.view.setDesignMode(QStringLiteral("on"));
    s.view.setBodyInnerHtml(QStringLiteral(u"<font color=\"red\">ཀཀ</font>་ཁ"));
    // numberMarks gives the marks their numbers, counting from 0, and returns how many there are.
    // The calls below take those numbers, so it has to come first.
    QCOMPARE(s.view.numberMarks(), 1);
    QCOMPARE(s.view.mark(0)->after, QStringLiteral(u"ཁ"));
    QVERIFY(s.view.replaceMark(0, QStringLiteral(u"ཀ")));
    QCOMPARE(s.view.goneMarks(), QList<int>{0});
    QCOMPARE(s.bodyText(), QStringLiteral(u"ཀ་ཁ"));
}

void WebEngineViewTest::callsWaitForAPendingLoad()
{
    ShownView& s = *m_shown;
    const QString line = QStringLiteral(u"བཀྲ་ཤིས་བདེ་ལེགས། ཁྱེད་རང་སྐུ་གཟུགས་བདེ་པོ་ཡིན་པས།<br>");
    const QString body = line.repeated(40000);  // about 3 MB of UTF-8
    const QString page = test::writePage(m_dir, QStringLiteral("large.html"),
                                         QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>%1</body></html>")
                                             .arg(body)
                                             .toUtf8());
    s.view.navigate(page);
    // navigate returns while the load is still under way, which is the state the next call has to
    // cope with.
    QVERIFY(s.view.isLoading());
    // Sizes are compared rather than contents, so a failure prints two numbers and not the whole
    // page. A read that did not wait would come up short.
    QCOMPARE(s.view.bodyInnerHtml().size(), body.size());
    QVERIFY(!s.view.isLoading());

    // A load replaced by another one of the same file: the second is awaited.
    s.view.navigate(page);
    // The end of the first, abandoned load must not be taken for the end of the second, or the
    // read would find an unfinished page.
    s.view.navigate(page);
    QCOMPARE(s.view.bodyInnerHtml().size(), body.size());
    QVERIFY(!s.view.isLoading());
}

// A call that gave up stays queued in a busy page; when its turn comes it must
// not change the page behind the program's back.
void WebEngineViewTest::aCallThatGaveUpNeverActs()
{
    ShownView& s = *m_shown;
    QVERIFY(s.loadBlankWithBody(QStringLiteral("before")));
    // This goes straight to the engine and returns at once, leaving the page busy for 1500 ms. The
    // view's next call is queued behind it.
    s.page()->runJavaScript(QStringLiteral("const end = Date.now() + 1500; while (Date.now() < end) {}"),
                            QWebEngineScript::ApplicationWorld);
    s.view.setScriptTimeout(std::chrono::milliseconds(200));
    // The limit of 200 ms runs out while the loop is still spinning, so the call throws although
    // its script is still waiting in the page.
    QVERIFY_THROWS_EXCEPTION(ViewError, s.view.setBodyInnerHtml(QStringLiteral("after")));
    s.view.setScriptTimeout(std::chrono::milliseconds(5000));
    // Together with the 200 ms already spent, this outlasts the busy loop, so the abandoned write
    // has had its turn before the body is read.
    QTest::qWait(1500);
    QCOMPARE(s.view.bodyInnerHtml(), QStringLiteral("before"));
}

void WebEngineViewTest::pasteInsertsPlainText_data()
{
    // The two clipboard forms come first, then the body expected after pasting between x and y.
    // The expected bodies follow the text form, with none of the tags from the HTML form.
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("body");

    QTest::newRow("nominal: paragraphs from a web page become lines")
        << QStringLiteral("<p>one</p><p><b>two</b></p><div>three</div>") << QStringLiteral("one\n\ntwo\nthree")
        << QStringLiteral("xone<br><br>two<br>threey");
    // A CR LF pair counts as one line end, so one break is expected and not two. The empty first
    // column means that no HTML is offered.
    QTest::newRow("nominal: Tibetan with CR LF")
        << QString() << QStringLiteral(u"ཀ་ཁ།\r\nག") << QStringLiteral(u"xཀ་ཁ།<br>གy");
    QTest::newRow("robustness: mark-up characters are text")
        << QStringLiteral("<i>&lt;b&gt;</i>") << QStringLiteral("<b> & </b>") << QStringLiteral("x&lt;b&gt; &amp; &lt;/b&gt;y");
}

void WebEngineViewTest::pasteInsertsPlainText()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QFETCH(QString, body);
    ShownView& s = *m_shown;
    QVERIFY(s.loadBlankWithBody(QStringLiteral("xy")));
    // Allocated on the heap because the clipboard takes ownership in setMimeData; it must not be
    // deleted here.
    auto* data = new QMimeData;
    if (!html.isEmpty())
        data->setHtml(html);
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);

    // The menu's Paste, then the keys, each into a fresh "xy".
    s.placeCaret(1);
    s.view.execCommand(QStringLiteral("Paste"));
    // Read without polling: the command has put the text in by the time it returns. The key press
    // further down goes through the engine's input handling and needs the wait.
    QCOMPARE(s.view.bodyInnerHtml(), body);

    s.view.setBodyInnerHtml(QStringLiteral("xy"));
    QVERIFY(s.focus());
    // Replacing the body took away the text node the caret was in, so it is placed again between x
    // and y.
    s.placeCaret(1);
    QTest::keyClick(s.keyTarget(), Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(s.view.bodyInnerHtml(), body, test::loadWaitMs);
}

// Text dragged in from another program arrives as its plain text, wherever
// it is dropped in the page.
void WebEngineViewTest::dropInsertsPlainText()
{
    ShownView& s = *m_shown;
    QVERIFY(s.loadBlankWithBody(QStringLiteral("xy")));
    QVERIFY(s.focus());
    // A collapsed range between x and y has a rectangle with no width. Its left edge and vertical
    // middle give the point in the view where a drop lands between the two letters.
    const QStringList xy = s.eval(QStringLiteral("(function () {"
                                                 "const r = document.createRange();"
                                                 "r.setStart(document.body.firstChild, 1);"
                                                 "const b = r.getBoundingClientRect();"
                                                 "return b.left + ',' + (b.top + b.height / 2); })()"))
                               .split(u',');
    const QPoint at(qRound(xy.value(0).toDouble()), qRound(xy.value(1).toDouble()));
    // This may live on the stack, unlike clipboard data, because drag and drop events only point
    // to it and do not take it over.
    QMimeData data;
    data.setHtml(QStringLiteral("<p>one</p><div><b>two</b></div>"));
    data.setText(QStringLiteral("one\ntwo"));
    QWidget* target = s.keyTarget();
    // The events follow the order of a real drag: enter, move, drop. The pauses between them give
    // the engine time to process each step and settle the drop position.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QTest::qWait(200);
    QApplication::sendEvent(target, &move);
    QTest::qWait(200);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QTRY_COMPARE_WITH_TIMEOUT(s.view.bodyInnerHtml(), QStringLiteral("xone<br>twoy"), test::loadWaitMs);
}

void WebEngineViewTest::formattingKeysDoNothing()
{
    ShownView& s = *m_shown;
    QVERIFY(s.loadBlankWithBody(QStringLiteral(u"བོད་ཡིག")));
    QVERIFY(s.focus());
    // With everything selected, a formatting key that did work would wrap the text in an element,
    // and the exact comparison at the end would see it. With a bare caret it would leave little to
    // notice.
    s.view.execCommand(QStringLiteral("SelectAll"));
    for (const Qt::Key key : {Qt::Key_B, Qt::Key_I, Qt::Key_U})
        QTest::keyClick(s.keyTarget(), key, Qt::ControlModifier);
    // Something typed after the keys has surely arrived after them.
    s.placeCaret(7);
    QTest::keyClick(s.keyTarget(), Qt::Key_Z);
    QTRY_COMPARE_WITH_TIMEOUT(s.view.bodyInnerHtml(), QStringLiteral(u"བོད་ཡིགz"), test::loadWaitMs);
}

void WebEngineViewTest::userEditsMarkThePageEdited()
{
    ShownView& s = *m_shown;
    QVERIFY(s.loadBlankWithBody(QStringLiteral("abc")));
    // Filling the body through the view is the program's doing and does not count as an edit;
    // neither do the selection and the copy below.
    QVERIFY(!s.view.edited());
    s.view.execCommand(QStringLiteral("SelectAll"));
    s.view.execCommand(QStringLiteral("Copy"));
    QVERIFY(!s.view.edited());

    QVERIFY(s.focus());
    s.placeCaret(3);
    QTest::keyClick(s.keyTarget(), Qt::Key_D);
    QTRY_VERIFY_WITH_TIMEOUT(s.view.edited(), test::loadWaitMs);
    // Clearing the flag keeps the history, so the UNDO below still has the typed letter to take
    // back. That changes the page again and must set the flag once more.
    s.view.clearEdited();
    QVERIFY(!s.view.edited());
    s.view.execCommand(QStringLiteral("UNDO"));
    QVERIFY(s.view.edited());

    // A new page starts unedited.
    QVERIFY(s.loadBlankWithBody(QStringLiteral("abc")));
    QVERIFY(!s.view.edited());
}

namespace {

// The syllables the page shows red, in page order.
QStringList redMarks(ShownView& s)
{
    // The computed colour has one fixed spelling, so an element counts as red however its colour
    // was written. The blue font element drops out in the filter.
    return s.view
        .runScript(QStringLiteral("return Array.from(document.getElementsByTagName('font'))"
                                  ".filter(f => getComputedStyle(f).color === 'rgb(255, 0, 0)')"
                                  ".map(f => f.textContent);"))
        .toStringList();
}

// The middle of the index-th font element, in the view's coordinates.
QPoint fontPoint(ShownView& s, int index)
{
    const QStringList xy = s.eval(QStringLiteral("(function () { const b = document.getElementsByTagName('font')[%1]"
                                                 ".getBoundingClientRect(); return (b.left + b.width / 2) + ',' + "
                                                 "(b.top + b.height / 2); })()")
                                      .arg(index))
                               .split(u',');
    return {qRound(xy.value(0).toDouble()), qRound(xy.value(1).toDouble())};
}

}  // namespace

// A mark is known by its number whatever happens to the others; an edit that
// takes its syllable away takes the mark, the engine's Undo brings it back,
// and the view says so each time.
void WebEngineViewTest::marksKnownByNumber()
{
    ShownView& s = *m_shown;
    QVERIFY(s.loadBlankWithBody(markedLine));
    // The blue element is passed over, so the three red ones get 0, 1 and 2.
    QCOMPARE(s.view.numberMarks(), 3);
    QCOMPARE(s.view.goneMarks(), QList<int>{});
    QCOMPARE(s.view.mark(1)->text, QStringLiteral(u"སྐདད"));
    // The neighbours are bare syllables, without the separators, and may themselves be marks: the
    // one before mark 2 is the text of mark 1.
    QCOMPARE(s.view.mark(2)->before, QStringLiteral(u"སྐདད"));
    QCOMPARE(s.view.mark(2)->after, QStringLiteral(u"ཡིན"));
    QVERIFY(!s.view.mark(3));
    QCOMPARE(s.view.markAt(fontPoint(s, 2))->id, 1);
    QVERIFY(!s.view.markAt(fontPoint(s, 0)));  // the blue one is no mark

    // Delete the first mark with the key, as the user would.
    QSignalSpy changed(&s.view, &HtmlView::marksChanged);
    QVERIFY(s.focus());
    // Font element 1 is mark 0, since the blue one comes first. Selecting its contents lets a
    // single Delete take the whole syllable.
    s.view.runScript(QStringLiteral("const range = document.createRange();"
                                    "range.selectNodeContents(document.getElementsByTagName('font')[1]);"
                                    "getSelection().removeAllRanges(); getSelection().addRange(range);"));
    QTest::keyClick(s.keyTarget(), Qt::Key_Delete);
    QVERIFY(changed.wait(test::loadWaitMs));
    // The other marks keep their numbers when one goes. Renumbering would make mark 1 answer with
    // the text of mark 2.
    QCOMPARE(s.view.goneMarks(), QList<int>{0});
    QVERIFY(!s.view.mark(0));
    QCOMPARE(s.view.mark(1)->text, QStringLiteral(u"སྐདད"));
    // The engine took the element of the deleted mark with its text.
    QCOMPARE(s.view.markAt(fontPoint(s, 2))->id, 2);
    // The lookup for the jump gives the mark's own element.
    const std::optional<ElementHandle> element = s.view.markElement(2);
    QVERIFY(element);
    QVERIFY(!s.view.markElement(0));
    s.view.setStyleProperty(*element, QStringLiteral("backgroundColor"), QStringLiteral("#cccccc"));
    // Marks 0 and 2 have the same text, so the text alone could not tell which element was
    // coloured. The "true" appended to it says that it is the last font element on the page, which
    // is mark 2.
    QCOMPARE(s.eval(QStringLiteral("document.querySelector('font[style]').textContent + "
                                   "String(document.querySelector('font[style]') === "
                                   "Array.from(document.getElementsByTagName('font')).pop())")),
             QStringLiteral(u"བོདདtrue"));

    QTest::keyClick(s.keyTarget(), Qt::Key_Z, Qt::ControlModifier);
    // The wait needs a new signal after the undo; the earlier one from the deletion does not
    // satisfy it.
    QVERIFY(changed.wait(test::loadWaitMs));
    QCOMPARE(s.view.goneMarks(), QList<int>{});
    QCOMPARE(redMarks(s), (QStringList{QStringLiteral(u"བོདད"), QStringLiteral(u"སྐདད"), QStringLiteral(u"བོདད")}));
}

// Ignoring one occurrence takes that mark off the page, text kept, and no
// other mark of the same syllable.
void WebEngineViewTest::unmarkOneLeavesTheOthers()
{
    ShownView& s = *m_shown;
    QVERIFY(s.loadBlankWithBody(markedLine));
    QCOMPARE(s.view.numberMarks(), 3);
    QVERIFY(s.view.unmarkOne(2));
    // A mark already taken off gives false the second time, and nothing changes.
    QVERIFY(!s.view.unmarkOne(2));
    QCOMPARE(s.view.goneMarks(), QList<int>{2});
    QCOMPARE(s.bodyText(), QStringLiteral(u"ཀ་བོདད་ཡིན། སྐདད་བོདད་ཡིན།"));
    // Mark 0 has the same syllable as the one taken off and must still be red.
    QCOMPARE(redMarks(s), (QStringList{QStringLiteral(u"བོདད"), QStringLiteral(u"སྐདད")}));
    QCOMPARE(s.view.mark(0)->text, QStringLiteral(u"བོདད"));
    // The text has not changed, so taking a mark off does not count as an edit.
    QVERIFY(!s.view.edited());
}

// A replacement is one edit: Undo brings the syllable back inside its mark,
// Redo takes it again, and what the user types after it is an edit of its own.
void WebEngineViewTest::replacedMarkComesBackWithUndo()
{
    ShownView& s = *m_shown;
    QVERIFY(s.loadBlankWithBody(markedLine));
    QCOMPARE(s.view.numberMarks(), 3);
    QVERIFY(s.view.replaceMark(1, QStringLiteral(u"སྐད")));
    // The mark went with the first replacement, so a second attempt finds nothing to replace and
    // reports false.
    QVERIFY(!s.view.replaceMark(1, QStringLiteral(u"སྐད")));
    QCOMPARE(s.bodyText(), QStringLiteral(u"ཀ་བོདད་ཡིན། སྐད་བོདད་ཡིན།"));
    QCOMPARE(s.view.goneMarks(), QList<int>{1});
    QCOMPARE(redMarks(s), (QStringList{QStringLiteral(u"བོདད"), QStringLiteral(u"བོདད")}));

    s.view.execCommand(QStringLiteral("UNDO"));
    QCOMPARE(s.bodyText(), QStringLiteral(u"ཀ་བོདད་ཡིན། སྐདད་བོདད་ཡིན།"));
    QCOMPARE(s.view.goneMarks(), QList<int>{});
    // The mark comes back under its old number, so a caller that remembered 1 can go on using it.
    QCOMPARE(s.view.mark(1)->text, QStringLiteral(u"སྐདད"));
    QCOMPARE(redMarks(s), (QStringList{QStringLiteral(u"བོདད"), QStringLiteral(u"སྐདད"), QStringLiteral(u"བོདད")}));

    QVERIFY(s.view.replaceMark(2, QStringLiteral(u"བོད")));
    QVERIFY(s.focus());
    // The letter lands right behind the new syllable, where the replacement left the caret. That
    // makes it the case most likely to be merged with the replacement into one undo step.
    QTest::keyClick(s.keyTarget(), Qt::Key_Z);
    QTRY_COMPARE_WITH_TIMEOUT(s.bodyText(), QStringLiteral(u"ཀ་བོདད་ཡིན། སྐདད་བོདz་ཡིན།"), test::loadWaitMs);
    // The first Ctrl+Z takes back the letter alone, and the replacement stays. The second one,
    // below, undoes the replacement and so brings mark 2 back.
    QTest::keyClick(s.keyTarget(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(s.bodyText(), QStringLiteral(u"ཀ་བོདད་ཡིན། སྐདད་བོད་ཡིན།"), test::loadWaitMs);
    QCOMPARE(s.view.goneMarks(), QList<int>{2});
    QTest::keyClick(s.keyTarget(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(s.view.goneMarks(), QList<int>{}, test::loadWaitMs);
    QTest::keyClick(s.keyTarget(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE_WITH_TIMEOUT(s.view.goneMarks(), QList<int>{2}, test::loadWaitMs);
    QCOMPARE(s.bodyText(), QStringLiteral(u"ཀ་བོདད་ཡིན། སྐདད་བོད་ཡིན།"));
}

// Replace all is one step of Undo and Redo, by command or key, and takes
// nothing else with it, before or after.
void WebEngineViewTest::replaceAllIsOneStep()
{
    ShownView& s = *m_shown;
    const QString original = QStringLiteral(u"ཀ་བོདད་ཡིན། སྐདད་བོདད་ཡིན།");
    const QString corrected = QStringLiteral(u"ཀ་བོད་ཡིན། སྐད་བོད་ཡིན།");
    // The state with replace all undone but the earlier single replacement of the middle syllable
    // still in place.
    const QString allUndone = QStringLiteral(u"ཀ་བོདད་ཡིན། སྐད་བོདད་ཡིན།");
    QVERIFY(s.loadBlankWithBody(markedLine));
    QCOMPARE(s.view.numberMarks(), 3);
    // A separate edit made just before replace all. It must remain when replace all is undone,
    // which is what the text above is for.
    QVERIFY(s.view.replaceMark(1, QStringLiteral(u"སྐད")));
    // The result is the number of marks replaced: marks 0 and 2 have this syllable, and mark 1 is
    // already gone.
    QCOMPARE(s.view.replaceMarks(QStringLiteral(u"བོདད"), QStringLiteral(u"བོད")), 2);
    QCOMPARE(s.bodyText(), corrected);
    QCOMPARE(s.view.goneMarks(), (QList<int>{0, 1, 2}));

    s.view.execCommand(QStringLiteral("UNDO"));
    QCOMPARE(s.bodyText(), allUndone);
    QCOMPARE(s.view.goneMarks(), QList<int>{1});
    s.view.execCommand(QStringLiteral("UNDO"));
    QCOMPARE(s.bodyText(), original);
    QCOMPARE(redMarks(s), (QStringList{QStringLiteral(u"བོདད"), QStringLiteral(u"སྐདད"), QStringLiteral(u"བོདད")}));

    QVERIFY(s.focus());
    // Sends one key and polls until the page shows the expected text, so that each press works on
    // the result of the one before it.
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& expected) {
        QTest::keyClick(s.keyTarget(), key, modifiers);
        QTRY_COMPARE_WITH_TIMEOUT(s.bodyText(), expected, test::loadWaitMs);
    };
    // Both steps are undone at this point, so the first redo brings back the single replacement
    // and the second brings back replace all.
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, allUndone);
    press(Qt::Key_Y, Qt::ControlModifier, corrected);
    press(Qt::Key_Z, Qt::ControlModifier, allUndone);
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, corrected);
    QCOMPARE(s.view.goneMarks(), (QList<int>{0, 1, 2}));

    // An edit after it, even inside a replaced syllable, is undone alone;
    // then replace all as one step.
    s.placeCaret(0);
    press(Qt::Key_A, Qt::NoModifier, QStringLiteral("a") + corrected);
    // Counted in the text with the new "a" in front: the last replaced syllable takes up
    // characters 17 to 19, so offset 19 is directly behind it.
    s.placeCaret(19);  // after the last replacement
    press(Qt::Key_B, Qt::NoModifier, QStringLiteral(u"aཀ་བོད་ཡིན། སྐད་བོདb་ཡིན།"));
    // From here each key takes back one step, newest first: the b, then the a, then both
    // replacements together.
    press(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("a") + corrected);
    press(Qt::Key_Z, Qt::ControlModifier, corrected);
    press(Qt::Key_Z, Qt::ControlModifier, allUndone);
    // The single replacement of mark 1 was never undone here, so it alone is still gone while 0
    // and 2 are back.
    QCOMPARE(s.view.goneMarks(), QList<int>{1});
}

// Supplies main: it runs initMain, creates the application and then runs the test slots. The moc
// output is included below because the class with Q_OBJECT is defined in this source file and not
// in a header.
QTEST_MAIN(WebEngineViewTest)
#include "webengine_view_test.moc"
