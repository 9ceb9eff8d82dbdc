// Edits on a large page, which the page holds in blocks of lines: whatever
// is selected and whatever key is pressed, the blocked page ends with the
// lines, the saved file and the caret line that the same edit gives on the
// same text held whole, and Undo brings back the original text on both.
// Random selections and keys, from a fixed seed, run on two windows side by
// side through the real engine.
#include "app/application.h"
#include "document/line_blocks.h"
#include "pipeline_window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRandomGenerator>

using namespace quillem;
using namespace quillem::test;

namespace {

// About 1,200 short lines of Tibetan (enough for blocks), blank lines among
// them, some at a block's first or last line.
QStringList blockedText()
{
    QStringList lines;
    for (int i = 0; i < 1200; ++i) {
        if (i % 13 == 9 || i % 37 == 20 || i % 48 == 32 || i % 48 == 47)
            lines << QString();
        else
            lines << QStringLiteral(u"བཀྲ་ཤིས་བདེ་ལེགས། ཁྱེད་རང་། %1").arg(i).left(20 + i % 19);
    }
    return lines;
}

// Keys, and the window's commands for the same edits.
enum class Key { Delete, Backspace, Enter, Letter, Cut, Paste, CutCommand, DeleteCommand, PasteCommand };

const char* keyName(Key key)
{
    static const char* names[] = {"Delete", "Backspace", "Enter", "a letter", "Ctrl+X", "Ctrl+V",
                                  "Cut (menu)", "Delete (menu)", "Paste (menu)"};
    return names[static_cast<int>(key)];
}

// A place in the text: a line and a code unit in it.
struct Place {
    int line = 0;
    int offset = 0;
};

// A window and the file its page is saved to.
struct Page {
    Pipeline w;
    QString file;
};

}  // namespace

class BlocksTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void editsAsOnAWholePage_data();
    void editsAsOnAWholePage();
    void randomEditsAsOnAWholePage();

private:
    // Opens the text in both windows; the whole one has its blocks taken off.
    bool open();
    bool focus(Page& page);
    void select(Page& page, Place from, Place to, int downs);
    bool press(Page& page, Key key);
    QString text(Page& page);
    int caretLine(Page& page);
    // Runs one edit on both pages; empty when they agree and Undo restores.
    QString edit(Place from, Place to, int downs, Key key);
    // The same, saying which edit failed, and opening the text again then.
    QString tryEdit(Place from, Place to, int downs, Key key);

    QStringList lines;
    QString original;
    std::unique_ptr<Page> blocked;
    std::unique_ptr<Page> whole;
};

void BlocksTest::initTestCase()
{
    lines = blockedText();
    original = lines.join(QChar(u'\n')) + QChar(u'\n');
    // One after the other: a window loads its first page as it is made.
    blocked = std::make_unique<Page>();
    QVERIFY(blocked->w.start());
    whole = std::make_unique<Page>();
    QVERIFY(whole->w.start());
    QVERIFY(open());
}

bool BlocksTest::open()
{
    for (Page* page : {blocked.get(), whole.get()}) {
        // Saved first, so that opening asks nothing.
        if (!page->file.isEmpty())
            page->w.command(QStringLiteral("S1"));
        page->file = page->w.path(QStringLiteral("large.txt"));
        if (!page->w.openNew(page->file, original.toUtf8()))
            return false;
    }
    if (blocked->w.eval(QStringLiteral("String(document.querySelectorAll('div[data-quillem-lines]').length)")) !=
        QString::number((lines.size() + 15) / 16))
        return false;
    whole->w.view->setBodyInnerHtml(
        QString::fromStdU16String(UnblockBody(whole->w.view->bodyInnerHtml().toStdU16String())));
    for (Page* page : {blocked.get(), whole.get()}) {
        page->w.view->runScript(placeScript);
        page->w.view->clearEdited();
    }
    return whole->w.eval(QStringLiteral("String(document.querySelectorAll('div').length)")) == u"0";
}

