// The personal dictionary as the writer sees it: its syllables, and a way to
// take some out again.
#pragma once

#include <QDialog>

#include <filesystem>

class QLabel;
class QListWidget;
class QPushButton;

namespace quillem {

class PersonalDictionary;

class PersonalDictionaryDialog : public QDialog {
    Q_OBJECT
public:
    // Shows dictionary, as read from path; removals are made in the file at
    // once, and dictionary changes only once its file has. A file that is
    // not UTF-8 is not changed: the dialog says so and offers no removal.
    PersonalDictionaryDialog(PersonalDictionary& dictionary, std::filesystem::path path, QWidget* parent = nullptr);

    // Takes the selected syllables out. Throws DocumentError when the file
    // cannot be written; the dictionary is then as it was.
    void RemoveSelected();

private:
    void fill();

    PersonalDictionary& m_dictionary;
    std::filesystem::path m_path;
    QListWidget* m_list = nullptr;
    QPushButton* m_remove = nullptr;
    QLabel* m_kept = nullptr;
};

}  // namespace quillem
