#include "window/main_window.h"

#include "ui_frmMain.h"

#include "checker/common_util.h"
#include "checker/context_check.h"
#include "checker/listed_syllables.h"
#include "checker/suggester.h"
#include "document/check_text.h"
#include "document/line_blocks.h"
#include "document/page.h"
#include "document/save_text.h"
#include "document/status_text.h"
#include "document/strip_tags.h"
#include "document/text_file.h"
#include "view/html_view.h"
#include "window/error_box.h"
#include "window/error_list.h"
#include "window/personal_dictionary_dialog.h"
#include "window/splitter_bar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrl>

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

// The icons live in this static library; its resource initialiser must be
// called by name, or the linker may drop it. It has to be at global scope.
static void initWindowResources()
{
    Q_INIT_RESOURCE(quillem);
}

namespace quillem {

namespace {

// The user's settings: Quillem/Quillem.conf in the user's configuration
// folder ($XDG_CONFIG_HOME or ~/.config), the registry on Windows.
const QString kSettingsName = QStringLiteral("Quillem");
const QString kModelOnlyKey = QStringLiteral("check/syllableModelOnly");

bool ModelOnlySetting()
{
    return QSettings(kSettingsName, kSettingsName).value(kModelOnlyKey, false).toBool();
}

void SaveModelOnlySetting(bool modelOnly)
{
    QSettings(kSettingsName, kSettingsName).setValue(kModelOnlyKey, modelOnly);
}

const QString kContextKey = QStringLiteral("check/context");

bool ContextSetting()
{
    return QSettings(kSettingsName, kSettingsName).value(kContextKey, true).toBool();
}

const QString kAsYouTypeKey = QStringLiteral("check/asYouType");

// A context check's window as a place: the syllable with the neighbours
// joined to it by one tsheg, which are all the judge weighs it by.
std::array<std::u16string, 3> PlaceOf(std::span<const ContextSyllable> window)
{
    const bool after = window.size() > 2 && window[2].AfterTsheg;
    return {std::u16string(window[1].AfterTsheg ? window[0].Text : std::u16string_view()), std::u16string(window[1].Text),
            std::u16string(after ? window[2].Text : std::u16string_view())};
}

// Suggestions include the built-in list unless the model alone judges.
std::unique_ptr<Suggester> MakeSuggester(bool modelOnly)
{
    return std::make_unique<Suggester>(BuiltInAutomaton(), BuiltInCounts(), SuggestWeights{},
                                       modelOnly ? nullptr : &BuiltInList());
}

// The framed page element and the 13 inline style values saved from it.
// They belong to this unit, not to the window, and are released once the
// window and its view are gone.
std::optional<ElementHandle> CurrentElement;
std::array<QString, 13> SavedStyle;

// The inline style properties that the frame overwrites, in the order they
// are saved, framed and restored, each with its frame value.
struct FrameProperty {
    QLatin1StringView name;
    QLatin1StringView frame;
};
constexpr std::array<FrameProperty, 13> frameProperties{{
    {QLatin1StringView("borderBottomStyle"), QLatin1StringView("solid")},
    {QLatin1StringView("borderBottomColor"), QLatin1StringView("#000000")},
    {QLatin1StringView("borderBottomWidth"), QLatin1StringView("1px")},
    {QLatin1StringView("borderLeftStyle"), QLatin1StringView("solid")},
    {QLatin1StringView("borderLeftColor"), QLatin1StringView("#000000")},
    {QLatin1StringView("borderLeftWidth"), QLatin1StringView("1px")},
    {QLatin1StringView("borderTopStyle"), QLatin1StringView("solid")},
    {QLatin1StringView("borderTopColor"), QLatin1StringView("#000000")},
    {QLatin1StringView("borderTopWidth"), QLatin1StringView("1px")},
    {QLatin1StringView("borderRightStyle"), QLatin1StringView("solid")},
    {QLatin1StringView("borderRightColor"), QLatin1StringView("#000000")},
    {QLatin1StringView("borderRightWidth"), QLatin1StringView("1px")},
    {QLatin1StringView("backgroundColor"), QLatin1StringView("#cccccc")},
}};

// Lets the view forget an element the window no longer holds. The element
// goes with its document anyway, so a page that cannot answer just now (one
// that is loading) must not end the command that lets go of it.
void releaseQuietly(HtmlView& view, ElementHandle element)
{
    try {
        view.releaseElement(element);
    } catch (const ViewError&) {
    }
}

std::filesystem::path toPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

QString toQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The size written into the page header: the point size the font dialog
// shows, or the pixel size of a font given in pixels.
int headerSize(const QFont& font)
{
    return font.pointSize() > 0 ? font.pointSize() : font.pixelSize();
}

QString crLines(std::initializer_list<QString> lines)
{
    QStringList joined;
    for (const QString& line : lines)
        joined << line;
    return joined.join(QChar(u'\r'));
}

QString usageText()
{
    return crLines({
        TfrmMain::tr("1、打开文件->选择文本文件(目前仅支持txt文件及UTF-8编码)；"),
        TfrmMain::tr("2、单击操作->字体设置->检测；"),
        TfrmMain::tr("3、单击视图->检测错误栏；"),
        TfrmMain::tr("4、双击错误栏内的错字，在文本中直接可以定位；"),
        TfrmMain::tr("5、错字修改后单击操作->取消红色标记；"),
        TfrmMain::tr("6、单击文件->保存/另存为"),
    });
}

QString aboutText()
{
    return crLines({
        QStringLiteral("པར་གཞི།  ༡.༠"),
        TfrmMain::tr("版本：1.0"),
        QStringLiteral("བཟོ་མཁན། Quillem ལས་གཞིའི་ཚོགས་པ།"),
        TfrmMain::tr("制作：Quillem项目组"),
        QStringLiteral(" རྩོམ་པ་པོ། Quillem དག་ཆ་ཞིབ་བཤེར་ཚན་ཆུང་།"),
        TfrmMain::tr("作者：Quillem拼写检查小组"),
    });
}

void showInformation(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), text,
                    QMessageBox::NoButton, parent);
    QPushButton* close = box.addButton(QStringLiteral("&Close"), QMessageBox::AcceptRole);
    box.setDefaultButton(close);
    box.setEscapeButton(close);
    box.exec();
}

