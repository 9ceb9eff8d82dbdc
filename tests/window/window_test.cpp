// The window over a recording fake view: its form, key routing, commands,
// error column, information boxes, and the application's error box.
#include "app/application.h"
#include "checker/common_util.h"
#include "document/page.h"
#include "fake_html_view.h"
#include "window/error_box.h"
#include "window/splitter_bar.h"
#include "window_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTemporaryDir>
#include <QToolTip>
#include <QUrl>

#include <new>
#include <stdexcept>

using namespace quillem;
using namespace quillem::test;

namespace {

using Window = WindowOf<FakeHtmlView>;

// Joins the object names with single spaces, so the order of the objects is part of what a table
// row compares. A null entry, such as the menu of a menu bar action that has none, reads as "?"
// and is not dereferenced.
QString names(const QList<QObject*>& objects)
{
    QStringList list;
    for (const QObject* object : objects)
        list << (object ? object->objectName() : QStringLiteral("?"));
    return list.join(QLatin1Char(' '));
}

// Width first, then height: QSize(780, 466) reads "780x466", the form in which the table rows
// state sizes.
QString sizeText(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The texts of the error list from top to bottom. Order and repeated entries count in a
// comparison; the mark number that an entry carries as its data is not read here.
QStringList items(const Window& w)
{
    QStringList texts;
    const auto* list = w.find<QListWidget>(QStringLiteral("ListBox1"));
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// The text of one status bar panel. The index must be 0 to 3: the label is used at once, with no
// check that it was found.
QString panel(const Window& w, int i)
{
    return w.find<QLabel>(QStringLiteral("StatusPanel%1").arg(i))->text();
}

// The frame's values, in the order of frameProperties.
const QStringList frameValues{
    "solid", "#000000", "1px", "solid", "#000000", "1px", "solid", "#000000", "1px",
    "solid", "#000000", "1px", "#cccccc",
};

using Styles = QHash<QString, QString>;

// The style an element has once it is framed. Properties and values are paired by position, so
// frameValues must stay as long as frameProperties and in its order: four borders of style, colour
// and width make 12 values, and the background is the thirteenth.
Styles framed()
{
    Styles styles;
    for (int i = 0; i < frameProperties.size(); ++i)
        styles.insert(frameProperties[i], frameValues[i]);
    return styles;
}

// What the fake records when element is read for saving, framed, or given
// values back.
QStringList saves(int element)
{
    QStringList calls;
    // One line for each property, in the order of frameProperties. For element 0 that gives lines
    // such as "style 0 backgroundColor".
    for (const QString& property : frameProperties)
        calls << QStringLiteral("style %1 %2").arg(element).arg(property);
    return calls;
}

// One line for each property. A property missing from values is written as an empty string, which
// is how an element without inline styles gets its old state back: writes(1, {}) is a full set of
// lines that each end in a blank after the property.
QStringList writes(int element, const Styles& values)
{
    QStringList calls;
    for (const QString& property : frameProperties)
        calls << QStringLiteral("setStyle %1 %2 %3").arg(element).arg(property, values.value(property));
    return calls;
}

// Selects row (or nothing, for -1) and double-clicks; returns what reached
// the view.
// Entries as a check lists them: each with the number of its mark.
void addEntries(QListWidget* list, const QStringList& texts)
{
    for (const QString& text : texts) {
        auto* item = new QListWidgetItem(text);
        // The count is taken before the item is added, so it is the item's own row: "a" and "b"
        // put into an empty list get 0 and 1. A list that was not cleared first goes on counting
        // from its last row.
        item->setData(Qt::UserRole, list->count());
        list->addItem(item);
    }
}

// Runs the handler itself, with no mouse event and no signal, so that the calls returned come from
// one run of it. Any call recorded before, by the set-up or by an earlier double-click, is dropped
// first.
QStringList doubleClick(Window& w, int row)
{
    auto* list = w.find<QListWidget>(QStringLiteral("ListBox1"));
    // Clearing the selection leaves the current row alone, so -1 stands for "nothing selected" and
    // not for "no current row". A row of 0 in an empty list selects nothing either.
    if (row < 0)
        list->clearSelection();
    else
        list->setCurrentRow(row);
    w.view->calls.clear();
    w.frm->ListBox1DblClick();
    return w.view->calls;
}

// One aspect of one control of a shown window, as text.
QString aspectOf(const Window& w, const QString& name, const QString& aspect)
{
    // Turns every property the form table asks about into text, so that one string comparison
    // serves all the rows. The window itself is taken directly, the other controls by object name.
    // What cannot be read comes back as a text in angle brackets, which fails the row and says
    // why.
    QObject* object = name == QLatin1String("frmMain") ? w.frm.get() : w.find(name);
    if (!object)
        return QStringLiteral("<no %1>").arg(name);
    // Both casts are kept, as some aspects need the action and others the widget. The branches
    // below use the one they need without asking again, so a table row must pair an aspect with a
    // fitting control: "key" with an action, "width" with a widget.
    auto* action = qobject_cast<QAction*>(object);
    auto* widget = qobject_cast<QWidget*>(object);
    if (!action && !widget)
        return QStringLiteral("<%1 is neither action nor widget>").arg(name);

    // The kinds are tried from the special to the general: what is neither action, menu, label nor
    // tool button, such as the main window or a file dialog, is read by its window title.
    if (aspect == QLatin1String("caption")) {
        // An action's text may hold a shortcut after a tab, which is not part of its caption.
        // Without a tab the first section is the whole text.
        if (action)
            return action->text().section(QLatin1Char('\t'), 0, 0);
        if (auto* menu = qobject_cast<QMenu*>(object))
            return menu->title();
        if (auto* label = qobject_cast<QLabel*>(object))
            return label->text();
        if (auto* button = qobject_cast<QToolButton*>(object))
            return button->text();
        return widget->windowTitle();
    }
    // What a menu shows at its right edge: the text after a tab if there is one, or else the
    // action's real shortcut. The two can differ, and the "key" aspect reads the real one: Check
    // shows Ctrl+C but has no key of its own.
    if (aspect == QLatin1String("shown shortcut")) {
        const QString text = action->text();
        return text.contains(QLatin1Char('\t'))
                   ? text.section(QLatin1Char('\t'), 1)
                   : action->shortcut().toString(QKeySequence::PortableText);
    }
    // The portable form reads "Ctrl+O" whatever the platform or the language, and an action
    // without a shortcut gives an empty text.
    if (aspect == QLatin1String("key"))
        return action->shortcut().toString(QKeySequence::PortableText);
    // A QVariant made from a bool reads "true" or "false", which is what the yes and no of the
    // table stand for.
    if (aspect == QLatin1String("separator"))
        return QVariant(action->isSeparator()).toString();
    if (aspect == QLatin1String("checkable"))
        return QVariant(action->isCheckable()).toString();
    if (aspect == QLatin1String("checked"))
        return QVariant(action->isChecked()).toString();
    // What a container holds, in order. A menu bar gives the menus behind its actions, a tool bar
    // the widgets it made for its actions, and any other widget, here a menu, its actions with the
    // separators among them.
    if (aspect == QLatin1String("items")) {
        QList<QObject*> items;
        if (auto* bar = qobject_cast<QMenuBar*>(object)) {
            for (QAction* a : bar->actions())
                items << a->menu();
        } else if (auto* toolBar = qobject_cast<QToolBar*>(object)) {
            for (QAction* a : toolBar->actions())
                items << toolBar->widgetForAction(a);
        } else {
            for (QAction* a : widget->actions())
                items << a;
        }
        return names(items);
    }
    // The button must have a default action. Comparing the action's name shows that button and
    // menu item share one action, so both do the same thing.
    if (aspect == QLatin1String("action"))
        return qobject_cast<QToolButton*>(object)->defaultAction()->objectName();
    // Measured from the left edge of ToolButton1, both mapped to the window, so that the margin
    // before the first button does not enter the numbers.
    if (aspect == QLatin1String("left")) {
        const QWidget* first = w.find<QWidget>(QStringLiteral("ToolButton1"));
        return QString::number(widget->mapTo(w.frm.get(), QPoint()).x()
                               - first->mapTo(w.frm.get(), QPoint()).x());
    }
    if (aspect == QLatin1String("size"))
        return sizeText(widget->size());
    if (aspect == QLatin1String("width"))
        return QString::number(widget->width());
    if (aspect == QLatin1String("visible"))
        return QVariant(widget->isVisible()).toString();
    // An icon asked for 64x64 answers with the size it really has, never a larger one, so "16x16"
    // says that the picture is a small one and not scaled up. The icon comes from the action, the
    // tool button or the window, whichever the object is.
    if (aspect == QLatin1String("image")) {
        const QIcon icon = action ? action->icon() : qobject_cast<QToolButton*>(object)
                                                         ? qobject_cast<QToolButton*>(object)->icon()
                                                         : widget->windowIcon();
        return icon.isNull() ? QStringLiteral("none") : sizeText(icon.actualSize(QSize(64, 64)));
    }
    // The test is turned round: a button with auto-raise shows its frame only under the mouse, one
    // without it is raised at all times.
    if (aspect == QLatin1String("raised"))
        return QVariant(!qobject_cast<QToolButton*>(object)->autoRaise()).toString();
    // A font whose size was set in points reports -1 pixels, so the expected "29px" also fixes
    // that the size was set in pixels.
    if (aspect == QLatin1String("font")) {
        const QFont font = widget->font();
        return QStringLiteral("%1 %2px").arg(font.family()).arg(font.pixelSize());
    }
    // Only the menu bar is taken off. The tool bar and the status bar count as part of the client
    // area.
    if (aspect == QLatin1String("client size")) {
        const QWidget* menuBar = w.find<QWidget>(QStringLiteral("MainMenu1"));
        return sizeText(widget->size() - QSize(0, menuBar->height()));
    }
    // The enumeration is known to Qt's meta-object system, so the variant gives the name of the
    // value, "SingleSelection", and not its number.
    if (aspect == QLatin1String("selection"))
        return QVariant::fromValue(qobject_cast<QListWidget*>(object)->selectionMode()).toString();
    if (aspect == QLatin1String("sorted"))
        return QVariant(qobject_cast<QListWidget*>(object)->isSortingEnabled()).toString();
    // Joined by ";;", the separator Qt uses between filters, so the order of the filters is
    // compared as well.
    if (aspect == QLatin1String("filters"))
        return qobject_cast<QFileDialog*>(object)->nameFilters().join(QStringLiteral(";;"));
    // The option is a negative one, so it is turned round: "false" means that the dialog itself
    // does not ask before a file is replaced. The window asks instead, once it knows the name it
    // will write to.
    if (aspect == QLatin1String("overwrite prompt"))
        return QVariant(!qobject_cast<QFileDialog*>(object)->testOption(QFileDialog::DontConfirmOverwrite))
            .toString();
    // A mistyped aspect in the table ends here and fails its row with the word that was not known.
    return QStringLiteral("<unknown aspect %1>").arg(aspect);
}

}  // namespace

// Qt Test runs the private slots in the order in which they are declared, and a slot named with
// _data fills the table of the slot it precedes. Nearly every test builds a window of its own, so
// that what one does to the page, the list or the dialogs is not seen by the next.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void form_data();
    void form();
    void noToolTips();

    void startState();

    void keys_data();
    void keys();
    void menuChoice_data();
    void menuChoice();

    void commands_data();
    void commands();

    void errorColumn();
    void splitterDrag();
    void dragWidth_data();
    void dragWidth();

    void informationBoxes_data();
    void informationBoxes();

    void exitAndCloseBox();

    void errorBoxText_data();
    void errorBoxText();
    void exceptionInHandler();
    void failingCommandFromMenu();
    void failureEndsInItsHandler_data();
    void failureEndsInItsHandler();

    void check_data();
    void check();

    void doubleClickFramesAndRestores();
    void doubleClickWithNothingToFrame_data();
    void doubleClickWithNothingToFrame();
    void framedElementEndsWithTheWindow();

    void open_data();
    void open();

    void save_data();
    void save();
    void saveAs_data();
    void saveAs();
    void saveAsAsksBeforeReplacing_data();
    void saveAsAsksBeforeReplacing();
    void pageCommandsWaitForAPendingLoad_data();
    void pageCommandsWaitForAPendingLoad();
    void doubleClickBelowTheEntries();
    void startWithoutMemoryEndsWithAMessage();
    void personalDictionaryDialog();
    void personalDictionarySharedByWindows();
    void personalDictionaryNotUtf8();
    void fontChange_data();
    void fontChange();
    void modelOnly();
    void contextCheck();
    void contextCheckOfNoisyText();
    void contextCheckByStretchesOfThePage();

private:
    // Also probed for tooltips, and hidden by exitAndCloseBox, after which nothing shows it again.
    // A test that needs it visible must therefore be declared before that one.
    std::unique_ptr<Window> m_shown;  // shared by the read-only table
};

// The window is shown and active before the first row is read, because positions, sizes and
// visibility mean something only after a layout. If this fails, Qt Test runs none of the other
// tests.
void WindowTest::initTestCase()
{
    m_shown = std::make_unique<Window>();
    QVERIFY(m_shown->showActive());
}

// Called at the end even when tests have failed, so the shared window is destroyed while the
// application object still exists.
void WindowTest::cleanupTestCase()
{
    m_shown.reset();
}

// One row for each fact about the form: a control, an aspect that aspectOf understands, and the
// text it must give. The window stays the same for all rows, so they can be added or moved freely.
void WindowTest::form_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("aspect");
    QTest::addColumn<QString>("expected");

