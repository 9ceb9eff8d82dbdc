#include "checker/suggester.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <ranges>
#include <set>
#include <thread>

#include "checker/common_util.h"
#include "forest_walk.h"

namespace {

using quillem::BuiltInAutomaton;
using quillem::BuiltInCounts;
using quillem::CommonChar;
using quillem::CommonTree;
using quillem::CommonUtil;
using quillem::SuggestWeights;
using quillem::Suggester;
using quillem::SyllableAutomaton;
using quillem::SyllableCountTable;

const CommonUtil& Checker() {
    static const CommonUtil checker;
    return checker;
}

const quillem::test::ForestFacts& Facts() {
    static const quillem::test::ForestFacts facts = quillem::test::Facts(Checker().Chars());
    return facts;
}

const Suggester& BuiltIn() {
    static const Suggester suggester;
    return suggester;
}

// Every string the automaton spells, and those it calls complete.
void Spell(const SyllableAutomaton& automaton, std::uint16_t state, std::u16string& spelled,
           std::set<std::u16string>& alive, std::set<std::u16string>& complete) {
    if (!spelled.empty()) alive.insert(spelled);
    if (automaton.Complete[state] != 0) complete.insert(spelled);
    for (std::size_t column = 0; column < automaton.Width; ++column) {
        const std::uint16_t next = automaton.Next[state * automaton.Width + column];
        if (next == 0) continue;
        spelled.push_back(static_cast<char16_t>(automaton.First + column));
        Spell(automaton, next, spelled, alive, complete);
        spelled.pop_back();
    }
}

TEST(SyllableAutomaton, SpellsExactlyTheForestsStringsAndItsCompleteDerivations) {
    const SyllableAutomaton& automaton = BuiltInAutomaton();
    std::set<std::u16string> alive;
    std::set<std::u16string> complete;
    std::u16string spelled;
    Spell(automaton, 1, spelled, alive, complete);
    EXPECT_EQ(alive, Facts().accepted);
    EXPECT_EQ(complete, Facts().leafStrings);
    EXPECT_EQ(complete.size(), 54'000u);
}

TEST(SyllableAutomaton, BuiltInTableIsTheOneCompiledFromTheForest) {
    const auto compiled = quillem::CompileAutomaton(Checker().Chars());
    const SyllableAutomaton& built = BuiltInAutomaton();
    EXPECT_EQ(compiled.First, built.First);
    EXPECT_EQ(compiled.Width, built.Width);
    EXPECT_TRUE(std::ranges::equal(compiled.Next, built.Next));
    EXPECT_TRUE(std::ranges::equal(compiled.Complete, built.Complete));
}

// A node that ends a derivation beside one that goes on ("a", "ab"), a
// string that is only a beginning ("c" of "cd"), and repeated children.
TEST(SyllableAutomaton, TellsCompleteStringsFromBeginningsOnAHandMadeForest) {
    CommonChar forest;
    CommonTree& a = forest.GetOrAddTree(u"a");
    a.AddChar(forest.Arena(), u'a');
    a.AddChar(forest.Arena(), u'a').AddChar(forest.Arena(), u'b');
    CommonTree& c = forest.GetOrAddTree(u"c");
    c.AddChar(forest.Arena(), u'c').AddChar(forest.Arena(), u'd');
    c.AddChar(forest.Arena(), u'c').AddChar(forest.Arena(), u'd');
    forest.SortChar();
    const auto table = quillem::CompileAutomaton(forest);
    const SyllableAutomaton automaton = table.View();
    for (const auto& [word, complete] : std::vector<std::pair<std::u16string, bool>>{
             {u"a", true}, {u"ab", true}, {u"c", false}, {u"cd", true}, {u"", false}, {u"b", false}, {u"abb", false}})
        EXPECT_EQ(automaton.IsComplete(word), complete) << std::string(word.begin(), word.end());
}

TEST(SyllableCounts, FindsSyllablesAndPairsAndKeepsTheLargerOfTwoCounts) {
    const SyllableCountTable table({{u"b", 5}, {u"a", 7}, {u"c", 1}, {u"b", 9}},
                                   {{u"a", u"b", 40}, {u"b", u"a", 3}, {u"a", u"x", 8}, {u"a", u"c", 1000}});
    const auto& counts = table.View();
    ASSERT_EQ(counts.Size(), 3u);
    EXPECT_EQ(counts.Find(u"a"), 0);
    EXPECT_EQ(counts.Find(u"b"), 1);
    EXPECT_EQ(counts.Find(u"c"), 2);
    EXPECT_EQ(counts.Find(u"x"), -1);
    EXPECT_EQ(counts.Find(u""), -1);
    EXPECT_EQ(counts.Counts[1], 9u);
    EXPECT_EQ(counts.Total, 17u);
    EXPECT_NEAR(counts.PairCount(0, 1), 40, 40 * 0.05);
    EXPECT_NEAR(counts.PairCount(0, 2), 1000, 1000 * 0.05);
    EXPECT_NEAR(counts.PairCount(1, 0), 3, 3 * 0.05);
    EXPECT_EQ(counts.PairCount(1, 1), 0);
    EXPECT_EQ(counts.PairCount(2, 0), 0);
    for (std::uint64_t n : {1ull, 2ull, 3ull, 17ull, 174'492ull, 1ull << 31}) EXPECT_NEAR(quillem::PairCodeCount(quillem::PairCode(n)), n, n * 0.05);
}

TEST(SyllableCounts, BuiltInCountsHoldOnlyCompleteSyllablesInOrder) {
    const auto& counts = BuiltInCounts();
    EXPECT_EQ(counts.Size(), 5'549u);
    for (std::size_t i = 0; i < counts.Size(); ++i) {
        ASSERT_TRUE(Facts().leafStrings.contains(std::u16string(counts.Syllable(i))));
        if (i > 0) {
            ASSERT_LT(counts.Syllable(i - 1), counts.Syllable(i));
        }
    }
    EXPECT_GT(counts.Counts[static_cast<std::size_t>(counts.Find(u"པ"))], 1'000'000u);
}

TEST(Keyboard, NeighboursAreAdjacentKeysAtTheSameLevel) {
    struct Case {
        char16_t a, b;
        bool neighbours, twins;
    };
    for (const Case& c : {
             Case{u'ཀ', u'ཁ', true, false},          // same row
             Case{u'ྐ', u'ྑ', true, false},          // the same keys, subjoined level
             Case{u'ར', u'ཏ', true, false},          // upper row
             Case{u'ས', u'ཏ', false, false},         // two keys apart
             Case{u'ས', u'ཡ', false, false},
             Case{u'ད', u'ར', true, false},          // rows above and below
             Case{u'ད', u'ཏ', false, false},
             Case{u'ི', u'ུ', true, false},
             Case{u'ཀ', u'ྐ', false, true},          // one key, two levels
             Case{u'ཀ', u'ྑ', false, false},         // a neighbour at another level
             Case{u'ཀ', u'ག', false, false},
             Case{u'ཀ', u'ཀ', false, false},
         }) {
        EXPECT_EQ(quillem::AreNeighbourKeys(c.a, c.b), c.neighbours) << std::hex << int(c.a) << ' ' << int(c.b);
        EXPECT_EQ(quillem::AreNeighbourKeys(c.b, c.a), c.neighbours) << std::hex << int(c.a) << ' ' << int(c.b);
        EXPECT_EQ(quillem::AreSubjoinedTwins(c.a, c.b), c.twins) << std::hex << int(c.a) << ' ' << int(c.b);
    }
}

// Typos whose intended syllable is beyond doubt, one per kind of slip.
TEST(Suggester, PutsTheIntendedSyllableFirst) {
    struct Case {
        std::u16string_view typed, intended, what;
    };
    for (const Case& c : {
             Case{u"བོདད", u"བོད", u"a final typed twice"},
             Case{u"གྲོགསས", u"གྲོགས", u"a final typed twice"},
             Case{u"སཀད", u"སྐད", u"a letter for its subjoined form"},
             Case{u"ཆསོ", u"ཆོས", u"two units swapped"},
             Case{u"ཤསེ", u"ཤེས", u"two units swapped"},
             Case{u"ཐམསཅ", u"ཐམས", u"a unit too many"},
             Case{u"རྒྱལལ", u"རྒྱལ", u"a unit too many"},
         }) {
        ASSERT_FALSE(Checker().checkfont(c.typed));
        const auto got = BuiltIn().Suggest(c.typed, {}, {}, 3);
        ASSERT_FALSE(got.empty()) << std::string(c.what.begin(), c.what.end());
        EXPECT_EQ(got[0], c.intended) << std::string(c.what.begin(), c.what.end());
    }
}

// Typos that alone look most like another common syllable, and that the
// syllable before them settles: "sems dpa'", "de bzhin".
TEST(Suggester, ContextDecidesBetweenCandidates) {
    struct Case {
        std::u16string_view typed, before, alone, intended;
    };
    for (const Case& c : {Case{u"མཔའ", u"སེམས", u"མཁའ", u"དཔའ"}, Case{u"ཡཞིན", u"དེ", u"ཡིན", u"བཞིན"}}) {
        const auto alone = BuiltIn().Suggest(c.typed, {}, {}, 3);
        const auto after = BuiltIn().Suggest(c.typed, c.before, {}, 3);
        ASSERT_FALSE(alone.empty());
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(alone[0], c.alone);
        EXPECT_EQ(after[0], c.intended);
        // A context never counted changes nothing.
        EXPECT_EQ(BuiltIn().Suggest(c.typed, u"xyz", u"ཀཀ", 3), alone);
    }
}

bool AllComplete(const std::vector<std::u16string>& got) {
    return std::ranges::all_of(got, [](const std::u16string& s) { return Facts().leafStrings.contains(s); });
}

// Edge inputs and random typos: every suggestion is a complete syllable of
// the model, listed once, never the run itself, at most count of them.
TEST(Suggester, SuggestsOnlyCompleteSyllablesOnce) {
    std::vector<std::u16string> runs = {u"", u"ཀ", u"ཀཀ", u"ཀཀཀ", u"བསྒྲུབས", u"བསྒྲུབསས", u"abc", u"\uFFFF\u0000",
                                        std::u16string(11, u'ཀ'), std::u16string(4000, u'ཀ'), u"ཱཱཱ", u"ྐ"};
    std::mt19937 random(7);
    const auto& facts = Facts();
    const std::vector<std::u16string> accepted(facts.accepted.begin(), facts.accepted.end());
    for (int i = 0; i < 300; ++i) {
        std::u16string s = accepted[random() % accepted.size()];
        s.insert(random() % (s.size() + 1), 1, static_cast<char16_t>(0x0F40 + random() % 0x7D));
        s.insert(random() % (s.size() + 1), 1, static_cast<char16_t>(0x0F40 + random() % 0x7D));
        runs.push_back(s);
    }
    for (const auto& run : runs)
        for (std::size_t count : {1u, 5u, 40u}) {
            const auto got = BuiltIn().Suggest(run, u"དེ", u"ནི", count);
            ASSERT_LE(got.size(), count);
            ASSERT_TRUE(AllComplete(got));
            const std::set<std::u16string> distinct(got.begin(), got.end());
            ASSERT_EQ(distinct.size(), got.size());
            ASSERT_FALSE(distinct.contains(run));
        }
    EXPECT_TRUE(BuiltIn().Suggest(std::u16string(11, u'ཀ'), {}, {}, 5).empty());  // three edits away at least
    EXPECT_TRUE(BuiltIn().Suggest(u"ཀཀ", {}, {}, 0).empty());
}

// One edit first; two edits only to fill the list, and only syllables seen in
// text. ཐམསཅ has one syllable one edit away, ཀཀཀ none.
TEST(Suggester, TwoEditsOnlyWhenOneGivesTooFew) {
    const auto one = BuiltIn().Rank(u"ཐམསཅ", {}, {}, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].Syllable, u"ཐམས");
    EXPECT_EQ(one[0].Edits, 1);
    for (std::u16string_view run : {u"ཐམསཅ", u"ཀཀཀ"}) {
        const auto many = BuiltIn().Rank(run, {}, {}, 30);
        ASSERT_GT(many.size(), 10u);
        EXPECT_EQ(many.front().Edits, run == u"ཐམསཅ" ? 1 : 2);
        EXPECT_TRUE(std::ranges::is_sorted(many, {}, &quillem::Suggestion::Edits));
        for (const auto& s : many) {
            if (s.Edits == 2) {
                EXPECT_GE(BuiltInCounts().Find(s.Syllable), 0);
            }
        }
        auto twoEdits = many | std::views::filter([](const auto& x) { return x.Edits == 2; });
        EXPECT_TRUE(std::ranges::is_sorted(twoEdits, std::greater<>(), &quillem::Suggestion::Score));
    }
}

// With no counts and every edit alike, all candidates score the same: they
// come in code unit order, one edit before two.
TEST(Suggester, EqualScoresGoInCodeUnitOrder) {
    const SyllableCountTable none({}, {});
    SuggestWeights flat;
    flat.SubjoinedSwap = flat.VowelSwap = flat.NeighbourKey = flat.Substitute = -1;
    flat.Doubled = flat.Extra = flat.Missing = flat.Swap = -1;
    const Suggester suggester(BuiltInAutomaton(), none.View(), flat);
    const auto got = suggester.Rank(u"སཀད", {}, {}, 1000);
    ASSERT_GT(got.size(), 10u);
    for (std::size_t i = 1; i < got.size(); ++i) {
        ASSERT_EQ(got[i].Score, got[0].Score);
        ASSERT_LT(got[i - 1].Syllable, got[i].Syllable);
    }
    EXPECT_EQ(got, suggester.Rank(u"སཀད", {}, {}, 1000));
}

TEST(Suggester, ConcurrentQueriesGetTheSameAnswers) {
    const std::vector<std::u16string> runs = {u"བོདད", u"སཀད", u"ཆསོ", u"ཀཀཀ", u"ཆུཔ"};
    std::vector<std::vector<std::u16string>> expected;
    for (const auto& run : runs) expected.push_back(BuiltIn().Suggest(run, u"བྱང", u"སེམས", 5));
    std::vector<std::thread> threads;
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round)
                for (std::size_t i = 0; i < runs.size(); ++i)
                    mismatches[static_cast<std::size_t>(t)] += BuiltIn().Suggest(runs[i], u"བྱང", u"སེམས", 5) != expected[i];
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