// Tool buttons take their tooltip from the action text; the form has none.
class NoToolTips : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::ToolTip; }
};

}  // namespace

TfrmMain::TfrmMain(const HtmlViewFactory& makeView, QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TfrmMain>())
{
    initWindowResources();
    ui->setupUi(this);
    setupView(makeView);
    setupActions();
    setupToolBar();
    setupStatusBar();
    setupErrorList();
    setupFonts();
    setupDialogs();
    setupGeometry();
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    FormDestroy();
    // The unit's hold on a page element ends after the view has gone: there
    // is no page left to give the element back to.
    WebBrowser1.reset();
    CurrentElement.reset();
    SavedStyle.fill(QString());
}

void TfrmMain::FormCreate()
{
    // The whole syllable forest is built here, before the window is shown.
    Checker = std::make_unique<CommonUtil>();
    ui->N21->setChecked(ModelOnlySetting());
    ui->T1->setChecked(QSettings(kSettingsName, kSettingsName).value(kAsYouTypeKey, true).toBool());
    Suggestions = MakeSuggester(ui->N21->isChecked());
    ui->N22->setChecked(ContextSetting());
    PersonalPath = DefaultPersonalDictionaryPath();
    readPersonal();
    // Never beside the program, which may be installed where its user may not
    // write, and never shared with another window, which would load it too.
    static unsigned windowsMade = 0;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const std::filesystem::path page =
        WorkingPagePath(toPath(folder), static_cast<std::uint64_t>(QCoreApplication::applicationPid()), ++windowsMade);
    FileName = QDir::fromNativeSeparators(QString::fromStdU16String(page.u16string()));
    WebBrowser1->navigate(QStringLiteral("about:blank"));
    ViewFont = QFont(QStringLiteral("Microsoft Himalaya"), 32);
}

void TfrmMain::readPersonal()
{
    try {
        Personal = PersonalDictionary::Load(PersonalPath);
    } catch (const DocumentError&) {
        // An unreadable dictionary leaves the words last read (at first the
        // model's own answers); adding to it will say what is wrong.
    }
    for (const std::u16string& syllable : m_personalThisRun)
        Personal.Add(syllable);
}

void TfrmMain::FormDestroy()
{
    Context.reset();
    Suggestions.reset();
    Checker.reset();
    ViewFont = QFont();
    std::error_code ignored;
    std::filesystem::remove(toPath(FileName), ignored);
}

void TfrmMain::setupView(const HtmlViewFactory& makeView)
{
    WebBrowser1 = makeView(ui->ClientArea);
    QWidget* page = WebBrowser1->widget();
    page->setObjectName(QStringLiteral("WebBrowser1"));
    ui->ClientLayout->addWidget(page, 1);
    ui->Splitter1->setControl(ui->ListBox1);
    setTabOrder(page, ui->ListBox1);
    page->setFocus();
    connect(WebBrowser1.get(), &HtmlView::documentComplete, this,
            guarded(&TfrmMain::WebBrowser1DocumentComplete));
    // The writer paused after changing lines. Nothing to tell if the page
    // cannot answer just now: the lines are asked again after the next edit.
    connect(WebBrowser1.get(), &HtmlView::linesChanged, this, [this] {
        try {
            checkChangedLines();
        } catch (const ViewError&) {
        }
    });
    connect(WebBrowser1.get(), &HtmlView::contextMenuRequested, this, &TfrmMain::WebBrowser1ContextPopup);
    connect(WebBrowser1.get(), &HtmlView::filesDropped, this, [this](const QStringList& paths) {
        OpenFile(paths.constFirst());
    });
    // Files dropped elsewhere on the window open too.
    setAcceptDrops(true);
}

