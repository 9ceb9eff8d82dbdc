// Correcting through the real window and engine: the context menu of a red
// syllable and of an error entry, their suggestions, replace, replace all,
// ignore all and add to dictionary, and the list, the marks and the count
// kept in step; a file named at start or dropped on the page.
#include "app/application.h"
#include "pipeline_window.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QStandardPaths>
#include <QTimer>

using namespace quillem;
using namespace quillem::test;

namespace {

// What a context menu offered, and the choice made in it.
struct SeenMenu {
    QString name;
    QStringList items;  // texts of the enabled and disabled items, separators left out
    QStringList disabled;
    QStringList submenu;  // the items of the replace-all submenu, if any
    QList<QFont> itemFonts;
    QList<QFont> submenuFonts;
};

// Runs trigger, which is to open a context menu, and chooses choice in it
// (in the submenu titled within, when given); no choice closes the menu.
SeenMenu chooseFromMenu(const std::function<void()>& trigger, const QString& choice, const QString& within = {})
{
    SeenMenu seen;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible() || !seen.name.isEmpty())
            return;
        poll.stop();
        seen.name = menu->objectName();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            seen.items << action->text();
            seen.itemFonts << action->font();
            if (!action->isEnabled())
                seen.disabled << action->text();
            if (action->menu()) {
                for (QAction* inner : action->menu()->actions()) {
                    seen.submenu << inner->text();
                    seen.submenuFonts << inner->font();
                    if (action->text() == within && inner->text() == choice)
                        chosen = inner;
                }
            } else if (within.isEmpty() && action->text() == choice) {
                chosen = action;
            }
        }
        menu->close();
        if (chosen)
            chosen->trigger();
    });
    poll.start();
    trigger();
    // A right-click into the page reaches the program a moment later.
    (void)QTest::qWaitFor([&] { return !seen.name.isEmpty(); }, loadWaitMs);
    poll.stop();
    return seen;
}

// Three lines, one syllable misspelt three times and another once.
const QString text = QStringLiteral(u"ཁྱེད་བོདད་ཡིན། ང་བོདད་ཡིན།\r\nཁྱེད་སྐདད་ཡིན།\r\nཁྱེད་བོདད་ཡིན།\r\n");

struct Corrector : Pipeline {
    [[nodiscard]] bool openAndCheck()
    {
        const QString source = path(QStringLiteral("text.txt"));
        if (!openNew(source, text.toUtf8()))
            return false;
        command(QStringLiteral("C1"));
        run(QStringLiteral("N14"));
        return entries() == QStringList{QStringLiteral(u"བོདད"), QStringLiteral(u"བོདད"),
                                        QStringLiteral(u"སྐདད"), QStringLiteral(u"བོདད")};
    }

    // The middle of the index-th mark, in the view widget's coordinates.
    QPoint markPoint(int index)
    {
        const QStringList xy =
            eval(QStringLiteral("(function () { const b = document.getElementsByTagName('font')[%1]"
                                ".getBoundingClientRect(); return (b.left + b.width / 2) + ',' + "
                                "(b.top + b.height / 2); })()")
                     .arg(index))
                .split(u',');
        return {qRound(xy.value(0).toDouble()), qRound(xy.value(1).toDouble())};
    }

    // A right-click into the page where the user would make it.
    SeenMenu rightClickPage(const QPoint& at, const QString& choice)
    {
        return chooseFromMenu([&] { QTest::mouseClick(keyTarget(), Qt::RightButton, {}, at); }, choice);
    }

    SeenMenu rightClickEntry(int row, const QString& choice, const QString& within = {})
    {
        const QPoint at = list()->visualItemRect(list()->item(row)).center();
        return chooseFromMenu([&] { emit list()->customContextMenuRequested(at); }, choice, within);
    }

    QString plainText() { return eval(QStringLiteral("document.body.innerText")); }