    // The tag is made from control and aspect, so a failing row names what is wrong and can be run
    // alone. Names are plain Latin-1, while the expected text is passed as a QString because
    // captions hold Chinese.
    auto row = [](const char* control, const char* aspect, const QString& expected) {
        QTest::addRow("nominal: %s %s", control, aspect)
            << QString::fromLatin1(control) << QString::fromLatin1(aspect) << expected;
    };
    const QString yes = QStringLiteral("true");
    const QString no = QStringLiteral("false");

    row("frmMain", "caption", QStringLiteral("Quillem藏文拼写检查系统(非专业版)"));
    row("frmMain", "client size", QStringLiteral("780x466"));
    row("frmMain", "image", QStringLiteral("32x32"));
    row("MainMenu1", "items", QStringLiteral("F1 E1 V1 M1 H1"));

    const struct {
        const char* name;
        const char16_t* caption;
    } menus[] = {
        {"F1", u"文件(&F)"}, {"E1", u"编辑(&E)"}, {"V1", u"视图(&V)"}, {"M1", u"操作(&M)"}, {"H1", u"帮助(&H)"},
    };
    // The ampersand is compared too: it marks the access key with which menuChoice opens the menu,
    // so "操作(&M)" opens by Alt+M.
    for (const auto& menu : menus)
        row(menu.name, "caption", QString::fromUtf16(menu.caption));
    // Each list is the whole menu in its order, with the separators, so a new or moved item means
    // a change to its row here.
    row("F1", "items", QStringLiteral("N1 N4 S1 N13 N8 Q1"));
    row("E1", "items", QStringLiteral("N18 N19 C2 N2 X1 N10 N11 N12 D1 N5 N6 N7"));
    row("V1", "items", QStringLiteral("N14"));
    row("M1", "items", QStringLiteral("C1 N3 R1 N15 N16 N20 P1 N21 N22 T1"));
    row("H1", "items", QStringLiteral("N9 N17"));

    // Shown shortcut, and the key that really runs the item.
    const struct {
        const char* name;
        const char16_t* caption;
        const char* shown;
        const char* key;
    } items[] = {
        {"N1", u"打开文件(&O)...", "Ctrl+O", "Ctrl+O"},
        {"S1", u"保存文件(&S)", "Ctrl+S", "Ctrl+S"},
        {"N13", u"另存为...", "", ""},
        {"Q1", u"退出(&Q)...", "Ctrl+Q", "Ctrl+Q"},
        {"N18", u"撤销", "Ctrl+Z", "Ctrl+Z"},
        {"C2", u"复制(&C)...", "Ctrl+C", "Ctrl+C"},
        {"X1", u"前切(&X)", "", ""},
        {"N11", u"粘贴", "", ""},
        {"D1", u"删除(&D)", "", ""},
        {"N5", u"清除", "", ""},
        {"N7", u"全选", "", ""},
        {"N14", u"显示检测错误栏", "", ""},
        {"C1", u"检测(&C)...", "Ctrl+C", ""},
        {"R1", u"取消(红色标记&R)...", "Ctrl+R", "Ctrl+R"},
        {"N16", u"字体设置", "", ""},
        {"P1", u"个人词典(&P)...", "", ""},
        {"N9", u"关于Quillem藏文拼写检查系统(&A)", "", ""},
        {"N17", u"使用说明", "", ""},
    };
    // Three rows for each item. Caption and shortcut are kept apart so that Check can show Ctrl+C
    // and still have no key: a second action with the same key would make Ctrl+C ambiguous, and
    // Copy would no longer run.
    for (const auto& item : items) {
        row(item.name, "caption", QString::fromUtf16(item.caption));
        row(item.name, "shown shortcut", QString::fromLatin1(item.shown));
        row(item.name, "key", QString::fromLatin1(item.key));
    }
    for (const char* separator : {"N4", "N8", "N19", "N2", "N10", "N12", "N6", "N3", "N15"})
        row(separator, "separator", yes);
    row("N14", "checkable", yes);
    row("N14", "checked", no);

    // The order on the bar, not that of the numbers: ToolButton11 stands between ToolButton3 and
    // ToolButton4.
    row("ToolBar1", "items",
        QStringLiteral("ToolButton1 ToolButton2 ToolButton3 ToolButton11 ToolButton4 ToolButton5 "
                       "ToolButton6 ToolButton7 ToolButton8 ToolButton9 ToolButton10 ToolButton12"));
    // The places follow from buttons 23 wide and gaps of 8. Two buttons end at 46, where
    // ToolButton3 starts; 46 + 8 gives 54 for ToolButton11; three more buttons of 23 reach 123,
    // and the one there ends at 146, where the next gap starts. A change of one width moves all
    // that follow.
    const struct {
        const char* name;
        int left;
        const char* action;
        const char16_t* caption;
    } buttons[] = {
        {"ToolButton1", 0, "N1", u"打开"},
        {"ToolButton2", 23, "S1", u"保存"},
        {"ToolButton11", 54, "ToolButton11Action", u"ToolButton11"},
        {"ToolButton4", 77, "X1", u"剪切"},
        {"ToolButton5", 100, "C2", u"复制"},
        {"ToolButton6", 123, "N11", u"ToolButton6"},
        {"ToolButton8", 154, "N7", u"ToolButton8"},
        {"ToolButton10", 185, "D1", u"ToolButton10"},
    };
    // Six rows for each button. Apart from ToolButton11, which has an action of its own, the
    // buttons name the action of a menu item.
    for (const auto& button : buttons) {
        row(button.name, "left", QString::number(button.left));
        row(button.name, "action", QString::fromLatin1(button.action));
        row(button.name, "caption", QString::fromUtf16(button.caption));
        row(button.name, "size", QStringLiteral("23x22"));
        row(button.name, "image", QStringLiteral("16x16"));
        row(button.name, "raised", yes);
    }
    // The three gaps between the groups of buttons; only their place is checked.
    for (const auto& [name, left] : {std::pair{"ToolButton3", 46}, {"ToolButton7", 146}, {"ToolButton9", 177}})
        row(name, "left", QString::number(left));

    // The texts before any check has run. A check rewrites panels 0, 1 and 3 and leaves panel 2
    // alone.
    row("StatusPanel0", "caption", QStringLiteral("检测时间:"));
    row("StatusPanel1", "caption", QStringLiteral("就绪"));
    row("StatusPanel2", "caption", QStringLiteral("加载->转换为HTML->显示->检测->保存"));
    row("StatusPanel3", "caption", QStringLiteral("错字共有："));
    row("StatusPanel0", "width", QStringLiteral("150"));
    row("StatusPanel1", "width", QStringLiteral("300"));
    row("StatusPanel2", "width", QStringLiteral("250"));

    // The error column starts hidden, its splitter with it, and the page has the whole width. N14
    // is accordingly unchecked above.
    row("ListBox1", "visible", no);
    row("Splitter1", "visible", no);
    row("WebBrowser1", "visible", yes);
    row("ListBox1", "selection", QStringLiteral("SingleSelection"));
    row("ListBox1", "sorted", no);
    row("ListBox1", "font", QStringLiteral("Microsoft Himalaya 29px"));

    row("OpenDialog1", "caption", QStringLiteral("打开文件"));
    row("OpenDialog1", "filters",
        QStringLiteral("(所有的文本文件 *.txt) (*.txt);;(所有的文本文件 *.docx) (*.docx);;"
                       "(所有的文本文件 *.doc) (*.doc)"));
    row("SaveDialog1", "caption", QStringLiteral("保存"));
    row("SaveDialog1", "filters",
        QStringLiteral("所有文本文件 *.txt (*.txt);;所有文本文件*.docx (*.docx);;所有文本文件*.doc (*.doc)"));
    // The dialog would ask about the name as typed, before ".txt" is added to it.
    // saveAsAsksBeforeReplacing covers the question the window asks in its place.
    row("SaveDialog1", "overwrite prompt", no);
}

// Reads the shared window and changes nothing in it, so the rows do not depend on one another.
void WindowTest::form()
{
    QFETCH(QString, control);
    QFETCH(QString, aspect);
    QFETCH(QString, expected);
    QCOMPARE(aspectOf(*m_shown, control, aspect), expected);
}

// Sends each button the event that Qt sends when the mouse rests on a widget, so there is no wait
// for the hover delay. The event is handled before sendEvent returns, and the tooltip's state can
// be read at once.
void WindowTest::noToolTips()
{
    const auto* toolBar = m_shown->find<QToolBar>(QStringLiteral("ToolBar1"));
    for (QAction* action : toolBar->actions()) {
        QWidget* button = toolBar->widgetForAction(action);
        // The point (5, 5) lies well inside a button of 23x22, given in the button's coordinates
        // and on the screen.
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(button, &help);
        QVERIFY2(!QToolTip::isVisible(), qPrintable(button->objectName()));
    }
    // The probe itself can see a tooltip.
    QToolButton plain;
    // A button that does have a tip gets the same event. Were it not to show one, the checks above
    // would pass whatever the tool bar did.
    plain.setToolTip(QStringLiteral("tip"));
    plain.show();
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), plain.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&plain, &help);
    QVERIFY(QToolTip::isVisible());
    // A tip left open would still be on the screen for the tests that follow.
    QToolTip::hideText();
}

// What holds for a window from its construction on, before and after it is shown. No event loop
// has to run for it: the finished loads are raised by hand.
void WindowTest::startState()
{
    Window w;
    // Everything the window needs exists before it is first shown.
    QVERIFY(!w.frm->isVisible());
    QVERIFY(w.frm->Checker);
    // A lone root letter must pass, which shows that the checker is ready for use and not merely
    // allocated.
    QVERIFY(w.frm->Checker->checkfont(u"ཀ"));
    QCOMPARE(w.view->calls, QStringList{QStringLiteral("navigate about:blank")});
    // A page of its own, in the user's runtime folder, named for the process
    // and the window.
    const QFileInfo page(w.frm->FileName);
    // The runtime folder belongs to one user, and the process number in the name keeps two running
    // programs apart.
    QCOMPARE(page.absolutePath(), QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    QVERIFY2(page.fileName().startsWith(QStringLiteral("quillem-%1-").arg(QCoreApplication::applicationPid())),
             qPrintable(page.fileName()));
    // The second window lives for this one expression, while the first still exists, so the two
    // names must differ within one process as well.
    QVERIFY(Window().frm->FileName != w.frm->FileName);
    // No text file is opened yet. Until then a Save has no file to write to, as the save table
    // shows.
    QVERIFY(w.frm->SourceName.isEmpty());
    QCOMPARE(w.frm->ViewFont.family(), QStringLiteral("Microsoft Himalaya"));
    // The page that open() expects is built with this font and this size of 32 points.
    QCOMPARE(w.frm->ViewFont.pointSize(), 32);

    // Every finished load, not only the first, makes the page editable.
    emit w.view->documentComplete();
    emit w.view->documentComplete();
    QCOMPARE(w.view->calls, (QStringList{QStringLiteral("navigate about:blank"),
                                         QStringLiteral("designMode ON"),
                                         QStringLiteral("designMode ON")}));

    QVERIFY(w.showActive());
    // The page has the focus from the start, so the writer can type without clicking into it
    // first.
    QCOMPARE(QApplication::focusWidget(), w.view->widget());
}

// Which actions a key or a menu choice runs, and what reaches the view.
struct Fired {
    // Listens to every action below the window, so an action that should not have run shows up in
    // names beside the expected one. The connections hold this object's address: it must be
    // declared after the window and stay alive as long as actions may still be triggered.
    explicit Fired(const Window& w)
    {
        for (QAction* action : w.frm->findChildren<QAction*>()) {
            QObject::connect(action, &QAction::triggered, action,
                             [this, action] { names << action->objectName(); });
        }
    }
    QStringList names;
};

// Each row names the widget that has the focus, the keys, the one action that must run, the calls
// that must reach the view and the dialogs that must appear.
void WindowTest::keys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("modals");  // cancelled or closed as they come

    const QString page = QStringLiteral("WebBrowser1");
    const QString list = QStringLiteral("ListBox1");
    const QStringList none;
    // Check shows Ctrl+C in its menu as well. This row and the next see to it that only Copy
    // answers the key, in the page and in the list alike.
    QTest::newRow("nominal: Ctrl+C in the page runs Copy")
        << page << QKeySequence(QStringLiteral("Ctrl+C")) << "C2" << QStringList{"exec Copy"} << none;
    QTest::newRow("nominal: Ctrl+C in the error list runs Copy")
        << list << QKeySequence(QStringLiteral("Ctrl+C")) << "C2" << QStringList{"exec Copy"} << none;
    QTest::newRow("nominal: Ctrl+Z runs Undo of the menu")
        << page << QKeySequence(QStringLiteral("Ctrl+Z")) << "N18" << QStringList{"exec UNDO"} << none;
    // The page is empty here, so the cleaned text written back is empty too and the recorded line
    // ends in a blank.
    QTest::newRow("nominal: Ctrl+R cancels red marks")
        << page << QKeySequence(QStringLiteral("Ctrl+R")) << "R1" << QStringList{"body", "setBody "} << none;
    QTest::newRow("nominal: Ctrl+O opens") << list << QKeySequence(QStringLiteral("Ctrl+O")) << "N1"
                                           << QStringList{} << QStringList{"OpenDialog1"};
    // The page is read, and only then counted as unedited. The message box is the one that reports
    // success.
    QTest::newRow("nominal: Ctrl+S saves") << page << QKeySequence(QStringLiteral("Ctrl+S")) << "S1"
                                           << QStringList{"body", "clearEdited"} << QStringList{"QMessageBox"};
    // Nothing was typed into the page, so Exit goes through without a question.
    QTest::newRow("nominal: Ctrl+Q exits") << page << QKeySequence(QStringLiteral("Ctrl+Q")) << "Q1"
                                           << QStringList{} << none;
}

