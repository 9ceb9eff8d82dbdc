// The writer's text through the real window and engine: commands given
// while a page is still loading, Save after a check or a font change, rich
// content pasted into the page, edits that would be dropped unsaved, and two
// windows side by side, a file that something else writes meanwhile.
// Whatever happens, the file holds the text the writer
// meant.
#include "app/application.h"
#include "document/line_blocks.h"
#include "pipeline_window.h"
#include "window/error_box.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QStandardPaths>

#include <utility>

using namespace quillem;
using namespace quillem::test;

namespace {

// Text as Save writes it: every line end as CR LF, the last line included.
QByteArray asSaved(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar(u'\r'), QChar(u'\n'));
    if (!text.isEmpty() && !text.endsWith(QChar(u'\n')))
        text += QChar(u'\n');
    return savedText(text.replace(QChar(u'\n'), QStringLiteral("\r\n")));
}

// About four megabytes of Tibetan in short lines, a blank line now and then,
// and one misspelt syllable in every fifty lines.
struct LargeText {
    LargeText()
    {
        for (int i = 0; file.size() < 1400000; ++i) {
            file += QStringLiteral(u"བཀྲ་ཤིས་བདེ་ལེགས། ཁྱེད་རང་སྐུ་གཟུགས་བདེ་པོ་ཡིན་པས། %1").arg(i);
            if (i % 50 == 7) {
                file += QStringLiteral(u" བོདད་");
                ++errors;
            }
            file += i % 13 == 0 ? QStringLiteral("\n\n") : QStringLiteral("\r\n");
        }
    }
    QString file;
    int errors = 0;
};

const QString questionText = QStringLiteral("文本已修改，是否保存？");

// Clicks the message box's button that reads text.
void clickButton(QWidget* modal, const QString& text)
{
    for (QAbstractButton* button : qobject_cast<QMessageBox*>(modal)->buttons())
        if (button->text() == text)
            return button->click();
    QFAIL(qPrintable(QStringLiteral("no button %1").arg(text)));
}

}  // namespace

class WindowSafetyTest : public QObject {
    Q_OBJECT

private slots:
    void commandsRightAfterOpenActOnTheWholePage_data();
    void commandsRightAfterOpenActOnTheWholePage();
    void saveLeavesTheCheckMarksOut();
    void pastedWebContentIsSavedAsPlainLines();
    void unsavedEditsAreAskedAbout_data();
    void unsavedEditsAreAskedAbout();
    void checkCancelAndFontChangeAreNotEdits();
    void twoWindowsKeepTheirOwnPages();
    void aFileWrittenElsewhereIsNotReplacedUnasked_data();
    void aFileWrittenElsewhereIsNotReplacedUnasked();
    void exitKeepsAPageFromNoFileWhenSaveAsIsCancelled();
    void textAfterANulIsNotDroppedUnasked_data();
    void textAfterANulIsNotDroppedUnasked();
    void editsAcrossTheBlocksOfALargePage();
    void blocksOutOfViewStillJumpReplaceAndCopy();
    void caretKeysMoveAsOnAWholeLaidOutPage_data();
    void caretKeysMoveAsOnAWholeLaidOutPage();
};

void WindowSafetyTest::commandsRightAfterOpenActOnTheWholePage_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("nominal: Save") << "S1";
    QTest::newRow("nominal: Check") << "C1";
    QTest::newRow("nominal: font change, then Save") << "N16";
}

// Open returns while the engine is still taking the page in; the next
// command must see all of it.
void WindowSafetyTest::commandsRightAfterOpenActOnTheWholePage()
{
    QFETCH(QString, command);
    Pipeline w;
    QVERIFY(w.start());
    const LargeText text;
    const QString source = w.path(QStringLiteral("large.txt"));
    QVERIFY(writeFile(source, text.file.toUtf8()));

    w.command(QStringLiteral("N1"), [&](QWidget* modal) { chooseFile(modal, source); });
    QVERIFY(w.view->isLoading());
    if (command == u"N16") {
        w.command(command, [&](QWidget* modal) { chooseFont(modal, QFont(QStringLiteral("Tibetan Machine Uni"), 20)); });
        QVERIFY(w.boxes.isEmpty());
        w.command(QStringLiteral("S1"));
    } else {
        w.command(command);
    }
    if (command == u"C1") {
        QVERIFY(w.boxes.isEmpty());
        QCOMPARE(w.entries().size(), text.errors);
        return;
    }
    QCOMPARE(w.boxes.size(), 1);
    QCOMPARE(w.boxes[0].text, QStringLiteral("保存成功!"));
    QVERIFY(readFile(source) == asSaved(text.file));
}

