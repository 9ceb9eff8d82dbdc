/*
 * Lists the syllables of a dictionary the caller owns and takes chosen ones out of its file. The
 * constructor builds the widgets and ends in fill, which sets list, button and notice from the
 * dictionary in memory. A removal goes to the file first; the file is then read back into the
 * caller's object, and fill shows the result. The dictionary is held by reference, so it must
 * outlive the dialog.
 */
#include "window/personal_dictionary_dialog.h"

#include "document/personal_dictionary.h"
#include "document/text_file.h"
#include "window/error_box.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>
#include <utility>
#include <vector>

namespace quillem {

PersonalDictionaryDialog::PersonalDictionaryDialog(PersonalDictionary& dictionary, std::filesystem::path path,
                                                   QWidget* parent)
    : QDialog(parent), m_dictionary(dictionary), m_path(std::move(path))
{
    setObjectName(QStringLiteral("PersonalDictionaryDialog"));
    setWindowTitle(tr("个人词典"));
    auto* layout = new QVBoxLayout(this);
    auto* where = new QLabel(QString::fromStdU16String(m_path.u16string()), this);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(where);
    // Only a UTF-8 file is changed: rewriting another would damage it.
    m_kept = new QLabel(tr("这个文件不是 UTF-8 文本，程序不会改动它。"), this);
    m_kept->setObjectName(QStringLiteral("KeptLabel"));
    m_kept->setWordWrap(true);
    layout->addWidget(m_kept);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("PersonalList"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Tibetan needs room; the window's page font is too large for a list.
    QFont tibetan(QStringLiteral("Microsoft Himalaya"));
    tibetan.setPixelSize(24);
    m_list->setFont(tibetan);
    layout->addWidget(m_list);

    auto* buttons = new QDialogButtonBox(this);
    m_remove = buttons->addButton(tr("删除"), QDialogButtonBox::ActionRole);
    m_remove->setObjectName(QStringLiteral("RemoveButton"));
    QPushButton* close = buttons->addButton(tr("关闭"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("CloseButton"));
    layout->addWidget(buttons);
    // RemoveSelected can throw, and an exception must not travel through Qt's signal delivery, so
    // the click goes through RunCommand.
    connect(m_remove, &QPushButton::clicked, this, [this] { RunCommand(this, [this] { RemoveSelected(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        m_remove->setEnabled(m_dictionary.Encoding() == DictionaryEncoding::Utf8 && !m_list->selectedItems().isEmpty());
    });
    resize(360, 420);
    // Comes last because fill uses the list, the button and the notice, which are null until
    // created above.
    fill();
}

void PersonalDictionaryDialog::fill()
{
    m_list->clear();
    for (const std::u16string& syllable : m_dictionary.Syllables())
        m_list->addItem(QString::fromStdU16String(syllable));
    // New items start unselected, so there is nothing to remove until the writer selects
    // something.
    m_remove->setEnabled(false);
    m_kept->setVisible(m_dictionary.Encoding() != DictionaryEncoding::Utf8);
}

void PersonalDictionaryDialog::RemoveSelected()
{
    std::vector<std::u16string> chosen;
    for (const QListWidgetItem* item : m_list->selectedItems())
        chosen.push_back(item->text().toStdU16String());
    // The file as it is now loses these lines and nothing else; the list
    // then shows it with what other windows have added meanwhile.
    PersonalDictionary::RemoveFromFile(m_path, chosen);
    // A failed write has already left by exception, with the dictionary untouched. From here on
    // the file has lost the lines, so if reading it back fails, the same syllables are taken out
    // in memory.
    try {
        m_dictionary = PersonalDictionary::Load(m_path);
    } catch (const DocumentError&) {
        for (const std::u16string& syllable : chosen)
            m_dictionary.Remove(syllable);
    }
    fill();
}

}  // namespace quillem