void WindowTest::keys()
{
    QFETCH(QString, focus);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, action);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, modals);

    Window w;
    QTemporaryDir dir;
    // Save needs a file to write to. The path lies in a folder that is deleted with the test, so
    // Ctrl+S can really write.
    w.frm->SourceName = dir.filePath(QStringLiteral("opened.txt"));
    QVERIFY(w.showActive());
    w.action(QStringLiteral("N14"))->trigger();  // the list can take the focus only when shown
    w.view->calls.clear();
    QWidget* target = w.find<QWidget>(focus);
    target->setFocus();
    // The focus may change only after some events. Keys sent too early would test another widget's
    // routing.
    QTRY_COMPARE(QApplication::focusWidget(), target);

    Fired fired(w);
    // The key may open a dialog, which blocks until it is answered, so the keys are sent from
    // within answerModals. It returns the names of the dialogs in the order they came, an empty
    // list when there were none.
    QCOMPARE(answerModals([&] { QTest::keySequence(target, keys); }, cancel), modals);
    QCOMPARE(fired.names, QStringList{action});
    QCOMPARE(w.view->calls, calls);
}

void WindowTest::menuChoice_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("byMouse");
    QTest::addColumn<QStringList>("calls");

    // A check reads the page, writes it back with its marks and then numbers them; for an empty
    // page the text written is empty.
    const QStringList check{"body", "setBody ", "numberMarks"};
    QTest::newRow("nominal: Check by Alt+M, C") << "M1" << "C1" << false << check;
    QTest::newRow("nominal: Check by mouse") << "M1" << "C1" << true << check;
    QTest::newRow("nominal: Copy by Alt+E, C") << "E1" << "C2" << false << QStringList{"exec Copy"};
    // Clear writes an empty page without reading the old one first.
    QTest::newRow("nominal: Clear by mouse") << "E1" << "N5" << true << QStringList{"setBody "};
}

// Goes the writer's way through the menu bar instead of triggering the action, so that the access
// keys and the places of the items are tested too.
void WindowTest::menuChoice()
{
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(bool, byMouse);
    QFETCH(QStringList, calls);

    Window w;
    QVERIFY(w.showActive());
    w.view->calls.clear();
    Fired fired(w);
    auto* bar = w.find<QMenuBar>(QStringLiteral("MainMenu1"));
    auto* popup = w.find<QMenu>(menu);
    QAction* chosen = w.action(item);

    if (byMouse) {
        // The place of the title is asked from the bar, then that of the item from the open menu;
        // both are clicked in the middle. A menu that is not yet visible has no item to click.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(popup->menuAction()).center());
        QTRY_VERIFY(popup->isVisible());
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(chosen).center());
    } else {
        // The access key is the character after the ampersand, so "操作(&M)" gives M, pressed with
        // Alt on the window.
        const QChar access = popup->title().at(popup->title().indexOf(QLatin1Char('&')) + 1);
        QTest::keyClick(w.frm.get(), access.toLatin1(), Qt::AltModifier);
        QTRY_VERIFY(popup->isVisible());
        const QString text = chosen->text();
        // Inside an open menu the letter alone is enough, and no modifier is sent. For "检测(&C)..."
        // that is a small c.
        QTest::keyClick(popup, text.at(text.indexOf(QLatin1Char('&')) + 1).toLower().toLatin1());
    }
    QTRY_COMPARE(fired.names, QStringList{item});
    QCOMPARE(w.view->calls, calls);
}

// The editing commands appear twice, as menu action and as tool button, with the same expected
// calls. The page in the second column is put into the fake before the command runs.
void WindowTest::commands_data()
{
    QTest::addColumn<QString>("trigger");  // an action, or a tool button to click
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("calls");

    const QStringList undo{"exec UNDO"};
    QTest::newRow("nominal: N18 undoes") << "N18" << "" << undo;
    QTest::newRow("nominal: ToolButton11 undoes") << "ToolButton11" << "" << undo;
    QTest::newRow("nominal: C2 copies") << "C2" << "" << QStringList{"exec Copy"};
    QTest::newRow("nominal: ToolButton5 copies") << "ToolButton5" << "" << QStringList{"exec Copy"};
    QTest::newRow("nominal: X1 cuts") << "X1" << "" << QStringList{"exec Cut"};
    QTest::newRow("nominal: ToolButton4 cuts") << "ToolButton4" << "" << QStringList{"exec Cut"};
    QTest::newRow("nominal: N11 pastes") << "N11" << "" << QStringList{"exec Paste"};
    QTest::newRow("nominal: ToolButton6 pastes") << "ToolButton6" << "" << QStringList{"exec Paste"};
    QTest::newRow("nominal: D1 deletes") << "D1" << "" << QStringList{"exec Delete"};
    QTest::newRow("nominal: ToolButton10 deletes") << "ToolButton10" << "" << QStringList{"exec Delete"};
    QTest::newRow("nominal: N7 selects all") << "N7" << "" << QStringList{"exec SelectAll"};
    QTest::newRow("nominal: ToolButton8 selects all") << "ToolButton8" << "" << QStringList{"exec SelectAll"};
    // The page is not empty, and yet there is no "body" call: Clear does not read what it throws
    // away.
    QTest::newRow("nominal: N5 clears") << "N5" << "ཀ<br>" << QStringList{"setBody "};
    // The whole font tag goes with the frame's style in it, its text stays, and <BR> comes back as
    // <br>.
    QTest::newRow("nominal: R1 takes out red marks and the frame, keeps breaks")
        << "R1"
        << R"(ཀ<font color="red" style="border-bottom: 1px solid;">ཁ</font><BR>ག<br>)"
        << QStringList{"body", "setBody ཀཁ<br>ག<br>"};
    // The body is HTML and is written back as HTML: &amp; must not turn into a bare ampersand on
    // the way.
    QTest::newRow("edge: R1 leaves text and breaks as they were")
        << "R1" << "a &amp; b<br>ཀ" << QStringList{"body", "setBody a &amp; b<br>ཀ"};
}

void WindowTest::commands()
{
    QFETCH(QString, trigger);
    QFETCH(QString, body);
    QFETCH(QStringList, calls);

    Window w;
    QVERIFY(w.showActive());
    w.view->body = body;
    // The calls of the start, such as the first navigate, are dropped, so the comparison sees only
    // those of the command.
    w.view->calls.clear();
    // The look-up is by type as well as by name, so for the name of an action it finds no button
    // and the action is triggered instead.
    if (auto* button = w.find<QToolButton>(trigger))
        QTest::mouseClick(button, Qt::LeftButton);
    else
        w.action(trigger)->trigger();
    QCOMPARE(w.view->calls, calls);
}

// The numbers follow from a column 118 wide and a splitter of 3: the page starts at 121 and loses
// as much of its width.
void WindowTest::errorColumn()
{
    Window w;
    QVERIFY(w.showActive());
    auto* list = w.find<QListWidget>(QStringLiteral("ListBox1"));
    auto* splitter = w.find<QWidget>(QStringLiteral("Splitter1"));
    QWidget* page = w.view->widget();
    QAction* toggle = w.action(QStringLiteral("N14"));
    // Entries are there before the column is first shown, so the end of the test can tell that
    // hiding it does not empty it.
    addEntries(list, {QStringLiteral("ཀྐ"), QStringLiteral("གྒ")});
    const QRect fullPage = page->geometry();
    QCOMPARE(fullPage.left(), 0);

    toggle->trigger();
    QVERIFY(list->isVisible());
    QVERIFY(splitter->isVisible());
    QVERIFY(toggle->isChecked());
    // The page gets its new width from the layout, which may come after the trigger returns, hence
    // the wait. The geometries below are read once it has settled.
    QTRY_COMPARE(page->width(), fullPage.width() - 118 - 3);
    QCOMPARE(list->geometry().left(), 0);
    QCOMPARE(list->width(), 118);
    QCOMPARE(splitter->geometry().left(), 118);
    QCOMPARE(splitter->width(), 3);
    QCOMPARE(page->geometry().left(), 121);

    toggle->trigger();
    QVERIFY(!list->isVisible());
    QVERIFY(!splitter->isVisible());
    QVERIFY(!toggle->isChecked());
    // The whole rectangle is compared, not just the width, so no strip of the column may be left
    // at the edge.
    QTRY_COMPARE(page->geometry(), fullPage);
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QStringLiteral("ཀྐ"));
    QCOMPARE(list->item(1)->text(), QStringLiteral("གྒ"));
    // The calls were never cleared in this test: the one from the construction is the only one, so
    // showing and hiding the column neither reloads nor rewrites the page.
    QVERIFY(w.view->calls == QStringList{QStringLiteral("navigate about:blank")});
}

// The drags build on one another, each starting from the width the last one left, so their order
// matters.
void WindowTest::splitterDrag()
{
    Window w;
    QVERIFY(w.showActive());
    auto* list = w.find<QListWidget>(QStringLiteral("ListBox1"));
    auto* splitter = w.find<QWidget>(QStringLiteral("Splitter1"));
    QWidget* page = w.view->widget();
    QAction* toggle = w.action(QStringLiteral("N14"));
    toggle->trigger();
    QTRY_COMPARE(page->geometry().left(), 121);

    // Grabs the splitter one pixel from its left edge at half height and moves it sideways by dx.
    // The move is sent to the splitter itself, with the left button marked as held, since a move
    // without it would not count as a drag.
    auto drag = [&](int dx) {
        const QPoint from(1, splitter->height() / 2);
        QTest::mousePress(splitter, Qt::LeftButton, {}, from);
        // A move while the button is down re-lays the window out at once.
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(dx, 0)),
                         QPointF(splitter->mapToGlobal(from + QPoint(dx, 0))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(splitter, &move);
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, from + QPoint(dx, 0));
    };

    // From 118 by 40 to 158; with the splitter of 3 the page starts at 161.
    drag(40);
    QCOMPARE(list->width(), 158);
    QCOMPARE(splitter->geometry().left(), 158);
    QCOMPARE(page->geometry().left(), 161);

    // Hidden and shown again, the column keeps its width and its order.
    toggle->trigger();
    toggle->trigger();
    QTRY_COMPARE(page->geometry().left(), 161);
    QCOMPARE(list->width(), 158);

    // 158 less 157 leaves one pixel, which dragWidth turns into 0. The list still counts as
    // visible, and the splitter stays at the left edge, where it can be grabbed again.
    drag(-157);  // to one pixel: collapses
    QCOMPARE(list->width(), 0);
    QVERIFY(list->isVisible());
    QCOMPARE(page->geometry().left(), 3);
    drag(60);  // and can be dragged open again
    QCOMPARE(list->width(), 60);
    QCOMPARE(page->geometry().left(), 63);
}