    // The syllables the page shows red, in page order.
    QStringList redMarks()
    {
        return view
            ->runScript(QStringLiteral("return Array.from(document.getElementsByTagName('font'))"
                                       ".filter(f => getComputedStyle(f).color === 'rgb(255, 0, 0)')"
                                       ".map(f => f.textContent);"))
            .toStringList();
    }

    // The syllables the page shows as the context check's marks, in page order.
    QStringList contextMarks()
    {
        return view
            ->runScript(QStringLiteral("return Array.from(document.getElementsByTagName('font'))"
                                       ".filter(f => getComputedStyle(f).color === 'rgb(31, 95, 191)'"
                                       " && getComputedStyle(f).textDecorationStyle === 'wavy')"
                                       ".map(f => f.textContent);"))
            .toStringList();
    }

    // Selects the text of the index-th font element, as a drag over it would.
    void selectMark(int index)
    {
        view->runScript(QStringLiteral("const range = document.createRange();"
                                       "range.selectNodeContents(document.getElementsByTagName('font')[%1]);"
                                       "getSelection().removeAllRanges(); getSelection().addRange(range);")
                            .arg(index));
    }

    // Keys pressed in the page, where the engine takes them.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(keyTarget(), key, modifiers);
    }

    // The list, its count and the red marks agree, and hold exactly errors.
    [[nodiscard]] bool inStep(const QStringList& errors)
    {
        return QTest::qWaitFor(
            [&] {
                return entries() == errors && redMarks() == errors &&
                       panel(3) == QStringLiteral("错字共有：%1个字，疑似：0处").arg(errors.size());
            },
            loadWaitMs);
    }
    // The same with the context check's marks: listed holds both kinds in
    // text order.
    [[nodiscard]] bool inStep(const QStringList& listed, const QStringList& red, const QStringList& suspect)
    {
        return QTest::qWaitFor(
            [&] {
                return entries() == listed && redMarks() == red && contextMarks() == suspect &&
                       panel(3) == QStringLiteral("错字共有：%1个字，疑似：%2处").arg(red.size()).arg(suspect.size());
            },
            loadWaitMs);
    }
};

const QString bod = QStringLiteral(u"བོད");
const QString bodd = QStringLiteral(u"བོདད");
const QString skad = QStringLiteral(u"སྐད");
const QString skadd = QStringLiteral(u"སྐདད");

QString personalFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Quillem/personal.dic");
}

}  // namespace

class WindowCorrectionTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QFile::remove(personalFile()); }
    void cleanupTestCase() { QFile::remove(personalFile()); }

    void replaceFromThePagesMenu();
    void editMenuElsewhere();
    void replaceAllFromTheList();
    void editsTakeTheirEntries_data();
    void editsTakeTheirEntries();
    void entryMenuAfterAnEdit();
    void entriesWithoutMarks_data();
    void entriesWithoutMarks();
    void replaceAllIsOneUndoStep();
    void ignoreAll();
    void addToDictionary();
    void fileNamedOrDropped();
    void contextMarks();
    void splitOfARedRun();
    void suggestionsWeighThePageBefore();
};

