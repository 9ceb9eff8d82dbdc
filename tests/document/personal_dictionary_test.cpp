/*
 * Exercises the writer's own list of accepted syllables, kept as a text file with one syllable per
 * line. Load and Read build a dictionary in memory and report the file's encoding, and Add and
 * Remove change only that copy. AddToFile and RemoveFromFile work on the file itself under a lock
 * file, so they need no loaded dictionary and see what other windows or processes have written.
 * The last test joins a dictionary to a model and an ignore list through AcceptingChecker. The
 * test with two processes uses fork and waitpid and so needs a POSIX system.
 */
#include "document/personal_dictionary.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/text_file.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using quillem::PersonalDictionary;
using quillem_test::TempFolder;

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(IsDictionarySyllable, IsOneRunOfTibetanLetters) {
    EXPECT_TRUE(quillem::IsDictionarySyllable(u"ཨོཾ"));
    EXPECT_TRUE(quillem::IsDictionarySyllable(u"ཧཱུྃ"));
    // Refused are the empty run, two syllables joined by a tsheg, anything with a space or CR, a
    // Latin letter, a shad, and U+0F00, which is a single sign outside the range of letters. Only
    // the length is printed on failure, because narrowing the units to char does not give readable
    // Tibetan.
    for (const std::u16string_view no : {u"", u"ཀ་ཁ", u"ཀ ", u" ཀ", u"a", u"ཀ\r", u"།", u"ༀ"})
        EXPECT_FALSE(quillem::IsDictionarySyllable(no)) << std::string(no.begin(), no.end()).size();
}

TEST(PersonalDictionary, ReadsOneSyllablePerLineAndSkipsTheRest) {
    TempFolder folder;
    const fs::path file = folder / "personal.dic";
    // Six lines give two entries. The mark and the CR are not part of the first syllable, the
    // repeated line adds nothing, and the last line counts although no break ends it.
    std::ofstream(file, std::ios::binary)
        << "\xEF\xBB\xBF"
           "\xE0\xBD\xA8\xE0\xBD\xBC\xE0\xBD\xBE\r\n"  // ཨོཾ, CR LF
           "two words\n"
           "\xE0\xBD\x80\xE0\xBC\x8B\xE0\xBD\x81\n"  // ཀ་ཁ: two syllables
           "\n"
           "\xE0\xBD\xA8\xE0\xBD\xBC\xE0\xBD\xBE\n"  // repeated
           "\xE0\xBD\xA6\xE0\xBE\x83";              // སྃ, no final line break
    const PersonalDictionary dictionary = PersonalDictionary::Load(file);
    EXPECT_EQ(dictionary.Syllables(), (std::vector<std::u16string>{u"ཨོཾ", u"སྃ"}));
    EXPECT_TRUE(dictionary.Contains(u"ཨོཾ"));
    // A lookup compares the whole syllable: the first two units of a listed one are not enough.
    EXPECT_FALSE(dictionary.Contains(u"ཨོ"));
    EXPECT_EQ(dictionary.Encoding(), quillem::DictionaryEncoding::Utf8);
}

// ཀཀ and གག in each file: what the window and quillem-check can still use
// of a file that is not UTF-8, and that they must not rewrite it.
TEST(PersonalDictionary, ReadsWhatItCanOfAFileThatIsNotUtf8) {
    using enum quillem::DictionaryEncoding;
    // Both UTF-16 rows contain NUL bytes, so they pass their length of 14: two for the mark, eight
    // for the four letters and four for the break units. Mixed means that some bytes do not
    // decode; the lines that do are still used. The cut-short letter has two of its three bytes,
    // and the row with a stray mark lists its second word once.
    const struct {
        const char* name;
        std::string bytes;
        quillem::DictionaryEncoding encoding;
        std::vector<std::u16string> words;
    } cases[] = {
        {"UTF-16 LE", std::string("\xFF\xFE\x40\x0F\x40\x0F\r\0\n\0\x42\x0F\x42\x0F", 14), Utf16, {u"ཀཀ", u"གག"}},
        {"UTF-16 BE", std::string("\xFE\xFF\x0F\x40\x0F\x40\0\n\x0F\x42\x0F\x42\0\n", 14), Utf16, {u"ཀཀ", u"གག"}},
        {"a Latin-1 line", "ཀཀ\ncaf\xE9\nགག\n", Mixed, {u"ཀཀ", u"གག"}},
        {"a cut-short letter", "\xEF\xBB\xBFཀཀ\r\nགག\n\xE0\xBD", Mixed, {u"ཀཀ", u"གག"}},
        {"a stray mark inside", "ཀཀ\n\xEF\xBB\xBFགག\nགག\n\xFF\n", Mixed, {u"ཀཀ", u"གག"}},
        {"UTF-8 with a mark", "\xEF\xBB\xBFཀཀ\nགག", Utf8, {u"ཀཀ", u"གག"}},
        {"empty", "", Utf8, {}},
    };
    for (const auto& c : cases) {
        const PersonalDictionary dictionary = PersonalDictionary::Read(c.bytes);
        EXPECT_EQ(dictionary.Encoding(), c.encoding) << c.name;
        EXPECT_EQ(dictionary.Syllables(), c.words) << c.name;
    }
}

