// Check as you type through the real window and engine: the lines the
// writer changes are marked again after a pause, the list and the count
// follow, and the writer's text and its Undo and Redo are exactly what they
// are with the feature off.
#include "app/application.h"
#include "pipeline_window.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QGuiApplication>
#include <QSettings>

using namespace quillem;
using namespace quillem::test;

namespace {

// Two lines, one syllable misspelt in each.
const QString text = QStringLiteral(u"ཁྱེད་བོདད་ཡིན།\nཁྱེད་སྐདད་ཡིན།\n");
const QString bodd = QStringLiteral(u"བོདད");
const QString skadd = QStringLiteral(u"སྐདད");
const QString kakaka = QStringLiteral(u"ཀཀཀ");

struct Typist : Pipeline {
    QString source;

    // Most cases watch the model's marks alone: the context check is on
    // only where asked for.
    [[nodiscard]] bool openAndCheck(bool asYouType, const QString& content = text, bool context = false)
    {
        if (action(QStringLiteral("T1"))->isChecked() != asYouType)
            run(QStringLiteral("T1"));
        if (action(QStringLiteral("N22"))->isChecked() != context)
            run(QStringLiteral("N22"));
        source = path(QStringLiteral("text.txt"));
        if (!openNew(source, content.toUtf8()))
            return false;
        command(QStringLiteral("C1"));
        run(QStringLiteral("N14"));
        if (!focusPage())
            return false;
        QTest::keyClick(keyTarget(), Qt::Key_End, Qt::ControlModifier);
        return caretAtTextEnd();
    }

    // Waits for the caret to stand after the page's last character. A key
    // reaches the page on a channel of its own: a caret set, or a pause
    // waited for, before it arrives would be taken for its outcome.
    [[nodiscard]] bool caretAtTextEnd()
    {
        return QTest::qWaitFor(
            [&] {
                return eval(QStringLiteral("(s => { const r = document.createRange(); r.setStart(s.focusNode, s.focusOffset);"
                                           "r.setEndAfter(document.body.lastChild); return String(r.toString() === ''); })"
                                           "(getSelection())")) == u"true";
            },
            loadWaitMs);
    }

    // Nothing the page has to tell the program is waiting, and what it told
    // has been handled. Keys sent just before may not have reached the page:
    // wait for their text first.
    [[nodiscard]] bool settled()
    {
        const bool idle = QTest::qWaitFor(
            [&] { return eval(QStringLiteral("String(window.__quillemMarks.typedMarks.idle())")) == u"true"; },
            loadWaitMs);
        QCoreApplication::processEvents();
        return idle && eval(QStringLiteral("String(window.__quillemMarks.typedMarks.idle())")) == u"true";
    }

    QString innerText() { return eval(QStringLiteral("document.body.innerText")); }

    // The syllables of the typed marks drawn on the page, in page order.
    QStringList typedMarks()
    {
        return view
            ->runScript(QStringLiteral("return window.__quillemMarks.entries.filter(e => e.range && e.live)"
                                       ".map(e => e.text);"))
            .toStringList();
    }

    // errors in text order, suspects of them the context check's.
    [[nodiscard]] bool listed(const QStringList& errors, qsizetype suspects = 0)
    {
        const QString count =
            action(QStringLiteral("N22"))->isChecked()
                ? QStringLiteral("错字共有：%1个字，疑似：%2处").arg(errors.size() - suspects).arg(suspects)
                : QStringLiteral("错字共有：%1个字").arg(errors.size());
        if (QTest::qWaitFor([&] { return entries() == errors && panel(3) == count; }, loadWaitMs))
            return true;
        qWarning() << "listed" << entries() << "typed" << typedMarks() << "count" << panel(3);
        return false;
    }

    QByteArray save()
    {
        command(QStringLiteral("S1"));
        return readFile(source);
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(keyTarget(), key, modifiers);
    }

    // Puts the caret at a line and offset (an offset past the line's end is
    // its end), its block laid out.
    void caretAt(int line, int offset)
    {
        view->runScript(placeScript);
        view->runScript(QStringLiteral("const [n, o] = __testPlace(%1, %2); __quillemLayOutAround(n, 3);"
                                       "getSelection().collapse(n, o);")
                            .arg(line)
                            .arg(offset));
    }
};

QStringList settingsKeys()
{
    return {QStringLiteral("check/asYouType"), QStringLiteral("check/context")};
}

}  // namespace

class WindowTypingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        for (const QString& key : settingsKeys())
            QSettings(QStringLiteral("Quillem"), QStringLiteral("Quillem")).remove(key);
    }
    void cleanupTestCase() { initTestCase(); }

    void theItem();
    void typingMarksAndUnmarks();
    void theSyllableUnderTheCaretWaits();
    void typedMarksWorkAsTheChecks();
    void contextFindingsAsYouType();
    void compositionIsLeftAlone();
    void sameTextAndHistoryWithAndWithout();
    void fastTyping();
    void largePageInBlocks();
    void pastedLinesAreMarked_data();
    void pastedLinesAreMarked();
    void largePaste();
    void replaceAllIsOneStep_data();
    void replaceAllIsOneStep();
    void editingInsideACheckedMark_data();
    void editingInsideACheckedMark();
};

// On by default, and remembered.
void WindowTypingTest::theItem()
{
    {
        Typist w;
        QAction* item = w.action(QStringLiteral("T1"));
        QVERIFY(item->isCheckable());
        QVERIFY(item->isChecked());
        QCOMPARE(item->text(), QStringLiteral("输入时检查"));
        w.run(QStringLiteral("T1"));
        QVERIFY(!item->isChecked());
    }
    QVERIFY(!Typist().action(QStringLiteral("T1"))->isChecked());
    initTestCase();
    QVERIFY(Typist().action(QStringLiteral("T1"))->isChecked());
}

void WindowTypingTest::typingMarksAndUnmarks()
{
    Typist w;
    QVERIFY(w.start());
    QVERIFY(w.openAndCheck(true));
    QVERIFY(w.listed({bodd, skadd}));

    // A misspelt syllable ended by a tsheg, then one corrected: the list
    // follows in text order.
    typeText(w.keyTarget(), kakaka + QStringLiteral(u"་"));
    QVERIFY(w.listed({bodd, skadd, kakaka}));
    QCOMPARE(w.typedMarks(), QStringList{kakaka});
    w.key(Qt::Key_Backspace);
    w.key(Qt::Key_Backspace);
    w.key(Qt::Key_Backspace);
    typeText(w.keyTarget(), QStringLiteral(u"་"));
    QVERIFY(w.listed({bodd, skadd}));
    QVERIFY(w.typedMarks().isEmpty());

    // A correction of the check's mark takes it away, and typing it again in
    // the first line puts a mark before the others.
    w.key(Qt::Key_Home, Qt::ControlModifier);
    typeText(w.keyTarget(), kakaka + QStringLiteral(" "));
    QVERIFY(w.listed({kakaka, bodd, skadd}));
    QVERIFY(w.settled());
    QVERIFY(w.save().startsWith(savedText(kakaka + QStringLiteral(u" ཁྱེད་བོདད་"))));

    // With the item off, typing marks nothing new.
    w.run(QStringLiteral("T1"));
    typeText(w.keyTarget(), kakaka + QStringLiteral(" "));
    QVERIFY(QTest::qWaitFor([&] { return w.innerText().count(kakaka) == 2; }, loadWaitMs));
    QVERIFY(w.settled());
    QVERIFY(w.listed({kakaka, bodd, skadd}));

    // Nor, with it on, after Cancel red marks, until the next Check.
    w.run(QStringLiteral("T1"));
    w.command(QStringLiteral("R1"));
    QVERIFY(w.focusPage());
    typeText(w.keyTarget(), kakaka + QStringLiteral(" "));
    QVERIFY(QTest::qWaitFor([&] { return w.innerText().count(kakaka) == 3; }, loadWaitMs));
    QVERIFY(w.settled());
    QVERIFY(w.typedMarks().isEmpty());
    QVERIFY(w.listed({kakaka, bodd, skadd}));
}

void WindowTypingTest::theSyllableUnderTheCaretWaits()
{
    Typist w;
    QVERIFY(w.start());
    QVERIFY(w.openAndCheck(true));
    typeText(w.keyTarget(), kakaka);
    QVERIFY(QTest::qWaitFor([&] { return w.innerText().contains(kakaka); }, loadWaitMs));
    QVERIFY(w.settled());
    QVERIFY(w.listed({bodd, skadd}));
    // Leaving it marks it.
    w.key(Qt::Key_Left);
    w.key(Qt::Key_Left);
    QVERIFY(w.settled());
    QCOMPARE(w.typedMarks(), QStringList{});
    w.key(Qt::Key_Home);
    QVERIFY(w.listed({bodd, skadd, kakaka}));
}