bool BlocksTest::focus(Page& page)
{
    if (page.w.eval(QStringLiteral("String(document.hasFocus())")) == u"true")
        return true;
    page.w.frm->activateWindow();
    page.w.view->runScript(QStringLiteral("window.__testClicked = false;"));
    // The click must have placed its caret before the test selects.
    return QTest::qWaitForWindowActive(page.w.frm.get()) && page.w.focusPage() &&
           QTest::qWaitFor([&] { return page.w.eval(QStringLiteral("String(window.__testClicked)")) == u"true"; },
                           loadWaitMs);
}

// Selects from one place to another, or from one place down by lines with
// Shift+Down as the writer would.
void BlocksTest::select(Page& page, Place from, Place to, int downs)
{
    page.w.view->runScript(QStringLiteral("const [a, ao] = __testPlace(%1, %2), [b, bo] = __testPlace(%3, %4);"
                                          "window.__quillemLayOutAround(a, 3);"
                                          "getSelection().setBaseAndExtent(a, ao, b, bo);")
                               .arg(from.line)
                               .arg(from.offset)
                               .arg(to.line)
                               .arg(to.offset));
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(page.w.keyTarget(), Qt::Key_Down, Qt::ShiftModifier);
    if (downs == 0)
        return;
    // The keys reach the page on their own channel, which a command run as a
    // script may overtake: wait until the selection has stopped moving.
    const QString where = QStringLiteral("(s => s.isCollapsed ? '' : s.focusOffset + ':' + s.toString().length)"
                                         "(getSelection())");
    QString last;
    [[maybe_unused]] const bool settled = QTest::qWaitFor(
        [&] {
            QTest::qWait(100);
            const QString now = page.w.eval(where);
            const bool still = !now.isEmpty() && now == last;
            last = now;
            return still;
        },
        loadWaitMs);
}

bool BlocksTest::press(Page& page, Key key)
{
    page.w.view->clearEdited();
    QWidget* target = page.w.keyTarget();
    switch (key) {
    case Key::Delete:
        QTest::keyClick(target, Qt::Key_Delete);
        break;
    case Key::Backspace:
        QTest::keyClick(target, Qt::Key_Backspace);
        break;
    case Key::Enter:
        QTest::keyClick(target, Qt::Key_Return);
        break;
    case Key::Letter:
        typeText(target, QStringLiteral(u"ཀ"));
        break;
    case Key::Cut:
        QTest::keyClick(target, Qt::Key_X, Qt::ControlModifier);
        break;
    case Key::Paste:
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        break;
    case Key::CutCommand:
        page.w.run(QStringLiteral("X1"));
        break;
    case Key::DeleteCommand:
        page.w.run(QStringLiteral("D1"));
        break;
    case Key::PasteCommand:
        page.w.run(QStringLiteral("N11"));
        break;
    }
    return QTest::qWaitFor([&] { return page.w.view->edited(); }, loadWaitMs);
}

// The page's text as Save reads it.
QString BlocksTest::text(Page& page)
{
    QString body = QString::fromStdU16String(UnblockBody(page.w.view->bodyInnerHtml().toStdU16String()));
    return body.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
}

// The line of the caret (the selection's focus).
int BlocksTest::caretLine(Page& page)
{
    const QString before = page.w.eval(QStringLiteral(
        "(() => { const s = getSelection(), r = document.createRange();"
        "r.setStart(document.body, 0); r.setEnd(s.focusNode, s.focusOffset);"
        "const d = document.createElement('div'); d.append(r.cloneContents()); return d.innerHTML; })()"));
    return QString::fromStdU16String(UnblockBody(before.toStdU16String())).count(QStringLiteral("<br>"));
}