void WindowSafetyTest::saveLeavesTheCheckMarksOut()
{
    Pipeline w;
    QVERIFY(w.start());
    const LongText text;
    const QString source = w.path(QStringLiteral("text.txt"));
    QVERIFY(w.openNew(source, text.file.toUtf8()));
    w.command(QStringLiteral("C1"));
    QCOMPARE(w.entries(), text.errors);

    // With an error framed, then after a font change, which keeps the lines.
    w.run(QStringLiteral("N14"));
    w.doubleClickEntry(1);
    w.command(QStringLiteral("S1"));
    QCOMPARE(readFile(source), asSaved(text.file));
    QVERIFY(w.changeFont(QFont(QStringLiteral("Tibetan Machine Uni"), 40)));
    QCOMPARE(w.view->bodyInnerHtml(), text.body);
    w.command(QStringLiteral("S1"));
    QCOMPARE(readFile(source), asSaved(text.file));

    // Mark-up that came from the file, in comments and raw text, keeps its
    // lines as well.
    const QString markup = QStringLiteral("<!-- a\r\nb -->\r\n<style>p {}\r\nq {}</style>\r\n<b>bold</b>\r\n");
    QVERIFY(w.openNew(source, markup.toUtf8()));
    w.command(QStringLiteral("S1"));
    QCOMPARE(readFile(source), asSaved(markup));
}

void WindowSafetyTest::pastedWebContentIsSavedAsPlainLines()
{
    Pipeline w;
    QVERIFY(w.start());
    const QString source = w.path(QStringLiteral("text.txt"));
    QVERIFY(w.openNew(source, "start\r\n"));
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral(u"<p>བོད་ཡིག</p><p><b>ཀཀ</b> one</p><div>two &amp; three</div>"));
    data->setText(QStringLiteral(u"བོད་ཡིག\nཀཀ one\ntwo & three"));
    QGuiApplication::clipboard()->setMimeData(data);
    w.view->runScript(QStringLiteral("const r = document.createRange();\n"
                                     "r.setStart(document.body.firstChild, 5);\n"
                                     "getSelection().removeAllRanges();\n"
                                     "getSelection().addRange(r);"));
    w.command(QStringLiteral("N11"));
    w.command(QStringLiteral("C1"));
    QCOMPARE(w.entries(), QStringList{QStringLiteral(u"ཀཀ")});
    w.command(QStringLiteral("S1"));
    QCOMPARE(readFile(source), asSaved(QStringLiteral(u"startབོད་ཡིག\nཀཀ one\ntwo & three\n")));
}

void WindowSafetyTest::unsavedEditsAreAskedAbout_data()
{
    QTest::addColumn<QString>("edit");     // "type" or "N5" (Clear)
    QTest::addColumn<QString>("command");  // what drops the page
    QTest::addColumn<QString>("answer");
    for (const char* command : {"Q1", "N1"}) {
        for (const char* answer : {"Save", "Don't Save", "Cancel"})
            QTest::newRow(qPrintable(QStringLiteral("nominal: typing, %1, %2").arg(command, answer)))
                << "type" << command << answer;
    }
    QTest::newRow("nominal: Clear, Exit, Save") << "N5" << "Q1" << "Save";
}