void WindowCorrectionTest::replaceFromThePagesMenu()
{
    Corrector w;
    QVERIFY(w.start());
    QVERIFY(w.openAndCheck());

    const SeenMenu menu = w.rightClickPage(w.markPoint(1), QStringLiteral(u"བོད"));
    QCOMPARE(menu.name, QStringLiteral("MarkMenu"));
    // Suggestions first, then the commands.
    QVERIFY2(menu.items.indexOf(QStringLiteral(u"བོད")) >= 0 &&
                 menu.items.indexOf(QStringLiteral(u"བོད")) < menu.items.indexOf(QStringLiteral("全部忽略")),
             qPrintable(menu.items.join(u'|')));
    QVERIFY(menu.items.contains(QStringLiteral("全部忽略")));
    QVERIFY(menu.items.contains(QStringLiteral("添加到词典")));
    QVERIFY(menu.disabled.isEmpty());

    // The second occurrence only: its mark and entry go, the count follows.
    QCOMPARE(w.plainText().split(u'\n').value(0), QStringLiteral(u"ཁྱེད་བོདད་ཡིན། ང་བོད་ཡིན།"));
    QCOMPARE(w.entries(), (QStringList{QStringLiteral(u"བོདད"), QStringLiteral(u"སྐདད"), QStringLiteral(u"བོདད")}));
    QVERIFY(w.inStep({bodd, skadd, bodd}));

    // A double-click on the entry after it still frames its own occurrence.
    w.doubleClickEntry(1);
    QCOMPARE(w.eval(QStringLiteral("document.querySelector('font[style*=solid]').textContent")),
             QStringLiteral(u"སྐདད"));

    // A replacement is an edit: Undo takes it back, the misspelling with its
    // mark and its entry.
    w.command(QStringLiteral("N18"));
    QCOMPARE(w.plainText().split(u'\n').value(0), QStringLiteral(u"ཁྱེད་བོདད་ཡིན། ང་བོདད་ཡིན།"));
    QVERIFY(w.inStep({bodd, bodd, skadd, bodd}));
    w.doubleClickEntry(1);
    QCOMPARE(w.eval(QStringLiteral("document.querySelector('font[style*=solid]').textContent")), bodd);
    QCOMPARE(w.eval(QStringLiteral("String(document.querySelector('font[style*=solid]') === "
                                   "document.getElementsByTagName('font')[1])")),
             QStringLiteral("true"));

    // The saved file holds the correction and no mark.
    w.rightClickPage(w.markPoint(0), QStringLiteral(u"བོད"));
    w.command(QStringLiteral("S1"));
    QString corrected = text;
    corrected.replace(corrected.indexOf(QStringLiteral(u"བོདད")), 4, QStringLiteral(u"བོད"));
    QCOMPARE(readFile(w.path(QStringLiteral("text.txt"))), savedText(corrected));
}

void WindowCorrectionTest::editMenuElsewhere()
{
    Corrector w;
    QVERIFY(w.start());
    QVERIFY(w.openAndCheck());
    const QPoint mark = w.markPoint(0);
    const SeenMenu menu = w.rightClickPage(QPoint(mark.x(), mark.y() + 200), QString());
    QCOMPARE(menu.name, QStringLiteral("EditMenu"));
    QCOMPARE(menu.items, (QStringList{QStringLiteral("撤销"), QStringLiteral("前切(&X)"), QStringLiteral("复制(&C)..."),
                                      QStringLiteral("粘贴"), QStringLiteral("删除(&D)"), QStringLiteral("全选")}));
}

void WindowCorrectionTest::replaceAllFromTheList()
{
    Corrector w;
    QVERIFY(w.start());
    QVERIFY(w.openAndCheck());
    const SeenMenu menu = w.rightClickEntry(0, QStringLiteral(u"བོད"), QStringLiteral("全部替换"));
    QVERIFY2(menu.items.contains(QStringLiteral("全部替换")), qPrintable(menu.items.join(u'|')));
    QVERIFY2(menu.submenu.contains(QStringLiteral(u"བོད")), qPrintable(menu.submenu.join(u'|')));
    // The submenu's Tibetan as large as the menu's corrections.
    QCOMPARE(menu.items.first(), menu.submenu.first());
    QCOMPARE(menu.submenuFonts.first(), menu.itemFonts.first());
    QCOMPARE(w.entries(), QStringList{QStringLiteral(u"སྐདད")});
    QCOMPARE(w.panel(3), QStringLiteral("错字共有：1个字，疑似：0处"));
    QCOMPARE(w.plainText().count(QStringLiteral(u"བོད་")), 3);
    QVERIFY(!w.plainText().contains(QStringLiteral(u"བོདད")));

    // The entry's own menu replaces that occurrence only.
    w.rightClickEntry(0, QStringLiteral(u"སྐད"));
    QCOMPARE(w.entries(), QStringList{});
    QCOMPARE(w.panel(3), QStringLiteral("错字共有：0个字，疑似：0处"));
}

