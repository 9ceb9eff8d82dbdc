// Paste and Undo through the real window and engine, on a small page and on
// a large one held in blocks of lines: the saved file is exactly the text the
// writer meant, one Undo takes one edit back whatever the page does inside
// it, and the marks and the list follow.
#include "app/application.h"
#include "document/line_blocks.h"
#include "document/save_text.h"
#include "pipeline_window.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace quillem;
using namespace quillem::test;

namespace {

// Numbered lines of Tibetan: 2,100 of them make a page held in blocks of 16
// lines, 60 a page held whole.
QString numberedLines(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral(u"%1 བཀྲ་ཤིས་བདེ་ལེགས། ཁྱེད་རང་།\n").arg(i, 4, 10, QChar(u'0'));
    return text;
}

const QString largeText = numberedLines(2100);
const QString smallText = numberedLines(60);

struct Writer : Pipeline {
    QString file;
    QString original;

    [[nodiscard]] bool openText(const QString& text)
    {
        original = text;
        file = path(QStringLiteral("text.txt"));
        if (!openNew(file, text.toUtf8()) || !focusPage())
            return false;
        view->runScript(placeScript);
        return true;
    }
    [[nodiscard]] bool blocked()
    {
        return eval(QStringLiteral("String(document.querySelectorAll('div[data-quillem-lines]').length > 0)")) ==
               u"true";
    }

    // Selects from one place to another (a caret where they are the same).
    void select(int fromLine, int fromOffset, int toLine, int toOffset)
    {
        view->runScript(QStringLiteral("const [a, ao] = __testPlace(%1, %2), [b, bo] = __testPlace(%3, %4);"
                                       "window.__quillemLayOutAround(a, 3);"
                                       "getSelection().setBaseAndExtent(a, ao, b, bo);")
                            .arg(fromLine)
                            .arg(fromOffset)
                            .arg(toLine)
                            .arg(toOffset));
    }
    void caretAt(int line, int offset) { select(line, offset, line, offset); }

