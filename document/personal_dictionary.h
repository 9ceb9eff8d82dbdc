// The writer's personal dictionary: syllables that the model rejects but the
// writer knows to be right (Sanskrit in Tibetan script, names), kept in a
// UTF-8 text file, one syllable per line, which the writer may also edit by
// hand and several windows and programs share.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace quillem {

// True for a non-empty run of Tibetan letters (U+0F40..U+0FBC): what the
// check puts to the checker, and so all a personal dictionary can hold.
bool IsDictionarySyllable(std::u16string_view Text) noexcept;

// What a dictionary file is written in. Only a UTF-8 file is ever changed:
// rewriting any other would damage what the program cannot read.
enum class DictionaryEncoding {
    Utf8,   // valid UTF-8 as a whole (a missing or empty file too)
    Utf16,  // begins with a UTF-16 byte-order mark
    Mixed,  // anything else: some bytes are not UTF-8
};

// What a change to the dictionary file did.
enum class DictionaryChange {
    Written,   // the file now holds the change
    Nothing,   // it held it already: the file is untouched
    NotUtf8,   // the file is not UTF-8 and is left untouched
};

class PersonalDictionary {
public:
    PersonalDictionary() = default;

    // Reads the file at Path. A missing file is an empty dictionary. A word
    // is a line that is one syllable and nothing else; every other line is
    // skipped, a repeated one counted once. A leading byte-order mark, CR LF
    // and LF are taken. A file with a UTF-16 byte-order mark is read as
    // UTF-16; in a file that is not UTF-8 as a whole, the lines that are give
    // their words. Encoding() tells which.
    // Throws DocumentError("Cannot open file ...") when the file exists but
    // cannot be read.
    static PersonalDictionary Load(const std::filesystem::path& Path);
    // The same from the file's bytes.
    static PersonalDictionary Read(std::string_view Bytes);

    // Add and Remove change the file at Path as it is on disk at that moment,
    // so that changes made meanwhile by another window or program stay:
    // under a lock on the lock file beside it (Path plus ".lock"), they read
    // it, change only the lines of these syllables and replace it through
    // WriteFileReplacing. Every other line (comments, blank lines, trailing
    // spaces, CR LF) stays as it is and where it is.
    //
    // AddToFile appends one line holding Syllable, in the file's own kind of
    // line break, unless a line holds it already; it creates the folder and
    // the file when missing. Anything but one syllable changes nothing.
    // Throws DocumentError when the lock file, the file or its folder cannot
    // be read or written; the file is then as it was.
    static DictionaryChange AddToFile(const std::filesystem::path& Path, std::u16string_view Syllable);
    // RemoveFromFile deletes every line that holds one of Syllables, with its
    // line break.
    static DictionaryChange RemoveFromFile(const std::filesystem::path& Path,
                                           std::span<const std::u16string> Syllables);

    bool Contains(std::u16string_view Syllable) const;
    // False, and nothing added, when Syllable is not one syllable or is
    // already there.
    bool Add(std::u16string_view Syllable);
    // False when it was not there.
    bool Remove(std::u16string_view Syllable);

    // In the order added (the file's order for those read).
    const std::vector<std::u16string>& Syllables() const noexcept { return FOrder; }
    bool Empty() const noexcept { return FOrder.empty(); }
    DictionaryEncoding Encoding() const noexcept { return FEncoding; }

private:
    std::vector<std::u16string> FOrder;
    std::unordered_set<std::u16string> FSet;
    DictionaryEncoding FEncoding = DictionaryEncoding::Utf8;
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