// While an input method composes, nothing is marked; once it commits, the
// committed text is there once and marked.
void WindowTypingTest::compositionIsLeftAlone()
{
    Typist w;
    QVERIFY(w.start());
    QVERIFY(w.openAndCheck(true));
    typeText(w.keyTarget(), QStringLiteral(u"ཁྱེད་"));
    for (const QString& preedit : {QStringLiteral(u"ཀ"), QStringLiteral(u"ཀཀ"), QStringLiteral(u"ཀཀཀ་")}) {
        QInputMethodEvent composing(preedit, {});
        QApplication::sendEvent(w.keyTarget(), &composing);
    }
    QVERIFY(QTest::qWaitFor([&] { return w.innerText().contains(QStringLiteral(u"ཁྱེད་ཀཀཀ་")); }, loadWaitMs));
    QVERIFY(w.settled());
    QVERIFY(w.listed({bodd, skadd}));
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral(u"ཀཀཀ་"));
    QApplication::sendEvent(w.keyTarget(), &commit);
    QVERIFY(w.listed({bodd, skadd, kakaka}));
    QVERIFY(w.settled());
    QVERIFY(w.save().endsWith(QStringLiteral(u"ཡིན།ཁྱེད་ཀཀཀ་\r\n").toUtf8()));
}

// The list's double-click, the menus' replace, ignore and add act on a typed
// mark; Undo takes a replace back.
void WindowTypingTest::typedMarksWorkAsTheChecks()
{
    Typist w;
    QVERIFY(w.start());
    QVERIFY(w.openAndCheck(true));
    typeText(w.keyTarget(), kakaka + QStringLiteral(u"་") + bodd + QStringLiteral(u"་"));
    QVERIFY(w.listed({bodd, skadd, kakaka, bodd}));
    QVERIFY(w.settled());

    // The jump frames the typed mark, drawn with its grey ground.
    const QString drawn = QStringLiteral("Array.from(document.adoptedStyleSheets).map(s => Array.from(s.cssRules)"
                                         ".map(r => r.cssText).join('')).join('')");
    QVERIFY(!w.eval(drawn).contains(QStringLiteral("rgb(204, 204, 204)")));
    w.list()->setCurrentRow(2);
    w.frm->ListBox1DblClick();
    QVERIFY(QTest::qWaitFor([&] { return w.eval(drawn).contains(QStringLiteral("rgb(204, 204, 204)")); }, loadWaitMs));

    // Replace the typed mark, then Undo.
    const QByteArray before = w.save();
    w.frm->ReplaceMark(2, QStringLiteral(u"ཀ"));
    QVERIFY(w.listed({bodd, skadd, bodd}));
    QVERIFY(w.save().endsWith(QStringLiteral(u"ཀ་བོདད་\r\n").toUtf8()));
    w.run(QStringLiteral("N18"));
    QVERIFY(w.settled());
    QVERIFY(w.listed({bodd, skadd, kakaka, bodd}));
    QCOMPARE(w.save(), before);

    // Replace all takes the check's and the typed mark of a syllable.
    w.frm->ReplaceAll(bodd, QStringLiteral(u"བོད"));
    QVERIFY(w.listed({skadd, kakaka}));
    QVERIFY(w.settled());
    QCOMPARE(w.save(), savedText(QStringLiteral(u"ཁྱེད་བོད་ཡིན།\r\nཁྱེད་སྐདད་ཡིན།ཀཀཀ་བོད་\r\n")));

    // Ignore all takes the typed mark away.
    w.frm->IgnoreAll(kakaka);
    QVERIFY(w.listed({skadd}));
    QVERIFY(w.typedMarks().isEmpty());
}