// The upper limit of 776 comes from 780 less 4: the 3 pixels of the splitter and 1 for the page.
// The lower limit skips the width of 1, so a column is either at least 2 wide or closed.
void WindowTest::dragWidth_data()
{
    QTest::addColumn<int>("wanted");
    QTest::addColumn<int>("expected");
    // In a client area 780 wide.
    QTest::newRow("nominal: as dragged") << 200 << 200;
    QTest::newRow("edge: two pixels stay") << 2 << 2;
    QTest::newRow("edge: one pixel collapses") << 1 << 0;
    QTest::newRow("edge: beyond the left edge collapses") << -30 << 0;
    QTest::newRow("edge: the page keeps one pixel") << 776 << 776;
    QTest::newRow("edge: no wider than the client less 4") << 900 << 776;
}

// The rule is a static function of the wanted width and the client width, so it is tested without
// a window or a mouse.
void WindowTest::dragWidth()
{
    QFETCH(int, wanted);
    QFETCH(int, expected);
    QCOMPARE(SplitterBar::dragWidth(wanted, 780), expected);
}

void WindowTest::informationBoxes_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("nominal: usage") << "N17"
                                    << QStringList{
                                           "1、打开文件->选择文本文件(目前仅支持txt文件及UTF-8编码)；",
                                           "2、单击操作->字体设置->检测；",
                                           "3、单击视图->检测错误栏；",
                                           "4、双击错误栏内的错字，在文本中直接可以定位；",
                                           "5、错字修改后单击操作->取消红色标记；",
                                           "6、单击文件->保存/另存为",
                                       };
    // Lines 3 to 6 name the maker and the authors; only their scripts are
    // fixed.
    QTest::newRow("nominal: About") << "N9"
                                    << QStringList{
                                           QString::fromUtf16(u"པར་གཞི།  \u0F21.\u0F20"),
                                           QStringLiteral("版本：1.0"),
                                           QStringLiteral("<Tibetan>"),
                                           QStringLiteral("<Chinese>"),
                                           QStringLiteral(" <Tibetan>"),
                                           QStringLiteral("<Chinese>"),
                                       };
}

// Runs over the box as a whole first, its icon, title and button, and then over its lines.
void WindowTest::informationBoxes()
{
    QFETCH(QString, item);
    QFETCH(QStringList, lines);

    Window w;
    QVERIFY(w.showActive());
    const SeenBox box = seeModalBox([&] { w.action(item)->trigger(); });
    QVERIFY(box.found);
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.title, QStringLiteral("Information"));
    QCOMPARE(box.buttons, QStringList{QStringLiteral("&Close")});
    // The lines are parted by a carriage return alone, with none after the last. A line feed among
    // them, or a return at the end, would change the split below, which must give six pieces.
    QVERIFY(!box.text.contains(QLatin1Char('\n')));
    QVERIFY(!box.text.endsWith(QLatin1Char('\r')));

    const QStringList shown = box.text.split(QLatin1Char('\r'));
    QCOMPARE(shown.size(), 6);
    // True when at least one character lies in the range, both ends included, so digits, spaces
    // and signs beside it do no harm.
    auto hasScript = [](const QString& text, char16_t first, char16_t last) {
        return std::any_of(text.begin(), text.end(),
                           [&](QChar c) { return c.unicode() >= first && c.unicode() <= last; });
    };
    for (int i = 0; i < 6; ++i) {
        QString expected = lines[i];
        // Tested with endsWith, since one of the expected lines has a blank before the marker.
        // That blank must then be in the shown line, and must not be in the others.
        if (expected.endsWith(QLatin1String("<Tibetan>"))) {
            // The range starts at the first letter, U+0F40, so a line with nothing but Tibetan
            // digits or punctuation, which lie below it, does not pass.
            QVERIFY2(hasScript(shown[i], 0x0F40, 0x0FBC), qPrintable(shown[i]));
            QCOMPARE(shown[i].startsWith(QLatin1Char(' ')), expected.startsWith(QLatin1Char(' ')));
        } else if (expected == QLatin1String("<Chinese>")) {
            // The block of the common Chinese characters.
            QVERIFY2(hasScript(shown[i], 0x4E00, 0x9FFF), qPrintable(shown[i]));
        } else {
            QCOMPARE(shown[i], expected);
        }
    }
}

// Runs the real event loop and checks that closing the main window ends it with code 0, by the
// menu and by the close box.
void WindowTest::exitAndCloseBox()
{
    // The main window is the program's only one here too.
    m_shown->frm->hide();
    // main() switches this off for all the other tests. Here it is what ends the program, so it is
    // on for this test and off again at the end.
    QApplication::setQuitOnLastWindowClosed(true);
    // Should the loop not end, fail instead of hanging.
    QTimer stuck;
    stuck.setSingleShot(true);
    // The code 99 differs from the 0 of a normal end, so a loop that had to be stopped fails the
    // check on the result.
    connect(&stuck, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });

    const std::pair<const char*, std::function<void(Window&)>> roads[] = {
        {"Exit", [](Window& w) { w.action(QStringLiteral("Q1"))->trigger(); }},
        // The close box takes the same road, without a question.
        {"close box", [](Window& w) { QVERIFY(w.frm->close()); }},
    };
    for (const auto& [road, close] : roads) {
        // A fresh window for each road, as the one before has been closed.
        Window w;
        QVERIFY(w.showActive());
        // The timer fires only once exec() is running. A window closed before that would leave
        // exec() with nothing to end it. The references stay valid, because exec() returns within
        // the same turn of the loop.
        QTimer::singleShot(0, w.frm.get(), [&w, &close] { close(w); });
        // Starting the timer again resets it, so each road has its own 15 seconds.
        stuck.start(15000);
        QVERIFY2(QApplication::exec() == 0, road);
        QVERIFY2(!w.frm->isVisible(), road);
    }
    // Left on, the first window closed by a later test would end the event loop that test is
    // waiting in.
    QApplication::setQuitOnLastWindowClosed(false);
}

// A full stop is added when the last character has a higher code than the full stop itself, 0x2E.
// So "!" (0x21), ")" (0x29), "-" (0x2D) and a space (0x20) get none, while "/" (0x2F), digits,
// letters and Chinese or Tibetan characters do. An empty message has no last character and stays
// empty.
void WindowTest::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nominal: a letter gets a full stop") << "Cannot open file" << "Cannot open file.";
    QTest::newRow("nominal: Chinese gets a full stop") << "保存失败" << "保存失败.";
    QTest::newRow("nominal: a full stop is not doubled") << "Done." << "Done.";
    QTest::newRow("edge: empty stays empty") << "" << "";
    QTest::newRow("edge: ! comes before .") << "Stop!" << "Stop!";
    QTest::newRow("edge: ) comes before .") << "(x)" << "(x)";
    QTest::newRow("edge: - comes before .") << "a-" << "a-";
    QTest::newRow("edge: a space comes before .") << "a " << "a ";
    QTest::newRow("edge: / comes after .") << "a/" << "a/.";
    QTest::newRow("edge: a digit comes after .") << "code 5" << "code 5.";
    QTest::newRow("edge: a Tibetan shad comes after .") << "ཀ།" << "ཀ།.";
}

void WindowTest::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, expected);
    QCOMPARE(ErrorBoxText(message), expected);
}

// The exception is thrown from a timer, so it rises into the event loop and not into the test.
// Application has to catch it there and show the box; the test would otherwise end with it.
void WindowTest::exceptionInHandler()
{
    bool after = false;
    const SeenBox box = seeModalBox([] {
        QTimer::singleShot(0, [] { throw std::runtime_error("文件无法打开"); });
    });
    QVERIFY(box.found);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, QStringLiteral("Quillem藏文拼写检查系统"));
    // The message has gone through ErrorBoxText: its last character is Chinese, so a full stop
    // follows.
    QCOMPARE(box.text, QStringLiteral("文件无法打开."));
    QCOMPARE(box.buttons.size(), 1);

    // The loop goes on.
    QTimer::singleShot(0, [&] { after = true; });
    // A second timer that fires shows that the loop survived the exception and still delivers
    // events.
    QTRY_VERIFY(after);
}

// A command that fails while its menu is closing must leave the menu usable, so the whole way
// through the menu is gone twice.
void WindowTest::failingCommandFromMenu()
{
    Window w;
    QVERIFY(w.showActive());
    auto* bar = w.find<QMenuBar>(QStringLiteral("MainMenu1"));
    auto* menu = w.find<QMenu>(QStringLiteral("M1"));
    QAction* cancelMarks = w.action(QStringLiteral("R1"));
    // Opens the menu and clicks the item with the mouse. It is used unchanged for the failing and
    // for the working run.
    auto choose = [&] {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        QTRY_VERIFY(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(cancelMarks).center());
    };

    w.view->body = QStringLiteral("<font color=red>ཀྐ</font>");
    // The fake fails at its next call with this message, and only once. For this command that call
    // is the reading of the page.
    w.view->failNext = QStringLiteral("The page did not answer");
    const SeenBox box = seeModalBox(choose);
    QVERIFY(box.found);
    QCOMPARE(box.text, QStringLiteral("The page did not answer."));
    // A failure while reading leaves the page as it was.
    QVERIFY(!w.view->calls.join(QLatin1Char('|')).contains(QStringLiteral("setBody")));

    // The same command from the same menu works afterwards.
    w.view->calls.clear();
    choose();
    // Now the page is read and written back without its red mark, which shows that nothing of the
    // failure was left behind.
    QTRY_COMPARE(w.view->calls, (QStringList{QStringLiteral("body"), QStringLiteral("setBody ཀྐ")}));
}

void WindowTest::failureEndsInItsHandler_data()
{
    // How the handler is reached: an action, "list" for a double-click on
    // the error list, "load" for a finished page load.
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("answer");  // a file or font dialog on the way, if any

    // Each of these reaches the view at once, with no dialog before it, so the answer stays empty.
    for (const char* name : {"S1", "C1", "R1", "N5", "N18", "ToolButton11Action", "C2", "X1", "N11", "D1", "N7"})
        QTest::newRow(qPrintable(QStringLiteral("robustness: %1").arg(QLatin1String(name)))) << name << "";
    QTest::newRow("robustness: N13 after its dialog") << "N13" << "file";
    QTest::newRow("robustness: N16 after its dialog") << "N16" << "font";
    QTest::newRow("robustness: a double-click on the list") << "list" << "";
    QTest::newRow("robustness: a finished load") << "load" << "";
}

// Each handler that the window connects ends its own failure in the error
// box. The signal is raised straight from the test, with no event loop
// below it: a failure that left the handler would reach the test instead.
void WindowTest::failureEndsInItsHandler()
{
    // One body for all the triggers. Whatever the road to the handler, there must be one box with
    // the same title, icon and text.
    QFETCH(QString, trigger);
    QFETCH(QString, answer);

    Window w;
    QVERIFY(w.showActive());
    QTemporaryDir dir;
    // Set after the window is shown, so that the failure is not used up by the start.
    w.view->failNext = QStringLiteral("The page did not answer");
    auto* list = w.find<QListWidget>(QStringLiteral("ListBox1"));
    // A double-click with nothing selected never reaches the view and could not fail, so an entry
    // is selected for the "list" row. The other rows take no notice of it.
    addEntries(list, {QStringLiteral("ཀྐ")});
    list->setCurrentRow(0);

    QList<SeenBox> boxes;
    answerModals(
        [&] {
            if (trigger == u"list")
                emit list->doubleClicked(list->currentIndex());
            else if (trigger == u"load")
                emit w.view->documentComplete();
            else
                w.action(trigger)->trigger();
        },
        [&](QWidget* modal) {
            // The file or font dialog is answered so that the command goes on to the page; any
            // other modal window is the error box and is recorded. A second box, or none, fails
            // the count below.
            if (answer == u"file" && modalName(modal) == u"SaveDialog1")
                chooseFile(modal, dir.filePath(QStringLiteral("copy.txt")));
            else if (answer == u"font" && modalName(modal) == u"FontDialog1")
                chooseFont(modal, QFont(QStringLiteral("Tibetan Machine Uni"), 40));
            else
                boxes << closeBox(modal);
        });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes[0].title, QStringLiteral("Quillem藏文拼写检查系统"));
    QCOMPARE(boxes[0].text, QStringLiteral("The page did not answer."));
    QCOMPARE(boxes[0].buttons.size(), 1);
    // The fake empties the message when it has thrown it. Were it still there, the command would
    // not have called the view at all.
    QVERIFY(w.view->failNext.isEmpty());
}