void WindowSafetyTest::unsavedEditsAreAskedAbout()
{
    QFETCH(QString, edit);
    QFETCH(QString, command);
    QFETCH(QString, answer);
    Pipeline w;
    QVERIFY(w.start());
    const QString source = w.path(QStringLiteral("text.txt"));
    QVERIFY(w.openNew(source, "text\r\n"));
    QByteArray edited;
    if (edit == u"type") {
        QVERIFY(w.typeInFirstLine(4, QStringLiteral(u"ཀ"), QStringLiteral(u"textཀ<br>")));
        edited = QStringLiteral(u"textཀ\r\n").toUtf8();
    } else {
        w.run(edit);
    }

    const QString other = w.path(QStringLiteral("other.txt"));
    QVERIFY(writeFile(other, "other"));
    SeenBox question;
    QList<SeenBox> boxes;
    const QStringList modals = answerModals([&] { runCommand(w.action(command)); }, [&](QWidget* modal) {
        if (modalName(modal) == u"OpenDialog1") {
            chooseFile(modal, other);
        } else if (modalName(modal) == u"SaveQuestion") {
            auto* box = qobject_cast<QMessageBox*>(modal);
            question = {true, box->icon(), box->windowTitle(), box->text(), {}};
            QAbstractButton* chosen = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                question.buttons << button->text();
                if (button->text() == answer)
                    chosen = button;
            }
            QVERIFY(chosen);
            chosen->click();
        } else {
            boxes << closeBox(modal);
        }
    });

    QCOMPARE(modals.value(0), QStringLiteral("SaveQuestion"));
    QCOMPARE(question.title, ApplicationTitle());
    QCOMPARE(question.text, questionText);
    question.buttons.sort();
    QCOMPARE(question.buttons, (QStringList{"Cancel", "Don't Save", "Save"}));
    QCOMPARE(readFile(source), answer == u"Save" ? QByteArray("\xEF\xBB\xBF") + edited : QByteArray("text\r\n"));
    if (answer == u"Cancel") {
        // Nothing else happens: the window, the page and its file stay.
        QCOMPARE(modals, QStringList{"SaveQuestion"});
        QVERIFY(w.frm->isVisible());
        QCOMPARE(w.frm->SourceName, source);
        QCOMPARE(w.view->bodyInnerHtml(), edit == u"type" ? QStringLiteral(u"textཀ<br>") : QString());
        return;
    }
    if (command == u"Q1") {
        QCOMPARE(modals, QStringList{"SaveQuestion"});  // the answer saves without a success box
        QVERIFY(!w.frm->isVisible());
        return;
    }
    QCOMPARE(modals.last(), QStringLiteral("OpenDialog1"));
    QCOMPARE(w.frm->SourceName, other);
    // The new page starts unchanged: the next Open asks nothing.
    QTRY_COMPARE_WITH_TIMEOUT(w.view->bodyInnerHtml(), QStringLiteral("other<br>"), loadWaitMs);
    QCOMPARE(w.command(QStringLiteral("N1")), QStringList{"OpenDialog1"});
}

// What the program does to the page is not the writer's edit; after a Save
// nothing is left to ask about either.
void WindowSafetyTest::checkCancelAndFontChangeAreNotEdits()
{
    Pipeline w;
    QVERIFY(w.start());
    const LongText text;
    const QString source = w.path(QStringLiteral("text.txt"));
    QVERIFY(w.openNew(source, text.file.toUtf8()));
    w.command(QStringLiteral("C1"));
    w.run(QStringLiteral("N14"));
    w.doubleClickEntry(0);
    w.command(QStringLiteral("R1"));
    w.command(QStringLiteral("C1"));
    QVERIFY(w.changeFont(QFont(QStringLiteral("Tibetan Machine Uni"), 30)));
    QCOMPARE(w.command(QStringLiteral("N1")), QStringList{"OpenDialog1"});

    QVERIFY(w.focusPage());
    typeText(w.keyTarget(), QStringLiteral("x"));
    QTRY_VERIFY_WITH_TIMEOUT(w.view->bodyInnerHtml().contains(u'x'), loadWaitMs);
    w.command(QStringLiteral("S1"));
    QCOMPARE(w.command(QStringLiteral("Q1")), QStringList{});
    QVERIFY(!w.frm->isVisible());
}