// A missing file is the normal state before the first word is added, so it must not be reported as
// a failure. A path that exists but cannot be read as a file must not pass for an empty
// dictionary.
TEST(PersonalDictionary, AMissingFileIsEmptyAndAFolderIsAnError) {
    TempFolder folder;
    EXPECT_TRUE(PersonalDictionary::Load(folder / "none.dic").Empty());
    EXPECT_THROW(PersonalDictionary::Load(folder.path()), quillem::DocumentError);
}

// The result of Add and Remove tells whether the list changed, so a repeated word, a phrase and an
// empty string all give false.
TEST(PersonalDictionary, AddsOnlySyllablesOnceAndRemoves) {
    PersonalDictionary dictionary;
    EXPECT_TRUE(dictionary.Add(u"ཨོཾ"));
    EXPECT_FALSE(dictionary.Add(u"ཨོཾ"));
    EXPECT_FALSE(dictionary.Add(u"ཀ་ཁ"));
    EXPECT_FALSE(dictionary.Add(u""));
    EXPECT_TRUE(dictionary.Add(u"ཧཱུྃ"));
    EXPECT_TRUE(dictionary.Remove(u"ཨོཾ"));
    EXPECT_FALSE(dictionary.Remove(u"ཨོཾ"));
    EXPECT_EQ(dictionary.Syllables(), std::vector<std::u16string>{u"ཧཱུྃ"});
}

// Each change touches only its own lines: the writer's comments, blank
// lines, phrases, spaces and line breaks stay as they are and where they are.
TEST(PersonalDictionary, AChangeToTheFileKeepsEveryOtherLine) {
    using quillem::DictionaryChange;
    // Holds one line of each kind that a change must not disturb: a phrase, a word with a trailing
    // space, a comment and a blank line, then one plain word.
    const std::string mine = "བཀྲ་ཤིས\nཀཀ \n# my names\n\nགག\n";
    // An added line takes the file's style of break, and an unfinished last line is completed
    // first: after CR LF lines, a lone CR at the end gains its LF before the new word. Removing
    // takes out each line that is exactly the word, wherever it stands, while a comment naming it
    // stays. A line with a space after the word is not such a line, so nothing is written.
    const struct {
        const char* name;
        std::string before;
        bool add;  // else remove
        const char16_t* word;
        DictionaryChange change;
        std::string after;
    } cases[] = {
        {"add to the writer's lines", mine, true, u"ངང", DictionaryChange::Written, mine + "ངང\n"},
        {"add after a last line without a break", "# names\nཀཀ", true, u"ངང", DictionaryChange::Written,
         "# names\nཀཀ\nངང\n"},
        {"add in CR LF", "\xEF\xBB\xBF# names\r\nཀཀ\r\n", true, u"ངང", DictionaryChange::Written,
         "\xEF\xBB\xBF# names\r\nཀཀ\r\nངང\r\n"},
        {"add after a lone CR", "ཀཀ\r\nགག\r", true, u"ངང", DictionaryChange::Written, "ཀཀ\r\nགག\r\nངང\r\n"},
        {"add to a mark alone", "\xEF\xBB\xBF", true, u"ངང", DictionaryChange::Written, "\xEF\xBB\xBFངང\n"},
        {"add what a line holds", mine, true, u"གག", DictionaryChange::Nothing, mine},
        {"add a phrase", mine, true, u"བཀྲ་ཤིས", DictionaryChange::Nothing, mine},
        {"remove one line", mine, false, u"གག", DictionaryChange::Written, "བཀྲ་ཤིས\nཀཀ \n# my names\n\n"},
        {"remove every line of it", "ཀཀ\n# ཀཀ\nགག\r\nཀཀ\r\nངང\nཀཀ", false, u"ཀཀ", DictionaryChange::Written,
         "# ཀཀ\nགག\r\nངང\n"},
        {"remove the first line after the mark", "\xEF\xBB\xBFཀཀ\r\nགག\r\n", false, u"ཀཀ",
         DictionaryChange::Written, "\xEF\xBB\xBFགག\r\n"},
        {"remove a word with a space after it", mine, false, u"ཀཀ", DictionaryChange::Nothing, mine},
        {"remove a phrase", mine, false, u"བཀྲ་ཤིས", DictionaryChange::Nothing, mine},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const fs::path file = folder / "personal.dic";
        std::ofstream(file, std::ios::binary) << c.before;
        const std::u16string word = c.word;
        // RemoveFromFile takes a list of words, here a view of one, so the word needs a named
        // string that outlives the call.
        const DictionaryChange change = c.add ? PersonalDictionary::AddToFile(file, word)
                                              : PersonalDictionary::RemoveFromFile(file, {&word, 1});
        EXPECT_EQ(change, c.change) << c.name;
        EXPECT_EQ(Slurp(file), c.after) << c.name;
    }
}

