// The writer's personal dictionary: syllables that the model rejects but the
// writer knows to be right (Sanskrit in Tibetan script, names), kept in a
// UTF-8 text file, one syllable per line.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace quillem {

// True for a non-empty run of Tibetan letters (U+0F40..U+0FBC): what the
// check puts to the checker, and so all a personal dictionary can hold.
bool IsDictionarySyllable(std::u16string_view Text) noexcept;

class PersonalDictionary {
public:
    PersonalDictionary() = default;

    // Reads the file at Path. A missing file is an empty dictionary; a line
    // that is not one syllable (or not UTF-8) is skipped, a repeated one
    // counted once. A leading byte-order mark, CR LF and LF are taken.
    // Throws DocumentError("Cannot open file ...") when the file exists but
    // cannot be read.
    static PersonalDictionary Load(const std::filesystem::path& Path);

    // Writes the syllables, one per line ending in LF, in the order they
    // were added, replacing the file as a whole so that a failure leaves the
    // old one. Creates the folder when it is missing.
    // Throws DocumentError("Cannot create file ...").
    void Save(const std::filesystem::path& Path) const;

    bool Contains(std::u16string_view Syllable) const;
    // False, and nothing added, when Syllable is not one syllable or is
    // already there.
    bool Add(std::u16string_view Syllable);
    // False when it was not there.
    bool Remove(std::u16string_view Syllable);

    // In the order added (the file's order for those read).
    const std::vector<std::u16string>& Syllables() const noexcept { return FOrder; }
    bool Empty() const noexcept { return FOrder.empty(); }

private:
    std::vector<std::u16string> FOrder;
    std::unordered_set<std::u16string> FSet;
};

// Where the user's personal dictionary lives: personal.dic in the program's
// folder of the user's data, $XDG_DATA_HOME/Quillem (or
// ~/.local/share/Quillem), %APPDATA%\Quillem on Windows. Empty when neither
// variable nor a home folder is known.
std::filesystem::path DefaultPersonalDictionaryPath();

// The model's answer, widened by the syllables the writer accepts: those of
// a personal dictionary and any others (ignored for this run). Satisfies the
// check walk's checker concept.
template <class Model>
struct AcceptingChecker {
    const Model& model;
    const PersonalDictionary* personal = nullptr;
    const std::unordered_set<std::u16string>* ignored = nullptr;

    bool checkfont(std::u16string_view run) const {
        if (model.checkfont(run)) return true;
        if (personal && personal->Contains(run)) return true;
        return ignored && ignored->contains(std::u16string(run));
    }
};

}  // namespace quillem
