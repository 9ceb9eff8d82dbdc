/*
 * Tests the forest of character trees and the grammars that are unfolded into it. Small forests
 * built by hand show how words are matched, that equal children are not merged and how lists are
 * sorted. The grammar tests then parse each numbered grammar, first alone and then all into one
 * forest, and compare the sizes with one table of expected numbers. Further tests look at the
 * shape of single grammars, the splitting of their text and the refusal of malformed ones. Nodes
 * are made in an arena, which the hand-built tests pass to each AddChar.
 */
#include "checker/common_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "checker/grammar_table.h"
#include "forest_walk.h"

namespace {

using quillem::CommonChar;
using quillem::CommonTree;
using quillem::GetGrammar;
using quillem::GrammarError;
using quillem::SortItems;
using quillem::TreeArena;

constexpr char16_t c = u'c', d = u'd', e = u'e';

TEST(SyllableTree, AddCharNeverMergesAndBothChildrenAreSearched) {
    CommonChar forest;
    CommonTree& tree = forest.GetOrAddTree(u"c");
    CommonTree& first = tree.AddChar(forest.Arena(), c);
    // The same character again must give a second node, not the first one back.
    CommonTree& second = tree.AddChar(forest.Arena(), c);
    ASSERT_EQ(tree.Count(), 2u);
    EXPECT_EQ(first.FParent, &tree);
    EXPECT_EQ(tree.FParent, nullptr);
    // Only the second child continues with d: the match must not stop at the first.
    second.AddChar(forest.Arena(), d);
    EXPECT_TRUE(tree.Contains(u"cd"));
    first.AddChar(forest.Arena(), e);
    EXPECT_TRUE(tree.Contains(u"ce"));
}

TEST(SyllableTree, GetOrAddTreeKeepsOneTreePerCodeUnit) {
    CommonChar forest;
    // Only the first code unit picks the tree, so "cx" and "cy" share the one for c, and the x and
    // y are not added.
    CommonTree& a = forest.GetOrAddTree(u"cx");
    CommonTree& b = forest.GetOrAddTree(u"cy");
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(forest.Count(), 1u);
    EXPECT_EQ(a.FChar, c);
    EXPECT_EQ(forest.GetTree(u"c"), &a);
    EXPECT_EQ(forest.GetTree(u"d"), nullptr);
}

TEST(SyllableTree, ChildlessFirstLevelTreeAcceptsNothing) {
    CommonChar forest;
    // The tree holds c itself, but a word is matched from the children on, and there are none yet.
    const CommonTree& tree = forest.GetOrAddTree(u"c");
    EXPECT_FALSE(tree.Contains(u"c"));
}

TEST(SyllableTree, ChainAcceptsItsBeginningsOnly) {
    CommonChar forest;
    CommonTree& tree = forest.GetOrAddTree(u"c");
    // The first child repeats the tree's own character: the nodes c, c, d, e spell "cde". Every
    // beginning counts as accepted, not only the full chain.
    tree.AddChar(forest.Arena(), c).AddChar(forest.Arena(), d).AddChar(forest.Arena(), e);
    const struct {
        std::u16string_view word;
        bool accepted;
    } cases[] = {
        {u"c", true}, {u"cd", true}, {u"cde", true}, {u"cdec", false},
        {u"cdee", false}, {u"ce", false}, {u"cdd", false}, {u"d", false},
    };
    for (const auto& k : cases) EXPECT_EQ(tree.Contains(k.word), k.accepted) << std::string(k.word.begin(), k.word.end());
}

TEST(SyllableTree, ComparisonIsExactOnCodeUnits) {
    CommonChar forest;
    // U+0F43 and the pair U+0F42 U+0FB7 are canonically equivalent in Unicode. The forest does not
    // normalise, so the pair is another word and its first unit finds no tree.
    CommonTree& tree = forest.GetOrAddTree(u"\u0F43");
    tree.AddChar(forest.Arena(), u'\u0F43');
    EXPECT_TRUE(tree.Contains(u"\u0F43"));
    EXPECT_FALSE(tree.Contains(u"\u0F42\u0FB7"));
    EXPECT_EQ(forest.GetTree(u"\u0F42\u0FB7"), nullptr);
}

TEST(SyllableTree, SortItemsOrdersByUnsignedCodeUnit) {
    TreeArena arena;
    std::vector<CommonTree*> none;
    // Lists of none and of one must pass through unchanged.
    SortItems(none);
    CommonTree& only = arena.Make(nullptr);
    std::vector<CommonTree*> one{&only};
    SortItems(one);
    EXPECT_EQ(one[0], &only);

    std::vector<CommonTree*> many;
    // U+8000 and U+FFFF would be negative as signed 16-bit numbers and sort to the front; the last
    // check below catches that. The doubled a and b cover equal keys.
    for (char16_t ch : {u'\uFFFF', u'b', u'\u0F40', u'a', u'b', u'\u8000', u'\0', u'a'}) {
        CommonTree& node = arena.Make(nullptr);
        node.FChar = ch;
        many.push_back(&node);
    }
    SortItems(many);
    EXPECT_TRUE(std::is_sorted(many.begin(), many.end(),
                               [](const CommonTree* x, const CommonTree* y) { return x->FChar < y->FChar; }));
    EXPECT_EQ(many.back()->FChar, u'\uFFFF');
}

// Node counts, complete derivations, distinct strings and longest string
// that each grammar adds on its own.
struct GrammarSize {
    int n;
    // nodes leaves out the first-level trees, as NodeCount does.
    std::size_t nodes, derivations, strings, longest;
};

// Grammar 21 is the one row where derivations and strings differ: 634 derivations give 600
// distinct strings, so some strings are derived more than once.
constexpr GrammarSize kSizes[] = {
    {1, 275, 235, 235, 2},       {2, 201, 165, 165, 3},       {3, 248, 190, 190, 3},
    {4, 102, 75, 75, 4},         {5, 124, 100, 100, 4},       {6, 207, 155, 155, 4},
    {7, 43, 30, 30, 5},          {8, 245, 192, 192, 3},       {9, 2693, 2400, 2400, 4},
    {10, 1124, 1000, 1000, 5},   {11, 1757, 1550, 1550, 5},   {12, 343, 300, 300, 6},
    {13, 3605, 1680, 1680, 5},   {14, 1504, 700, 700, 6},     {15, 2346, 1085, 1085, 6},
    {16, 457, 210, 210, 7},      {17, 1691, 1510, 1510, 3},   {18, 1851, 1650, 1650, 4},
    {19, 2091, 1850, 1850, 4},   {20, 852, 750, 750, 5},      {21, 1428, 634, 600, 4},
    {22, 2478, 1155, 1155, 5},   {23, 2794, 1295, 1295, 5},   {24, 1137, 525, 525, 6},
    {25, 9, 3, 3, 3},            {26, 57, 50, 50, 4},         {27, 8000, 6000, 6000, 6},
    {28, 6603, 4950, 4950, 7},   {29, 7419, 5550, 5550, 7},   {30, 3012, 2250, 2250, 8},
    {31, 4004, 3000, 3000, 8},   {32, 6221, 4650, 4650, 8},   {33, 1207, 900, 900, 9},
    {34, 9605, 7200, 7200, 7},   {35, 36, 24, 24, 5},         {36, 41, 30, 30, 5},
};

TEST(GrammarExpansion, EachGrammarUnfoldsToItsTableSize) {
    for (const GrammarSize& size : kSizes) {
        SCOPED_TRACE(size.n);
        // A new forest for each grammar, so that the counts are that grammar's own.
        CommonChar forest;
        forest.Parser(GetGrammar(size.n));
        const auto facts = quillem::test::Facts(forest);
        EXPECT_EQ(forest.NodeCount(), size.nodes);
        EXPECT_EQ(facts.leaves, size.derivations);
        EXPECT_EQ(facts.leafStrings.size(), size.strings);
        std::size_t longest = 0;
        for (const auto& s : facts.leafStrings) longest = std::max(longest, s.size());
        EXPECT_EQ(longest, size.longest);
    }
}

TEST(GrammarExpansion, TheForestIsTheUnmergedUnionInBuildingOrder) {
    CommonChar forest;
    for (const GrammarSize& size : kSizes) {
        // Here the forest is shared, so a grammar's own size is the difference. It equals the size
        // the grammar has alone, which shows that nothing is merged between grammars.
        const std::size_t before = forest.NodeCount();
        forest.Parser(GetGrammar(size.n));
        EXPECT_EQ(forest.NodeCount() - before, size.nodes) << size.n;
        EXPECT_EQ(forest.Count(), 40u) << "grammar 1 makes every first-level tree, later ones none: " << size.n;
    }
    // The sum of the nodes column. The arena also holds the 40 first-level trees: 75810 + 40 =
    // 75850.
    EXPECT_EQ(forest.NodeCount(), 75'810u);
    EXPECT_EQ(forest.Arena().Size(), 75'850u);
}

// Throws rather than using ASSERT, which returns without a value and so cannot stand in a function
// that returns a reference. The array ends in 0 because it is passed as a terminated string.
const CommonTree& TreeFor(const CommonChar& forest, char16_t ch) {
    const char16_t s[] = {ch, 0};
    const CommonTree* tree = forest.GetTree(s);
    if (tree == nullptr) throw std::runtime_error("no first-level tree");
    return *tree;
}

// Keeps list order and repeated characters, so a comparison also shows children that were not
// merged.
std::u16string ChildChars(const CommonTree& node) {
    std::u16string chars;
    for (const CommonTree* child : node) chars.push_back(child->FChar);
    return chars;
}

TEST(GrammarExpansion, StructureOfTheNotedGrammars) {
    {  // grammar 1 joins its two start productions
        CommonChar forest;
        forest.Parser(GetGrammar(1));
        const CommonTree& ka = TreeFor(forest, u'\u0F40');
        ASSERT_EQ(ChildChars(ka), u"\u0F40\u0F40");
        // The two children have the same character but different roles: the first ends there, the
        // second goes on to the vowel signs.
        EXPECT_EQ(ka[0].Count(), 0u);
        EXPECT_EQ(ChildChars(ka[1]), u"\u0F71\u0F72\u0F74\u0F7A\u0F7C");
    }
    {  // grammar 3 interleaves its 20 start alternatives with other productions
        CommonChar forest;
        forest.Parser(GetGrammar(3));
        std::size_t starts = 0;
        // Each start alternative is one child of a first-level tree, so the children of all trees
        // add up to the alternatives.
        for (const CommonTree* tree : forest) starts += tree->Count();
        EXPECT_EQ(starts, 20u);
        EXPECT_EQ(TreeFor(forest, u'\u0F67').Count(), 2u);
    }
    {  // grammar 2 joins two productions each of N, X and Y
        CommonChar forest;
        forest.Parser(GetGrammar(2));
        EXPECT_EQ(TreeFor(forest, u'\u0F62')[0].Count(), 24u);
        EXPECT_EQ(TreeFor(forest, u'\u0F66')[0].Count(), 22u);
        EXPECT_EQ(TreeFor(forest, u'\u0F63')[0].Count(), 20u);
    }
    {  // grammar 20: the final "|" of D adds no alternative
        CommonChar forest;
        forest.Parser(GetGrammar(20));
        const CommonTree& ra = TreeFor(forest, u'\u0F62')[0];
        ASSERT_EQ(ra[0].FChar, u'\u0F90');
        EXPECT_EQ(ChildChars(ra[0]), u"\u0FB1\u0FB1");
    }
}

TEST(GrammarExpansion, SplitKeepsInnerEmptyPiecesButNotATrailingOne) {
    using V = std::vector<std::u16string_view>;
    // Empty text gives no piece at all, whereas a lone "|" gives one empty piece: only what
    // follows the last separator is dropped when empty.
    EXPECT_EQ(quillem::SplitText(u"", u'|'), V{});
    EXPECT_EQ(quillem::SplitText(u"a|b|", u'|'), (V{u"a", u"b"}));
    EXPECT_EQ(quillem::SplitText(u"|a||b", u'|'), (V{u"", u"a", u"", u"b"}));
    EXPECT_EQ(quillem::SplitText(u"|", u'|'), (V{u""}));
}

TEST(GrammarExpansion, MalformedTextsAreRefusedNotCrashedOn) {
    // In turn: a B without a production, an empty alternative in the middle, an empty one at the
    // start, and two where every alternative of B leads back to B, so that unfolding would never
    // end.
    for (std::u16string_view text : {u"S->aB", u"S->a||b", u"S->|a", u"S->aB$B->bB", u"S->aB$B->bB|cB"}) {
        CommonChar forest;
        EXPECT_THROW(forest.Parser(text), GrammarError) << std::string(text.begin(), text.end());
    }
    CommonChar forest;
    // Empty text is not malformed; it adds no tree.
    EXPECT_NO_THROW(forest.Parser(u""));
    EXPECT_EQ(forest.Count(), 0u);
}

TEST(SyllableTree, SortCharOrdersEveryListOfTheForest) {
    CommonChar forest;
    for (int n = 1; n <= quillem::kGrammarCount; ++n) forest.Parser(GetGrammar(n));
    // Compared again after sorting, which may change the order of the lists but not the strings
    // accepted.
    const auto before = quillem::test::Facts(forest).accepted;
    forest.SortChar();
    const auto byChar = [](const CommonTree* x, const CommonTree* y) { return x->FChar < y->FChar; };
    EXPECT_TRUE(std::is_sorted(forest.begin(), forest.end(), byChar));
    // A std::function because the lambda calls itself by name. ASSERT returns only from the
    // current call, so a failure skips that node's children and the walk goes on elsewhere.
    std::function<void(const CommonTree&)> check = [&](const CommonTree& node) {
        ASSERT_TRUE(std::is_sorted(node.begin(), node.end(), byChar));
        for (const CommonTree* child : node) check(*child);
    };
    for (const CommonTree* tree : forest) check(*tree);
    EXPECT_EQ(quillem::test::Facts(forest).accepted, before);
}

}  // namespace