// The same edits with the item on and off: after every step the saved file
// is the same, typed marks or not.
void WindowTypingTest::sameTextAndHistoryWithAndWithout()
{
    struct Step {
        const char* name;
        std::function<void(Typist&)> act;
    };
    const auto typing = [](const QString& typed) { return [typed](Typist& w) { typeText(w.keyTarget(), typed); }; };
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [key, modifiers](Typist& w) { w.key(key, modifiers); };
    };
    const std::vector<Step> steps{
        {"type a misspelling", typing(kakaka + QStringLiteral(u"་ཁྱེད་"))},
        {"type another", typing(bodd)},
        {"line break", press(Qt::Key_Return)},
        {"type a third", typing(skadd + QStringLiteral(u"་ཡིན།"))},
        {"select back", [](Typist& w) { for (int i = 0; i < 8; ++i) w.key(Qt::Key_Left, Qt::ShiftModifier); }},
        {"cut", press(Qt::Key_X, Qt::ControlModifier)},
        {"paste", press(Qt::Key_V, Qt::ControlModifier)},
        {"paste again", press(Qt::Key_V, Qt::ControlModifier)},
        {"replace from the menu", [](Typist& w) { w.frm->ReplaceMark(0, QStringLiteral(u"བོད")); }},
        {"type in the middle", [](Typist& w) {
             for (int i = 0; i < 6; ++i) w.key(Qt::Key_Left);
             typeText(w.keyTarget(), QStringLiteral(u"གགག་"));
         }},
        {"undo", press(Qt::Key_Z, Qt::ControlModifier)},
        {"undo the replace", press(Qt::Key_Z, Qt::ControlModifier)},
        {"undo a paste", press(Qt::Key_Z, Qt::ControlModifier)},
        {"redo", press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier)},
        {"undo again", press(Qt::Key_Z, Qt::ControlModifier)},
        {"undo the other paste", press(Qt::Key_Z, Qt::ControlModifier)},
        {"undo the cut", press(Qt::Key_Z, Qt::ControlModifier)},
        {"undo from the menu", [](Typist& w) { w.run(QStringLiteral("N18")); }},
        {"undo more", press(Qt::Key_Z, Qt::ControlModifier)},
        {"redo twice", [](Typist& w) {
             w.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
             w.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
         }},
        {"type at the end", typing(QStringLiteral(u"ཞཞཞ་"))},
    };
    QList<QByteArray> saved[2];
    int mostTyped = 0;
    for (const bool asYouType : {false, true}) {
        Typist w;
        QVERIFY(w.start());
        QVERIFY(w.openAndCheck(asYouType));
        QGuiApplication::clipboard()->clear();
        for (const Step& step : steps) {
            const QString before = w.innerText();
            step.act(w);
            // Each step changes the text but for the selection.
            if (std::string_view(step.name) != "select back")
                (void)QTest::qWaitFor([&] { return w.innerText() != before; }, 3000);
            QVERIFY2(w.settled(), step.name);
            saved[asYouType] << w.save();
            if (asYouType)
                mostTyped = std::max(mostTyped, static_cast<int>(w.typedMarks().size()));
        }
    }
    for (qsizetype i = 0; i < saved[0].size(); ++i)
        QVERIFY2(saved[0][i] == saved[1][i], qPrintable(QStringLiteral("after %1: off [%2] on [%3]")
                                                            .arg(QString::fromLatin1(steps[i].name),
                                                                 QString::fromUtf8(saved[0][i]).replace(u'\r', u'|').replace(u'\n', u'|'),
                                                                 QString::fromUtf8(saved[1][i]).replace(u'\r', u'|').replace(u'\n', u'|'))));
    // Typed marks stood in the text that the steps changed.
    QVERIFY(mostTyped >= 2);
}

// A few hundred characters as key events without a pause: all of them
// arrive in order, and once typing stops the list is what Check gives.
void WindowTypingTest::fastTyping()
{
    Typist w;
    QVERIFY(w.start());
    QVERIFY(w.openAndCheck(true));
    const QString syllables[] = {QStringLiteral(u"བཀྲ"), QStringLiteral(u"ཤིས"), kakaka, QStringLiteral(u"བདེ"),
                                 bodd, QStringLiteral(u"ལེགས"), QStringLiteral(u"གགག"), skadd};
    QString typed;
    for (int i = 0; typed.size() < 300; ++i)
        typed += syllables[(i * 5) % 8] + (i % 7 == 6 ? QStringLiteral(u"། ") : QStringLiteral(u"་"));
    typeText(w.keyTarget(), typed);
    QVERIFY(QTest::qWaitFor([&] { return w.innerText().endsWith(typed + QStringLiteral("\n")); }, loadWaitMs));
    QVERIFY(w.settled());
    QVERIFY(w.settled());
    const QStringList marked = w.entries();
    // Typed at the end of the last line, before its line break.
    const QString lines = QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    QCOMPARE(w.save(), savedText(lines.chopped(2) + typed + QStringLiteral("\r\n")));
    w.command(QStringLiteral("C1"));
    QCOMPARE(marked, w.entries());
    QVERIFY(marked.size() > 10);
}

