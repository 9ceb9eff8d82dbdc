// The program's one window: the form, its wiring, and the commands that act
// on the window and on the page in place.
#pragma once

#include <QFont>
#include <QMainWindow>
#include <QString>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>

#include "document/check_text.h"
#include "document/personal_dictionary.h"
#include "document/text_file.h"
#include "window/error_list.h"

class QFileDialog;
class QFontDialog;
class QLabel;

namespace Ui {
class TfrmMain;
}

namespace quillem {

class CommonUtil;
class ContextChecker;
class HtmlView;
class Suggester;

// Makes the page view whose widget becomes WebBrowser1; the widget is to be
// created as a child of parent. Tests pass a fake, the program the engine.
using HtmlViewFactory = std::function<std::unique_ptr<HtmlView>(QWidget* parent)>;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // Builds every control of the form, then runs FormCreate, so the window
    // is ready (checker included) before it is first shown.
    explicit TfrmMain(const HtmlViewFactory& makeView, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // This window's working page: a file of its own in the user's runtime
    // folder (or cache folder), removed when the window goes.
    QString FileName;
    // The text file last opened; empty until the first Open.
    QString SourceName;
    std::unique_ptr<CommonUtil> Checker;
    // Corrections for what the checker rejects.
    std::unique_ptr<Suggester> Suggestions;
    // Finds the syllables that are likely slips for another one, judged by
    // the syllables around them; made at the first check that runs it.
    std::unique_ptr<ContextChecker> Context;
    // The syllables the writer accepts on top of the model: the personal
    // dictionary (its file at PersonalPath, read again before each check,
    // since other windows and programs change it too), and those ignored for
    // this run.
    PersonalDictionary Personal;
    std::filesystem::path PersonalPath;
    std::unordered_set<std::u16string> Ignored;
    // Context findings ignored one at a time, for this run: each syllable
    // with the neighbours the judge weighed it by, so that the place stays
    // quiet when its line is checked again.
    std::set<std::array<std::u16string, 3>> IgnoredPlaces;
    // What the last Check found the page to be, by place: clean classical
    // or modern text, or noisy text such as OCR output, where the context
    // check expects more slips.
    TextKinds CheckedKinds;
    // Font name and size written into the page header.
    QFont ViewFont;

    // File menu.
    void N1Click();
    void S1Click();
    void N13Click();
    void Q1Click();
    // Edit menu and the tool bar.
    void N18Click();
    void ToolButton11Click();
    void C2Click();
    void X1Click();
    void N11Click();
    void D1Click();
    void N5Click();
    void N7Click();
    // View, Operations and Help menus.
    void N14Click();
    void C1Click();
    void R1Click();
    void N16Click();
    void N9Click();
    void N17Click();

    void ListBox1DblClick();
    void WebBrowser1DocumentComplete();
    // The personal dictionary's dialog (Operations menu).
    void P1Click();
    // "Syllable model only" (Operations menu): checks and suggests without
    // the built-in list of names and Sanskrit; remembered in the settings.
    void N21Click();
    // "Check context" (Operations menu): the check reports too what the
    // context check finds; remembered in the settings.
    void N22Click();
    // "Check as you type" (Operations menu): once the page is checked, the
    // lines the writer changes are checked again after a pause; remembered
    // in the settings.
    void T1Click();
    // Right-clicks: on the page, a red mark offers corrections and the usual
    // editing commands stand elsewhere; on an error entry, the same
    // corrections and replace all. point is in the widget's coordinates.
    void WebBrowser1ContextPopup(const QPoint& point);
    void ListBox1ContextPopup(const QPoint& point);

    // Opens the text file at Path as Open does after its dialog (asking
    // first about unsaved edits). For a file named at start or dropped.
    void OpenFile(const QString& Path);

    // The commands of the red marks' menus (see ErrorList::MarkMenu). Each
    // keeps the list, the marks and the count in step. Throw ViewError or
    // DocumentError.
    void ReplaceMark(int id, const QString& text);
    void ReplaceAll(const QString& marked, const QString& text);
    void IgnoreAll(const QString& marked);
    void IgnoreMark(int id);
    void AddToDictionary(const QString& marked);

    // Saves the 13 inline style values of CurrentElement, then frames it:
    // a black 1px solid border on every side and a light grey background.
    // Does nothing while no element is held. Throws ViewError.
    void AddStyle();
    // Writes the saved values back to CurrentElement, so that it looks as
    // it did before it was framed. Does nothing while no element is held.
    // Throws ViewError.
    void RemoveStyle();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormDestroy();

    // Reads Personal from its file as it is now, with the words added for
    // this run only; a file that cannot be read leaves it as it was.
    void readPersonal();
    // Words added while the file was one the program does not change.
    std::unordered_set<std::u16string> m_personalThisRun;
    // Whether the writer has been told that the file stays as it is.
    bool m_personalKeptTold = false;

    // Waits for a page that is still loading, saying so in the status bar,
    // so that a command reads or rewrites the whole page. Throws ViewError.
    void waitForPage();
    void execPageCommand(const QString& name);
    // Writes the page's text to Target; afterwards the text counts as saved.
    void saveTo(const QString& Target);
    // Writes the page's text to SourceName, asking first when something else
    // has written that file since, or when it holds text that the page does
    // not; false when the writer keeps the file as it is.
    bool saveSource();
    // Reads the text file at Path into the page; the caller has asked.
    void openText(const QString& Path);
    // True when the text has changed since it was last loaded or saved.
    bool textModified();
    // Before the page is dropped: asks whether to save a changed text, and
    // saves it if so. False when the user cancels or the save fails.
    bool maybeSave();

    // Reads the text file at Path and writes the working page for it at
    // FileName with ViewFont; true when the file goes on after a U+0000,
    // where the page ends. Throws DocumentError.
    bool TextToHtml(const QString& Path);
    // Loads the working page into the view.
    void navigateToPage();
    // Empties CurrentElement without restoring its style.
    void resetCurrentElement();
    // Before marks change: waits for the page, gives the framed mark its
    // look back and lets it go.
    void unframeForChange();
    // Check as you type: marks the lines changed since the last time again.
    void checkChangedLines();
    // The context check as the check walk asks it, sparing what the check
    // accepts beside the model; makes the context checker when first needed.
    // page: the text being checked, whose syllables are weighed as the kind
    // of text around them; none when lines are checked as they are typed.
    ContextPass contextPass(std::u16string_view page = {});
    const ContextChecker& contextChecker();
    ErrorList::Corrector suggestFor();

    // The handler as a slot that ends a failure in the standard error box
    // instead of letting it leave through Qt's frames.
    std::function<void()> guarded(void (TfrmMain::*handler)());

    void setupView(const HtmlViewFactory& makeView);
    void setupActions();
    void setupToolBar();
    void setupStatusBar();
    void setupErrorList();
    void setupFonts();
    void setupDialogs();
    void setupGeometry();

    std::unique_ptr<Ui::TfrmMain> ui;
    std::unique_ptr<HtmlView> WebBrowser1;
    std::array<QLabel*, 4> m_panels{};
    // ListBox1's entries and the page's red marks they stand for.
    std::unique_ptr<ErrorList> m_errors;
    // The text changed by the program's own commands (Clear), or by edits to
    // a page that has since been rebuilt.
    bool m_modified = false;
    // SourceName as this window last read or wrote it, so that a text that
    // another window or program has written since is not replaced unasked.
    std::optional<FileStamp> m_sourceStamp;
    // SourceName holds text after a U+0000 that its page leaves out.
    bool m_sourceCut = false;
    QFileDialog* OpenDialog1 = nullptr;
    QFileDialog* SaveDialog1 = nullptr;
    QFontDialog* FontDialog1 = nullptr;
};

}  // namespace quillem
