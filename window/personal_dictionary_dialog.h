// The personal dictionary as the writer sees it: its syllables, and a way to
// take some out again.
#pragma once

#include <QDialog>

#include <filesystem>

class QListWidget;
class QPushButton;

namespace quillem {

class PersonalDictionary;

class PersonalDictionaryDialog : public QDialog {
    Q_OBJECT
public:
    // Shows dictionary; removals are saved to path at once, and dictionary
    // changes only once its file has.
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
};

}  // namespace quillem