// A file the program cannot read whole is never rewritten.
TEST(PersonalDictionary, AFileThatIsNotUtf8IsNeverChanged) {
    // The first file is UTF-16 with a mark, two letters and a line feed, eight bytes in all; the
    // second has one Latin-1 line.
    for (const std::string& bytes : {std::string("\xFF\xFE\x40\x0F\x40\x0F\n\0", 8), std::string("ཀཀ\ncaf\xE9\n")}) {
        TempFolder folder;
        const fs::path file = folder / "personal.dic";
        std::ofstream(file, std::ios::binary) << bytes;
        const std::u16string word = u"ཀཀ";
        EXPECT_EQ(PersonalDictionary::AddToFile(file, u"ངང"), quillem::DictionaryChange::NotUtf8);
        // Read can find this word in such a file, as the encoding test above shows, yet the
        // removal is still refused and the bytes stay the same.
        EXPECT_EQ(PersonalDictionary::RemoveFromFile(file, {&word, 1}), quillem::DictionaryChange::NotUtf8);
        EXPECT_EQ(Slurp(file), bytes);
    }
}

TEST(PersonalDictionary, TheFirstAddMakesTheFolderTheFileAndItsLockFile) {
    TempFolder folder;
    const fs::path file = folder / "share" / "Quillem" / "personal.dic";
    EXPECT_EQ(PersonalDictionary::AddToFile(file, u"ཨོཾ"), quillem::DictionaryChange::Written);
    EXPECT_EQ(PersonalDictionary::AddToFile(file, u"ཧཱུྃ"), quillem::DictionaryChange::Written);
    // A new file starts without a byte-order mark and ends its lines in LF.
    EXPECT_EQ(Slurp(file), "\xE0\xBD\xA8\xE0\xBD\xBC\xE0\xBD\xBE\n\xE0\xBD\xA7\xE0\xBD\xB1\xE0\xBD\xB4\xE0\xBE\x83\n");
    std::vector<fs::path> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path()))
        names.push_back(entry.path().filename());
    // The order of a directory listing is unspecified. Comparing the whole list also shows that no
    // temporary file is left behind, while the lock file stays.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<fs::path>{"personal.dic", "personal.dic.lock"}));
}

// A lock that cannot be taken stops the change before the file is touched.
TEST(PersonalDictionary, NoLockNoChange) {
    TempFolder folder;
    const fs::path file = folder / "personal.dic";
    std::ofstream(file, std::ios::binary) << "ཀཀ\n";
    // A directory in the lock file's place keeps it from being opened as a file.
    fs::create_directory(folder / "personal.dic.lock");
    const std::u16string word = u"ཀཀ";
    EXPECT_THROW(PersonalDictionary::AddToFile(file, u"གག"), quillem::DocumentError);
    EXPECT_THROW(PersonalDictionary::RemoveFromFile(file, {&word, 1}), quillem::DocumentError);
    EXPECT_EQ(Slurp(file), "ཀཀ\n");
    // No place for the dictionary (no home folder known) is no place either.
    EXPECT_THROW(PersonalDictionary::AddToFile({}, u"གག"), quillem::DocumentError);
    // With an empty path, adding the lock suffix would give a file called .lock in the current
    // folder; none may appear there.
    EXPECT_FALSE(fs::exists(".lock"));
}

// Distinct syllables of two letters: ཀཀ, ཀཁ, …
std::u16string Word(int n) {
    // Writes n as two digits in base 40, each digit a unit from U+0F40 on: 41 gives 1 and 1, so
    // ཁཁ. Different numbers give different words, and both units stay in that span of 40 for n
    // from 0 to 1599.
    return {static_cast<char16_t>(0x0F40 + n / 40), static_cast<char16_t>(0x0F40 + n % 40)};
}