// Any edit that takes a marked syllable away or changes it takes its entry
// with it, without the list being touched; the engine's own Undo brings both
// back.
void WindowCorrectionTest::editsTakeTheirEntries_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("nominal: Delete") << "Delete";
    QTest::newRow("nominal: typing over it") << "type";
    QTest::newRow("nominal: Ctrl+X") << "Cut";
    QTest::newRow("edge: Backspace inside it") << "Backspace";
}

void WindowCorrectionTest::editsTakeTheirEntries()
{
    QFETCH(QString, edit);
    Corrector w;
    QVERIFY(w.start());
    QVERIFY(w.openAndCheck());
    QVERIFY(w.focusPage());
    if (edit == u"Backspace") {
        w.view->runScript(QStringLiteral("const t = document.getElementsByTagName('font')[0].firstChild;"
                                         "getSelection().collapse(t, 2);"));
    } else {
        w.selectMark(0);
    }
    if (edit == u"Delete")
        w.press(Qt::Key_Delete);
    else if (edit == u"type")
        typeText(w.keyTarget(), QStringLiteral(u"ཀ"));
    else if (edit == u"Cut")
        w.press(Qt::Key_X, Qt::ControlModifier);
    else
        w.press(Qt::Key_Backspace);
    QVERIFY2(w.inStep({bodd, skadd, bodd}), qPrintable(w.entries().join(u' ') + u'/' + w.redMarks().join(u' ')));

    w.press(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY2(w.inStep({bodd, bodd, skadd, bodd}), qPrintable(w.entries().join(u' ') + u'/' + w.redMarks().join(u' ')));
    QCOMPARE(w.plainText().split(u'\n').value(0), QStringLiteral(u"ཁྱེད་བོདད་ཡིན། ང་བོདད་ཡིན།"));
}

// After the first red syllable is deleted, an entry's menu still belongs to
// its own syllable and corrects its own place.
void WindowCorrectionTest::entryMenuAfterAnEdit()
{
    Corrector w;
    QVERIFY(w.start());
    QVERIFY(w.openAndCheck());
    QVERIFY(w.focusPage());
    w.selectMark(0);
    w.press(Qt::Key_Delete);
    QVERIFY(w.inStep({bodd, skadd, bodd}));

    const SeenMenu menu = w.rightClickEntry(1, skad);
    QVERIFY2(menu.items.contains(skad) && !menu.items.contains(bod) && !menu.items.contains(QStringLiteral(u"བདོད")),
             qPrintable(menu.items.join(u'|')));
    const QStringList lines = w.plainText().split(u'\n');
    QCOMPARE(lines.value(1), QStringLiteral(u"ཁྱེད་སྐད་ཡིན།"));
    QCOMPARE(lines.value(2), QStringLiteral(u"ཁྱེད་བོདད་ཡིན།"));
    QVERIFY(w.inStep({bodd, bodd}));

    // The jump takes each remaining entry to its own occurrence.
    w.doubleClickEntry(1);
    QCOMPARE(w.eval(QStringLiteral("String(document.querySelector('font[style*=solid]') === "
                                   "Array.from(document.getElementsByTagName('font')).pop())")),
             QStringLiteral("true"));
}

// Where the list is kept while the marks are gone, an entry can only be
// ignored or added.
void WindowCorrectionTest::entriesWithoutMarks_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("nominal: Cancel red marks") << "R1";
    QTest::newRow("nominal: font change") << "N16";
}