std::function<void()> TfrmMain::guarded(void (TfrmMain::*handler)())
{
    return [this, handler] { RunCommand(this, [this, handler] { (this->*handler)(); }); };
}

void TfrmMain::setupActions()
{
    const std::pair<QAction*, void (TfrmMain::*)()> commands[] = {
        {ui->N1, &TfrmMain::N1Click},
        {ui->S1, &TfrmMain::S1Click},
        {ui->N13, &TfrmMain::N13Click},
        {ui->Q1, &TfrmMain::Q1Click},
        {ui->N18, &TfrmMain::N18Click},
        {ui->ToolButton11Action, &TfrmMain::ToolButton11Click},
        {ui->C2, &TfrmMain::C2Click},
        {ui->X1, &TfrmMain::X1Click},
        {ui->N11, &TfrmMain::N11Click},
        {ui->D1, &TfrmMain::D1Click},
        {ui->N5, &TfrmMain::N5Click},
        {ui->N7, &TfrmMain::N7Click},
        {ui->N14, &TfrmMain::N14Click},
        {ui->C1, &TfrmMain::C1Click},
        {ui->R1, &TfrmMain::R1Click},
        {ui->N16, &TfrmMain::N16Click},
        {ui->N9, &TfrmMain::N9Click},
        {ui->N17, &TfrmMain::N17Click},
        {ui->P1, &TfrmMain::P1Click},
        {ui->N21, &TfrmMain::N21Click},
        {ui->N22, &TfrmMain::N22Click},
        {ui->T1, &TfrmMain::T1Click},
    };
    for (const auto& [action, handler] : commands)
        connect(action, &QAction::triggered, this, guarded(handler));
    connect(ui->ListBox1, &QListWidget::doubleClicked, this, guarded(&TfrmMain::ListBox1DblClick));
    // A double-click below the entries acts on the selected one as well.
    ui->ListBox1->viewport()->installEventFilter(this);
    ui->ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->ListBox1, &QWidget::customContextMenuRequested, this, &TfrmMain::ListBox1ContextPopup);

    // Check shows Copy's key but must not own it: two actions on one key
    // would leave Qt running neither. A tab in the text draws the key in the
    // menu's shortcut column without binding it.
    ui->C1->setText(ui->C1->text() + QChar(u'\t')
                    + ui->C2->shortcut().toString(QKeySequence::NativeText));
}

void TfrmMain::setupToolBar()
{
    static const char* const buttonNames[] = {
        "ToolButton1", "ToolButton2", "ToolButton3", "ToolButton11", "ToolButton4", "ToolButton5",
        "ToolButton6", "ToolButton7", "ToolButton8", "ToolButton9", "ToolButton10", "ToolButton12",
    };
    // Buttons of 23 x 22 side by side and separators of 8 give the tool bar
    // the button positions 0, 23, 46, 54, ... of the window's layout.
    ui->ToolBar1->setStyleSheet(QStringLiteral(
        "QToolBar { spacing: 0px; padding: 2px; border: none; }"
        "QToolBar::separator { width: 8px; }"));
    auto* noToolTips = new NoToolTips(this);
    const QList<QAction*> actions = ui->ToolBar1->actions();
    Q_ASSERT(actions.size() == std::ssize(buttonNames));
    for (qsizetype i = 0; i < actions.size(); ++i) {
        QWidget* widget = ui->ToolBar1->widgetForAction(actions[i]);
        widget->setObjectName(QString::fromLatin1(buttonNames[i]));
        widget->installEventFilter(noToolTips);
        widget->setFocusPolicy(Qt::NoFocus);
        if (auto* button = qobject_cast<QToolButton*>(widget)) {
            button->setAutoRaise(false);
            button->setFixedSize(23, 22);
        }
    }
}