// Each window has a page of its own: two windows opening two texts at once
// each show and save their own.
void WindowSafetyTest::twoWindowsKeepTheirOwnPages()
{
    // Each made just before it starts, so that its first load is awaited.
    Pipeline first(Pipeline::DefaultPage);
    QVERIFY(first.start());
    Pipeline second(Pipeline::DefaultPage);
    QVERIFY(second.start());
    QVERIFY(first.frm->FileName != second.frm->FileName);
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QCOMPARE(QFileInfo(first.frm->FileName).absolutePath(), runtime);

    const QString a = first.path(QStringLiteral("a.txt"));
    const QString b = first.path(QStringLiteral("b.txt"));
    QVERIFY(writeFile(a, QStringLiteral(u"ཀ first\r\n").toUtf8()));
    QVERIFY(writeFile(b, QStringLiteral(u"ཁ second\r\n").toUtf8()));
    first.command(QStringLiteral("N1"), [&](QWidget* modal) { chooseFile(modal, a); });
    second.command(QStringLiteral("N1"), [&](QWidget* modal) { chooseFile(modal, b); });
    QCOMPARE(first.view->bodyInnerHtml(), QStringLiteral(u"ཀ first<br>"));
    QCOMPARE(second.view->bodyInnerHtml(), QStringLiteral(u"ཁ second<br>"));
    first.command(QStringLiteral("S1"));
    second.command(QStringLiteral("S1"));
    QCOMPARE(readFile(a), savedText(QStringLiteral(u"ཀ first\r\n")));
    QCOMPARE(readFile(b), savedText(QStringLiteral(u"ཁ second\r\n")));

    // A window takes its page with it.
    const QString page = second.frm->FileName;
    QVERIFY(QFile::exists(page));
    second.frm.reset();
    QVERIFY(!QFile::exists(page));
}

void WindowSafetyTest::aFileWrittenElsewhereIsNotReplacedUnasked_data()
{
    // "program", "window" (another window's Save), "nobody" (removed), or
    // "link" (this window's Save As through a link to it)
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("command");  // S1, or Q1 answered with Save
    QTest::addColumn<bool>("replace");     // the answer to the question

    QTest::newRow("nominal: another program, Save, no keeps its text") << "program" << "S1" << false;
    QTest::newRow("nominal: another program, Save, yes replaces it") << "program" << "S1" << true;
    QTest::newRow("nominal: another window saved first, no keeps its text") << "window" << "S1" << false;
    QTest::newRow("nominal: another program, Exit and Save, no keeps the window open") << "program" << "Q1" << false;
    QTest::newRow("nominal: another program, Exit and Save, yes replaces and closes") << "program" << "Q1" << true;
    QTest::newRow("edge: the file was removed, Save writes it unasked") << "nobody" << "S1" << true;
    QTest::newRow("edge: this window saved it under another name, Save asks nothing") << "link" << "S1" << true;
}

// Two windows on one text, or an editor beside this one: the last Save must
// not wipe out what the other wrote without the writer knowing.
void WindowSafetyTest::aFileWrittenElsewhereIsNotReplacedUnasked()
{
    QFETCH(QString, writer);
    QFETCH(QString, command);
    QFETCH(bool, replace);
    Pipeline w;
    QVERIFY(w.start());
    const QString source = w.path(QStringLiteral("text.txt"));
    QVERIFY(w.openNew(source, QStringLiteral(u"ཀ text\r\n").toUtf8()));
    QVERIFY(w.typeInFirstLine(1, QStringLiteral(u"ཁ"), QStringLiteral(u"ཀཁ text<br>")));
    const QByteArray mine = savedText(QStringLiteral(u"ཀཁ text\r\n"));

    QByteArray theirs;
    if (writer == u"window") {
        Pipeline other;
        QVERIFY(other.start());
        QVERIFY(other.open(source));
        QCOMPARE(other.command(QStringLiteral("S1")), QStringList{"QMessageBox"});  // saved unasked
        theirs = readFile(source);
        QCOMPARE(theirs, savedText(QStringLiteral(u"ཀ text\r\n")));
    } else if (writer == u"program") {
        theirs = QByteArray("written elsewhere\n");
        QVERIFY(writeFile(source, theirs));
    } else if (writer == u"nobody") {
        QVERIFY(QFile::remove(source));
    } else {
        const QString link = w.path(QStringLiteral("link.txt"));
        QVERIFY(QFile::link(source, link));
        w.command(QStringLiteral("N13"), [&](QWidget* modal) { chooseFile(modal, link); });
        QCOMPARE(readFile(source), mine);
    }

    QString question;
    QList<SeenBox> boxes;
    const QStringList modals = answerModals([&] { runCommand(w.action(command)); }, [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (modalName(modal) == u"SaveQuestion") {
            clickButton(modal, QStringLiteral("Save"));
        } else if (modalName(modal) == u"ChangedQuestion") {
            question = box->text();
            QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
            box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
        } else {
            boxes << closeBox(modal);
        }
    });

    if (writer == u"nobody" || writer == u"link") {
        QCOMPARE(modals, QStringList{"QMessageBox"});
        QCOMPARE(boxes.value(0).text, QStringLiteral("保存成功!"));
        QCOMPARE(readFile(source), mine);
        return;
    }
    QStringList asked{"ChangedQuestion"};
    if (command == u"Q1")
        asked.prepend(QStringLiteral("SaveQuestion"));
    else if (replace)
        asked << QStringLiteral("QMessageBox");  // saved
    QCOMPARE(modals, asked);
    QCOMPARE(question, QStringLiteral("%1 在打开或上次保存之后已被其他窗口或程序修改。\n要用这里的文本替换它吗？")
                           .arg(QDir::toNativeSeparators(source)));
    QCOMPARE(readFile(source), replace ? mine : theirs);
    QCOMPARE(w.frm->isVisible(), !(command == u"Q1" && replace));
    if (!replace) {
        // The writer's text is still there and still counts as unsaved.
        QCOMPARE(w.view->bodyInnerHtml(), QStringLiteral(u"ཀཁ text<br>"));
        QCOMPARE(answerModals([&] { runCommand(w.action(QStringLiteral("N1"))); },
                              [](QWidget* modal) { clickButton(modal, QStringLiteral("Cancel")); }),
                 QStringList{"SaveQuestion"});
    } else if (command == u"S1") {
        // What this window wrote itself asks nothing the next time.
        QCOMPARE(w.command(QStringLiteral("S1")), QStringList{"QMessageBox"});
    }
}