void WindowCorrectionTest::entriesWithoutMarks()
{
    QFETCH(QString, command);
    Corrector w;
    QVERIFY(w.start());
    QVERIFY(w.openAndCheck());
    if (command == u"N16")
        QVERIFY(w.changeFont(QFont(QStringLiteral("Tibetan Machine Uni"), 40)));
    else
        w.command(command);
    const QStringList all{bodd, bodd, skadd, bodd};
    QCOMPARE(w.entries(), all);

    const SeenMenu menu = w.rightClickEntry(2, QString());
    QCOMPARE(menu.items, (QStringList{QStringLiteral("（已不在文本中）"), QStringLiteral("全部忽略"),
                                      QStringLiteral("添加到词典")}));
    QCOMPARE(menu.disabled, QStringList{QStringLiteral("（已不在文本中）")});
    QCOMPARE(menu.submenu, QStringList{});

    w.rightClickEntry(2, QStringLiteral("全部忽略"));
    QCOMPARE(w.entries(), (QStringList{bodd, bodd, bodd}));
    QCOMPARE(w.panel(3), QStringLiteral("错字共有：3个字，疑似：0处"));
}

// Replace all is one step of Undo and Redo, whichever way they are asked for,
// and takes nothing else with it.
void WindowCorrectionTest::replaceAllIsOneUndoStep()
{
    Corrector w;
    QVERIFY(w.start());
    QVERIFY(w.openAndCheck());
    w.rightClickEntry(2, skad);
    w.rightClickEntry(0, bod, QStringLiteral("全部替换"));
    QVERIFY(w.inStep({}));
    const QString corrected = QStringLiteral(u"ཁྱེད་བོད་ཡིན། ང་བོད་ཡིན།\nཁྱེད་སྐད་ཡིན།\nཁྱེད་བོད་ཡིན།");
    QCOMPARE(w.plainText().trimmed(), corrected);

    // Undo from the menu: every replacement back, marks and entries too; the
    // earlier correction stays.
    w.command(QStringLiteral("N18"));
    QVERIFY(w.inStep({bodd, bodd, bodd}));
    QCOMPARE(w.plainText().trimmed(), QStringLiteral(u"ཁྱེད་བོདད་ཡིན། ང་བོདད་ཡིན།\nཁྱེད་སྐད་ཡིན།\nཁྱེད་བོདད་ཡིན།"));
    // A second Undo takes the earlier correction back.
    w.command(QStringLiteral("N18"));
    QVERIFY(w.inStep({bodd, bodd, skadd, bodd}));
    QCOMPARE(w.plainText().trimmed(), QString(text).remove(u'\r').trimmed());

    // Redo by either key, then Undo by its key, in the page.
    QVERIFY(w.focusPage());
    w.press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(w.inStep({bodd, bodd, bodd}));
    w.press(Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(w.inStep({}));
    QCOMPARE(w.plainText().trimmed(), corrected);
    w.press(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(w.inStep({bodd, bodd, bodd}));
    w.press(Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(w.inStep({}));

    // What is saved is the text as shown, without a mark.
    w.command(QStringLiteral("S1"));
    QString saved = text;
    saved.replace(bodd, bod).replace(skadd, skad);
    QCOMPARE(readFile(w.path(QStringLiteral("text.txt"))), savedText(saved));
}

void WindowCorrectionTest::ignoreAll()
{
    Corrector w;
    QVERIFY(w.start());
    QVERIFY(w.openAndCheck());
    w.rightClickPage(w.markPoint(0), QStringLiteral("全部忽略"));
    QCOMPARE(w.entries(), QStringList{QStringLiteral(u"སྐདད")});
    QCOMPARE(w.eval(QStringLiteral("String(document.getElementsByTagName('font').length)")), QStringLiteral("1"));
    QVERIFY(w.plainText().contains(QStringLiteral(u"བོདད")));  // the text stays
    // For the rest of the run, checks accept it; nothing is written.
    w.command(QStringLiteral("C1"));
    QCOMPARE(w.entries(), QStringList{QStringLiteral(u"སྐདད")});
    QVERIFY(!QFile::exists(personalFile()));
    Corrector later;
    QVERIFY(later.start());
    QVERIFY(later.openAndCheck());
}

void WindowCorrectionTest::addToDictionary()
{
    {
        Corrector w;
        QVERIFY(w.start());
        QVERIFY(w.openAndCheck());
        w.rightClickEntry(2, QStringLiteral("添加到词典"));
        QCOMPARE(w.entries().count(QStringLiteral(u"བོདད")), 3);
        QVERIFY(!w.entries().contains(QStringLiteral(u"སྐདད")));
        QCOMPARE(readFile(personalFile()), QStringLiteral(u"སྐདད\n").toUtf8());
    }
    // A later run reads it: its checks accept the syllable.
    Corrector later;
    QVERIFY(later.start());
    const QString source = later.path(QStringLiteral("text.txt"));
    QVERIFY(later.openNew(source, text.toUtf8()));
    later.command(QStringLiteral("C1"));
    QCOMPARE(later.entries(), QStringList(3, QStringLiteral(u"བོདད")));
}

// "quillem FILE" and a file dropped on the page open it as Open does; the
// page takes nothing of the drop.
void WindowCorrectionTest::fileNamedOrDropped()
{
    Corrector w;
    QVERIFY(w.start());
    const QString named = w.path(QStringLiteral("named.txt"));
    const QString dropped = w.path(QStringLiteral("dropped.txt"));
    QVERIFY(writeFile(named, "named\r\n"));
    QVERIFY(writeFile(dropped, "dropped\r\n"));

    w.frm->OpenFile(named);
    QCOMPARE(w.view->bodyInnerHtml(), QStringLiteral("named<br>"));
    QCOMPARE(w.frm->SourceName, named);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dropped)});
    const QPoint at(40, 40);
    QWidget* target = w.keyTarget();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QTRY_COMPARE_WITH_TIMEOUT(w.frm->SourceName, dropped, loadWaitMs);
    QCOMPARE(w.view->bodyInnerHtml(), QStringLiteral("dropped<br>"));
}