    // The text as Save writes it, line breaks as "\n" and without the
    // byte-order mark; the file is saved over the opened one.
    QString saved()
    {
        command(QStringLiteral("S1"));
        QByteArray bytes = readFile(file);
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        return QString::fromUtf8(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    // The page's text, as Save would write it, without saving.
    QString pageText()
    {
        const std::u16string body = UnblockBody(view->bodyInnerHtml().toStdU16String());
        return QString::fromStdU16String(BodyToText(body)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    // Ctrl+Z as the window system delivers it, through the window's shortcuts.
    void undo() { QTest::keyClick(frm->windowHandle(), Qt::Key_Z, Qt::ControlModifier); }
    [[nodiscard]] bool pageReads(const QString& text, int ms = loadWaitMs)
    {
        if (QTest::qWaitFor([&] { return pageText() == text; }, ms))
            return true;
        const QStringList now = pageText().split(QChar(u'\n')), meant = text.split(QChar(u'\n'));
        qsizetype line = 0;
        while (line < now.size() && line < meant.size() && now[line] == meant[line])
            ++line;
        qWarning() << "from line" << line << "the page reads" << now.mid(line, 2) << "instead of" << meant.mid(line, 2);
        return false;
    }
};

}  // namespace

class UndoPasteTest : public QObject {
    Q_OBJECT

private slots:
    void pasteInsertsTheClipboardsText_data();
    void pasteInsertsTheClipboardsText();
    void undoWithNothingToUndo();
    void typingOverABlockEdgeIsOneStep_data();
    void typingOverABlockEdgeIsOneStep();
};

void UndoPasteTest::pasteInsertsTheClipboardsText_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("command");
    struct Case {
        const char* name;
        int line;
        int offset;
        const char16_t* clipboard;
    };
    const Case cases[] = {
        {"a line break first", 5, 2, u"\nཀ"},
        {"a space and a line break first", 7, 2, u" \nཀ"},
        {"a space before a line break", 20, 2, u"ཁ \nཀ"},
        {"a line break first, later block", 41, 2, u"\nཀ"},
        {"a line break first, at a block's last line", 31, 2, u"\nཀ"},
        {"spaces kept: two, and trailing", 5, 4, u"ཀ  ཁ  "},
        {"tabs between letters, spaces around a break", 5, 4, u"ཀ\tཁ \n ག\tང"},
        {"a line break alone", 9, 0, u"\n"},
        {"three lines at a block's last line", 15, 30, u"ཁཁ་ཀ\nབོད་ཁཁ་ཀ\nསྐད་ཁཁ"},
        {"a line break last", 3, 2, u"ཀ\n"},
        {"CR LF and CR as breaks", 3, 2, u"ཀ\r\nཁ\rག"},
        {"mark-up as text", 3, 2, u"<b>&amp;</b>"},
    };
    for (const bool large : {true, false})
        for (const bool command : {false, true})
            for (const Case& c : cases)
                QTest::addRow("%s, %s page, %s", c.name, large ? "large" : "small", command ? "Paste" : "Ctrl+V")
                    << large << c.line << c.offset << QString::fromUtf16(c.clipboard) << command;
    // Many lines go in at once, in blocks of their own.
    QString many;
    for (int i = 0; i < 100; ++i)
        many += QStringLiteral(u"%1 བོད་ཀྱི་  སྐད་ཡིག་ %2\n").arg(i % 7 ? QString() : QStringLiteral(" "), i % 5 ? QString() : QStringLiteral("&<b>"));
    const struct {
        const char* name;
        int line;
        int offset;
        QString clipboard;
    } large[] = {
        {"many lines in a line", 5, 4, many + QStringLiteral(u"ཁ")},
        {"many lines ending with a break", 20, 0, many},
        {"many lines at a block's last line", 15, 1000, many.chopped(1)},
        {"many lines at the end of the last line", -1, 1000, QStringLiteral("\n") + many.chopped(1)},
    };
    for (const bool onLarge : {true, false})
        for (const auto& c : large)
            QTest::addRow("%s, %s page", c.name, onLarge ? "large" : "small")
                << onLarge << c.line << c.offset << c.clipboard << false;
}

// A paste inserts exactly the characters of the clipboard's text, and one
// Undo takes it back.
void UndoPasteTest::pasteInsertsTheClipboardsText()
{
    QFETCH(bool, large);
    QFETCH(int, line);
    QFETCH(int, offset);
    QFETCH(QString, clipboard);
    QFETCH(bool, command);
    Writer w;
    QVERIFY(w.start());
    QVERIFY(w.openText(large ? largeText : smallText));
    QCOMPARE(w.blocked(), large);
    // Lines counted from 0, -1 the last; an offset past a line's end is the
    // line's end.
    if (line < 0)
        line = int(w.original.count(QChar(u'\n'))) - 1;
    const qsizetype start = lineStart(w.original, line);
    offset = qMin(offset, int(w.original.indexOf(QChar(u'\n'), start) - start));
    w.caretAt(line, offset);
    QGuiApplication::clipboard()->setText(clipboard);
    if (command)
        w.command(QStringLiteral("N11"));
    else
        QTest::keyClick(w.keyTarget(), Qt::Key_V, Qt::ControlModifier);
    QString expected = w.original;
    QString inserted = clipboard;
    inserted.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar(u'\r'), QChar(u'\n'));
    expected.insert(lineStart(expected, line) + offset, inserted);
    QVERIFY(w.pageReads(expected));
    QCOMPARE(w.saved(), expected);
    w.undo();
    QVERIFY(w.pageReads(w.original));
}

// Undo with nothing left to undo does nothing, and the keys typed after it
// reach the page.
void UndoPasteTest::undoWithNothingToUndo()
{
    Writer w;
    QVERIFY(w.start());
    QVERIFY(w.openText(smallText));
    const int end = int(QStringLiteral(u"0000 བཀྲ་ཤིས་བདེ་ལེགས། ཁྱེད་རང་།").size());
    w.caretAt(0, end);
    typeText(w.keyTarget(), QStringLiteral(u"ཀ"));
    QString typed = w.original;
    QVERIFY(w.pageReads(typed.insert(end, QChar(u'ཀ'))));
    w.boxes.clear();
    w.undo();
    w.undo();
    typeText(w.keyTarget(), QStringLiteral(u"ཁག་"));
    QString expected = w.original;
    QVERIFY(w.pageReads(expected.insert(end, QStringLiteral(u"ཁག་"))));
    QCOMPARE(w.saved(), expected);
}

void UndoPasteTest::typingOverABlockEdgeIsOneStep_data()
{
    QTest::addColumn<int>("lastLine");
    QTest::addColumn<QString>("keys");
    QTest::newRow("two keys, edge 64/65") << 63 << QStringLiteral(u"ཀཁ");
    QTest::newRow("three keys, edge 80/81") << 79 << QStringLiteral(u"ཀཁག");
    QTest::newRow("two keys and a tsheg, edge 208/209") << 207 << QStringLiteral(u"ཀཁ་");
}

// Keys typed over a selection that crosses the edge of two blocks: the text
// is what typing gives, and one Undo takes all the keys back, one Redo
// brings them again.
void UndoPasteTest::typingOverABlockEdgeIsOneStep()
{
    QFETCH(int, lastLine);
    QFETCH(QString, keys);
    Writer w;
    QVERIFY(w.start());
    QVERIFY(w.openText(largeText));
    const int end = int(QStringLiteral(u"0000 བཀྲ་ཤིས་བདེ་ལེགས། ཁྱེད་རང་།").size());
    w.select(lastLine, end - 2, lastLine + 1, 3);
    typeText(w.keyTarget(), keys);
    QString expected = w.original;
    expected.replace(lineStart(expected, lastLine) + end - 2, 2 + 1 + 3, keys);
    QVERIFY(w.pageReads(expected));
    w.undo();
    QVERIFY(w.pageReads(w.original));
    QTest::keyClick(w.frm->windowHandle(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(w.pageReads(expected));
    QCOMPARE(w.saved(), expected);
}

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    Application app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    UndoPasteTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_undo_paste_test.moc"
