// The English interface: chosen for an English system only, and shown by a
// window started under LANG=en_US.UTF-8 (this test's environment) in its
// menus, status texts and messages, over the recording fake view.
#include "app/application.h"
#include "fake_html_view.h"
#include "window/error_box.h"
#include "window_fixture.h"

#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

using namespace quillem;
using namespace quillem::test;

namespace {

using Window = WindowOf<FakeHtmlView>;

// The index completes the label's object name, so panel(w, 3) reads "StatusPanel3". The label must
// exist, because the result of find is used without a check.
QString panel(const Window& w, int i)
{
    return w.find<QLabel>(QStringLiteral("StatusPanel%1").arg(i))->text();
}

// Tests UTF-16 code units one by one, with both bounds included, so a range must lie within a
// single 16-bit plane. Empty text gives false.
bool hasScript(const QString& text, char16_t first, char16_t last)
{
    return std::any_of(text.begin(), text.end(), [&](QChar c) { return c.unicode() >= first && c.unicode() <= last; });
}

}  // namespace

// Qt Test runs a slot with a _data partner once per row of that partner, and each window test
// builds its own Window, so no row or test inherits another's state.
class EnglishTest : public QObject {
    Q_OBJECT
private slots:
    void chosenForEnglishOnly_data();
    void chosenForEnglishOnly();
    void captions_data();
    void captions();
    void checkStatus();
    void saveBox();
    void aboutKeepsItsTibetanLines();
};

void EnglishTest::chosenForEnglishOnly_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("file");  // the File menu's caption, as translated

    QTest::newRow("nominal: en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "&File";
    QTest::newRow("nominal: en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "&File";
    QTest::newRow("nominal: en_IN") << QLocale(QLocale::English, QLocale::India) << "&File";
    // An empty caption means that no translator at all is expected, not that a caption is
    // translated to nothing.
    QTest::newRow("nominal: zh_CN keeps Chinese") << QLocale(QLocale::Chinese, QLocale::China) << "";
    QTest::newRow("nominal: bo_CN keeps Chinese") << QLocale(QLocale::Tibetan, QLocale::China) << "";
    QTest::newRow("edge: de_DE has no translation") << QLocale(QLocale::German, QLocale::Germany) << "";
    QTest::newRow("edge: the C locale") << QLocale::c() << "";
}

void EnglishTest::chosenForEnglishOnly()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, file);
    const std::unique_ptr<QTranslator> translator = InterfaceTranslator(locale);
    // Checks both directions: a row with a caption needs a translator, and a row without one must
    // get null. The lookup below asks the returned object directly, by the Chinese source text, so
    // the system's language plays no part.
    QCOMPARE(translator != nullptr, !file.isEmpty());
    if (translator)
        QCOMPARE(translator->translate("TfrmMain", "文件(&F)"), file);
}

// The control column holds an object name, except for "ApplicationTitle", "OpenDialog1 filters"
// and "frmMain", which captions() handles apart.
void EnglishTest::captions_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("expected");

    // The environment says English: otherwise every row below would fail
    // for a reason that has nothing to do with the translation.
    QCOMPARE(QLocale::system().language(), QLocale::English);

    QTest::newRow("window") << "frmMain" << "Quillem Tibetan Spelling Checker (Non-Professional Edition)";
    QTest::newRow("File menu") << "F1" << "&File";
    QTest::newRow("Edit menu") << "E1" << "&Edit";
    QTest::newRow("Operations menu") << "M1" << "&Operations";
    QTest::newRow("Help menu") << "H1" << "&Help";
    QTest::newRow("Open") << "N1" << "&Open File...";
    QTest::newRow("Cut") << "X1" << "Cu&t";
    // The key shown beside Check is added to the translated caption.
    QTest::newRow("Check") << "C1" << "&Check...\tCtrl+C";
    QTest::newRow("Remove red marks") << "R1" << "&Remove Red Marks...";
    QTest::newRow("Syllable model only") << "N21" << "Syllable model only";
    QTest::newRow("Check context") << "N22" << "Check context";
    QTest::newRow("Check as you type") << "T1" << "Check as you type";
    QTest::newRow("Open tool button") << "ToolButton1" << "Open";
    QTest::newRow("status panel 0") << "StatusPanel0" << "Check time:";
    QTest::newRow("status panel 1") << "StatusPanel1" << "Ready";
    QTest::newRow("status panel 3") << "StatusPanel3" << "Misspellings:";
    QTest::newRow("Open dialog") << "OpenDialog1" << "Open File";
    QTest::newRow("Open dialog filters") << "OpenDialog1 filters"
                                         << "(All text files *.txt) (*.txt);;(All text files *.docx) (*.docx);;"
                                            "(All text files *.doc) (*.doc)";
    QTest::newRow("Save dialog") << "SaveDialog1" << "Save";
    QTest::newRow("error box caption") << "ApplicationTitle" << "Quillem Tibetan Spelling Checker";
}