// Text typed into the page that came from no file is saved where the writer
// says: cancelling that is not a save.
void WindowSafetyTest::exitKeepsAPageFromNoFileWhenSaveAsIsCancelled()
{
    Pipeline w(Pipeline::DefaultPage);
    QVERIFY(w.start());
    QVERIFY(w.frm->SourceName.isEmpty());
    QVERIFY(w.focusPage());
    typeText(w.keyTarget(), QStringLiteral(u"ཀ"));
    QTRY_VERIFY_WITH_TIMEOUT(w.view->bodyInnerHtml().contains(QStringLiteral(u"ཀ")), loadWaitMs);
    const QStringList modals = answerModals([&] { runCommand(w.action(QStringLiteral("Q1"))); }, [&](QWidget* modal) {
        if (modalName(modal) == u"SaveQuestion")
            clickButton(modal, QStringLiteral("Save"));
        else
            cancel(modal);
    });
    QCOMPARE(modals, (QStringList{"SaveQuestion", "SaveDialog1"}));
    QVERIFY(w.frm->isVisible());
    QVERIFY(w.view->bodyInnerHtml().contains(QStringLiteral(u"ཀ")));
}

void WindowSafetyTest::textAfterANulIsNotDroppedUnasked_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("replace");  // the answer, when asked
    QTest::addColumn<QStringList>("modals");

    const QByteArray cut("\xE0\xBD\x80\0\xE0\xBD\x81\r\n", 9);  // ཀ, U+0000, ཁ
    QTest::newRow("nominal: text after a NUL, no keeps the file") << cut << false << QStringList{"CutQuestion"};
    QTest::newRow("nominal: text after a NUL, yes saves the page")
        << cut << true << QStringList{"CutQuestion", "QMessageBox"};
    QTest::newRow("edge: NULs only at the end are saved unasked")
        << QByteArray("\xE0\xBD\x80\r\n\0\0", 7) << true << QStringList{"QMessageBox"};
}

// The page ends at the text's first U+0000, so a Save over the file would
// drop the rest: not without asking.
void WindowSafetyTest::textAfterANulIsNotDroppedUnasked()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, replace);
    QFETCH(QStringList, modals);
    Pipeline w;
    QVERIFY(w.start());
    const QString source = w.path(QStringLiteral("text.txt"));
    QVERIFY(w.openNew(source, bytes));
    QCOMPARE(w.view->bodyInnerHtml(), QStringLiteral(u"ཀ<br>"));
    QString question;
    QCOMPARE(answerModals([&] { runCommand(w.action(QStringLiteral("S1"))); },
                          [&](QWidget* modal) {
                              if (modalName(modal) != u"CutQuestion")
                                  return cancel(modal);
                              auto* box = qobject_cast<QMessageBox*>(modal);
                              question = box->text();
                              QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
                              box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
                          }),
             modals);
    if (modals.first() == u"CutQuestion")
        QCOMPARE(question, QStringLiteral("%1 在空字符（U+0000）之后还有文本，页面没有显示这部分，保存会删除它。\n"
                                          "要用这里的文本替换它吗？")
                               .arg(QDir::toNativeSeparators(source)));
    QCOMPARE(readFile(source), replace ? savedText(QStringLiteral(u"ཀ\r\n")) : bytes);
    // Once the page is the file, nothing is left to ask about.
    if (replace)
        QCOMPARE(w.command(QStringLiteral("S1")), QStringList{"QMessageBox"});
}