// Two windows, each with the dictionary as it read it at the start, change
// the file in turn: each change is made to the file as it is, and none
// undoes the other's.
TEST(PersonalDictionary, TwoWindowsChangingInTurnKeepEachOthersWords) {
    TempFolder folder;
    const fs::path file = folder / "personal.dic";
    std::ofstream(file, std::ios::binary) << "# names\n";
    std::vector<std::u16string> expected;
    for (int i = 0; i < 40; ++i) {
        // Window A adds a word, window B adds one, and every third turn one
        // of them removes a word the other added.
        const std::u16string a = Word(2 * i), b = Word(2 * i + 1);
        ASSERT_EQ(PersonalDictionary::AddToFile(file, a), quillem::DictionaryChange::Written);
        ASSERT_EQ(PersonalDictionary::AddToFile(file, b), quillem::DictionaryChange::Written);
        expected.push_back(a);
        expected.push_back(b);
        if (i % 3 == 2) {
            // The last two entries are from this turn, so the third from the end is window B's
            // word from the turn before: in turn 2 that is Word(3). It has to be a copy, because
            // std::erase moves the elements while it compares them with this value.
            const std::u16string gone = expected[expected.size() - 3];
            ASSERT_EQ(PersonalDictionary::RemoveFromFile(file, {&gone, 1}), quillem::DictionaryChange::Written);
            std::erase(expected, gone);
        }
    }
    // New words go to the end of the file, so the order has to match as well: 80 words added and
    // 13 removed leave 67.
    EXPECT_EQ(PersonalDictionary::Load(file).Syllables(), expected);
    EXPECT_TRUE(Slurp(file).starts_with("# names\n"));
}

// Two programs adding at the same moment: the lock makes each read the
// file after the other's last change, so every word arrives.
TEST(PersonalDictionary, TwoProcessesAddingAtOnceLoseNoWord) {
    TempFolder folder;
    const fs::path file = folder / "personal.dic";
    constexpr int kEach = 150;
    std::vector<pid_t> children;
    for (int process = 0; process < 2; ++process) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must leave through _exit. Returning from here would run the rest of the test a
        // second time and destroy its copy of TempFolder, while the parent still needs the folder.
        if (child == 0) {
            int failed = 0;
            for (int i = 0; i < kEach; ++i) {
                // An exception must not escape into the test framework inside the child, so it is
                // counted and reaches the parent only through the exit status.
                try {
                    // One process adds the even numbers and the other the odd ones, so no word is
                    // added twice and anything but Written is a failure.
                    if (PersonalDictionary::AddToFile(file, Word(2 * i + process)) !=
                        quillem::DictionaryChange::Written)
                        ++failed;
                } catch (...) {
                    ++failed;
                }
            }
            ::_exit(failed == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    // Both children must have ended before the file is loaded, or words still to come would look
    // lost.
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const PersonalDictionary dictionary = PersonalDictionary::Load(file);
    // The count of 300 together with the lookups below shows that each word is there and nothing
    // else is.
    EXPECT_EQ(dictionary.Syllables().size(), std::size_t{2 * kEach});
    for (int i = 0; i < 2 * kEach; ++i)
        EXPECT_TRUE(dictionary.Contains(Word(i))) << i;
}

// The check accepts what the model, the dictionary or the run's ignore list
// accepts, and nothing else.
TEST(AcceptingChecker, WidensTheModelsAnswer) {
    // Stands in for the model: a checkfont method is all that AcceptingChecker uses of it here,
    // and it accepts a single run.
    struct Model {
        bool checkfont(std::u16string_view run) const { return run == u"ཀ"; }
    } model;
    PersonalDictionary personal;
    personal.Add(u"ཨོཾ");
    const std::unordered_set<std::u16string> ignored{u"ཀཀ"};
    const quillem::AcceptingChecker<Model> plain{model};
    const quillem::AcceptingChecker<Model> widened{model, &personal, &ignored};
    // Each source accepts a run that the others do not: the model the first, the dictionary the
    // second and the ignore list the third. The fourth is in none of them. The plain checker has
    // only the model, so it must refuse the second and third too.
    for (const std::u16string_view run : {u"ཀ", u"ཨོཾ", u"ཀཀ", u"ཁཁ"}) {
        EXPECT_EQ(plain.checkfont(run), run == u"ཀ");
        EXPECT_EQ(widened.checkfont(run), run != u"ཁཁ");
    }
}

}  // namespace
