#include "window/error_list.h"

#include "checker/suggester.h"
#include "document/check_text.h"
#include "document/personal_dictionary.h"
#include "document/status_text.h"
#include "view/html_view.h"
#include "window/error_box.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QMenu>

#include <algorithm>

namespace quillem {

namespace {

QString toQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// An entry that knows the number of its mark. The number changes without a
// word to the list's model: a mark made by typing moves the numbers of all
// the marks after it, thousands on a large page, and the model would look up
// the row of each item to report the change.
class MarkEntry final : public QListWidgetItem {
public:
    MarkEntry(const QString& text, int id) : QListWidgetItem(text), m_id(id) {}
    QVariant data(int role) const override { return role == Qt::UserRole ? QVariant(m_id) : QListWidgetItem::data(role); }
    void setData(int role, const QVariant& value) override
    {
        if (role == Qt::UserRole)
            m_id = value.toInt();
        else
            QListWidgetItem::setData(role, value);
    }

private:
    int m_id;
};

}  // namespace

ErrorList::ErrorList(HtmlView& view, QListWidget& list, QLabel& count, QObject* parent)
    : QObject(parent), m_view(view), m_list(list), m_count(count)
{
    // An edit took a mark away or brought one back. The list is made again
    // before each use of it anyway, so a page that cannot answer just now
    // is no error here.
    connect(&m_view, &HtmlView::marksChanged, this, [this] {
        try {
            sync();
        } catch (const ViewError&) {
        }
    });
}

void ErrorList::showCheck(const std::vector<std::u16string>& errors, const std::vector<ContextMark>* context)
{
    m_marksShown = true;
    // Entry i is the mark numbered i: the marks are numbered in the order
    // the walk listed them.
    m_view.numberMarks();

    m_checkErrors.clear();
    m_checkErrors.reserve(static_cast<qsizetype>(errors.size()));
    for (const std::u16string& run : errors)
        m_checkErrors << toQString(run);
    m_contextShown = context != nullptr;
    m_contextCorrections.assign(context ? errors.size() : 0, {});
    if (context) {
        for (const ContextMark& found : *context)
            for (const std::u16string& correction : found.Corrections)
                m_contextCorrections[found.Entry] << toQString(correction);
    }
    m_list.clear();
    for (qsizetype id = 0; id < m_checkErrors.size(); ++id)
        m_list.addItem(newEntry(static_cast<int>(id)));
    showCount();
}

int ErrorList::entryId(const QListWidgetItem* item)
{
    return item->data(Qt::UserRole).toInt();
}

bool ErrorList::isContext(int id) const
{
    return id >= 0 && static_cast<std::size_t>(id) < m_contextCorrections.size() &&
           !m_contextCorrections[static_cast<std::size_t>(id)].isEmpty();
}

QListWidgetItem* ErrorList::newEntry(int id) const
{
    auto* item = new MarkEntry(m_checkErrors.value(id), id);
    // In the colour of the context check's marks on the page.
    if (isContext(id))
        item->setForeground(QBrush(QColor(0x1f, 0x5f, 0xbf)));
    return item;
}

std::optional<CheckMark> ErrorList::markOf(const QListWidgetItem& entry)
{
    // After Cancel red marks or a font change the entry stands for no mark.
    if (!m_marksShown)
        return CheckMark{-1, entry.text(), {}, {}, {}};
    std::optional<CheckMark> mark = m_view.mark(entryId(&entry));
    // An edit has taken its syllable away: the entry goes.
    if (!mark)
        sync();
    return mark;
}

void ErrorList::sync()
{
    if (!m_marksShown)
        return;
    // A report of the page may come while the list is being made (each call
    // into the page waits in an event loop): then it is made once more.
    if (m_syncing) {
        m_syncAgain = true;
        return;
    }
    struct Syncing {
        bool& flag;
        ~Syncing() { flag = false; }
    } syncing{m_syncing = true};
    do {
        m_syncAgain = false;
        // Both in ascending order: one entry or a few come or go at a time,
        // and the list of a large page holds thousands.
        const QList<int> gone = m_view.goneMarks();
        auto nextGone = gone.cbegin();
        int row = 0;
        const int marks = static_cast<int>(m_checkErrors.size());
        for (int id = 0; id < marks; ++id) {
            while (nextGone != gone.cend() && *nextGone < id)
                ++nextGone;
            // A stretch of live marks that rows already list in order (the
            // numbers of the rows rise) is passed over at once.
            const int stretch = (nextGone == gone.cend() ? marks : *nextGone) - id;
            if (stretch > 1 && row + stretch <= m_list.count() && entryId(m_list.item(row)) == id &&
                entryId(m_list.item(row + stretch - 1)) == id + stretch - 1) {
                row += stretch;
                id += stretch - 1;
                continue;
            }
            const bool live = nextGone == gone.cend() || *nextGone != id;
            while (row < m_list.count() && entryId(m_list.item(row)) < id)
                delete m_list.takeItem(row);
            const bool listed = row < m_list.count() && entryId(m_list.item(row)) == id;
            if (listed && !live)
                delete m_list.takeItem(row);
            else if (listed)
                ++row;
            else if (live)
                m_list.insertItem(row++, newEntry(id));
        }
        while (m_list.count() > row)
            delete m_list.takeItem(row);
    } while (m_syncAgain);
    showCount();
}

void ErrorList::markChangedLines(const std::function<LineRuns(const ChangedLine& line)>& judge)
{
    if (!m_marksShown)
        return;
    const QList<ChangedLine> lines = m_view.changedLines();
    if (lines.isEmpty())
        return;
    QList<LineRuns> rejected;
    rejected.reserve(lines.size());
    for (const ChangedLine& line : lines)
        rejected << judge(line);
    for (const MarkSplice& splice : m_view.markLines(rejected))
        renumber(splice);
    sync();
}

void ErrorList::renumber(const MarkSplice& splice)
{
    const int shift = static_cast<int>(splice.added.size()) - splice.removed;
    const qsizetype removed = std::min<qsizetype>(splice.removed, m_checkErrors.size() - splice.at);
    m_checkErrors.remove(splice.at, removed);
    for (qsizetype i = 0; i < splice.added.size(); ++i)
        m_checkErrors.insert(splice.at + i, splice.added[i]);
    // The context corrections stay beside the syllables, by mark number.
    if (m_contextShown) {
        const auto at = m_contextCorrections.begin() + splice.at;
        m_contextCorrections.erase(at, at + removed);
        for (qsizetype i = 0; i < splice.added.size(); ++i)
            m_contextCorrections.insert(m_contextCorrections.begin() + splice.at + i, splice.corrections.value(i));
    }
    // The entries of the removed marks go; sync lists the added ones.
    for (int row = m_list.count() - 1; row >= 0; --row) {
        QListWidgetItem* item = m_list.item(row);
        const int id = entryId(item);
        if (id < splice.at)
            break;
        if (id < splice.at + splice.removed)
            delete m_list.takeItem(row);
        else if (shift != 0)
            item->setData(Qt::UserRole, id + shift);
    }
}

void ErrorList::replace(int id, const QString& text)
{
    m_view.replaceMark(id, text);
    sync();
}

void ErrorList::replaceAll(const QString& marked, const QString& text)
{
    m_view.replaceMarks(marked, text);
    sync();
}

void ErrorList::ignore(const QString& marked)
{
    if (m_marksShown) {
        m_view.unmark(marked);
        sync();
    } else {
        dropEntries(marked);
    }
}

void ErrorList::ignoreOne(int id)
{
    m_view.unmarkOne(id);
    sync();
}

void ErrorList::dropEntries(const QString& marked)
{
    for (QListWidgetItem* item : m_list.findItems(marked, Qt::MatchExactly))
        delete item;
    showCount();
}

void ErrorList::showCount()
{
    if (!m_contextShown) {
        m_count.setText(toQString(ErrorCountText(static_cast<std::size_t>(m_list.count()),
                                                 tr("错字共有：%1个字").toStdU16String())));
        return;
    }
    std::size_t suspect = 0;
    for (int row = 0; row < m_list.count(); ++row)
        suspect += isContext(entryId(m_list.item(row))) ? 1 : 0;
    m_count.setText(toQString(ErrorCountText(static_cast<std::size_t>(m_list.count()) - suspect, suspect,
                                             tr("错字共有：%1个字，疑似：%2处").toStdU16String())));
}

std::unique_ptr<QMenu> ErrorList::MarkMenu(const CheckMark& mark, bool withReplaceAll, const Corrector& suggest,
                                           QWidget* parent, bool context)
{
    auto menu = std::make_unique<QMenu>(parent);
    menu->setObjectName(QStringLiteral("MarkMenu"));
    // An entry kept while the marks are gone (after Cancel red marks or a
    // font change) has nothing to replace; ignoring and adding still work.
    if (mark.id < 0) {
        menu->addAction(tr("（已不在文本中）"))->setEnabled(false);
        addIgnoreActions(*menu, mark.text, context);
        return menu;
    }
    QStringList corrections;
    if (context) {
        // Found in the context of the check; the menu keeps what it found.
        corrections = m_contextCorrections[static_cast<std::size_t>(mark.id)];
        // The corrections differ with each occurrence's context.
        withReplaceAll = false;
    } else {
        for (const std::u16string& syllable : suggest(mark))
            corrections << toQString(syllable);
    }
    if (corrections.isEmpty())
        menu->addAction(tr("(无建议)"))->setEnabled(false);
    // Tibetan in the menu's own size is too small to tell one stack from
    // another: the suggestions take the list's Tibetan font, a little smaller.
    QFont bold(QStringLiteral("Microsoft Himalaya"));
    bold.setPixelSize(24);
    bold.setBold(true);
    for (const QString& correction : corrections) {
        QAction* replace = menu->addAction(correction);
        replace->setFont(bold);
        connect(replace, &QAction::triggered, this,
                [this, id = mark.id, correction] { emit replaceChosen(id, correction); });
    }
    if (withReplaceAll && !corrections.isEmpty()) {
        QMenu* all = menu->addMenu(tr("全部替换"));
        all->setObjectName(QStringLiteral("ReplaceAllMenu"));
        for (const QString& correction : corrections) {
            QAction* replaceAll = all->addAction(correction);
            replaceAll->setFont(bold);
            connect(replaceAll, &QAction::triggered, this,
                    [this, marked = mark.text, correction] { emit replaceAllChosen(marked, correction); });
        }
    }
    menu->addSeparator();
    if (context)
        connect(menu->addAction(tr("忽略")), &QAction::triggered, this, [this, id = mark.id] { emit ignoreOneChosen(id); });
    addIgnoreActions(*menu, mark.text, context);
    return menu;
}

void ErrorList::addIgnoreActions(QMenu& menu, const QString& marked, bool context)
{
    connect(menu.addAction(tr("全部忽略")), &QAction::triggered, this, [this, marked] { emit ignoreChosen(marked); });
    if (context)
        return;
    QAction* add = menu.addAction(tr("添加到词典"));
    add->setEnabled(IsDictionarySyllable(marked.toStdU16String()));
    connect(add, &QAction::triggered, this, [this, marked] { emit addChosen(marked); });
}

}  // namespace quillem
