// The HTML editing view as the rest of the program sees it: exactly the
// operations that the commands ask of the page, nothing of the engine.
#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <utility>

class QMimeData;
class QWidget;

namespace quillem {

// A call into the page failed or did not answer in time. Its message is
// meant for the standard error box.
class ViewError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The local files a drag carries, or nothing when it carries anything else:
// what a drop on the page or on the window opens.
QStringList DroppedFiles(const QMimeData* data);

// Names an element that the view keeps for the program. It stays valid after
// its element has left the page: writing styles to it then changes nothing
// that is shown.
struct ElementHandle {
    int id = 0;
    friend bool operator==(ElementHandle, ElementHandle) = default;
};

// A red mark of the check as the page holds it, with the syllables just
// before and after it in the same phrase (joined to it by one tsheg).
struct CheckMark {
    int id = -1;  // its number among the marks of the check, in document order
    QString text;
    QString before;
    QString after;
    // The text of the page before it (its last few thousand units at least,
    // lines apart), which its suggestions are weighed with.
    QString textBefore;
};

// How the numbered marks changed when the lines of one change were marked
// again: the removed marks numbered from at on gave way to the added ones, by
// their syllables; the marks after them are numbered on from there. Each
// added mark has its context corrections, none for a rejected syllable.
struct MarkSplice {
    int at = 0;
    int removed = 0;
    QStringList added;
    QList<QStringList> corrections;
};

// A run of a line to be marked, as [start, end) offsets into the line's
// text: rejected by the model (no corrections), or a context check finding
// with its corrections, which the page marks as such.
struct LineRun {
    int start = 0;
    int end = 0;
    QStringList corrections;
};
using LineRuns = QList<LineRun>;

// A line the writer has changed: its text, and the text of the page before
// it (its last few thousand units at least, lines apart), which the
// program weighs the line with.
struct ChangedLine {
    QString text;
    QString before;
};

class HtmlView : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~HtmlView() override = default;

    virtual QWidget* widget() = 0;

    // Starts loading url; documentComplete follows when the load has finished.
    virtual void navigate(const QString& url) = 0;
    // True from navigate until that load has finished: until then the page
    // may hold only part of its body.
    virtual bool isLoading() const = 0;
    // Returns once the load that navigate started has finished, holding the
    // user's input meanwhile. Throws ViewError when it does not finish in a
    // time that fits the size of the page.
    virtual void waitForLoad() = 0;
    // Turns editing of the current document on ("ON") or off.
    virtual void setDesignMode(const QString& mode) = 0;

    // The body's mark-up, and replacing it at once.
    virtual QString bodyInnerHtml() = 0;
    virtual void setBodyInnerHtml(const QString& html) = 0;

    // One of "UNDO", "Copy", "Cut", "Paste", "Delete", "SelectAll", acting
    // on the selection or the undo history of the page as its key would:
    // "Delete" takes the selection, or the character after the caret, and
    // "Paste" inserts the clipboard's plain text.
    virtual void execCommand(const QString& name) = 0;

    // The index-th font element of the page in document order, counted from
    // 0, or nothing when the page has fewer.
    virtual std::optional<ElementHandle> fontElement(int index) = 0;
    // Scrolls the element so that its top is at the top of the view.
    virtual void scrollIntoView(ElementHandle element) = 0;
    // An inline style property by its script name ("borderBottomStyle",
    // "backgroundColor", ...): empty when unset; writing "" unsets it.
    virtual QString styleProperty(ElementHandle element, const QString& name) = 0;
    virtual void setStyleProperty(ElementHandle element, const QString& name, const QString& value) = 0;
    // The same for several properties at once, read or written in the order
    // given. An engine where each call costs a round trip overrides these.
    virtual QStringList styleProperties(ElementHandle element, const QStringList& names)
    {
        QStringList values;
        for (const QString& name : names)
            values << styleProperty(element, name);
        return values;
    }
    virtual void setStyleProperties(ElementHandle element, const QList<std::pair<QString, QString>>& values)
    {
        for (const auto& [name, value] : values)
            setStyleProperty(element, name, value);
    }
    // Lets the view forget an element the program no longer holds.
    virtual void releaseElement(ElementHandle element) = 0;

    // The check's red marks are the page's font elements whose color is red.
    // Numbers the marks now on the page 0, 1, ... in document order, as the
    // check listed them, and returns how many. A mark keeps its number while
    // it holds its syllable: an edit that removes or changes the syllable
    // takes the mark away (its element stays, shown as plain text), and one
    // that brings the syllable back, such as Undo, brings the mark back.
    virtual int numberMarks() = 0;
    // The numbers of the marks that no longer hold their syllable (usually
    // few), in ascending order.
    virtual QList<int> goneMarks() = 0;
    // The mark under a point of the view's widget, if any.
    virtual std::optional<CheckMark> markAt(const QPoint& point) = 0;
    // The mark numbered id, or nothing when it no longer holds its syllable.
    virtual std::optional<CheckMark> mark(int id) = 0;
    // The element of the mark numbered id, as fontElement gives elements.
    virtual std::optional<ElementHandle> markElement(int id) = 0;
    // Puts text in place of the syllable of mark id, as one edit that Undo
    // takes back, mark and all. Returns false when there is no such mark.
    virtual bool replaceMark(int id, const QString& text) = 0;
    // Puts text in place of every mark whose syllable is markText, as one
    // step of Undo and Redo; returns how many.
    virtual int replaceMarks(const QString& markText, const QString& text) = 0;
    // Takes the marks whose syllable is markText off the page, keeping their
    // text; not an edit. Returns how many.
    virtual int unmark(const QString& markText) = 0;
    // Takes the mark numbered id off the page, keeping its text; not an
    // edit. Returns false when there is no such mark.
    virtual bool unmarkOne(int id) = 0;

    // Check as you type, while the page holds numbered marks (after
    // numberMarks, until the body is replaced): each line the writer has
    // changed since the last call (a line ends at a line break) with the
    // text before it, then for each the runs the program marks, which the page marks in
    // those lines only, keeping the marks of the check that are still
    // rejected. A line changed in between is left for the next call; the
    // syllable under the caret is marked once the caret has left it. The
    // marks that markLines made or took away count as the check's for every
    // call above, and goneMarks answers after it. A view without it marks
    // nothing. Throw ViewError.
    virtual QList<ChangedLine> changedLines() { return {}; }
    virtual QList<MarkSplice> markLines(const QList<LineRuns>& rejected)
    {
        (void)rejected;
        return {};
    }

    // True once the user has changed the text of the page (typing, paste,
    // cut, delete, a drop, undo) since it was loaded or since clearEdited.
    // The program's own body writes do not count.
    virtual bool edited() = 0;
    virtual void clearEdited() = 0;

signals:
    void documentComplete();
    // The user asked for a context menu at a point of the view's widget.
    void contextMenuRequested(const QPoint& point);
    // Files were dropped on the view: the page takes nothing of them.
    void filesDropped(const QStringList& paths);
    // An edit of the page took a check mark away or brought one back.
    void marksChanged();
    // The writer has changed lines and paused: time for changedLines.
    void linesChanged();
};

}  // namespace quillem
