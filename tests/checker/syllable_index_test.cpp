/*
 * Checks that SyllableIndex gives the same answer as matching a word against the forest itself,
 * first on small hand-made forests and then on the built-in one. The forest matcher serves as the
 * reference, so no expected answers are written out, except that an empty forest accepts nothing.
 * Each index is built only after its forest is filled.
 */
#include "checker/syllable_index.h"

#include <gtest/gtest.h>

#include "checker/common_util.h"
#include "forest_walk.h"

namespace {

using quillem::CommonChar;
using quillem::CommonTree;
using quillem::SyllableIndex;

// The empty word is answered here without asking the forest, so the index must reject it too.
bool ForestAccepts(const CommonChar& forest, std::u16string_view word) {
    const CommonTree* tree = word.empty() ? nullptr : forest.GetTree(word);
    return tree != nullptr && tree->Contains(word);
}

// An unsorted forest with repeated children, a childless first-level tree
// and characters far apart in code order.
TEST(SyllableIndex, AgreesWithTheForestOnAHandMadeForest) {
    CommonChar forest;
    CommonTree& c = forest.GetOrAddTree(u"c");
    CommonTree& first = c.AddChar(forest.Arena(), u'c');
    first.AddChar(forest.Arena(), u'e');
    c.AddChar(forest.Arena(), u'c').AddChar(forest.Arena(), u'd').AddChar(forest.Arena(), u'\uFFFF');
    forest.GetOrAddTree(u"\u0001");
    forest.GetOrAddTree(u"a").AddChar(forest.Arena(), u'a');
    const SyllableIndex index(forest);
    for (std::u16string_view word : {u"c", u"ce", u"cd", u"cd\uFFFF", u"cde", u"cd\uFFFF\uFFFF", u"\u0001", u"a", u"aa",
                                     u"b", u"", u"\u0000", u"\uFFFF"})
        EXPECT_EQ(index.Contains(word), ForestAccepts(forest, word)) << std::string(word.begin(), word.end());
}

TEST(SyllableIndex, EmptyForestAcceptsNothing) {
    const CommonChar forest;
    const SyllableIndex index(forest);
    EXPECT_FALSE(index.Contains(u"a"));
    EXPECT_FALSE(index.Contains(u""));
}

// The built-in forest: every accepted string, and every one-unit extension of
// a sample of them, gets the forest matcher's answer.
TEST(SyllableIndex, AgreesWithTheForestMatcherOnTheBuiltInGrammars) {
    const quillem::CommonUtil checker;
    const CommonChar& forest = checker.Chars();
    const SyllableIndex index(forest);
    const auto facts = quillem::test::Facts(forest);
    std::size_t i = 0;
    for (const auto& s : facts.accepted) {
        ASSERT_TRUE(ForestAccepts(forest, s));
        ASSERT_TRUE(index.Contains(s));
        if (++i % 16 != 0) continue;
        // The range reaches one unit past U+0F40 to U+0FBC on each side, so both edges are tried
        // as well as the inside: 127 extensions for each sampled string.
        for (char16_t ch = 0x0F3F; ch <= 0x0FBD; ++ch) {
            const std::u16string longer = s + ch;
            ASSERT_EQ(index.Contains(longer), ForestAccepts(forest, longer));
        }
    }
}

}  // namespace
