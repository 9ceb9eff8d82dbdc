/*
 * Checks which syllables checkfont accepts, from hand-listed cases up to the whole accepted set.
 * The tests query one shared checker. Expected answers come from a marked data file, from fixed
 * code point ranges, and from the strings that Facts spells out of the checker's own trees, so the
 * last test compares two readings of the same data.
 */
#include "checker/common_util.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <sstream>

#include "forest_walk.h"

namespace {

using quillem::CommonUtil;

const CommonUtil& Checker() {
    // Built on first use and kept for all later calls, so the tests share one instance.
    static const CommonUtil checker;
    return checker;
}

// Reads one syllable written as UTF-8 letters and U+XXXX code points.
std::u16string ParseSyllable(const std::string& line) {
    std::u16string out;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        // rfind with position 0 can match only at the start, so this is a prefix test.
        if (word.rfind("U+", 0) == 0) {
            out.push_back(static_cast<char16_t>(std::stoul(word.substr(2), nullptr, 16)));
            continue;
        }
        // The data file holds only BMP letters: three-byte UTF-8.
        for (std::size_t i = 0; i < word.size();) {
            const auto b = [&](std::size_t k) { return static_cast<unsigned char>(word[i + k]); };
            if (b(0) < 0x80) {
                out.push_back(b(0));
                i += 1;
            } else {
                // The lead byte gives four bits and the next two give six each: E0 BD 80 becomes 0
                // | 0x3D << 6 | 0 = 0x0F40.
                out.push_back(static_cast<char16_t>(((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F)));
                i += 3;
            }
        }
    }
    return out;
}

TEST(Checker, AcceptsAndRejectsTheListedSyllables) {
    std::ifstream file(QUILLEM_TEST_DATA "/syllables.txt");
    ASSERT_TRUE(file) << "missing syllables.txt";
    std::string line;
    int cases = 0;
    while (std::getline(file, line)) {
        // A case needs its mark, one separator and at least one byte of syllable.
        if (line.size() < 3 || line[0] == '#') continue;
        const bool expected = line[0] == '+';
        EXPECT_EQ(Checker().checkfont(ParseSyllable(line.substr(2))), expected) << line;
        ++cases;
    }
    // Without this, a file holding no cases would pass.
    EXPECT_GT(cases, 0);
}

TEST(Checker, AcceptsEachOfTheFortyLettersAloneAndNoSignAlone) {
    // The range spans 41 code points; leaving out 0x0F48 makes forty.
    for (char16_t ch = 0x0F40; ch <= 0x0F68; ++ch) {
        const std::u16string s(1, ch);
        EXPECT_EQ(Checker().checkfont(s), ch != 0x0F48) << std::hex << int(ch);
    }
    for (char16_t ch = 0x0F69; ch <= 0x0FBC; ++ch) EXPECT_FALSE(Checker().checkfont(std::u16string(1, ch))) << std::hex << int(ch);
    EXPECT_FALSE(Checker().checkfont(u""));
}

TEST(Checker, NothingFollowsACompleteLongestSyllable) {
    const std::u16string word = u"བསྒྲུབས";
    // The counter is wider than char16_t, which would wrap at 0xFFFF and never end the loop.
    for (char32_t ch = 0; ch <= 0xFFFF; ++ch)
        ASSERT_FALSE(Checker().checkfont(word + static_cast<char16_t>(ch))) << std::hex << int(ch);
    EXPECT_TRUE(Checker().checkfont(word));
}

TEST(Checker, RepeatedQuestionsGetTheSameAnswer) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Checker().checkfont(u"བསྒྲུབས"));
        EXPECT_FALSE(Checker().checkfont(u"ཀཱི"));
    }
}

// The accepted set: every string spelled from a child of a first-level tree
// down to any node, and checkfont agrees with it on each string and on each
// one-unit extension of it.
TEST(Checker, AcceptedSetHasTheKnownSizeByLength) {
    const auto facts = quillem::test::Facts(Checker().Chars());
    EXPECT_EQ(facts.accepted.size(), 58'688u);
    EXPECT_EQ(facts.leafStrings.size(), 54'000u);
    std::map<std::size_t, std::size_t> byLength;
    for (const auto& s : facts.accepted) ++byLength[s.size()];
    // The counts add up to the 58,688 above.
    const std::map<std::size_t, std::size_t> expected{{1, 40},     {2, 621},    {3, 3'326}, {4, 9'159}, {5, 13'736},
                                                      {6, 14'654}, {7, 12'160}, {8, 4'608}, {9, 384}};
    EXPECT_EQ(byLength, expected);

    std::u16string alphabet;  // every code unit that the grammars use, and two they do not
    for (const auto& s : facts.accepted)
        for (char16_t ch : s)
            if (alphabet.find(ch) == std::u16string::npos) alphabet.push_back(ch);
    EXPECT_EQ(alphabet.size(), 65u);
    alphabet += u"\u0F73\u0F7E";
    for (const auto& s : facts.accepted) {
        ASSERT_TRUE(Checker().checkfont(s));
        for (char16_t ch : alphabet) {
            const std::u16string longer = s + ch;
            // Tests 67 extensions of each string, about 3.9 million in all; ASSERT stops at the
            // first mismatch.
            ASSERT_EQ(Checker().checkfont(longer), facts.accepted.contains(longer));
        }
    }
}

}  // namespace