QString BlocksTest::edit(Place from, Place to, int downs, Key key)
{
    QByteArray saved[2];
    QString cut[2];
    int caret[2] = {};
    QString failure;
    Page* pages[] = {blocked.get(), whole.get()};
    // The page that has the focus first: a switch costs a click.
    const int first = whole->w.eval(QStringLiteral("String(document.hasFocus())")) == u"true";
    for (const int i : {first, 1 - first}) {
        Page& page = *pages[i];
        const QString name = QString::fromLatin1(i ? "whole" : "blocked");
        try {
            QGuiApplication::clipboard()->setText(QStringLiteral(u"ཀཁ\nག"));
            if (!focus(page))
                return QStringLiteral("no focus on the %1 page").arg(name);
            select(page, from, to, downs);
            if (!press(page, key))
                return QStringLiteral("the key changed nothing on the %1 page").arg(name);
            caret[i] = caretLine(page);
            cut[i] = QGuiApplication::clipboard()->text();
            page.w.command(QStringLiteral("S1"));
            saved[i] = readFile(page.file);
            QTest::keyClick(page.w.keyTarget(), Qt::Key_Z, Qt::ControlModifier);
            if (!QTest::qWaitFor([&] { return text(page) == original; }, 2000))
                failure += QStringLiteral("Undo leaves the %1 page changed; ").arg(name);
        } catch (const std::exception& error) {
            return QStringLiteral("the %1 page: %2").arg(name, QString::fromUtf8(error.what()));
        }
    }
    if (saved[0] != saved[1]) {
        const QStringList a = QString::fromUtf8(saved[0]).split(QStringLiteral("\r\n"));
        const QStringList b = QString::fromUtf8(saved[1]).split(QStringLiteral("\r\n"));
        int line = 0;
        while (line < a.size() && line < b.size() && a[line] == b[line])
            ++line;
        failure += QStringLiteral("saved files differ from line %1: blocked [%2 | %3], whole [%4 | %5]; ")
                       .arg(line)
                       .arg(a.value(line), a.value(line + 1), b.value(line), b.value(line + 1));
    }
    if (caret[0] != caret[1])
        failure += QStringLiteral("caret on line %1 against %2; ").arg(caret[0]).arg(caret[1]);
    if ((key == Key::Cut || key == Key::CutCommand) && cut[0] != cut[1])
        failure += QStringLiteral("cut [%1] against [%2]; ").arg(cut[0], cut[1]);
    return failure;
}