// A page held in blocks: a syllable typed in a block in the middle is
// listed between the marks before and after it, and the rest stay.
namespace {

// 600 lines, a large page held in blocks, one misspelling in the lines 7,
// 47, 87 and so on (counted from 0).
QString largeContent(QStringList& errors)
{
    QString content;
    for (int i = 0; i < 600; ++i) {
        content += QStringLiteral(u"བཀྲ་ཤིས་བདེ་ལེགས། ཐུགས་རྗེ་ཆེ། ཁྱེད་རང་སྐུ་གཟུགས་བདེ་པོ་ཡིན་པས།");
        if (i % 40 == 7) {
            content += QStringLiteral(u" ཁྱེད་") + bodd + QStringLiteral(u"་ཡིན།");
            errors << bodd;
        }
        content += QStringLiteral("\n");
    }
    return content;
}

}  // namespace

void WindowTypingTest::largePageInBlocks()
{
    QStringList errors;
    const QString content = largeContent(errors);
    Typist w;
    QVERIFY(w.start());
    QVERIFY(w.openAndCheck(true, content));
    QVERIFY(w.eval(QStringLiteral("String(document.querySelectorAll('div[data-quillem-lines]').length)")).toInt() > 30);
    QVERIFY(w.listed(errors));
    // After the eighth mark, on line 287.
    w.view->scrollIntoView(*w.view->fontElement(7));
    w.view->runScript(QStringLiteral("const f = document.getElementsByTagName('font')[7];"
                                     "getSelection().collapse(f.nextSibling, 0); return true;"));
    typeText(w.keyTarget(), QStringLiteral(u"་ཀཀཀ་"));
    QStringList typed = errors;
    typed.insert(8, kakaka);
    QVERIFY(w.listed(typed));
    // The engine may put the typed text into the mark's element, which then
    // no longer holds its syllable: a typed mark stands for it.
    QVERIFY(w.typedMarks().contains(kakaka));
    QCOMPARE(w.eval(QStringLiteral("String(document.getElementsByTagName('font').length)")), QStringLiteral("15"));
    QVERIFY(w.settled());
    QString lines = content;
    lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // The text holds the typed syllable right after the eighth misspelling.
    qsizetype eighth = -1;
    for (int i = 0; i < 8; ++i)
        eighth = lines.indexOf(bodd, eighth + 1);
    lines.insert(eighth + bodd.size(), QStringLiteral(u"་ཀཀཀ་"));
    QCOMPARE(w.save(), savedText(lines));
}

// With the context check on, a changed line is weighed again in context and
// with the page before it, as the check weighs it: a slip the page has
// already written in the same place is spared as the check spares it, a new
// one is marked, listed among the others and corrected from its own menu;
// the check's finding in an edited line stays while it is still a slip, and
// Ignore takes one for the run.
void WindowTypingTest::pastedLinesAreMarked_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("errorsBefore");
    QTest::newRow("at a block's last line") << 31 << 1;
    QTest::newRow("at a later block's last line") << 63 << 2;
    QTest::newRow("inside a block") << 40 << 1;
}

// Lines pasted on a large page are checked as typed lines are, wherever in
// its blocks they land.
void WindowTypingTest::pastedLinesAreMarked()
{
    QFETCH(int, line);
    QFETCH(int, errorsBefore);
    QStringList errors;
    const QString content = largeContent(errors);
    Typist w;
    QVERIFY(w.start());
    QVERIFY(w.openAndCheck(true, content));
    QVERIFY(w.listed(errors));
    w.caretAt(line, 100000);
    const QString pasted = QStringLiteral(u"ཁཁ་ཀ\nབོད་ཁཁ་ཀ\nསྐད་ཁཁ");
    QGuiApplication::clipboard()->setText(pasted);
    w.key(Qt::Key_V, Qt::ControlModifier);
    QVERIFY(QTest::qWaitFor([&] { return w.innerText().contains(QStringLiteral(u"སྐད་ཁཁ")); }, loadWaitMs));
    // The caret leaves the last pasted syllable, which is then marked too.
    w.key(Qt::Key_Home, Qt::ControlModifier);
    QVERIFY(w.settled());
    QStringList marked = errors;
    for (int i = 0; i < 3; ++i)
        marked.insert(errorsBefore, QStringLiteral(u"ཁཁ"));
    QVERIFY(w.listed(marked));
    QString saved = content;
    saved.insert(saved.indexOf(QChar(u'\n'), lineStart(saved, line)), pasted);
    QCOMPARE(w.save(), savedText(saved.replace(QStringLiteral("\n"), QStringLiteral("\r\n"))));
}