void EnglishTest::captions()
{
    QFETCH(QString, control);
    QFETCH(QString, expected);
    Window w;
    QString shown;
    if (control == u"ApplicationTitle") {
        shown = ApplicationTitle();
    } else if (control == u"OpenDialog1 filters") {
        shown = w.find<QFileDialog>(QStringLiteral("OpenDialog1"))->nameFilters().join(QStringLiteral(";;"));
    } else if (control == u"frmMain") {
        // findChild searches descendants only, so the main window has to be read directly.
        shown = w.frm->windowTitle();
    } else {
        QObject* object = w.find(control);
        QVERIFY2(object, qPrintable(control));
        // QWidget must come last: menus, labels and buttons are widgets too, and would otherwise
        // report their window title. The file dialogs do end there. An object of no listed kind
        // leaves shown empty, which no row expects.
        if (auto* menu = qobject_cast<QMenu*>(object))
            shown = menu->title();
        else if (auto* action = qobject_cast<QAction*>(object))
            shown = action->text();
        else if (auto* label = qobject_cast<QLabel*>(object))
            shown = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(object))
            shown = button->text();
        else if (auto* widget = qobject_cast<QWidget*>(object))
            shown = widget->windowTitle();
    }
    QCOMPARE(shown, expected);
}

void EnglishTest::checkStatus()
{
    Window w;
    // ཏུ after སྐད is the context check's.
    w.view->body = QStringLiteral(u"བོདད་ཀ་སྐདད<br>བོདད<br>རྒྱ་གར་སྐད་ཏུ།");
    QAction* context = w.action(QStringLiteral("N22"));
    // N22 is a toggle, so the expected texts below hold only if it starts checked: the first run
    // switches it off, the second on again.
    QVERIFY(context->isChecked());
    runCommand(w.action(QStringLiteral("C1")));
    // Times differ from run to run, so only the form is fixed: "0 s 57 ms" matches, while "0 s
    // 1200 ms" does not, as milliseconds stop at 999.
    static const QRegularExpression walk(QStringLiteral("^Check time: [0-9]+ s [0-9]{1,3} ms$"));
    static const QRegularExpression whole(QStringLiteral("^HTML, check and display time: [0-9]+ s [0-9]{1,3} ms$"));
    QVERIFY2(walk.match(panel(w, 0)).hasMatch(), qPrintable(panel(w, 0)));
    QVERIFY2(whole.match(panel(w, 1)).hasMatch(), qPrintable(panel(w, 1)));
    // The three misspellings are བོདད, སྐདད and བོདད again: a repeated word counts each time.
    QCOMPARE(panel(w, 3), QStringLiteral("Misspellings: 3, suspect: 1"));
    // Without the context check, the text of before.
    runCommand(context);
    // C1 is not run again here, so the toggle alone has to bring the count up to date.
    QCOMPARE(panel(w, 3), QStringLiteral("Misspellings: 3"));
    runCommand(context);
    QCOMPARE(panel(w, 3), QStringLiteral("Misspellings: 3, suspect: 1"));
}

void EnglishTest::saveBox()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("opened.txt"));
    QVERIFY(writeFile(path, "old text"));
    Window w;
    // Takes the place of an Open: S1 writes to the path held in SourceName.
    w.frm->SourceName = path;
    w.view->body = QStringLiteral(u"ཀ་ཁ");
    QList<SeenBox> boxes;
    // closeBox both notes the box and closes it. The closing is essential, since the command
    // cannot finish while its modal box is open.
    answerModals([&] { runCommand(w.action(QStringLiteral("S1"))); },
                 [&](QWidget* modal) { boxes << closeBox(modal); });
    // Exactly one box may appear, and the check also guards the indexing below.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral("Notice"));
    QCOMPARE(boxes[0].text, QStringLiteral("Saved successfully!"));
}

void EnglishTest::aboutKeepsItsTibetanLines()
{
    Window w;
    QVERIFY(w.showActive());
    const SeenBox box = seeModalBox([&] { w.action(QStringLiteral("N9"))->trigger(); });
    QVERIFY(box.found);
    // The box separates its lines with lone carriage returns, so six lines mean five of them.
    const QStringList lines = box.text.split(QLatin1Char('\r'));
    QCOMPARE(lines.size(), 6);
    // U+0F21 and U+0F20 are the Tibetan digits one and zero, giving the same 1.0 as the next line.
    QCOMPARE(lines[0], QString::fromUtf16(u"པར་གཞི།  \u0F21.\u0F20"));
    QCOMPARE(lines[1], QStringLiteral("Version: 1.0"));
    // The range starts at the Tibetan letters, above the digits and the syllable dot U+0F0B, so a
    // line of only those would fail.
    for (int i : {2, 4})
        QVERIFY2(hasScript(lines[i], 0x0F40, 0x0FBC), qPrintable(lines[i]));
    // U+4E00 to U+9FFF is the main block of Chinese characters: a single one left in a line fails
    // the test.
    for (const QString& line : lines)
        QVERIFY2(!hasScript(line, 0x4E00, 0x9FFF), qPrintable(line));
}

int main(int argc, char** argv)
{
    Application app(argc, argv);
    // Tests close their windows one after another; with the default setting, closing the last
    // visible one would ask the application to quit while later tests still need its event loop.
    QApplication::setQuitOnLastWindowClosed(false);
    EnglishTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_english_test.moc"
