#include "document/personal_dictionary.h"

#include <gtest/gtest.h>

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
    for (const std::u16string_view no : {u"", u"ཀ་ཁ", u"ཀ ", u" ཀ", u"a", u"ཀ\r", u"།", u"ༀ"})
        EXPECT_FALSE(quillem::IsDictionarySyllable(no)) << std::string(no.begin(), no.end()).size();
}

TEST(PersonalDictionary, ReadsOneSyllablePerLineAndSkipsTheRest) {
    TempFolder folder;
    const fs::path file = folder / "personal.dic";
    std::ofstream(file, std::ios::binary)
        << "\xEF\xBB\xBF"
           "\xE0\xBD\xA8\xE0\xBD\xBC\xE0\xBD\xBE\r\n"  // ཨོཾ, CR LF
           "two words\n"
           "\xE0\xBD\x80\xE0\xBC\x8B\xE0\xBD\x81\n"  // ཀ་ཁ: two syllables
           "\xFF\xFE\n"                              // not UTF-8
           "\n"
           "\xE0\xBD\xA8\xE0\xBD\xBC\xE0\xBD\xBE\n"  // repeated
           "\xE0\xBD\xA6\xE0\xBE\x83";              // སྃ, no final line break
    const PersonalDictionary dictionary = PersonalDictionary::Load(file);
    EXPECT_EQ(dictionary.Syllables(), (std::vector<std::u16string>{u"ཨོཾ", u"སྃ"}));
    EXPECT_TRUE(dictionary.Contains(u"ཨོཾ"));
    EXPECT_FALSE(dictionary.Contains(u"ཨོ"));
}

TEST(PersonalDictionary, AMissingFileIsEmptyAndAFolderIsAnError) {
    TempFolder folder;
    EXPECT_TRUE(PersonalDictionary::Load(folder / "none.dic").Empty());
    EXPECT_THROW(PersonalDictionary::Load(folder.path()), quillem::DocumentError);
}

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

TEST(PersonalDictionary, SavesWhatItReadsBackCreatingTheFolder) {
    TempFolder folder;
    const fs::path file = folder / "share" / "Quillem" / "personal.dic";
    PersonalDictionary dictionary;
    dictionary.Add(u"ཨོཾ");
    dictionary.Add(u"ཧཱུྃ");
    dictionary.Save(file);
    EXPECT_EQ(Slurp(file), "\xE0\xBD\xA8\xE0\xBD\xBC\xE0\xBD\xBE\n\xE0\xBD\xA7\xE0\xBD\xB1\xE0\xBD\xB4\xE0\xBE\x83\n");
    EXPECT_EQ(PersonalDictionary::Load(file).Syllables(), dictionary.Syllables());
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

// The check accepts what the model, the dictionary or the run's ignore list
// accepts, and nothing else.
TEST(AcceptingChecker, WidensTheModelsAnswer) {
    struct Model {
        bool checkfont(std::u16string_view run) const { return run == u"ཀ"; }
    } model;
    PersonalDictionary personal;
    personal.Add(u"ཨོཾ");
    const std::unordered_set<std::u16string> ignored{u"ཀཀ"};
    const quillem::AcceptingChecker<Model> plain{model};
    const quillem::AcceptingChecker<Model> widened{model, &personal, &ignored};
    for (const std::u16string_view run : {u"ཀ", u"ཨོཾ", u"ཀཀ", u"ཁཁ"}) {
        EXPECT_EQ(plain.checkfont(run), run == u"ཀ");
        EXPECT_EQ(widened.checkfont(run), run != u"ཁཁ");
    }
}

}  // namespace
