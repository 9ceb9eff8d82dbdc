// The error list and the red marks it stands for: entry i is the mark
// numbered i, from Check until the marks leave the page, and the list stays
// in step with the marks after every edit, replacement and ignore.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "view/html_view.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QWidget;

namespace quillem {

struct CheckMark;
struct ContextMark;

class ErrorList : public QObject {
    Q_OBJECT
public:
    // list shows the entries and count their number; both stay the
    // window's. Edits on the page that take a mark away or bring one back
    // bring the list in step.
    ErrorList(HtmlView& view, QListWidget& list, QLabel& count, QObject* parent = nullptr);

    // True while the page holds the check's red marks, which are not part
    // of the text.
    bool marksShown() const { return m_marksShown; }
    // The page has just taken the check's marks for errors, in text order:
    // numbers them and lists them. context, when the context check ran, tells
    // which of them it found and their corrections. Throws ViewError.
    void showCheck(const std::vector<std::u16string>& errors, const std::vector<ContextMark>* context = nullptr);
    // The marks have left the page (Cancel red marks, Clear, a font change,
    // Open); the entries stay, standing for no mark.
    void marksRemoved() { m_marksShown = false; }

    // Each entry keeps the number of its mark (see HtmlView::numberMarks).
    static int entryId(const QListWidgetItem* item);
    // Whether the mark numbered id is one that the context check found.
    bool isContext(int id) const;
    // The mark of an entry as the page holds it now. An entry kept without
    // marks stands for a mark numbered -1; one whose syllable an edit has
    // taken away has none, and the list is brought in step. Throws
    // ViewError.
    std::optional<CheckMark> markOf(const QListWidgetItem& entry);

    // While the page holds the check's marks: the list and its count again
    // from the marks that hold their syllable. Throws ViewError.
    void sync();
    // Check as you type: while the page holds marks, the lines the writer has
    // changed are marked again from the runs that judge marks in each (the
    // one place where typing makes marks), and the list follows. Throws
    // ViewError.
    void markChangedLines(const std::function<LineRuns(const ChangedLine& line)>& judge);

    // Each changes the page's marks and keeps the list and the count in
    // step. Throw ViewError.
    void replace(int id, const QString& text);
    void replaceAll(const QString& marked, const QString& text);
    // Takes the marks of a syllable away, or its entries while the page
    // holds no marks.
    void ignore(const QString& marked);
    // Takes the mark numbered id away, and its entry.
    void ignoreOne(int id);

    // The corrections of one red mark, as the context menus show them: up
    // to five of suggest's, then ignore all and add to dictionary.
    // withReplaceAll adds a submenu that replaces every marked occurrence. A
    // mark of the context check (context) offers its own corrections, then
    // ignore and ignore all: its syllable is right by itself. A choice is
    // reported by the signals below.
    using Corrector = std::function<std::vector<std::u16string>(const CheckMark& mark)>;
    std::unique_ptr<QMenu> MarkMenu(const CheckMark& mark, bool withReplaceAll, const Corrector& suggest,
                                    QWidget* parent, bool context = false);

signals:
    void replaceChosen(int id, const QString& text);
    void replaceAllChosen(const QString& marked, const QString& text);
    void ignoreChosen(const QString& marked);
    void ignoreOneChosen(int id);
    void addChosen(const QString& marked);

private:
    QListWidgetItem* newEntry(int id) const;
    // Takes out the entries of a syllable, while the page holds no marks.
    void dropEntries(const QString& marked);
    // The marks from splice.at on are numbered anew: the syllables by
    // number and the entries' numbers follow.
    void renumber(const MarkSplice& splice);
    void addIgnoreActions(QMenu& menu, const QString& marked, bool context);
    void showCount();

    HtmlView& m_view;
    QListWidget& m_list;
    QLabel& m_count;
    bool m_marksShown = false;
    // The syllables the last check listed, by mark number, and the
    // corrections of those the context check found (none for the others).
    QStringList m_checkErrors;
    std::vector<QStringList> m_contextCorrections;
    bool m_contextShown = false;  // the last check ran the context check
    bool m_syncing = false;
    bool m_syncAgain = false;
};

}  // namespace quillem