// The context check's marks stand apart from the red ones on the page, in
// the list and in the count; their menu offers their corrections, Ignore and
// Ignore all; replace, Undo and double-click work as for red marks, and Save
// leaves their marks out.
void WindowCorrectionTest::contextMarks()
{
    const QString tu = QStringLiteral(u"ཏུ");
    const QString du = QStringLiteral(u"དུ");
    // ཏུ after སྐད and after ཁྱིམ are slips for དུ.
    const QString written = QStringLiteral(u"ཁྱེད་བོདད་ཡིན།\r\nརྒྱ་གར་སྐད་ཏུ། བོད་ཁྱིམ་ཏུ་བཤད།\r\n");
    Corrector w;
    QVERIFY(w.start());
    const QString source = w.path(QStringLiteral("context.txt"));
    QVERIFY(w.openNew(source, written.toUtf8()));
    w.command(QStringLiteral("C1"));
    w.run(QStringLiteral("N14"));
    QVERIFY(w.inStep({bodd, tu, tu}, {bodd}, {tu, tu}));

    const SeenMenu menu = w.rightClickPage(w.markPoint(1), du);
    QCOMPARE(menu.name, QStringLiteral("MarkMenu"));
    QCOMPARE(menu.items.value(0), du);
    QVERIFY2(menu.items.indexOf(QStringLiteral("忽略")) > 0 &&
                 menu.items.indexOf(QStringLiteral("全部忽略")) == menu.items.indexOf(QStringLiteral("忽略")) + 1,
             qPrintable(menu.items.join(u'|')));
    QVERIFY(!menu.items.contains(QStringLiteral("添加到词典")));
    QCOMPARE(w.plainText().split(u'\n').value(1), QStringLiteral(u"རྒྱ་གར་སྐད་དུ། བོད་ཁྱིམ་ཏུ་བཤད།"));
    QVERIFY(w.inStep({bodd, tu}, {bodd}, {tu}));
    w.command(QStringLiteral("N18"));
    QCOMPARE(w.plainText().split(u'\n').value(1), QStringLiteral(u"རྒྱ་གར་སྐད་ཏུ། བོད་ཁྱིམ་ཏུ་བཤད།"));
    QVERIFY(w.inStep({bodd, tu, tu}, {bodd}, {tu, tu}));

    // Ignore takes that occurrence only; the entry's menu has no replace
    // all, since each occurrence has corrections of its own.
    const SeenMenu entryMenu = w.rightClickEntry(2, QStringLiteral("忽略"));
    QVERIFY2(!entryMenu.items.contains(QStringLiteral("全部替换")), qPrintable(entryMenu.items.join(u'|')));
    QVERIFY(w.inStep({bodd, tu}, {bodd}, {tu}));
    w.doubleClickEntry(1);
    QCOMPARE(w.eval(QStringLiteral("String(document.querySelector('font[style*=solid]') === "
                                   "document.getElementsByTagName('font')[1])")),
             QStringLiteral("true"));

    // The saved file is the text, byte for byte, without either kind of mark.
    w.command(QStringLiteral("S1"));
    QCOMPARE(readFile(source), savedText(written));

    // Ignore all holds for the rest of the run.
    w.rightClickPage(w.markPoint(1), QStringLiteral("全部忽略"));
    QVERIFY(w.inStep({bodd}, {bodd}, {}));
    w.command(QStringLiteral("C1"));
    QVERIFY(w.inStep({bodd}, {bodd}, {}));
}