void TfrmMain::setupStatusBar()
{
    static const struct {
        const char* text;
        int width;
    } panels[] = {
        {QT_TRANSLATE_NOOP("quillem::TfrmMain", "检测时间:"), 150},
        {QT_TRANSLATE_NOOP("quillem::TfrmMain", "就绪"), 300},
        {QT_TRANSLATE_NOOP("quillem::TfrmMain", "加载->转换为HTML->显示->检测->保存"), 250},
        {QT_TRANSLATE_NOOP("quillem::TfrmMain", "错字共有："), 50},
    };
    // One row of panels without gaps, so each panel begins where the one
    // before it ends; the status bar's own item spacing would shift them.
    auto* row = new QWidget(ui->StatusBar1);
    row->setObjectName(QStringLiteral("StatusPanels"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(tr(panels[i].text), row);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setIndent(2);
        if (i < 3) {
            label->setFixedWidth(panels[i].width);
            layout->addWidget(label);
        } else {
            // The last panel runs to the end of the bar whatever its width.
            label->setMinimumWidth(panels[i].width);
            layout->addWidget(label, 1);
        }
        m_panels[i] = label;
    }
    ui->StatusBar1->setContentsMargins(3, 3, 3, 3);
    ui->StatusBar1->addWidget(row, 1);
}

void TfrmMain::setupErrorList()
{
    m_errors = std::make_unique<ErrorList>(*WebBrowser1, *ui->ListBox1, *m_panels[3]);
    // The marks' menus report the writer's choice; the commands run here,
    // where the frame and the dictionaries are.
    connect(m_errors.get(), &ErrorList::replaceChosen, this,
            [this](int id, const QString& text) { RunCommand(this, [&] { ReplaceMark(id, text); }); });
    connect(m_errors.get(), &ErrorList::replaceAllChosen, this, [this](const QString& marked, const QString& text) {
        RunCommand(this, [&] { ReplaceAll(marked, text); });
    });
    connect(m_errors.get(), &ErrorList::ignoreChosen, this,
            [this](const QString& marked) { RunCommand(this, [&] { IgnoreAll(marked); }); });
    connect(m_errors.get(), &ErrorList::ignoreOneChosen, this,
            [this](int id) { RunCommand(this, [&] { IgnoreMark(id); }); });
    connect(m_errors.get(), &ErrorList::addChosen, this,
            [this](const QString& marked) { RunCommand(this, [&] { AddToDictionary(marked); }); });
}

void TfrmMain::setupFonts()
{
    // The window's font is for the page side (the error list inherits it);
    // menus and status bar keep the system's fonts.
    QFont windowFont(QStringLiteral("Microsoft Himalaya"));
    windowFont.setPixelSize(29);
    setFont(windowFont);
    ui->MainMenu1->setFont(QApplication::font(ui->MainMenu1));
    ui->StatusBar1->setFont(QApplication::font(ui->StatusBar1));
    QFont toolFont(QStringLiteral("宋体"));
    toolFont.setPixelSize(12);
    ui->ToolBar1->setFont(toolFont);
}

void TfrmMain::setupDialogs()
{
    OpenDialog1 = new QFileDialog(this, tr("打开文件"));
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setNameFilters({
        tr("(所有的文本文件 *.txt) (*.txt)"),
        tr("(所有的文本文件 *.docx) (*.docx)"),
        tr("(所有的文本文件 *.doc) (*.doc)"),
    });

    SaveDialog1 = new QFileDialog(this, tr("保存"));
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
    SaveDialog1->setNameFilters({
        tr("所有文本文件 *.txt (*.txt)"),
        tr("所有文本文件*.docx (*.docx)"),
        tr("所有文本文件*.doc (*.doc)"),
    });

    FontDialog1 = new QFontDialog(this);
    FontDialog1->setObjectName(QStringLiteral("FontDialog1"));
    QFont stored(QStringLiteral("Tahoma"));
    stored.setPixelSize(11);
    FontDialog1->setCurrentFont(stored);
}

void TfrmMain::setupGeometry()
{
    // The form gives the client area; Qt's menu bar sits inside the window.
    resize(780, 466 + ui->MainMenu1->sizeHint().height());
}

bool TfrmMain::TextToHtml(const QString& Path)
{
    return quillem::TextToHtml(toPath(Path), toPath(FileName), headerSize(ViewFont),
                               ViewFont.family().toStdU16String());
}

void TfrmMain::navigateToPage()
{
    // A proper file URL rather than "file:///" and the path pasted after it:
    // on Linux the path begins with "/" already, which would give four
    // slashes, and a "#", "?" or "%" in a folder name would cut or change
    // the address. Spaces and non-ASCII letters still read as they are.
    WebBrowser1->navigate(QUrl::fromLocalFile(QDir::fromNativeSeparators(FileName)).toString());
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // Below the entries, a click keeps the selection, as a list box does, and
    // a double-click acts on the selected entry.
    const QEvent::Type type = event->type();
    if (watched == ui->ListBox1->viewport() &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick)) {
        const auto* click = static_cast<QMouseEvent*>(event);
        if (!ui->ListBox1->indexAt(click->position().toPoint()).isValid()) {
            if (type == QEvent::MouseButtonDblClick)
                guarded(&TfrmMain::ListBox1DblClick)();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::waitForPage()
{
    if (!WebBrowser1->isLoading())
        return;
    QLabel* status = m_panels[1];
    const QString before = status->text();
    status->setText(tr("正在加载页面，请稍候…"));
    struct Restore {
        QLabel* label;
        QString text;
        ~Restore() { label->setText(text); }
    } restore{status, before};
    WebBrowser1->waitForLoad();
}

void TfrmMain::execPageCommand(const QString& name)
{
    waitForPage();
    WebBrowser1->execCommand(name);
}

bool TfrmMain::textModified()
{
    if (m_modified)
        return true;
    try {
        waitForPage();
        return WebBrowser1->edited();
    } catch (const ViewError&) {
        // A page that cannot tell may hold edits: ask rather than lose them.
        return true;
    }
}

bool TfrmMain::maybeSave()
{
    if (!textModified())
        return true;
    QMessageBox box(QMessageBox::Question, ApplicationTitle(), tr("文本已修改，是否保存？"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("SaveQuestion"));
    box.button(QMessageBox::Save)->setText(QStringLiteral("Save"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("Don't Save"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancel"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    if (box.clickedButton() == box.button(QMessageBox::Discard))
        return true;
    if (box.clickedButton() != box.button(QMessageBox::Save))
        return false;
    bool saved = false;
    RunCommand(this, [this, &saved] {
        // A page that came from no file is saved where the user says. The
        // answer is the confirmation: no success box stands in the way out.
        if (SourceName.isEmpty())
            N13Click();
        else
            saveSource();
        // Typed edits count as saved only once written: a Save As or a
        // replacement declined keeps them, and the window with them.
        saved = !textModified();
    });
    return saved;
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (maybeSave())
        event->accept();
    else
        event->ignore();
}

void TfrmMain::resetCurrentElement()
{
    if (const std::optional<ElementHandle> element = std::exchange(CurrentElement, std::nullopt))
        releaseQuietly(*WebBrowser1, *element);
}

void TfrmMain::N1Click()
{
    if (!maybeSave())
        return;
    if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty())
        return;
    openText(OpenDialog1->selectedFiles().constFirst());
}

void TfrmMain::OpenFile(const QString& Path)
{
    if (!maybeSave())
        return;
    RunCommand(this, [this, &Path] { openText(Path); });
}

void TfrmMain::openText(const QString& Path)
{
    // The page is about to be replaced, frame and all.
    resetCurrentElement();
    // Taken first: a write while the file is read makes it differ.
    const std::optional<FileStamp> stamp = StampOf(toPath(Path));
    const bool cut = TextToHtml(Path);
    // Only a file that has become the page may be saved over later.
    SourceName = Path;
    m_sourceStamp = stamp;
    m_sourceCut = cut;
    m_errors->marksRemoved();
    m_modified = false;
    navigateToPage();
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event)
{
    const QStringList paths = DroppedFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    // Opening asks and loads: not inside the drop's own handling.
    QMetaObject::invokeMethod(this, [this, path = paths.constFirst()] { OpenFile(path); }, Qt::QueuedConnection);
}

void TfrmMain::C1Click()
{
    waitForPage();
    // The body is replaced below, frame and all.
    resetCurrentElement();
    const std::uint32_t started = TickCount();
    const std::u16string text = StripTags(UnblockBody(WebBrowser1->bodyInnerHtml().toStdU16String()), false);
    readPersonal();
    const WithBuiltInList<CommonUtil> model{*Checker, ui->N21->isChecked()};
    const AcceptingChecker<WithBuiltInList<CommonUtil>> accepting{model, &Personal, &Ignored};
    const bool withContext = ui->N22->isChecked();
    CheckResult result;
    if (withContext) {
        // Typing keeps weighing the page as the kind of text it was checked as.
        CheckedKinds = TextKindsOf(text, accepting, contextChecker());
        const ContextPass context = contextPass(text);
        // The context check weighs every syllable against its neighbours: a
        // large page shares it among the processors.
        result = CheckTextInParts(text, accepting, &context, std::thread::hardware_concurrency());
    } else {
        result = CheckText(text, accepting);
    }
    // The page first: if it cannot take the marks, the list and the status
    // bar still describe the page as it is.
    WebBrowser1->setBodyInnerHtml(toQString(BlockBody(result.Body)));
    m_errors->showCheck(result.Errors, withContext ? &result.Context : nullptr);
    // Whole sentences, so that a translation may order its words freely.
    m_panels[0]->setText(toQString(CheckTimeText(result.WalkMilliseconds,
                                                 tr("检测时间:%1 秒 %2 毫秒").toStdU16String())));
    m_panels[1]->setText(toQString(TotalTimeText(TickDifference(started, TickCount()),
                                                 tr("创建 HTML 和计算以及显示时间:%1 秒 %2 毫秒").toStdU16String())));
}

const ContextChecker& TfrmMain::contextChecker()
{
    // Its tables take a moment to make: not before the first use.
    if (!Context)
        Context = std::make_unique<ContextChecker>();
    return *Context;
}

ErrorList::Corrector TfrmMain::suggestFor()
{
    // A run of two syllables without their tsheg is offered split too.
    return [this](const CheckMark& mark) {
        // Weighed with what the page wrote before it, as quillem-check does.
        const auto memory = std::make_unique<TextMemory>();
        RememberEnd(*memory, mark.textBefore.toStdU16String());
        return contextChecker().Suggest(*Suggestions, mark.text.toStdU16String(), mark.before.toStdU16String(),
                                        mark.after.toStdU16String(), 5, CheckedKinds.Whole(), memory.get());
    };
}

ContextPass TfrmMain::contextPass(std::u16string_view page)
{
    const ContextChecker& checker = contextChecker();
    // The context check spares what the check itself accepts beside the
    // model: the writer's words and, unless the model alone judges, names.
    ContextChecker::Skip skip = [this, modelOnly = ui->N21->isChecked()](std::u16string_view syllable) {
        return Personal.Contains(syllable) || Ignored.contains(std::u16string(syllable)) ||
               (!modelOnly && IsBuiltInAccepted(syllable));
    };
    return [this, &checker, skip = std::move(skip), page](std::span<const ContextSyllable> window, const TextMemory& memory) {
        if (!IgnoredPlaces.empty() && IgnoredPlaces.contains(PlaceOf(window)))
            return ContextFinding{};
        // A syllable of the page checked is weighed as the kind of text
        // around it; a line being typed, as the page was found.
        const char16_t* at = window[1].Text.data();
        const TextKind kind = std::less_equal<>()(page.data(), at) && std::less<>()(at, page.data() + page.size())
                                  ? CheckedKinds.At(static_cast<std::size_t>(at - page.data()))
                                  : CheckedKinds.Whole();
        return checker.Judge(window, 1, 5, skip, kind, &memory);
    };
}

void TfrmMain::ListBox1DblClick()
{
    const QList<QListWidgetItem*> selected = ui->ListBox1->selectedItems();
    if (ui->ListBox1->count() == 0 || selected.isEmpty())
        return;
    const int id = ErrorList::entryId(selected.constFirst());
    waitForPage();
    if (CurrentElement)
        RemoveStyle();
    // After Cancel red marks, Clear, a font change or an edit that took the
    // syllable away the entry has no mark: the old element has its look
    // back, and the list is brought in step.
    const std::optional<ElementHandle> element = WebBrowser1->markElement(id);
    if (!element) {
        m_errors->sync();
        return;
    }
    WebBrowser1->scrollIntoView(*element);
    resetCurrentElement();
    CurrentElement = element;
    AddStyle();
}

void TfrmMain::AddStyle()
{
    if (!CurrentElement)
        return;
    // One call each way: on a large page every call into it is costly.
    QStringList names;
    QList<std::pair<QString, QString>> frame;
    for (const FrameProperty& property : frameProperties) {
        names << property.name;
        frame.emplaceBack(property.name, property.frame);
    }
    const QStringList saved = WebBrowser1->styleProperties(*CurrentElement, names);
    for (std::size_t i = 0; i < frameProperties.size(); ++i)
        SavedStyle[i] = saved[static_cast<qsizetype>(i)];
    WebBrowser1->setStyleProperties(*CurrentElement, frame);
}

void TfrmMain::RemoveStyle()
{
    if (!CurrentElement)
        return;
    QList<std::pair<QString, QString>> saved;
    for (std::size_t i = 0; i < frameProperties.size(); ++i)
        saved.emplaceBack(frameProperties[i].name, SavedStyle[i]);
    WebBrowser1->setStyleProperties(*CurrentElement, saved);
}

void TfrmMain::saveTo(const QString& Target)
{
    waitForPage();
    const std::u16string body = UnblockBody(WebBrowser1->bodyInnerHtml().toStdU16String());
    SaveBody(m_errors->marksShown() ? RemoveCheckMarks(body) : body, toPath(Target));
    // Also under another name (Save As onto it, a link): it is now this text.
    std::error_code unlike;
    if (Target == SourceName || std::filesystem::equivalent(toPath(Target), toPath(SourceName), unlike)) {
        m_sourceStamp = StampOf(toPath(SourceName));
        m_sourceCut = false;
    }
    m_modified = false;
    WebBrowser1->clearEdited();
}

bool TfrmMain::saveSource()
{
    const std::optional<FileStamp> now = StampOf(toPath(SourceName));
    const QString name = QDir::toNativeSeparators(SourceName);
    QString question, kind;
    // A file that is gone has nothing to lose; one never read asks nothing.
    const bool known = now && m_sourceStamp;
    if (known && *now != *m_sourceStamp) {
        question = tr("%1 在打开或上次保存之后已被其他窗口或程序修改。\n要用这里的文本替换它吗？").arg(name);
        kind = QStringLiteral("ChangedQuestion");
    } else if (known && m_sourceCut) {
        question = tr("%1 在空字符（U+0000）之后还有文本，页面没有显示这部分，保存会删除它。\n要用这里的文本替换它吗？").arg(name);
        kind = QStringLiteral("CutQuestion");
    }
    if (!question.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, ApplicationTitle(), question, QMessageBox::Yes | QMessageBox::No, this);
        box.setObjectName(kind);
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes)
            return false;
    }
    saveTo(SourceName);
    return true;
}

void TfrmMain::S1Click()
{
    if (!saveSource())
        return;
    QMessageBox box(QMessageBox::Information, tr("提示信息"), tr("保存成功!"),
                    QMessageBox::Ok, this);
    box.exec();
}

void TfrmMain::N13Click()
{
    if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
        return;
    const QString target =
        QString::fromStdU16String(SaveAsPath(SaveDialog1->selectedFiles().constFirst().toStdU16String()));
    // The dialog does not ask, so that a name that gets ".txt" appended is
    // asked about too: the question is about the file that is written.
    if (QFileInfo::exists(target)) {
        QMessageBox box(QMessageBox::Warning, SaveDialog1->windowTitle(),
                        tr("%1 已存在。\n要替换它吗？").arg(QDir::toNativeSeparators(target)),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setObjectName(QStringLiteral("ReplaceQuestion"));
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes)
            return;
    }
    saveTo(target);
}

void TfrmMain::N16Click()
{
    FontDialog1->setCurrentFont(ViewFont);
    if (FontDialog1->exec() != QDialog::Accepted)
        return;
    ViewFont = FontDialog1->selectedFont();
    waitForPage();
    const QString body = WebBrowser1->bodyInnerHtml();
    const bool edited = WebBrowser1->edited();
    WriteFileReplacing(toPath(FileName), FontChangePage(body.toStdU16String(), headerSize(ViewFont),
                                                        ViewFont.family().toStdU16String()));
    // The rebuilt page has neither the marks nor the memory of the edits.
    m_errors->marksRemoved();
    m_modified = m_modified || edited;
    navigateToPage();
}

void TfrmMain::Q1Click()
{
    close();
}

void TfrmMain::N18Click()
{
    execPageCommand(QStringLiteral("UNDO"));
    // Undo may bring back a mark that a correction took away.
    m_errors->sync();
}

void TfrmMain::ToolButton11Click()
{
    N18Click();
}

void TfrmMain::C2Click()
{
    execPageCommand(QStringLiteral("Copy"));
}

void TfrmMain::X1Click()
{
    execPageCommand(QStringLiteral("Cut"));
}

void TfrmMain::N11Click()
{
    execPageCommand(QStringLiteral("Paste"));
}

void TfrmMain::D1Click()
{
    execPageCommand(QStringLiteral("Delete"));
}

void TfrmMain::N7Click()
{
    execPageCommand(QStringLiteral("SelectAll"));
}

void TfrmMain::N5Click()
{
    waitForPage();
    WebBrowser1->setBodyInnerHtml(QString());
    m_errors->marksRemoved();
    m_modified = true;
}

void TfrmMain::R1Click()
{
    waitForPage();
    const QString body = WebBrowser1->bodyInnerHtml();
    WebBrowser1->setBodyInnerHtml(
        toQString(BlockBody(StripTags(UnblockBody(body.toStdU16String()), false))));
    m_errors->marksRemoved();
}

void TfrmMain::N14Click()
{
    // N14 is checkable, so Qt has flipped its tick before this runs.
    const bool shown = ui->N14->isChecked();
    ui->ListBox1->setVisible(shown);
    ui->Splitter1->setVisible(shown);
}

void TfrmMain::N17Click()
{
    showInformation(this, usageText());
}

void TfrmMain::N9Click()
{
    showInformation(this, aboutText());
}

void TfrmMain::WebBrowser1ContextPopup(const QPoint& point)
{
    std::optional<CheckMark> mark;
    bool answered = false;
    RunCommand(this, [&] {
        waitForPage();
        mark = WebBrowser1->markAt(point);
        answered = true;
    });
    if (!answered)
        return;
    std::unique_ptr<QMenu> menu;
    if (mark) {
        menu = m_errors->MarkMenu(*mark, false, suggestFor(), this, m_errors->isContext(mark->id));
        menu->addSeparator();
        menu->addActions({ui->X1, ui->C2, ui->N11});
    } else {
        menu = std::make_unique<QMenu>(this);
        menu->setObjectName(QStringLiteral("EditMenu"));
        menu->addAction(ui->N18);
        menu->addSeparator();
        menu->addActions({ui->X1, ui->C2, ui->N11, ui->D1});
        menu->addSeparator();
        menu->addAction(ui->N7);
    }
    menu->exec(WebBrowser1->widget()->mapToGlobal(point));
}

void TfrmMain::ListBox1ContextPopup(const QPoint& point)
{
    QListWidgetItem* entry = ui->ListBox1->itemAt(point);
    if (!entry)
        return;
    ui->ListBox1->setCurrentItem(entry);
    std::optional<CheckMark> shown;
    bool answered = false;
    RunCommand(this, [&] {
        if (m_errors->marksShown())
            waitForPage();
        shown = m_errors->markOf(*entry);
        answered = true;
    });
    // An entry whose syllable an edit has taken away has gone: no menu.
    if (!answered || !shown)
        return;
    std::unique_ptr<QMenu> menu =
        m_errors->MarkMenu(*shown, true, suggestFor(), this, m_errors->isContext(ErrorList::entryId(entry)));
    menu->exec(ui->ListBox1->viewport()->mapToGlobal(point));
}

void TfrmMain::unframeForChange()
{
    waitForPage();
    // A framed mark gets its look back before it may go.
    if (CurrentElement)
        RemoveStyle();
    resetCurrentElement();
}

void TfrmMain::ReplaceMark(int id, const QString& text)
{
    unframeForChange();
    m_errors->replace(id, text);
}

void TfrmMain::ReplaceAll(const QString& marked, const QString& text)
{
    unframeForChange();
    m_errors->replaceAll(marked, text);
}

void TfrmMain::IgnoreAll(const QString& marked)
{
    unframeForChange();
    Ignored.insert(marked.toStdU16String());
    m_errors->ignore(marked);
}

void TfrmMain::IgnoreMark(int id)
{
    unframeForChange();
    if (m_errors->isContext(id))
        if (const std::optional<CheckMark> mark = WebBrowser1->mark(id))
            IgnoredPlaces.insert({mark->before.toStdU16String(), mark->text.toStdU16String(),
                                  mark->after.toStdU16String()});
    m_errors->ignoreOne(id);
}

void TfrmMain::AddToDictionary(const QString& marked)
{
    // The file first: a word it cannot take is not added at all, and one
    // that a file the program leaves alone cannot take counts for this run.
    const std::u16string syllable = marked.toStdU16String();
    const bool kept = PersonalDictionary::AddToFile(PersonalPath, syllable) == DictionaryChange::NotUtf8;
    if (kept)
        m_personalThisRun.insert(syllable);
    readPersonal();
    if (kept && !m_personalKeptTold) {
        m_personalKeptTold = true;
        const QString name = QDir::toNativeSeparators(QString::fromStdU16String(PersonalPath.u16string()));
        const QString text =
            Personal.Encoding() == DictionaryEncoding::Utf16
                ? tr("个人词典“%1”是 UTF-16 文本，不是 UTF-8。为免损坏其中的内容，程序不会改动这个文件；"
                     "现在添加的词只在本次运行中有效。")
                : tr("个人词典“%1”中有不是 UTF-8 的内容。为免损坏其中的内容，程序不会改动这个文件；"
                     "现在添加的词只在本次运行中有效。");
        QMessageBox box(QMessageBox::Warning, ApplicationTitle(), text.arg(name), QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("PersonalKeptBox"));
        box.exec();
    }
    IgnoreAll(marked);
}

void TfrmMain::P1Click()
{
    readPersonal();
    PersonalDictionaryDialog dialog(Personal, PersonalPath, this);
    dialog.exec();
}

void TfrmMain::N21Click()
{
    const bool modelOnly = ui->N21->isChecked();
    SaveModelOnlySetting(modelOnly);
    Suggestions = MakeSuggester(modelOnly);
    // Marks on the page follow the choice at once.
    if (m_errors->marksShown())
        C1Click();
}

void TfrmMain::N22Click()
{
    QSettings(kSettingsName, kSettingsName).setValue(kContextKey, ui->N22->isChecked());
    // As with the model-only choice, marks on the page follow at once.
    if (m_errors->marksShown())
        C1Click();
}

void TfrmMain::T1Click()
{
    QSettings(kSettingsName, kSettingsName).setValue(kAsYouTypeKey, ui->T1->isChecked());
}

void TfrmMain::checkChangedLines()
{
    if (!ui->T1->isChecked() || !m_errors->marksShown() || WebBrowser1->isLoading())
        return;
    const WithBuiltInList<CommonUtil> model{*Checker, ui->N21->isChecked()};
    const AcceptingChecker<WithBuiltInList<CommonUtil>> checker{model, &Personal, &Ignored};
    // A changed line is judged whole and with the text before it, as the
    // check judges it, so the neighbours of a changed syllable are weighed
    // again too.
    const std::optional<ContextPass> context =
        ui->N22->isChecked() ? std::optional(contextPass()) : std::nullopt;
    m_errors->markChangedLines([&](const ChangedLine& line) {
        LineRuns runs;
        const std::u16string text = line.text.toStdU16String();
        const std::u16string before = line.before.toStdU16String();
        for (const LineFinding& found : LineFindings(text, checker, context ? &*context : nullptr, before)) {
            QStringList corrections;
            for (const std::u16string& correction : found.Corrections)
                corrections << QString::fromStdU16String(correction);
            runs.append({static_cast<int>(found.Start), static_cast<int>(found.End), corrections});
        }
        return runs;
    });
}

void TfrmMain::WebBrowser1DocumentComplete()
{
    WebBrowser1->setDesignMode(QStringLiteral("ON"));
}

}  // namespace quillem