// The page before a check, the page after it, and the entries the list must hold.
void WindowTest::check_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("marked");
    QTest::addColumn<QStringList>("errors");

    QTest::newRow("edge: an empty body") << "" << "" << QStringList{};
    // Tibetan letters that pass are left without a mark, and the only change to the page is that
    // <BR> comes back as <br>.
    QTest::newRow("nominal: accepted runs, breaks back in lower case")
        << QStringLiteral(u"ཀ<BR>ཁ་བོད") << QStringLiteral(u"ཀ<br>ཁ་བོད") << QStringList{};
    // The same syllable is rejected twice and so is marked and listed twice, each entry standing
    // for one place on the page.
    QTest::newRow("nominal: each rejected occurrence marked and listed, the last at the very end")
        << QStringLiteral(u"བོདད་ཀ་སྐདད<br>བོདད")
        << QStringLiteral(u"<font color=red>བོདད</font>་ཀ་<font color=red>སྐདད</font><br>"
                          u"<font color=red>བོདད</font>")
        << QStringList{QStringLiteral(u"བོདད"), QStringLiteral(u"སྐདད"), QStringLiteral(u"བོདད")};
    // The new mark has neither the quotes nor the style of the old one, so old marks are taken out
    // and set afresh. Were they kept, marks would nest with every check.
    QTest::newRow("nominal: marks and a frame of an earlier check go first")
        << QStringLiteral(u"<font color=\"red\" style=\"border-bottom-style: solid;\">བོདད</font>་ཀ")
        << QStringLiteral(u"<font color=red>བོདད</font>་ཀ") << QStringList{QStringLiteral(u"བོདད")};
}

// Checks the page, the list and the four panels after one check, then runs a second one on its
// result.
void WindowTest::check()
{
    QFETCH(QString, body);
    QFETCH(QString, marked);
    QFETCH(QStringList, errors);

    Window w;  // the error column stays hidden: the list fills all the same
    auto* list = w.find<QListWidget>(QStringLiteral("ListBox1"));
    // An entry that must be gone afterwards: a check replaces the list and does not add to it.
    addEntries(list, {QStringLiteral("from an earlier check")});
    const QString workFlow = panel(w, 2);
    w.view->body = body;
    w.view->calls.clear();

    runCommand(w.action(QStringLiteral("C1")));
    // The page is read once and written once, with all the marks in it. They are numbered last,
    // since the elements exist only after the page is written.
    QCOMPARE(w.view->calls,
             (QStringList{QStringLiteral("body"), QStringLiteral("setBody ") + marked, QStringLiteral("numberMarks")}));
    QCOMPARE(items(w), errors);
    // Seconds and the rest in milliseconds are shown apart, so the second number has three digits
    // at most. The times themselves differ from run to run and are not compared.
    static const QRegularExpression walk(QStringLiteral("^检测时间:[0-9]+ 秒 [0-9]{1,3} 毫秒$"));
    static const QRegularExpression whole(QStringLiteral("^创建 HTML 和计算以及显示时间:[0-9]+ 秒 [0-9]{1,3} 毫秒$"));
    QVERIFY2(walk.match(panel(w, 0)).hasMatch(), qPrintable(panel(w, 0)));
    QVERIFY2(whole.match(panel(w, 1)).hasMatch(), qPrintable(panel(w, 1)));
    QCOMPARE(panel(w, 2), workFlow);
    // The second count, of doubtful places, is shown only while the context check is on, as
    // contextCheck shows. None of the pages in this table holds such a place.
    QCOMPARE(panel(w, 3), QStringLiteral("错字共有：%1个字，疑似：0处").arg(errors.size()));

    // A second check of the marked page gives the same page and list.
    w.view->calls.clear();
    runCommand(w.action(QStringLiteral("C1")));
    // Compared with the expected text and not with the first result, so marks that pile up or move
    // are seen.
    QCOMPARE(w.view->body, marked);
    QCOMPARE(items(w), errors);
}

// Follows one window through a series of double-clicks. Each step starts from the element the last
// one framed, so the steps cannot be reordered. The order within one double-click is: restore the
// old element, look up the mark, scroll to it, release the old element, save the new one's values,
// frame it.
void WindowTest::doubleClickFramesAndRestores()
{
    Window w;
    // Four entries, but three elements below: the last entry asks for mark 3, which the page does
    // not have.
    addEntries(w.find<QListWidget>(QStringLiteral("ListBox1")), {"a", "b", "c", "no mark"});
    // Element 0 has inline border and background values of its own.
    const Styles own0{{"borderLeftStyle", "dashed"}, {"borderLeftColor", "blue"}, {"borderLeftWidth", "3px"},
                      {"backgroundColor", "yellow"}};
    w.view->fonts = {own0, {}, {}};

    // The first frame restores nothing: look up, scroll, save, frame.
    QCOMPARE(doubleClick(w, 0), (QStringList{"mark 0", "scroll 0"} + saves(0) + writes(0, framed())));
    QCOMPARE(w.view->fonts[0], framed());

    // Entry 1 after entry 0: element 0 gets all 13 of its values back first.
    QCOMPARE(doubleClick(w, 1),
             (writes(0, own0) + QStringList{"mark 1", "scroll 1", "release 0"} + saves(1) + writes(1, framed())));
    QCOMPARE(w.view->fonts[0], own0);
    QCOMPARE(w.view->fonts[1], framed());

    // The same entry again: restored before it is saved again, so what is
    // kept for it is still what it had before its first frame.
    QCOMPARE(doubleClick(w, 1),
             (writes(1, {}) + QStringList{"mark 1", "scroll 1", "release 1"} + saves(1) + writes(1, framed())));
    QCOMPARE(w.view->fonts[1], framed());
    (void)doubleClick(w, 2);
    QCOMPARE(w.view->fonts[1], Styles{});  // no values of its own, so no frame remains

    // An entry without a mark (after Cancel red marks, say): the framed
    // element has its values back, and nothing more happens, no error box.
    QStringList calls;
    const QStringList seen = answerModals([&] { calls = doubleClick(w, 3); }, cancel);
    // Only the restore and the look-up. There is no scroll, and no release either, because there
    // is no new element to take the place of the old one.
    QCOMPARE(calls, (writes(2, {}) + QStringList{"mark 3"}));
    QCOMPARE(seen, QStringList{});
    QCOMPARE(w.view->fonts[2], Styles{});
    // The element is still held, so the next double-click writes the same
    // values back once more before it frames.
    QCOMPARE(doubleClick(w, 0).mid(0, 13), writes(2, {}));
    QCOMPARE(w.view->fonts[0], framed());

    // A check lets go of the element without restoring it; the first
    // double-click after it restores nothing.
    w.view->calls.clear();
    // The page is empty, so this check leaves an empty list, and the entries added after it are
    // numbered from 0 again.
    runCommand(w.action(QStringLiteral("C1")));
    QCOMPARE(w.view->calls.value(0), QStringLiteral("release 0"));
    addEntries(w.find<QListWidget>(QStringLiteral("ListBox1")), {"a", "b"});
    // The look-up comes first; a restore would have put lines with "setStyle" before it.
    QCOMPARE(doubleClick(w, 1).mid(0, 2), (QStringList{"mark 1", "scroll 1"}));
}

void WindowTest::doubleClickWithNothingToFrame_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("row");
    QTest::newRow("edge: empty list") << QStringList{} << 0;
    QTest::newRow("edge: no entry selected") << QStringList{"a", "b"} << -1;
}

// An element is framed first and the list is then filled afresh, so that a handler which restores
// before it looks at the selection would be caught.
void WindowTest::doubleClickWithNothingToFrame()
{
    QFETCH(QStringList, entries);
    QFETCH(int, row);
    Window w;
    auto* list = w.find<QListWidget>(QStringLiteral("ListBox1"));
    addEntries(list, {"a"});
    w.view->fonts = {{}, {}};
    (void)doubleClick(w, 0);  // something framed, so a restore would show
    list->clear();
    addEntries(list, entries);
    // Not one call: with no entry selected the handler does not even restore, and element 0 keeps
    // its frame.
    QCOMPARE(doubleClick(w, row), QStringList{});
    QCOMPARE(w.view->fonts[0], framed());
}

void WindowTest::framedElementEndsWithTheWindow()
{
    {
        Window first;
        // The first window goes away at the end of this block while its element is still framed
        // and held.
        addEntries(first.find<QListWidget>(QStringLiteral("ListBox1")), {"a"});
        first.view->fonts = {{}};
        (void)doubleClick(first, 0);
    }
    // A later window holds no element of the first one's page.
    Window second;
    addEntries(second.find<QListWidget>(QStringLiteral("ListBox1")), {"a"});
    second.view->fonts = {{}};
    // The look-up is the first call. A "setStyle" before it would mean that the second window had
    // taken over an element it never framed.
    QCOMPARE(doubleClick(second, 0).mid(0, 2), (QStringList{"mark 0", "scroll 0"}));
}

// An empty box text stands for success or a cancelled dialog. The messages are compared word for
// word, with the paths put in by open().
void WindowTest::open_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("trouble");  // what goes wrong after the dialog
    QTest::addColumn<QString>("box");      // %1 the text file, %2 the working page

    const QString noMapping =
        QStringLiteral("No mapping for the Unicode character exists in the target multi-byte code page.");
    // Holds an empty line, two kinds of line end, and signs that mean something in HTML, so the
    // page is right only if each of them is turned over properly.
    const QByteArray text = QStringLiteral(u"ཀ་ཁ\r\n\r\nR&D <b>x</b>\n").toUtf8();
    QTest::newRow("nominal: a UTF-8 text becomes the working page") << text << "" << "";
    QTest::newRow("edge: cancelled") << text << "cancel" << "";
    // C3 announces a second byte of the range 80 to BF, and 28 is not one.
    QTest::newRow("robustness: invalid UTF-8") << QByteArray("ab\xC3\x28") << "" << noMapping;
    // The length is given because the text holds a zero byte, at which a plain string constant
    // would end. The byte FF occurs nowhere in UTF-8.
    QTest::newRow("robustness: UTF-16 with its byte-order mark") << QByteArray("\xFF\xFE" "a\0", 4) << ""
                                                                 << noMapping;
    QTest::newRow("robustness: removed after the dialog")
        << text << "removed" << QStringLiteral("Cannot open file \"%1\". No such file or directory.");
    QTest::newRow("robustness: a folder in place of the file")
        << text << "folder" << QStringLiteral("Cannot open file \"%1\". Is a directory.");
    QTest::newRow("robustness: the working page cannot be written")
        << text << "page folder missing" << QStringLiteral("Cannot create file \"%2\". No such file or directory.");
}

// Every row starts from the same state: a working page with old content, a file opened before, one
// entry, and one framed element. What a failed or cancelled Open must leave alone can then be
// compared with it.
void WindowTest::open()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, trouble);
    QFETCH(QString, box);

    QTemporaryDir dir;
    // A folder name that a pasted-together address would get wrong.
    const QString pageFolder = dir.filePath(QStringLiteral(u"page ཀ #1"));
    QVERIFY(QDir().mkpath(pageFolder));
    const QString source = dir.filePath(QStringLiteral(u"text ཁ.txt"));
    const QString previous = dir.filePath(QStringLiteral("previous.txt"));
    QVERIFY(writeFile(source, bytes));

    Window w;
    w.frm->FileName = trouble == u"page folder missing" ? dir.filePath(QStringLiteral("gone/temp.html"))
                                                        : pageFolder + QStringLiteral("/temp.html");
    QVERIFY(writeFile(w.frm->FileName, "old page") || trouble == u"page folder missing");
    w.frm->SourceName = previous;
    addEntries(w.find<QListWidget>(QStringLiteral("ListBox1")), {"a"});
    w.view->fonts = {{}};
    (void)doubleClick(w, 0);
    QStringList panels;
    for (int i = 0; i < 4; ++i)
        panels << panel(w, i);

    auto* dialog = w.find<QFileDialog>(QStringLiteral("OpenDialog1"));
    // Runs at the moment the dialog is accepted, before the window opens the file, so the file can
    // vanish or change into a folder in between.
    connect(dialog, &QDialog::accepted, dialog, [&] {
        if (trouble == u"removed" || trouble == u"folder")
            QVERIFY(QFile::remove(source));
        if (trouble == u"folder")
            QVERIFY(QDir().mkdir(source));
    });
    w.view->calls.clear();
    SeenBox seen;
    const QStringList modals = answerModals([&] { runCommand(w.action(QStringLiteral("N1"))); },
                                            [&](QWidget* modal) {
                                                if (trouble == u"cancel")
                                                    cancel(modal);
                                                else if (modalName(modal) == u"OpenDialog1")
                                                    chooseFile(modal, source);
                                                else
                                                    seen = closeBox(modal);
                                            });

    // Open never touches the list, the status bar or the framed element's style.
    QCOMPARE(items(w), QStringList{"a"});
    for (int i = 0; i < 4; ++i)
        QCOMPARE(panel(w, i), panels[i]);
    QCOMPARE(w.view->fonts[0], framed());

    if (trouble == u"cancel") {
        QCOMPARE(modals, QStringList{"OpenDialog1"});
        QCOMPARE(w.view->calls, QStringList{});
        QCOMPARE(w.frm->SourceName, previous);
        QCOMPARE(readFile(w.frm->FileName), QByteArray("old page"));
    } else if (box.isEmpty()) {
        QCOMPARE(modals, QStringList{"OpenDialog1"});
        // Everything after the first blank, so a blank inside the address is kept.
        const QString url = w.view->calls.value(1).section(QLatin1Char(' '), 1);
        QCOMPARE(w.view->calls, (QStringList{"release 0", "navigate " + url}));
        // Two slashes and then the path, which starts with one of its own: three in all. A fourth
        // would mean that a slash was added to an absolute path.
        QVERIFY2(url.startsWith(u"file:///") && !url.startsWith(u"file:////"), qPrintable(url));
        // Turned back into a path, the address must give the working page again, which a "#" left
        // as it is would prevent.
        QCOMPARE(QUrl(url).toLocalFile(), w.frm->FileName);
        QCOMPARE(w.frm->SourceName, source);
        // The file holds exactly what TextToHtml makes of the text in the font of a new window, 32
        // points.
        QCOMPARE(readFile(w.frm->FileName),
                 QByteArray::fromStdString(TextToHtml(bytes.toStdString(), 32, u"Microsoft Himalaya")));
    } else {
        // The element is let go of even so; nothing else changes.
        QCOMPARE(modals, (QStringList{"OpenDialog1", "QMessageBox"}));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.title, ApplicationTitle());
        // A message may hold either place or just one of them, so both are replaced by name. With
        // arg() a value lacking its place would only give a warning.
        QCOMPARE(seen.text, QString(box).replace(QStringLiteral("%1"), source).replace(QStringLiteral("%2"), w.frm->FileName));
        QCOMPARE(w.view->calls, QStringList{"release 0"});
        QCOMPARE(w.frm->SourceName, previous);
        // In the row with the missing folder there never was an old page to compare.
        if (trouble != u"page folder missing")
            QCOMPARE(readFile(w.frm->FileName), QByteArray("old page"));
    }
}