// Two syllables run together without their tsheg: the red run's menu offers
// them split, first, whether the context check is on or off.
void WindowCorrectionTest::splitOfARedRun()
{
    const QString written = QStringLiteral(u"ཞེས་བྱ་བ་ཡིནནམ།\r\n");
    const QString split = QStringLiteral(u"ཡིན་ནམ");
    for (const bool context : {false, true}) {
        Corrector w;
        QVERIFY(w.start());
        w.action(QStringLiteral("N22"))->setChecked(context);
        const QString source = w.path(QStringLiteral("split.txt"));
        QVERIFY(w.openNew(source, written.toUtf8()));
        w.command(QStringLiteral("C1"));
        w.run(QStringLiteral("N14"));
        QCOMPARE(w.entries(), QStringList{QStringLiteral(u"ཡིནནམ")});
        const SeenMenu menu = w.rightClickPage(w.markPoint(0), split);
        QCOMPARE(menu.items.value(0), split);
        w.command(QStringLiteral("S1"));
        QCOMPARE(readFile(source), savedText(QStringLiteral(u"ཞེས་བྱ་བ་ཡིན་ནམ།\r\n")));
    }
}

// The suggestions for a red syllable are weighed with what the page wrote
// before it: ཉེས before བྱས, which the counts write less often than ཞེས
// but the page has written three times, from the page's menu and from the
// entry's.
void WindowCorrectionTest::suggestionsWeighThePageBefore()
{
    const QString nyes = QStringLiteral(u"ཉེས");
    for (const QString& above : {QString(), QStringLiteral(u"ཉེས་བྱས་ཉེས་བྱས་ཉེས་བྱས།\r\n")}) {
        Corrector w;
        QVERIFY(w.start());
        const QString source = w.path(QStringLiteral("nyes.txt"));
        QVERIFY(w.openNew(source, (above + QStringLiteral(u"ེས་བྱས།\r\n")).toUtf8()));
        w.command(QStringLiteral("C1"));
        w.run(QStringLiteral("N14"));
        QCOMPARE(w.entries(), QStringList{QStringLiteral(u"ེས")});
        const SeenMenu page = w.rightClickPage(w.markPoint(0), QString());
        const SeenMenu entry = w.rightClickEntry(0, QString());
        QCOMPARE(page.items.value(0) == nyes, !above.isEmpty());
        QCOMPARE(entry.items.value(0), page.items.value(0));
        QVERIFY(page.items.contains(nyes));
    }
}

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    Application app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    WindowCorrectionTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_correction_test.moc"