QString BlocksTest::tryEdit(Place from, Place to, int downs, Key key)
{
    QString failure;
    try {
        failure = edit(from, to, downs, key);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (failure.isEmpty())
        return failure;
    failure.prepend(QStringLiteral("%1 on %2:%3 to %4:%5 (+%6 Shift+Down): ")
                        .arg(keyName(key))
                        .arg(from.line)
                        .arg(from.offset)
                        .arg(to.line)
                        .arg(to.offset)
                        .arg(downs));
    // The next case starts from the original page.
    if (!open())
        failure += QStringLiteral("; cannot open again");
    return failure;
}

void BlocksTest::editsAsOnAWholePage_data()
{
    QTest::addColumn<int>("fromLine");
    QTest::addColumn<int>("fromOffset");
    QTest::addColumn<int>("toLine");
    QTest::addColumn<int>("toOffset");
    QTest::addColumn<int>("downs");
    QTest::addColumn<int>("key");
    // Lines counted from 0 here: the second block starts at line 16.
    const int keys[] = {int(Key::Delete),     int(Key::Backspace),     int(Key::Enter),
                        int(Key::Letter),     int(Key::Cut),           int(Key::Paste),
                        int(Key::CutCommand), int(Key::DeleteCommand), int(Key::PasteCommand)};
    for (const int key : keys)
        QTest::addRow("start of a line, Shift+Down into the next block, %s", keyName(Key(key)))
            << 13 << 0 << 13 << 0 << 4 << key;
    QTest::newRow("start of a line to the end of one in the next block, Delete") << 13 << 0 << 16 << 1000 << 0
                                                                                  << int(Key::Delete);
    QTest::newRow("start of a line to the middle of one in the next block, Delete")
        << 13 << 0 << 16 << 8 << 0 << int(Key::Delete);
    QTest::newRow("start of a line to the start of one in the next block, Backspace")
        << 29 << 0 << 33 << 0 << 0 << int(Key::Backspace);
    QTest::newRow("start of a line over three blocks, Enter") << 13 << 0 << 40 << 8 << 0 << int(Key::Enter);
    QTest::newRow("from the page's start into the next block, a letter")
        << 0 << 0 << 20 << 8 << 0 << int(Key::Letter);
    // A caret: one line break goes, that between two blocks; the lines of a
    // block's edge end in a space or are blank.
    QTest::newRow("Backspace at a block's first line") << 160 << 0 << 160 << 0 << 0 << int(Key::Backspace);
    QTest::newRow("Delete at a block's last line") << 159 << 1000 << 159 << 1000 << 0 << int(Key::Delete);
    QTest::newRow("Backspace at a blank first line after a space") << 256 << 0 << 256 << 0 << 0
                                                                    << int(Key::Backspace);
    QTest::newRow("Delete at the end of a block's last line, after a space")
        << 255 << 1000 << 255 << 1000 << 0 << int(Key::Delete);
    // The engine puts the pasted lines after the block, before the next.
    QTest::newRow("two lines pasted at a block's end, before a blank line")
        << 127 << 1000 << 127 << 1000 << 0 << int(Key::Paste);
    QTest::newRow("Backspace at a blank first line") << 32 << 0 << 32 << 0 << 0 << int(Key::Backspace);
    QTest::newRow("Delete at a blank last line") << 47 << 0 << 47 << 0 << 0 << int(Key::Delete);
}

// The writer's cases, selected as the writer would.
void BlocksTest::editsAsOnAWholePage()
{
    QFETCH(int, fromLine);
    QFETCH(int, fromOffset);
    QFETCH(int, toLine);
    QFETCH(int, toOffset);
    QFETCH(int, downs);
    QFETCH(int, key);
    const Place from{fromLine, qMin(fromOffset, int(lines[fromLine].size()))};
    const Place to{toLine, qMin(toOffset, int(lines[toLine].size()))};
    const QString failure = tryEdit(from, to, downs, Key(key));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// Random selections: within a block, over one or two block edges, from and
// to a line's start, middle or end, blank lines among them.
void BlocksTest::randomEditsAsOnAWholePage()
{
    // A longer run: QUILLEM_BLOCK_EDIT_CASES=500 QUILLEM_BLOCK_EDIT_SEED=n.
    const int cases = qEnvironmentVariableIntValue("QUILLEM_BLOCK_EDIT_CASES");
    QRandomGenerator random(qEnvironmentVariableIsSet("QUILLEM_BLOCK_EDIT_SEED")
                                ? quint32(qEnvironmentVariableIntValue("QUILLEM_BLOCK_EDIT_SEED"))
                                : 15);
    const auto offsetIn = [&](int line) {
        const int size = int(lines[line].size());
        switch (random.bounded(4)) {
        case 0:
            return 0;
        case 1: {
            // Where a syllable ends: a caret never splits a letter's marks.
            const int middle = int(lines[line].indexOf(QChar(u'་'), size / 2));
            return middle < 0 ? size : middle + 1;
        }
        case 2:
            // After a space: it ends the line once the rest goes.
            return int(lines[line].indexOf(QChar(u' ')) + 1);
        default:
            return size;
        }
    };
    QStringList failures;
    for (int n = 0; n < (cases > 0 ? cases : 12); ++n) {
        const int fromLine = 1 + random.bounded(160);
        const int edges = random.bounded(3);
        const int toLine = qMax(fromLine, (fromLine / 16 + edges) * 16 + random.bounded(16));
        Place from{fromLine, offsetIn(fromLine)};
        Place to{toLine, offsetIn(toLine)};
        if (to.line == from.line && to.offset < from.offset)
            std::swap(from, to);
        Key key = Key(random.bounded(9));
        // Cutting nothing changes nothing.
        if ((key == Key::Cut || key == Key::CutCommand) && from.line == to.line && from.offset == to.offset)
            key = Key::Delete;
        const QString failure = tryEdit(from, to, 0, key);
        if (!failure.isEmpty())
            failures << failure;
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QChar(u'\n'))));
}

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    Application app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    BlocksTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_blocks_test.moc"