void WindowTest::save_data()
{
    QTest::addColumn<QString>("target");  // under a temporary folder; "" for none opened
    QTest::addColumn<QString>("error");   // %1 the target

    QTest::newRow("nominal: over the opened file") << "opened.txt" << "";
    // With no file opened the name is empty, and the message shows it as a pair of quotes with
    // nothing between them.
    QTest::newRow("robustness: before any Open") << "" << "Cannot create file \"\". No such file or directory.";
    QTest::newRow("robustness: the opened file has become a folder")
        << "folder" << "Cannot create file \"%1\". Is a directory.";
}

// Save writes over the file that was opened, named by SourceName. The page is read from the fake,
// and the outcome is seen in the file and in a single box.
void WindowTest::save()
{
    QFETCH(QString, target);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = target.isEmpty() ? QString() : dir.filePath(target);
    if (target == u"folder")
        QVERIFY(QDir().mkdir(path));
    else if (!path.isEmpty())
        QVERIFY(writeFile(path, "old text"));

    Window w;
    w.frm->SourceName = path;
    // Mark-up with a break in capitals and with entities, so that the saved text shows both turned
    // back into plain text.
    w.view->body = QStringLiteral(u"ཀ་ཁ<BR>R&amp;D &lt;x&gt;<br>");
    w.view->calls.clear();
    QList<SeenBox> boxes;
    answerModals([&] { runCommand(w.action(QStringLiteral("S1"))); },
                 [&](QWidget* modal) { boxes << closeBox(modal); });

    QCOMPARE(w.view->calls.value(0), QStringLiteral("body"));
    QCOMPARE(boxes.size(), 1);
    if (error.isEmpty()) {
        // The file starts with a byte-order mark, breaks become CR LF, and &amp;, &lt; and &gt;
        // become the signs they stand for.
        QCOMPARE(readFile(path), QStringLiteral(u"\uFEFFཀ་ཁ\r\nR&D <x>\r\n").toUtf8());
        QCOMPARE(boxes[0].icon, QMessageBox::Information);
        QCOMPARE(boxes[0].title, QStringLiteral("提示信息"));
        QCOMPARE(boxes[0].text, QStringLiteral("保存成功!"));
        QCOMPARE(boxes[0].buttons.size(), 1);
        // The ampersand of an access key is taken out, since whether the button has one depends on
        // the platform's style.
        QCOMPARE(boxes[0].buttons[0].remove(QLatin1Char('&')), QStringLiteral("OK"));
    } else {
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes[0].text, error.arg(path));
    }
    // Holds for the failing rows too: Save never changes which file is open.
    QCOMPARE(w.frm->SourceName, path);
}

// The extension is judged by the last part of the path alone: "v1.2/out" has none and gets ".txt",
// while "out." counts as having one and is kept.
void WindowTest::saveAs_data()
{
    QTest::addColumn<QString>("chosen");   // under a temporary folder
    QTest::addColumn<QString>("written");  // "" when nothing is to be written
    QTest::addColumn<QString>("error");    // %1 the path written to

    QTest::newRow("nominal: no extension gets .txt") << "out" << "out.txt" << "";
    QTest::newRow("nominal: an extension is kept") << "out.text" << "out.text" << "";
    QTest::newRow("edge: a name ending in a dot has one") << "out." << "out." << "";
    QTest::newRow("edge: a dot in a folder name does not count") << "v1.2/out" << "v1.2/out.txt" << "";
    QTest::newRow("edge: cancelled") << "" << "" << "";
    QTest::newRow("robustness: the folder is removed after the dialog")
        << "gone/out" << "" << "Cannot create file \"%1\". No such file or directory.";
}

// The chosen file, the opened file and the message are checked together, as Save As must write to
// the first and leave the second alone.
void WindowTest::saveAs()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("v1.2"))));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("gone"))));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("old.txt")), "old text"));
    const QString opened = dir.filePath(QStringLiteral("opened.txt"));
    QVERIFY(writeFile(opened, "opened"));

    Window w;
    w.frm->SourceName = opened;
    w.view->body = QStringLiteral("a<br><br>b");
    w.view->calls.clear();
    auto* dialog = w.find<QFileDialog>(QStringLiteral("SaveDialog1"));
    // Takes the folder away between the choice and the writing. It happens only in the row that
    // expects an error.
    connect(dialog, &QDialog::accepted, dialog, [&] {
        if (!error.isEmpty())
            QVERIFY(QDir(dir.filePath(QStringLiteral("gone"))).removeRecursively());
    });
    QList<SeenBox> boxes;
    const QStringList modals = answerModals([&] { runCommand(w.action(QStringLiteral("N13"))); },
                                            [&](QWidget* modal) {
                                                if (chosen.isEmpty())
                                                    cancel(modal);
                                                else if (modalName(modal) == u"SaveDialog1")
                                                    chooseFile(modal, dir.filePath(chosen));
                                                else
                                                    boxes << closeBox(modal);
                                            });

    // Save As never changes which file Save writes to, nor that file.
    QCOMPARE(w.frm->SourceName, opened);
    QCOMPARE(readFile(opened), QByteArray("opened"));
    if (chosen.isEmpty()) {
        QCOMPARE(modals, QStringList{"SaveDialog1"});
        QCOMPARE(w.view->calls, QStringList{});
    } else if (error.isEmpty()) {
        QCOMPARE(modals, QStringList{"SaveDialog1"});  // no message on success
        // Two breaks in a row keep the empty line, and the last line gets an end it did not have.
        // The constant is in two parts because an "a" right after \xBF would be read as another
        // digit of it.
        QCOMPARE(readFile(dir.filePath(written)), QByteArray("\xEF\xBB\xBF" "a\r\n\r\nb\r\n"));
        // Where ".txt" was added, no file may appear under the bare name.
        if (written != chosen)
            QVERIFY(!QFile::exists(dir.filePath(chosen)));
    } else {
        QCOMPARE(modals, (QStringList{"SaveDialog1", "QMessageBox"}));
        // The message names the path that was written to, with the ending added, and not the one
        // typed.
        QCOMPARE(boxes.value(0).text, error.arg(dir.filePath(chosen) + QStringLiteral(".txt")));
    }
}

// The question comes for the file that is written, also when ".txt" is
// appended to the name chosen.
void WindowTest::saveAsAsksBeforeReplacing_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("replace");
    QTest::newRow("nominal: yes replaces") << "old.txt" << true;
    QTest::newRow("nominal: no keeps the file") << "old.txt" << false;
    QTest::newRow("edge: the name gets .txt, yes replaces") << "old" << true;
    QTest::newRow("edge: the name gets .txt, no keeps the file") << "old" << false;
}

// In two rows the name chosen is "old", which does not exist, while "old.txt" does. The dialog
// cannot see that a file is about to be replaced, so the window has to ask.
void WindowTest::saveAsAsksBeforeReplacing()
{
    QFETCH(QString, chosen);
    QFETCH(bool, replace);
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("old.txt"));
    QVERIFY(writeFile(old, "old text"));
    Window w;
    w.view->body = QStringLiteral("new");
    w.view->calls.clear();
    QString question;
    const QStringList modals = answerModals([&] { runCommand(w.action(QStringLiteral("N13"))); },
                                            [&](QWidget* modal) {
                                                if (modalName(modal) == u"SaveDialog1") {
                                                    chooseFile(modal, dir.filePath(chosen));
                                                    return;
                                                }
                                                auto* box = qobject_cast<QMessageBox*>(modal);
                                                question = box->text();
                                                box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
                                            });
    // After the question there is no further box: like any other Save As, this one ends without a
    // message.
    QCOMPARE(modals, (QStringList{"SaveDialog1", "ReplaceQuestion"}));
    QVERIFY2(question.contains(QDir::toNativeSeparators(old)), qPrintable(question));
    // On yes the whole file is new, with the byte-order mark in front; on no, not a byte of it has
    // changed.
    QCOMPARE(readFile(old), replace ? QByteArray("\xEF\xBB\xBF" "new\r\n") : QByteArray("old text"));
    // The question comes before the page is read, so a no leaves the view untouched.
    if (!replace)
        QCOMPARE(w.view->calls, QStringList{});
}

void WindowTest::pageCommandsWaitForAPendingLoad_data()
{
    QTest::addColumn<QString>("trigger");  // an action, or "list" for a double-click on the error list
    // The commands that read, rewrite or edit the page. Each must have "waitForLoad" as its first
    // call.
    for (const char* name : {"S1", "N13", "C1", "R1", "N5", "N16", "N18", "ToolButton11Action", "C2", "X1", "N11", "D1", "N7"})
        QTest::newRow(qPrintable(QStringLiteral("nominal: %1").arg(QLatin1String(name)))) << name;
    QTest::newRow("nominal: a double-click on the list") << "list";
}

// While a page is loading, a command that reads or rewrites it first waits
// for the whole page, and says so in the status bar meanwhile.
void WindowTest::pageCommandsWaitForAPendingLoad()
{
    // Save needs a file, the red marks need a page, and the double-click needs a selected entry,
    // so all of them are prepared for every row.
    QFETCH(QString, trigger);
    QTemporaryDir dir;
    Window w;
    w.frm->SourceName = dir.filePath(QStringLiteral("opened.txt"));
    w.view->body = QStringLiteral("<font color=red>ཀཀ</font>");
    w.view->fonts = {{}};
    auto* list = w.find<QListWidget>(QStringLiteral("ListBox1"));
    addEntries(list, {QStringLiteral("ཀཀ")});
    list->setCurrentRow(0);
    // Set before the navigate, which then leaves its load unfinished until somebody waits for it.
    w.view->loadsPending = true;
    w.view->navigate(QStringLiteral("file:///page.html"));
    auto* status = w.find<QLabel>(QStringLiteral("StatusPanel1"));
    const QString before = status->text();
    QString whileWaiting;
    // Called while the command is waiting, which is the one moment at which the message can be
    // seen. Afterwards the panel has its old text back.
    w.view->onWaitForLoad = [&] { whileWaiting = status->text(); };
    // Cleared after the navigate, so that the wait can be asked for as the very first call.
    w.view->calls.clear();

    answerModals(
        [&] {
            if (trigger == u"list")
                w.frm->ListBox1DblClick();
            else
                w.action(trigger)->trigger();
        },
        [&](QWidget* modal) {
            if (modalName(modal) == u"SaveDialog1")
                chooseFile(modal, dir.filePath(QStringLiteral("copy.txt")));
            else if (modalName(modal) == u"FontDialog1")
                chooseFont(modal, QFont(QStringLiteral("Tibetan Machine Uni"), 40));
            else
                (void)closeBox(modal);
        });
    QVERIFY2(!w.view->calls.isEmpty() && w.view->calls.constFirst() == u"waitForLoad",
             qPrintable(w.view->calls.join(u'|')));
    // Still empty if the command never waited, so this fails as well when the wait is left out.
    QCOMPARE(whileWaiting, QStringLiteral("正在加载页面，请稍候…"));
    if (trigger != u"C1")  // the check writes its own time there
        QCOMPARE(status->text(), before);
}