// Many lines pasted go in at once: the marks of the check after them in their
// block stay marked and listed, the caret stands after the pasted text, and
// one Undo takes the paste back, one Redo makes it again.
void WindowTypingTest::largePaste()
{
    QStringList errors;
    const QString content = largeContent(errors);
    Typist w;
    QVERIFY(w.start());
    QVERIFY(w.openAndCheck(false, content));
    QVERIFY(w.listed(errors));
    // In line 45 after its first syllable, before the mark of line 47 in the
    // same block.
    w.caretAt(45, 4);
    QString pasted;
    for (int i = 0; i < 300; ++i)
        pasted += QStringLiteral(u"བོད་ཀྱི་སྐད་ཡིག %1\n").arg(i);
    QGuiApplication::clipboard()->setText(pasted);
    w.key(Qt::Key_V, Qt::ControlModifier);
    typeText(w.keyTarget(), QStringLiteral(u"ཀ"));
    QString expected = content;
    expected.insert(lineStart(expected, 45) + 4, pasted + QStringLiteral(u"ཀ"));
    const auto crlf = [](QString text) { return savedText(text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"))); };
    QVERIFY(QTest::qWaitFor([&] { return w.innerText().contains(QStringLiteral(u"299\nཀ")); }, loadWaitMs));
    QCOMPARE(w.save(), crlf(expected));
    QVERIFY(w.listed(errors));
    QCOMPARE(w.eval(QStringLiteral("String(document.getElementsByTagName('font').length)")),
             QString::number(errors.size()));
    // The typed key, then the paste.
    w.key(Qt::Key_Z, Qt::ControlModifier);
    w.key(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(QTest::qWaitFor([&] { return !w.innerText().contains(QStringLiteral(u"སྐད་ཡིག 0")); }, loadWaitMs));
    QCOMPARE(w.save(), crlf(content));
    QVERIFY(w.listed(errors));
    w.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(QTest::qWaitFor([&] { return w.innerText().contains(QStringLiteral(u"སྐད་ཡིག 299")); }, loadWaitMs));
    expected.remove(expected.indexOf(QStringLiteral(u"299\nཀ")) + 4, 1);
    QCOMPARE(w.save(), crlf(expected));
    QVERIFY(w.listed(errors));
}

void WindowTypingTest::replaceAllIsOneStep_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QList<int>>("typedAt");  // the lines at whose end ཁཁ་ is typed
    const QString lines = QStringLiteral(u"ཁྱེད་བོད་ཡིན།\nང་བོད་པ།\nཁྱེད་སྐད་ཡིན།\nབོད་སྐད།\n");
    QTest::newRow("two typed marks") << lines << QList<int>{0, 3};
    QTest::newRow("two typed marks in one line") << lines << QList<int>{1, 1};
    QTest::newRow("a check's mark and a typed mark")
        << QString(lines).replace(QStringLiteral(u"ང་བོད་པ།"), QStringLiteral(u"ང་ཁཁ་པ།")) << QList<int>{3};
}

// Replace all over marks of the check and marks made while typing: one Undo
// takes every replacement back, one Redo makes them all again.
void WindowTypingTest::replaceAllIsOneStep()
{
    QFETCH(QString, content);
    QFETCH(QList<int>, typedAt);
    const QString khakha = QStringLiteral(u"ཁཁ");
    Typist w;
    QVERIFY(w.start());
    QVERIFY(w.openAndCheck(true, content));
    QStringList typedLines = content.split(QChar(u'\n'));
    for (const int line : typedAt) {
        w.caretAt(line, 1000);
        typeText(w.keyTarget(), khakha + QStringLiteral(u"་"));
        typedLines[line] += khakha + QStringLiteral(u"་");
        QVERIFY(QTest::qWaitFor([&] { return w.innerText().contains(typedLines[line]); }, loadWaitMs));
        QVERIFY(w.settled());
    }
    const QString typed = typedLines.join(QChar(u'\n'));
    QVERIFY(w.listed(QStringList(typed.count(khakha), khakha)));
    const QByteArray before = w.save();
    QCOMPARE(before, savedText(QString(typed).replace(QStringLiteral("\n"), QStringLiteral("\r\n"))));

    w.frm->ReplaceAll(khakha, QStringLiteral(u"ཁ"));
    QVERIFY(w.listed({}));
    const QByteArray replaced = savedText(QString(typed).replace(khakha, QStringLiteral(u"ཁ")).replace(
        QStringLiteral("\n"), QStringLiteral("\r\n")));
    QCOMPARE(w.save(), replaced);
    QVERIFY(w.focusPage());
    w.key(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(QTest::qWaitFor([&] { return w.innerText().count(khakha) == typed.count(khakha); }, loadWaitMs));
    QVERIFY(w.settled());
    QCOMPARE(w.save(), before);
    QVERIFY(w.listed(QStringList(typed.count(khakha), khakha)));
    w.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(QTest::qWaitFor([&] { return !w.innerText().contains(khakha); }, loadWaitMs));
    QVERIFY(w.settled());
    QCOMPARE(w.save(), replaced);
}

void WindowTypingTest::editingInsideACheckedMark_data()
{
    QTest::addColumn<bool>("asYouType");
    QTest::addColumn<QString>("misspelt");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<bool>("stillMisspelt");
    for (const bool asYouType : {true, false}) {
        const char* item = asYouType ? "on" : "off";
        QTest::addRow("a letter typed inside, item %s", item)
            << asYouType << QStringLiteral(u"ཀཀ") << 1 << 0 << QStringLiteral(u"ཁ") << QStringLiteral(u"ཀཁཀ") << true;
        QTest::addRow("a letter typed at the end, item %s", item)
            << asYouType << QStringLiteral(u"ཀཀ") << 2 << 0 << QStringLiteral(u"ཀ") << QStringLiteral(u"ཀཀཀ") << true;
        QTest::addRow("a letter taken out, item %s", item)
            << asYouType << QStringLiteral(u"ཡིནནམ") << 4 << 1 << QString() << QStringLiteral(u"ཡིནམ") << true;
        QTest::addRow("corrected by a key, item %s", item)
            << asYouType << bodd << 4 << 1 << QString() << QStringLiteral(u"བོད") << false;
    }
}

// A mark of the check edited so that its syllable is still misspelt keeps
// its mark and its entry, with the new text, while the item is on; with it
// off, or when the syllable is right now, the entry goes. Undo brings the
// old one back, mark and entry too.
void WindowTypingTest::editingInsideACheckedMark()
{
    QFETCH(bool, asYouType);
    QFETCH(QString, misspelt);
    QFETCH(int, caret);
    QFETCH(int, backspaces);
    QFETCH(QString, typed);
    QFETCH(QString, edited);
    QFETCH(bool, stillMisspelt);
    Typist w;
    QVERIFY(w.start());
    QVERIFY(w.openAndCheck(asYouType, QStringLiteral(u"ཁྱེད་%1་ཡིན།\n").arg(misspelt)));
    QVERIFY(w.listed({misspelt}));
    w.view->runScript(QStringLiteral("getSelection().collapse(document.querySelector('font').firstChild, %1);")
                          .arg(caret));
    for (int i = 0; i < backspaces; ++i)
        w.key(Qt::Key_Backspace);
    typeText(w.keyTarget(), typed);
    QVERIFY2(QTest::qWaitFor([&] { return w.innerText().contains(edited); }, loadWaitMs), qPrintable(w.innerText()));
    w.key(Qt::Key_End);
    QVERIFY(w.caretAtTextEnd());
    QVERIFY(w.settled());
    QVERIFY(w.listed(asYouType && stillMisspelt ? QStringList{edited} : QStringList{}));
    QCOMPARE(w.save(), savedText(QStringLiteral(u"ཁྱེད་%1་ཡིན།\r\n").arg(edited)));
    w.key(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(QTest::qWaitFor([&] { return w.innerText().contains(QStringLiteral(u"ཁྱེད་%1་").arg(misspelt)); }, loadWaitMs));
    QVERIFY(w.settled());
    QVERIFY(w.listed({misspelt}));
    QCOMPARE(w.eval(QStringLiteral("String(window.__quillemMarks.entries.filter(e => e.live).length)")),
             QStringLiteral("1"));
}

void WindowTypingTest::contextFindingsAsYouType()
{
    const QString tu = QStringLiteral(u"ཏུ");
    const QString du = QStringLiteral(u"དུ");
    Typist w;
    QVERIFY(w.start());
    QVERIFY(w.openAndCheck(true, QStringLiteral(u"ཁྱེད་བོདད་ཡིན།\nརྒྱ་གར་སྐད་ཏུ།\n"), true));
    QVERIFY(w.listed({bodd, tu}, 1));

    // སྐད་ཏུ again: the page wrote it before, so Check would not report it.
    w.key(Qt::Key_Return);
    typeText(w.keyTarget(), QStringLiteral(u"བོད་སྐད་ཏུ་བཤད།"));
    QVERIFY(QTest::qWaitFor([&] { return w.innerText().contains(QStringLiteral(u"ཏུ་བཤད།")); }, loadWaitMs));
    QVERIFY(w.settled());
    QVERIFY(w.listed({bodd, tu}, 1));
    QVERIFY(w.typedMarks().isEmpty());

    // ཁྱིམ་ཏུ is new.
    w.key(Qt::Key_Return);
    typeText(w.keyTarget(), QStringLiteral(u"ཁྱིམ་ཏུ་སོང་།"));
    QVERIFY(w.listed({bodd, tu, tu}, 2));
    QVERIFY(w.settled());
    QCOMPARE(w.typedMarks(), QStringList{tu});
    // Told apart in the list as on the page.
    QCOMPARE(w.list()->item(2)->foreground().color(), w.list()->item(1)->foreground().color());
    QVERIFY(w.list()->item(2)->foreground().color() != w.list()->item(0)->foreground().color());

    // An edit elsewhere in the check's line keeps its finding.
    w.key(Qt::Key_Up);
    w.key(Qt::Key_Up);
    w.key(Qt::Key_Home);
    typeText(w.keyTarget(), QStringLiteral(u"ཁྱེད་"));
    QVERIFY(QTest::qWaitFor([&] { return w.innerText().contains(QStringLiteral(u"ཁྱེད་རྒྱ")); }, loadWaitMs));
    QVERIFY(w.settled());
    QVERIFY(w.listed({bodd, tu, tu}, 2));

    // The typed finding is corrected from its menu's first choice; Undo
    // brings the slip and its mark back.
    w.frm->ReplaceMark(2, du);
    QVERIFY(w.listed({bodd, tu}, 1));
    QVERIFY(w.save().contains(QStringLiteral(u"\r\nཁྱིམ་དུ་སོང་།").toUtf8()));
    w.run(QStringLiteral("N18"));
    QVERIFY(w.settled());
    QVERIFY(w.listed({bodd, tu, tu}, 2));

    // Ignore takes that occurrence only, and it stays quiet when its line
    // is changed and checked again, and at the next Check.
    w.frm->IgnoreMark(2);
    QVERIFY(w.listed({bodd, tu}, 1));
    QVERIFY(w.settled());
    QVERIFY(w.save().contains(
        QStringLiteral(u"\r\nཁྱེད་རྒྱ་གར་སྐད་ཏུ།\r\nབོད་སྐད་ཏུ་བཤད།\r\nཁྱིམ་ཏུ་སོང་།").toUtf8()));
    w.key(Qt::Key_End, Qt::ControlModifier);
    typeText(w.keyTarget(), QStringLiteral(u"ཁྱེད་"));
    QVERIFY(QTest::qWaitFor([&] { return w.innerText().contains(QStringLiteral(u"སོང་།ཁྱེད་")); }, loadWaitMs));
    QVERIFY(w.settled());
    QVERIFY(w.listed({bodd, tu}, 1));
    w.command(QStringLiteral("C1"));
    QVERIFY(w.listed({bodd, tu}, 1));
}

int main(int argc, char** argv)
{
    Application app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    WindowTypingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_typing_test.moc"
