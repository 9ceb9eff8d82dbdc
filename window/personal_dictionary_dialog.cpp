#include "window/personal_dictionary_dialog.h"

#include "document/personal_dictionary.h"
#include "window/error_box.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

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
    connect(m_remove, &QPushButton::clicked, this, [this] { RunCommand(this, [this] { RemoveSelected(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this] { m_remove->setEnabled(!m_list->selectedItems().isEmpty()); });
    resize(360, 420);
    fill();
}

void PersonalDictionaryDialog::fill()
{
    m_list->clear();
    for (const std::u16string& syllable : m_dictionary.Syllables())
        m_list->addItem(QString::fromStdU16String(syllable));
    m_remove->setEnabled(false);
}

void PersonalDictionaryDialog::RemoveSelected()
{
    PersonalDictionary kept = m_dictionary;
    for (const QListWidgetItem* item : m_list->selectedItems())
        kept.Remove(item->text().toStdU16String());
    kept.Save(m_path);
    m_dictionary = std::move(kept);
    fill();
}

}  // namespace quillem