// A double-click on the empty part of the list acts on the selected entry,
// as one on the entry does; with nothing selected it does nothing.
void WindowTest::doubleClickBelowTheEntries()
{
    // Uses real mouse events on a visible list, as the place of the click is what matters here.
    Window w;
    QVERIFY(w.showActive());
    w.action(QStringLiteral("N14"))->trigger();
    w.view->fonts = {{}, {}};
    auto* list = w.find<QListWidget>(QStringLiteral("ListBox1"));
    addEntries(list, {QStringLiteral("ཀཀ"), QStringLiteral("ཨཨ")});
    const QRect last = list->visualItemRect(list->item(1));
    // 20 pixels below the last entry, inside the list but on no entry, which the next line makes
    // sure of.
    const QPoint below(last.center().x(), last.bottom() + 20);
    QVERIFY(!list->indexAt(below).isValid());
    // As the window system delivers it: a click, then a second press that
    // comes with the double-click, then its release.
    const auto doubleClickAt = [&](QPoint at) {
        QWidget* viewport = list->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    };

    list->setCurrentRow(1);
    w.view->calls.clear();
    doubleClickAt(below);
    // The clicks on the empty part must leave row 1 selected, or there would be no mark to look
    // up.
    QVERIFY2(w.view->calls.contains(QStringLiteral("mark 1")), qPrintable(w.view->calls.join(u'|')));

    // On an entry the double-click acts once, not twice.
    w.view->calls.clear();
    doubleClickAt(last.center());
    // The list's own signal and the handling of the empty part could both answer this click, so
    // the number of look-ups is compared and not just whether there was one.
    QCOMPARE(w.view->calls.count(QStringLiteral("mark 1")), 1);

    list->clearSelection();
    w.view->calls.clear();
    doubleClickAt(below);
    QCOMPARE(w.view->calls, QStringList{});
}

// Out of memory while the window and its checker are built: the user is told,
// and the program gets no window to run.
void WindowTest::startWithoutMemoryEndsWithAMessage()
{
    // The factory for the view throws in place of a real shortage, which puts the failure in the
    // middle of the window's construction. CreateMainWindow has to catch it, show the box and
    // return null.
    std::unique_ptr<TfrmMain> made;
    const SeenBox box = seeModalBox([&] {
        made = CreateMainWindow([](QWidget*) -> std::unique_ptr<HtmlView> { throw std::bad_alloc(); });
    });
    QVERIFY(!made);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, ApplicationTitle());
    QCOMPARE(box.text, QStringLiteral("内存不足，无法建立音节检查器，程序将退出."));
}

// The dictionary's dialog lists the syllables of the file as it is; a
// removal takes out their lines and no other, and a file that cannot be
// changed leaves the dictionary as it was.
void WindowTest::personalDictionaryDialog()
{
    // First a removal that works, with a second writer at the same time, then one that fails. The
    // second part goes on from the file the first one left.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("personal.dic"));
    // Three syllables, a comment and CR LF line ends. The comment must not be listed and must
    // survive the removal, line ends included.
    QVERIFY(writeFile(file, QStringLiteral(u"ཨོཾ\r\n# names\r\nཧཱུྃ\r\nཕཊ\r\n").toUtf8()));
    Window w;
    w.frm->PersonalPath = file.toStdU16String();

    QStringList shown;
    const auto removeSecond = [&](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>(QStringLiteral("PersonalList"));
        QVERIFY(modal->findChild<QLabel*>(QStringLiteral("KeptLabel"))->isHidden());
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        // Another window adds a word while this dialog is open: it stays.
        QVERIFY(writeFile(file, readFile(file) + QStringLiteral(u"ཀཀ\r\n").toUtf8()));
        // Row 1 is the second syllable, though it stands on the third line of the file: the list
        // skips the comment, so rows and lines do not match.
        list->setCurrentRow(1);
        modal->findChild<QPushButton*>(QStringLiteral("RemoveButton"))->click();
        // The click has returned by now. A box still in front of the dialog is closed here, so
        // that the rest of the list can be read.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
        // Parts the entries before the removal from those after it within one list.
        shown << QStringLiteral("|");
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        static_cast<QDialog*>(modal)->reject();
    };
    QCOMPARE(answerModals([&] { runCommand(w.action(QStringLiteral("P1"))); }, removeSecond),
             QStringList{"PersonalDictionaryDialog"});
    QCOMPARE(shown, (QStringList{QStringLiteral(u"ཨོཾ"), QStringLiteral(u"ཧཱུྃ"), QStringLiteral(u"ཕཊ"), "|",
                                 QStringLiteral(u"ཨོཾ"), QStringLiteral(u"ཕཊ"), QStringLiteral(u"ཀཀ")}));
    // Only the line of the second syllable is gone. The word added meanwhile is there too, so the
    // removal worked on the file as it was at that moment and not on what the dialog had read when
    // it opened.
    QCOMPARE(readFile(file), QStringLiteral(u"ཨོཾ\r\n# names\r\nཕཊ\r\nཀཀ\r\n").toUtf8());

    // Its lock cannot be taken: the removal fails and changes nothing.
    QVERIFY(QFile::remove(file + QStringLiteral(".lock")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("personal.dic.lock")));
    QList<SeenBox> boxes;
    answerModals([&] { runCommand(w.action(QStringLiteral("P1"))); }, [&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << closeBox(box);
            return;
        }
        auto* list = modal->findChild<QListWidget*>(QStringLiteral("PersonalList"));
        // The dialog may be handed to this function again after the error box is closed. With a
        // box already recorded it must not press the button a second time.
        if (boxes.isEmpty()) {
            list->setCurrentRow(0);
            // The click opens a box that blocks until it is answered, so it is put off until this
            // function has returned and the box can be handed in like any other. The dialog itself
            // closes after half a second.
            QTimer::singleShot(0, modal, [modal] { modal->findChild<QPushButton*>(QStringLiteral("RemoveButton"))->click(); });
            QTimer::singleShot(500, modal, [modal] { static_cast<QDialog*>(modal)->reject(); });
        }
    });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    // The three that were there before the failed removal, in memory as well as in the file.
    QCOMPARE(w.frm->Personal.Syllables().size(), std::size_t{3});
    QCOMPARE(readFile(file), QStringLiteral(u"ཨོཾ\r\n# names\r\nཕཊ\r\nཀཀ\r\n").toUtf8());
}

// Two windows share the file: each adds to it as it is, and each check
// reads it again, so a word added in one window, or by hand, is accepted by
// the other's next check.
void WindowTest::personalDictionarySharedByWindows()
{
    // Both windows load the file before either adds to it, so each holds an old state when the
    // other writes.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("personal.dic"));
    QVERIFY(writeFile(file, "# names\n"));
    Window a;
    Window b;
    for (Window* w : {&a, &b}) {
        w->frm->PersonalPath = file.toStdU16String();
        w->view->body = QStringLiteral(u"བོདད་སྐདད་ཀཀ་ཆསོ");
        runCommand(w->action(QStringLiteral("C1")));
    }
    // The second window has not seen the first one's word. Were it to write out its own list, that
    // word would be lost.
    QCOMPARE(answerModals([&] {
        a.frm->AddToDictionary(QStringLiteral(u"བོདད"));
        b.frm->AddToDictionary(QStringLiteral(u"སྐདད"));
    }, cancel), QStringList{});
    // Words are added at the end in the order they came, with the line feed the file already uses,
    // and the comment stays.
    QCOMPARE(readFile(file), QStringLiteral(u"# names\nབོདད\nསྐདད\n").toUtf8());

    runCommand(a.action(QStringLiteral("C1")));
    // The second of the two words was added by the other window, and this one's check accepts it
    // all the same.
    QCOMPARE(items(a), (QStringList{QStringLiteral(u"ཀཀ"), QStringLiteral(u"ཆསོ")}));

    // A change by hand, made while both windows are open. The next check finds it without any
    // notice being given.
    QVERIFY(writeFile(file, QStringLiteral(u"# names\nབོདད\nསྐདད\nཀཀ\n").toUtf8()));
    runCommand(b.action(QStringLiteral("C1")));
    QCOMPARE(items(b), QStringList{QStringLiteral(u"ཆསོ")});
}

// A dictionary that is not UTF-8 gives the words it can and is never
// rewritten: the writer is told once, and a word added counts for this run.
void WindowTest::personalDictionaryNotUtf8()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("personal.dic"));
    // A byte-order mark, the letter U+0F40 twice with its low byte first, then CR and LF: 2 + 4 +
    // 4 = 10 bytes. The length must be given, because the last two characters hold zero bytes.
    const QByteArray utf16("\xFF\xFE\x40\x0F\x40\x0F\r\0\n\0", 10);  // ཀཀ
    QVERIFY(writeFile(file, utf16));
    Window w;
    w.frm->PersonalPath = file.toStdU16String();
    w.view->body = QStringLiteral(u"བོདད་སྐདད་ཀཀ");
    runCommand(w.action(QStringLiteral("C1")));
    // The word in the UTF-16 file is missing from the list, so it was read even though the file is
    // not UTF-8.
    QCOMPARE(items(w), (QStringList{QStringLiteral(u"བོདད"), QStringLiteral(u"སྐདད")}));

    QList<SeenBox> boxes;
    const auto add = [&](const QString& word) {
        return answerModals([&] { w.frm->AddToDictionary(word); }, [&](QWidget* modal) { boxes << closeBox(modal); });
    };
    // The first word brings the notice, the second does not, though neither can be written to the
    // file.
    QCOMPARE(add(QStringLiteral(u"བོདད")), QStringList{"PersonalKeptBox"});
    QCOMPARE(add(QStringLiteral(u"སྐདད")), QStringList{});
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Warning);
    QVERIFY2(boxes[0].text.contains(QDir::toNativeSeparators(file)) && boxes[0].text.contains(QStringLiteral("UTF-16")),
             qPrintable(boxes[0].text));
    // Byte for byte the old file, with the words added kept out of it.
    QCOMPARE(readFile(file), utf16);
    // The page is set anew without marks, so the empty list below comes from the words accepted
    // and not from the page the last check wrote.
    w.view->body = QStringLiteral(u"བོདད་སྐདད་ཀཀ");
    runCommand(w.action(QStringLiteral("C1")));
    QCOMPARE(items(w), QStringList{});

    // The dialog shows them all, says why it changes nothing, and offers no
    // removal.
    answerModals([&] { runCommand(w.action(QStringLiteral("P1"))); }, [&](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>(QStringLiteral("PersonalList"));
        // One word from the file and the two that were added for this run.
        QCOMPARE(list->count(), 3);
        QVERIFY(!modal->findChild<QLabel*>(QStringLiteral("KeptLabel"))->isHidden());
        list->setCurrentRow(0);
        // A row is selected first, so the button is not disabled merely for want of a selection.
        QVERIFY(!modal->findChild<QPushButton*>(QStringLiteral("RemoveButton"))->isEnabled());
        static_cast<QDialog*>(modal)->reject();
    });
    QCOMPARE(readFile(file), utf16);
}

void WindowTest::fontChange_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<bool>("pageWritable");
    QTest::newRow("nominal: the page is rebuilt in the chosen font") << true << true;
    QTest::newRow("edge: cancelled") << false << true;
    QTest::newRow("robustness: the working page cannot be written") << true << false;
}

