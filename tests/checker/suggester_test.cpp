/*
 * Tests the suggester, and the automaton and count tables it searches, against slow but plain
 * computations of the same answers. The forest of a default checker is walked once into sets of
 * strings; the automaton must spell those sets, and suggestions are looked up in the complete one.
 * Brute enumerates the edits of a run without the automaton, and its candidates and the recomputed
 * scores are compared with what Rank returns. The checker, the walked facts and the default
 * suggester are built on first use and shared by the tests, which only read them.
 */
#include "checker/suggester.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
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
    // The empty string is left out because the forest walk records a string only after adding a
    // unit to it; the two sets could not be equal otherwise.
    if (!spelled.empty()) alive.insert(spelled);
    if (automaton.Complete[state] != 0) complete.insert(spelled);
    for (std::size_t column = 0; column < automaton.Width; ++column) {
        // The table is flat, one row of Width cells for each state. State 0 stands for no way on,
        // which is why the walk starts at state 1; column k is the code unit First + k.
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
    // Compiling the forest afresh guards the stored table: a change to the grammars that alters
    // the automaton fails here until the table is made again.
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
    // This node has no children, so a derivation ends at it and "a" is complete; the second node
    // for the same unit goes on to b. Compilation has to merge the two into one state that is both
    // complete and able to go on.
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
    // The syllables are given out of order and b twice. Sorted they get the indexes a 0, b 1, c 2;
    // b keeps 9 and not 5 or 14, so the total is 7 + 9 + 1 = 17. The pair with x names a syllable
    // that has no count of its own, and must not disturb the others.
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
    // Pair counts are stored as codes that keep them only roughly, so a count may come back up to
    // 5% off: 40 may read as anything from 38 to 42. A pair never counted must still give exactly
    // 0.
    EXPECT_NEAR(counts.PairCount(0, 1), 40, 40 * 0.05);
    EXPECT_NEAR(counts.PairCount(0, 2), 1000, 1000 * 0.05);
    EXPECT_NEAR(counts.PairCount(1, 0), 3, 3 * 0.05);
    EXPECT_EQ(counts.PairCount(1, 1), 0);
    EXPECT_EQ(counts.PairCount(2, 0), 0);
    for (std::uint64_t n : {1ull, 2ull, 3ull, 17ull, 174'492ull, 1ull << 31}) EXPECT_NEAR(quillem::PairCodeCount(quillem::PairCode(n)), n, n * 0.05);
}

TEST(SyllableCounts, BuiltInCountsHoldOnlyCompleteSyllablesInOrder) {
    const auto& counts = BuiltInCounts();
    EXPECT_EQ(counts.Size(), 5'440u);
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
        // Being neighbours must not depend on which key was meant and which was typed, so both
        // orders are asked. The casts make the message show code points in hex.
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
    // Both rivals are one edit away in each case. མཔའ becomes མཁའ by changing its second unit and
    // དཔའ by changing its first; ཡཞིན becomes ཡིན by dropping a unit and བཞིན by changing one. The
    // pair with the syllable before turns the order round.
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
        // The units come from U+0F40 to U+0FBC, and an insertion may fall at either end. The
        // string picked may itself be only the beginning of a syllable, so the run can be further
        // than two edits from a complete one.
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
        // Edits come before score in the order, so a two-edit syllable stays behind every one-edit
        // one whatever its score. Scores are therefore compared only inside the two-edit group
        // below.
        EXPECT_TRUE(std::ranges::is_sorted(many, {}, &quillem::Suggestion::Edits));
        for (const auto& s : many) {
            if (s.Edits == 2) {
                EXPECT_GE(BuiltInCounts().Find(s.Syllable), 0);
            }
        }
        std::vector<double> twoEdits;
        for (const auto& s : many)
            if (s.Edits == 2) twoEdits.push_back(s.Score);
        EXPECT_TRUE(std::ranges::is_sorted(twoEdits, std::greater<>()));
    }
}

// A plain reference: every string one edit from the run over the model's
// units, kept when complete, with the likeliest edit that explains it, and
// the syllables seen in text at exactly two edits (optimal string alignment)
// by a distance against each of them.
struct Reference {
    std::map<std::u16string, double> oneEdit;  // syllable, channel
    std::set<std::u16string> twoEdits;
};

// d[i][j] is the number of edits between the first i units of a and the first j of b. Swapping two
// adjacent units counts as one edit: for "ab" and "ba" the plain minimum gives d[2][2] = 2, and
// the swap lowers it to d[0][0] + 1 = 1. Swapped units are not edited again, so "ca" and "abc" are
// 3 apart.
std::size_t Distance(std::u16string_view a, std::u16string_view b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

Reference Brute(std::u16string_view run, const SuggestWeights& w) {
    // Units found in no accepted string cannot occur in a complete one, so trying the units
    // collected here misses no candidate.
    std::u16string units;
    for (const auto& s : Facts().accepted)
        for (char16_t u : s)
            if (units.find(u) == std::u16string::npos) units.push_back(u);
    Reference ref;
    const auto offer = [&](const std::u16string& s, double channel) {
        if (s == run || !Facts().leafStrings.contains(s)) return;
        auto [at, added] = ref.oneEdit.emplace(s, channel);
        // Several edits can lead to one string, as deleting either ད at the end of བོདད gives བོད;
        // the highest weight stands.
        if (!added) at->second = std::max(at->second, channel);
    };
    const auto substitution = [&](char16_t meant, char16_t typed) {
        // The first kind that fits sets the weight, so the order matters: ི and ུ are neighbouring
        // keys but count as a vowel swap.
        if (quillem::AreSubjoinedTwins(meant, typed)) return w.SubjoinedSwap;
        if (quillem::IsVowelSign(meant) && quillem::IsVowelSign(typed)) return w.VowelSwap;
        if (quillem::AreNeighbourKeys(meant, typed)) return w.NeighbourKey;
        return w.Substitute;
    };
    // The last round, at i == run.size(), only inserts after the last unit; the break keeps the
    // other edits from reading past the end.
    for (std::size_t i = 0; i <= run.size(); ++i) {
        for (char16_t u : units) offer(std::u16string(run.substr(0, i)) + u + std::u16string(run.substr(i)), w.Missing);
        if (i == run.size()) break;
        const bool doubled = (i > 0 && run[i - 1] == run[i]) || (i + 1 < run.size() && run[i + 1] == run[i]);
        offer(std::u16string(run.substr(0, i)) + std::u16string(run.substr(i + 1)), doubled ? w.Doubled : w.Extra);
        for (char16_t u : units)
            if (u != run[i]) {
                std::u16string s(run);
                s[i] = u;
                offer(s, substitution(u, run[i]));
            }
        if (i + 1 < run.size() && run[i] != run[i + 1]) {
            std::u16string s(run);
            std::swap(s[i], s[i + 1]);
            offer(s, w.Swap);
        }
    }
    const auto& counts = BuiltInCounts();
    // Exactly 2 keeps out the syllables already reached by one edit, so the two sets share nothing
    // and their sizes can be added when compared with the search.
    for (std::size_t i = 0; i < counts.Size(); ++i)
        if (Distance(run, counts.Syllable(i)) == 2) ref.twoEdits.emplace(counts.Syllable(i));
    return ref;
}

// The search against the reference: the same candidates at one and at two
// edits, and, alone and in context, the scores of the noisy channel.
TEST(Suggester, FindsWhatABruteForceSearchFindsAndScoresItAsTheModelSays) {
    const SuggestWeights w;
    const auto& counts = BuiltInCounts();
    // Each of the 54'000 complete syllables gets the floor on top of its count, so the
    // probabilities add up to 1, and a syllable never seen in text has w.Floor / total instead of
    // 0, whose logarithm would be minus infinity.
    const double total = static_cast<double>(counts.Total) + w.Floor * 54'000;
    const auto probability = [&](std::ptrdiff_t i) { return ((i < 0 ? 0.0 : counts.Counts[static_cast<std::size_t>(i)]) + w.Floor) / total; };
    const auto pair = [&](std::ptrdiff_t a, std::ptrdiff_t b) {
        return a < 0 || b < 0 ? 0.0 : counts.PairCount(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
    };
    for (std::u16string_view run : {u"སཀད", u"བོདད", u"ཆསོ", u"ཐམསཅ", u"ཀཱི", u"མཔའ", u"ཀཀཀ", u"ཆུཔ"}) {
        const Reference ref = Brute(run, w);
        std::map<std::u16string, double> alone;
        std::set<std::u16string> twoEdits;
        // The limit is above the number of complete syllables, so nothing is cut off and the sizes
        // can be compared.
        for (const auto& s : BuiltIn().Rank(run, {}, {}, 1'000'000)) {
            alone.emplace(s.Syllable, s.Score);
            if (s.Edits == 2) twoEdits.insert(s.Syllable);
            const auto found = ref.oneEdit.find(s.Syllable);
            ASSERT_EQ(s.Edits == 1, found != ref.oneEdit.end());
            if (s.Edits == 1) {
                EXPECT_NEAR(s.Score, found->second + std::log(probability(counts.Find(s.Syllable))), 1e-5);
            }
        }
        EXPECT_EQ(alone.size(), ref.oneEdit.size() + ref.twoEdits.size());
        EXPECT_EQ(twoEdits, ref.twoEdits);
        // Context adds the same to a candidate's score whatever its edits.
        for (const auto& [before, after] : std::vector<std::pair<std::u16string_view, std::u16string_view>>{
                 {u"སེམས", u""}, {u"", u"པ"}, {u"དེ", u"ནི"}}) {
            const std::ptrdiff_t b = before.empty() ? -1 : counts.Find(before);
            const std::ptrdiff_t a = after.empty() ? -1 : counts.Find(after);
            const auto got = BuiltIn().Rank(run, before, after, 1'000'000);
            ASSERT_EQ(got.size(), alone.size());
            for (const auto& s : got) {
                const std::ptrdiff_t c = counts.Find(s.Syllable);
                double context = 0;
                // The score without context already holds log P(c), so the syllable before adds
                // only log P(c | b) - log P(c). ContextPrior acts as that many extra sightings of
                // b, followed by c as often as c's own probability says: a b with a large count
                // and no pair with c lowers the score, while a small count leaves it nearly
                // unchanged.
                if (b >= 0)
                    context += std::log((pair(b, c) + w.ContextPrior * probability(c)) /
                                        (counts.Counts[static_cast<std::size_t>(b)] + w.ContextPrior)) -
                               std::log(probability(c));
                // The syllable after is not in the score yet, so its term log P(a | c) goes in
                // whole. For a candidate without a count the pair is 0 as well, and the fraction
                // comes down to P(a).
                if (a >= 0)
                    context += std::log((pair(c, a) + w.ContextPrior * probability(a)) /
                                        ((c < 0 ? 0.0 : counts.Counts[static_cast<std::size_t>(c)]) + w.ContextPrior));
                EXPECT_NEAR(s.Score - alone[s.Syllable], w.Context * context, 1e-5);
            }
        }
    }
}

// With no counts and every edit alike, all candidates score the same: they
// come in code unit order, one edit before two.
TEST(Suggester, EqualScoresGoInCodeUnitOrder) {
    const SyllableCountTable none({}, {});
    SuggestWeights flat;
    // With no counts each syllable has only the floor, hence one probability for all; one weight
    // for all edits makes the channel equal too, and the scores can be compared exactly.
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
    // The answers are taken before the threads start, which also builds the shared suggester and
    // leaves the threads nothing but queries.
    for (const auto& run : runs) expected.push_back(BuiltIn().Suggest(run, u"བྱང", u"སེམས", 5));
    std::vector<std::thread> threads;
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Each thread adds to its own element, so the counters need no lock, and they are read
            // only after the joins.
            for (int round = 0; round < 200; ++round)
                for (std::size_t i = 0; i < runs.size(); ++i)
                    mismatches[static_cast<std::size_t>(t)] += BuiltIn().Suggest(runs[i], u"བྱང", u"སེམས", 5) != expected[i];
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