// A large page is held in blocks of lines; an edit at a block's edge must
// still save as the page shows it.
void WindowSafetyTest::editsAcrossTheBlocksOfALargePage()
{
    Pipeline w;
    QVERIFY(w.start());
    QStringList lines;
    for (int i = 0; i < 1000; ++i)
        lines << QStringLiteral(u"བཀྲ་ཤིས་བདེ་ལེགས། ཁྱེད་རང་སྐུ་གཟུགས་བདེ་པོ་ཡིན་པས། %1").arg(i);
    const QString source = w.path(QStringLiteral("large.txt"));
    QVERIFY(w.openNew(source, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8()));
    QCOMPARE(w.eval(QStringLiteral("String(document.querySelectorAll('div[data-quillem-lines]').length)")),
             QStringLiteral("63"));

    // Backspace at the start of the second block's first line joins it to
    // the line before, on the page and in the file alike.
    QVERIFY(w.focusPage());
    w.view->runScript(QStringLiteral("const b = document.querySelectorAll('div[data-quillem-lines]')[1];"
                                     "getSelection().collapse(b.firstChild, 0);"));
    QTest::keyClick(w.keyTarget(), Qt::Key_Backspace);
    QTRY_VERIFY_WITH_TIMEOUT(w.view->edited(), loadWaitMs);
    QStringList joined = lines;
    joined[15] += joined.takeAt(16);
    // The page's lines, not its innerText, which leaves out the blocks out
    // of view: the caret, and the view with it, stays on the joined line.
    QVERIFY(QString::fromStdU16String(UnblockBody(w.view->bodyInnerHtml().toStdU16String()))
                .contains(joined[15] + QStringLiteral("<br>") + joined[16]));
    w.command(QStringLiteral("S1"));
    QVERIFY(readFile(source) == savedText(joined.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));

    // The check reads the page's lines, not its blocks: nothing runs together.
    w.command(QStringLiteral("C1"));
    QCOMPARE(w.entries(), QStringList{});
}

namespace {

// A large text whose lines are of many heights.
QStringList largeText()
{
    QStringList lines;
    for (int i = 0; i < 1000; ++i)
        lines << QStringLiteral(u"བཀྲ་ཤིས་བདེ་ལེགས། ཁྱེད་རང་སྐུ་གཟུགས་བདེ་པོ་ཡིན་པས། %1").arg(i).repeated(i % 5 + 1);
    return lines;
}

}  // namespace

// The engine skips the layout of blocks out of view; what the writer does
// with them must not notice it.
void WindowSafetyTest::blocksOutOfViewStillJumpReplaceAndCopy()
{
    Pipeline w;
    QVERIFY(w.start());
    QStringList lines = largeText();
    lines[10] += QStringLiteral(u" བོདད");
    lines[500] += QStringLiteral(u" གྲོགསས");
    lines[990] += QStringLiteral(u" སྐདད");
    QVERIFY(w.openNew(w.path(QStringLiteral("large.txt")), lines.join(QChar(u'\n')).toUtf8()));
    w.command(QStringLiteral("C1"));
    QCOMPARE(w.entries().size(), 3);
    QCOMPARE(w.eval(QStringLiteral("getComputedStyle(document.querySelectorAll('div[data-quillem-lines]')[30])"
                                   ".contentVisibility")),
             QStringLiteral("auto"));

    // A replacement in a block never shown replaces the mark, nothing else.
    w.frm->ReplaceMark(1, QStringLiteral(u"གྲོགས"));
    lines[500].replace(QStringLiteral(u"གྲོགསས"), QStringLiteral(u"གྲོགས"));
    QCOMPARE(w.entries(), (QStringList{QStringLiteral(u"བོདད"), QStringLiteral(u"སྐདད")}));

    // A jump to a mark in a block never shown puts it at the top of the view.
    // The replaced mark's element stays, holding the correction as plain
    // text, so the third element is the second entry's.
    for (const auto& [entry, element] : {std::pair{1, 2}, std::pair{0, 0}}) {
        w.doubleClickEntry(entry);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(w.eval(QStringLiteral("String(document.getElementsByTagName('font')[%1]"
                                                            ".getBoundingClientRect().top)")
                                                 .arg(element))
                                          .toDouble()) <= 2,
                                 loadWaitMs);
    }

    // Select All and Copy take every line, those of unseen blocks too.
    QGuiApplication::clipboard()->clear();
    w.run(QStringLiteral("N7"));
    w.run(QStringLiteral("C2"));
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), lines.join(QChar(u'\n')), loadWaitMs);
}