// The page is rebuilt from what it shows at that moment, not from the opened file, so marks and
// unsaved text stay. The list is not touched, since the marks it points to are still there.
void WindowTest::fontChange()
{
    QFETCH(bool, chosen);
    QFETCH(bool, pageWritable);
    QTemporaryDir dir;
    const QFont font(QStringLiteral("Tibetan Machine Uni"), 40);

    Window w;
    w.frm->FileName = dir.filePath(pageWritable ? QStringLiteral("temp.html") : QStringLiteral("gone/temp.html"));
    // In the last row the folder does not exist, and this write is meant to fail.
    QVERIFY(writeFile(w.frm->FileName, "old page") || !pageWritable);
    addEntries(w.find<QListWidget>(QStringLiteral("ListBox1")), {QStringLiteral(u"བོདད")});
    const QString body = QStringLiteral(u"<font color=\"red\">བོདད</font>་ཀ<br>ཁ<BR>");
    w.view->body = body;
    w.view->calls.clear();
    QList<SeenBox> boxes;
    QFont offered;
    answerModals([&] { runCommand(w.action(QStringLiteral("N16"))); },
                 [&](QWidget* modal) {
                     // Asked before the dialog is answered, as the answer changes its current
                     // font. An error box is no font dialog and leaves the value alone.
                     if (auto* dialog = qobject_cast<QFontDialog*>(modal))
                         offered = dialog->currentFont();
                     if (!chosen)
                         cancel(modal);
                     else if (modalName(modal) == u"FontDialog1")
                         chooseFont(modal, font);
                     else
                         boxes << closeBox(modal);
                 });

    // The dialog opens on the view's font, and the list stays as it was.
    QCOMPARE(offered.pointSize(), 32);
    QCOMPARE(items(w), QStringList{QStringLiteral(u"བོདད")});
    if (!chosen) {
        // The dialog comes before the page is read, so after a cancel the view has not been called
        // at all.
        QCOMPARE(w.view->calls, QStringList{});
        QCOMPARE(w.frm->ViewFont.family(), QStringLiteral("Microsoft Himalaya"));
        QCOMPARE(readFile(w.frm->FileName), QByteArray("old page"));
        return;
    }
    // Also holds when the page could not be written: the new font is kept although the page still
    // shows the old one.
    QCOMPARE(w.frm->ViewFont.family(), font.family());
    QCOMPARE(w.frm->ViewFont.pointSize(), 40);
    if (pageWritable) {
        // First the page is read, then the working page is written and loaded. If the writing
        // fails, there is no load, as the other branch expects.
        QCOMPARE(w.view->calls,
                 (QStringList{"body", "navigate " + QUrl::fromLocalFile(w.frm->FileName).toString()}));
        // The body goes into the new page as it was read, with its red mark and its <BR>.
        QCOMPARE(readFile(w.frm->FileName),
                 QByteArray::fromStdString(FontChangePage(body.toStdU16String(), 40, u"Tibetan Machine Uni")));
        QVERIFY(boxes.isEmpty());
    } else {
        QCOMPARE(w.view->calls, QStringList{"body"});
        QCOMPARE(boxes.value(0).text, QStringLiteral("Cannot create file \"%1\". No such file or directory.")
                                          .arg(w.frm->FileName));
    }
}

// "Syllable model only": off at first, so that names and Sanskrit pass;
// checked, the model alone judges, the marks follow at once, and the next
// window starts with it. The settings live in the test's own folder.
void WindowTest::modelOnly()
{
    {
        // In a block of its own, so that the cleared settings are written out before the first
        // window reads them.
        QSettings settings(QStringLiteral("Quillem"), QStringLiteral("Quillem"));
        // Must come before clear(): it makes sure that the settings lie in the folder set for the
        // test, so a run never empties the ones of the person who runs it.
        QVERIFY2(settings.fileName().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + QLatin1Char('/')),
                 qPrintable(settings.fileName()));
        settings.clear();
    }
    const QString text = QStringLiteral(u"པདྨ་བོདད");
    {
        Window w;
        QAction* item = w.action(QStringLiteral("N21"));
        QVERIFY(item->isCheckable());
        QVERIFY(!item->isChecked());
        QCOMPARE(item->text(), QStringLiteral("只用音节模型"));
        w.view->body = text;
        runCommand(w.action(QStringLiteral("C1")));
        // The Sanskrit word passes at first and only the misspelt syllable is listed.
        QCOMPARE(items(w), QStringList{QStringLiteral(u"བོདད")});

        // No check is asked for here. The page has marks from the last one, so the change of the
        // setting runs it again, and the list and the page follow.
        runCommand(item);
        QVERIFY(item->isChecked());
        QCOMPARE(items(w), (QStringList{QStringLiteral(u"པདྨ"), QStringLiteral(u"བོདད")}));
        QCOMPARE(w.view->body, QStringLiteral(u"<font color=red>པདྨ</font>་<font color=red>བོདད</font>"));
    }
    {
        Window w;
        QAction* item = w.action(QStringLiteral("N21"));
        // A new window, with nothing handed over but the stored setting.
        QVERIFY(item->isChecked());
        // With no marks on the page, unchecking checks nothing.
        w.view->calls.clear();
        runCommand(item);
        QVERIFY(!item->isChecked());
        QVERIFY(w.view->calls.isEmpty());
    }
    // The unchecking above was stored as well, so the tests that follow start with the setting
    // off.
    QVERIFY(!Window().action(QStringLiteral("N21"))->isChecked());
}

// A page on which the model rejects many syllables (OCR output) is weighed
// as noisy text: an OCR confusion that a clean page leaves alone is marked.
void WindowTest::contextCheckOfNoisyText()
{
    // With the settings cleared the context check is on and "syllable model only" is off, whatever
    // an earlier test stored.
    QSettings(QStringLiteral("Quillem"), QStringLiteral("Quillem")).clear();
    const QString slip = QStringLiteral(u"ཁྱིམ་གཤན་ན།");
    Window w;
    w.view->body = slip;
    runCommand(w.action(QStringLiteral("C1")));
    // On its own the line has no rejected syllable, so the text counts as clean and the doubtful
    // one is let pass.
    QCOMPARE(items(w), QStringList{});
    // 300 rejected syllables ahead of the same line make the page noisy, which lowers what it
    // takes to report the last one.
    w.view->body = QStringLiteral(u"ཀཀ<br>").repeated(300) + slip;
    runCommand(w.action(QStringLiteral("C1")));
    // 300 red marks and one from the context check. The latter is last in the list because the
    // list follows the text.
    QCOMPARE(items(w).size(), 301);
    QCOMPARE(items(w).constLast(), QStringLiteral(u"གཤན"));
    QCOMPARE(panel(w, 3), QStringLiteral("错字共有：300个字，疑似：1处"));
}

// A page half classical, half modern: each syllable is weighed as the text
// around it. A terminal particle in the wrong form is reported in classical
// text, where the form is certain, and not in modern prose, where it is rare.
void WindowTest::contextCheckByStretchesOfThePage()
{
    // Both pages below are made of the same three pieces, and only the place of the slip differs.
    // Whatever the page is as a whole is the same in both, so a different result can come only
    // from the text nearby.
    QSettings(QStringLiteral("Quillem"), QStringLiteral("Quillem")).clear();
    const QString slip = QStringLiteral(u"འདུག་དོ།<br>");
    const QString classical =
        QStringLiteral(u"དེ་ནས་བཅོམ་ལྡན་འདས་ཀྱིས་དགེ་སློང་རྣམས་ལ་བཀའ་སྩལ་པ། ཆོས་ཐམས་ཅད་ནི་མི་རྟག་པ་སྟེ།<br>").repeated(300);
    const QString modern =
        QStringLiteral(u"ལོ་འདིའི་ནང་རྒྱལ་ཁབ་ཀྱི་དཔལ་འབྱོར་འཕེལ་རྒྱས་ཇི་ལྟར་བྱུང་བའི་སྐོར་ལ་ཚོགས་འདུ་བསྡུས།<br>").repeated(300);
    Window w;
    // Here the slip directly follows 300 lines of classical text, and it is reported.
    w.view->body = classical + slip + modern;
    runCommand(w.action(QStringLiteral("C1")));
    QCOMPARE(items(w), QStringList{QStringLiteral(u"དོ")});
    // Here it follows the modern lines at the end of the page, and it is not.
    w.view->body = classical + modern + slip;
    runCommand(w.action(QStringLiteral("C1")));
    QCOMPARE(items(w), QStringList{});
}

// "Check context": on at first; the check marks what the context check finds
// apart from the red marks, lists it among them in text order, counts it
// apart, and spares what the writer ignored. Off, the check is as it was
// without it, the marks follow at once, and the next window starts off.
void WindowTest::contextCheck()
{
    // Clears what earlier tests stored, so the first window shows the setting as it is on a new
    // installation. The three blocks then depend on one another: each window starts with what the
    // one before stored.
    QSettings(QStringLiteral("Quillem"), QStringLiteral("Quillem")).clear();
    // ཏུ after སྐད and after ཁྱིམ is a slip for དུ; བོདད is rejected.
    const QString text = QStringLiteral(u"བོདད་རྒྱ་གར་སྐད་ཏུ།<br>བོད་ཁྱིམ་ཏུ");
    // The second kind of mark has the same colour attribute and one more of its own, by which the
    // page can show it differently.
    const QString withContext = QStringLiteral(u"<font color=red>བོདད</font>་རྒྱ་གར་སྐད་<font data-quillem-context color=red>ཏུ</font>།"
                                               u"<br>བོད་ཁྱིམ་<font data-quillem-context color=red>ཏུ</font>");
    const QString without = QStringLiteral(u"<font color=red>བོདད</font>་རྒྱ་གར་སྐད་ཏུ།<br>བོད་ཁྱིམ་ཏུ");
    // The one red entry and the two doubtful ones, in the order of the text. first(1) is therefore
    // the list without the context check.
    const QStringList all{QStringLiteral(u"བོདད"), QStringLiteral(u"ཏུ"), QStringLiteral(u"ཏུ")};
    {
        Window w;
        QAction* item = w.action(QStringLiteral("N22"));
        QVERIFY(item->isCheckable());
        QVERIFY(item->isChecked());
        QCOMPARE(item->text(), QStringLiteral("语境检查"));
        w.view->body = text;
        runCommand(w.action(QStringLiteral("C1")));
        QCOMPARE(w.view->body, withContext);
        QCOMPARE(items(w), all);
        QCOMPARE(panel(w, 3), QStringLiteral("错字共有：1个字，疑似：2处"));
        // The list tells the two kinds apart as the page does.
        auto* list = w.find<QListWidget>(QStringLiteral("ListBox1"));
        // The two doubtful entries share a colour, and the red one has another.
        QCOMPARE(list->item(1)->foreground(), list->item(2)->foreground());
        QVERIFY(list->item(0)->foreground() != list->item(1)->foreground());

        // Ignoring one occurrence takes its mark and entry only; ignoring
        // all spares the syllable in later checks of this run.
        w.frm->IgnoreMark(2);
        QCOMPARE(items(w), all.first(2));
        QCOMPARE(panel(w, 3), QStringLiteral("错字共有：1个字，疑似：1处"));
        // Takes away the one occurrence that is left and remembers the syllable for this window.
        w.frm->IgnoreAll(QStringLiteral(u"ཏུ"));
        QCOMPARE(items(w), all.first(1));
        // The page is set back to the text without marks, so the check has both occurrences before
        // it again and must pass over them by itself.
        w.view->body = text;
        runCommand(w.action(QStringLiteral("C1")));
        QCOMPARE(w.view->body, without);
        QCOMPARE(panel(w, 3), QStringLiteral("错字共有：1个字，疑似：0处"));
    }
    {
        Window w;
        QAction* item = w.action(QStringLiteral("N22"));
        w.view->body = text;
        runCommand(w.action(QStringLiteral("C1")));
        // The new window lists the syllable again, so ignoring it lasted only as long as the
        // window in which it was done.
        QCOMPARE(items(w), all);
        // Off: the marks follow at once, as the check was before.
        runCommand(item);
        QVERIFY(!item->isChecked());
        QCOMPARE(w.view->body, without);
        QCOMPARE(items(w), all.first(1));
        // With the context check off the second count is left out altogether, which differs from
        // showing it as 0.
        QCOMPARE(panel(w, 3), QStringLiteral("错字共有：1个字"));
    }
    {
        Window w;
        QAction* item = w.action(QStringLiteral("N22"));
        QVERIFY(!item->isChecked());
        // The personal dictionary spares a syllable as ignoring does.
        runCommand(item);
        QVERIFY(item->isChecked());
        const QString personal = QString::fromStdU16String(w.frm->PersonalPath.u16string());
        // This is the window's default path, and its folder may not exist yet in the test's own
        // settings folder.
        QVERIFY(QDir().mkpath(QFileInfo(personal).path()));
        QVERIFY(writeFile(personal, QStringLiteral(u"ཏུ\n").toUtf8()));
        w.view->body = text;
        runCommand(w.action(QStringLiteral("C1")));
        // Removed before the comparison, which leaves the function when it fails. The file would
        // otherwise stay and change the checks of later windows.
        QVERIFY(QFile::remove(personal));
        QCOMPARE(items(w), all.first(1));
    }
    // The setting was stored as on by the last window, so a later run of the tests does not start
    // with it off.
    QVERIFY(Window().action(QStringLiteral("N22"))->isChecked());
}

// The application object is the program's own and not a plain QApplication, as the tests of
// exceptions rely on its turning them into error boxes. It is made before the test object and
// outlives it, since widgets cannot exist without it.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    // Windows closed by one test must not end the loop of the next.
    QApplication::setQuitOnLastWindowClosed(false);
    WindowTest test;
    // The result is the number of failed tests, so the process ends with 0 only when all have
    // passed.
    return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