void WindowSafetyTest::caretKeysMoveAsOnAWholeLaidOutPage_data()
{
    QTest::addColumn<QList<QKeyCombination>>("keys");
    const QKeyCombination end(Qt::ControlModifier, Qt::Key_End);
    const QKeyCombination home(Qt::ControlModifier, Qt::Key_Home);
    QTest::newRow("Ctrl+End") << QList<QKeyCombination>{end};
    QTest::newRow("Ctrl+End, Ctrl+Home") << QList<QKeyCombination>{end, home};
    QTest::newRow("Page Down 20 times") << QList<QKeyCombination>(20, Qt::Key_PageDown);
    QTest::newRow("Down 80 times") << QList<QKeyCombination>(80, Qt::Key_Down);
    QTest::newRow("Ctrl+End, Page Up 5 times") << QList<QKeyCombination>{end} + QList<QKeyCombination>(5, Qt::Key_PageUp);
    QTest::newRow("Ctrl+End, Up 80 times") << QList<QKeyCombination>{end} + QList<QKeyCombination>(80, Qt::Key_Up);
}

// From the start of a large page, the keys put the caret where they would
// if every block were laid out, and typing goes there.
void WindowSafetyTest::caretKeysMoveAsOnAWholeLaidOutPage()
{
    QFETCH(QList<QKeyCombination>, keys);
    Pipeline w;
    QVERIFY(w.start());
    const QString file = w.path(QStringLiteral("large.txt"));
    QVERIFY(writeFile(file, largeText().join(QChar(u'\n')).toUtf8()));
    const auto typedAt = [&](bool skipping) {
        w.view->clearEdited();
        if (!w.open(file) || !w.focusPage())
            return QPoint(-1, -1);
        if (!skipping)
            w.view->runScript(QStringLiteral("for (const s of document.adoptedStyleSheets)"
                                             "  s.replaceSync(Array.from(s.cssRules, r => r.cssText).join(' ')"
                                             "                .replaceAll('content-visibility: auto', 'content-visibility: visible'));"));
        w.view->runScript(QStringLiteral("getSelection().collapse(document.querySelector('div'), 0); scrollTo(0, 0);"));
        for (const QKeyCombination key : keys)
            QTest::keyClick(w.keyTarget(), key.key(), key.keyboardModifiers());
        typeText(w.keyTarget(), QStringLiteral("Q"));
        if (!QTest::qWaitFor([&] { return w.view->bodyInnerHtml().contains(u'Q'); }, loadWaitMs))
            return QPoint(-1, -1);
        // The place in the line, and the line.
        const QStringList shown = QString::fromStdU16String(UnblockBody(w.view->bodyInnerHtml().toStdU16String()))
                                      .split(QStringLiteral("<br>"));
        for (int line = 0; line < shown.size(); ++line)
            if (shown[line].contains(u'Q'))
                return QPoint(shown[line].indexOf(u'Q'), line);
        return QPoint(-1, -1);
    };
    const QPoint laidOut = typedAt(false);
    QVERIFY(laidOut.y() >= 0);
    const QPoint skipping = typedAt(true);
    QCOMPARE(skipping.y(), laidOut.y());
    // Moved up or down, the caret lands a code unit either way from run to
    // run, laid out or not.
    QVERIFY2(qAbs(skipping.x() - laidOut.x()) <= 1, qPrintable(QStringLiteral("%1 against %2").arg(skipping.x()).arg(laidOut.x())));
}

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    Application app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    WindowSafetyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_safety_test.moc"
