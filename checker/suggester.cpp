#include "checker/suggester.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <tuple>

namespace quillem {

namespace {

// The standard Tibetan layout: per key its row (0 = digits), its horizontal
// place in quarter key widths (rows are staggered), and the unit on each of
// its four levels (0 where it types no letter or sign of the block).
struct Key {
    int Row;
    int Place;
    std::array<char16_t, 4> Levels;
};

constexpr std::array kKeys = {
    Key{0, 0, {u'\u0F68', 0, u'\u0FB8', 0}},
    Key{0, 44, {u'\u0F67', 0, u'\u0FB7', 0}},
    Key{0, 48, {u'\u0F5D', 0, u'\u0FBA', 0}},
    Key{1, 6, {u'\u0F45', 0, u'\u0F95', 0}},
    Key{1, 10, {u'\u0F46', 0, u'\u0F96', 0}},
    Key{1, 14, {u'\u0F7A', 0, u'\u0F7B', 0}},
    Key{1, 18, {u'\u0F62', 0, u'\u0FB2', 0}},
    Key{1, 22, {u'\u0F4F', u'\u0F4A', u'\u0F9F', 0}},
    Key{1, 26, {u'\u0F61', 0, u'\u0FB1', 0}},
    Key{1, 30, {u'\u0F74', 0, u'\u0FAD', 0}},
    Key{1, 34, {u'\u0F72', 0, u'\u0F80', 0}},
    Key{1, 38, {u'\u0F7C', 0, u'\u0F7D', 0}},
    Key{1, 42, {u'\u0F55', 0, u'\u0FA5', 0}},
    Key{1, 46, {u'\u0F59', 0, u'\u0FA9', 0}},
    Key{1, 50, {u'\u0F5A', 0, u'\u0FAA', 0}},
    Key{1, 54, {u'\u0F5B', 0, u'\u0FAB', u'\u0F5C'}},
    Key{2, 7, {u'\u0F60', u'\u0F71', u'\u0FB0', 0}},
    Key{2, 11, {u'\u0F66', 0, u'\u0FB6', 0}},
    Key{2, 15, {u'\u0F51', u'\u0F4C', u'\u0FA1', 0}},
    Key{2, 19, {u'\u0F56', 0, u'\u0FA6', u'\u0F57'}},
    Key{2, 23, {u'\u0F44', 0, u'\u0F94', 0}},
    Key{2, 27, {u'\u0F58', 0, u'\u0FA8', 0}},
    Key{2, 35, {u'\u0F42', 0, u'\u0F92', u'\u0F43'}},
    Key{2, 39, {u'\u0F63', 0, u'\u0FB3', 0}},
    Key{2, 43, {u'\u0F5E', 0, u'\u0FAE', 0}},
    Key{3, 9, {u'\u0F5F', 0, u'\u0FAF', 0}},
    Key{3, 13, {u'\u0F64', u'\u0F65', u'\u0FB4', 0}},
    Key{3, 17, {u'\u0F40', 0, u'\u0F90', 0}},
    Key{3, 21, {u'\u0F41', 0, u'\u0F91', 0}},
    Key{3, 25, {u'\u0F54', 0, u'\u0FA4', 0}},
    Key{3, 29, {u'\u0F53', u'\u0F4E', u'\u0FA3', 0}},
    Key{3, 33, {0, 0, 0, u'\u0F52'}},
    Key{3, 37, {u'\u0F50', u'\u0F4B', u'\u0FA0', 0}},
    Key{3, 41, {u'\u0F47', 0, u'\u0F97', 0}},
    Key{3, 45, {u'\u0F49', 0, u'\u0F99', 0}},
};

struct KeyPlace {
    int Key = -1;  // index in kKeys, -1 for a unit no key types
    int Level = 0;
};

constexpr char16_t kBlockFirst = 0x0F40;
constexpr char16_t kBlockLast = 0x0FBC;

constexpr std::array<KeyPlace, kBlockLast - kBlockFirst + 1> kKeyPlaces = [] {
    std::array<KeyPlace, kBlockLast - kBlockFirst + 1> places{};
    for (std::size_t k = 0; k < kKeys.size(); ++k)
        for (int level = 0; level < 4; ++level)
            if (const char16_t unit = kKeys[k].Levels[static_cast<std::size_t>(level)]; unit != 0)
                places[unit - kBlockFirst] = {static_cast<int>(k), level};
    return places;
}();

KeyPlace PlaceOf(char16_t unit) noexcept {
    return unit >= kBlockFirst && unit <= kBlockLast ? kKeyPlaces[unit - kBlockFirst] : KeyPlace{};
}

}  // namespace

bool AreNeighbourKeys(char16_t intended, char16_t typed) noexcept {
    const KeyPlace a = PlaceOf(intended);
    const KeyPlace b = PlaceOf(typed);
    if (a.Key < 0 || b.Key < 0 || a.Key == b.Key || a.Level != b.Level) return false;
    const Key& x = kKeys[static_cast<std::size_t>(a.Key)];
    const Key& y = kKeys[static_cast<std::size_t>(b.Key)];
    return std::abs(x.Row - y.Row) <= 1 && std::abs(x.Place - y.Place) <= 4;
}

bool AreSubjoinedTwins(char16_t a, char16_t b) noexcept {
    const auto isLetter = [](char16_t u) { return u >= 0x0F40 && u <= 0x0F6C; };
    return (isLetter(a) && b == a + 0x50) || (isLetter(b) && a == b + 0x50);
}

bool IsVowelSign(char16_t unit) noexcept { return unit >= 0x0F71 && unit <= 0x0F7D; }

// One query's working state; lives on the caller's stack, so concurrent
// queries share nothing.
struct Suggester::Search {
    std::u16string_view Run;
    int Budget = 1;
    std::u16string Built;
    std::vector<std::tuple<std::u16string, int, double>> Found;  // syllable, edits, channel
};

Suggester::Suggester(const SyllableAutomaton& automaton, const SyllableCounts& counts, const SuggestWeights& weights)
    : FAutomaton(automaton), FCounts(counts), FWeights(weights) {
    const std::size_t states = FAutomaton.StateCount();
    FLiveStarts.assign(states + 1, 0);
    for (std::size_t state = 0; state < states; ++state) {
        FLiveStarts[state] = static_cast<std::uint32_t>(FLive.size());
        if (state == 0) continue;
        for (std::size_t column = 0; column < FAutomaton.Width; ++column)
            if (FAutomaton.Next[state * FAutomaton.Width + column] != 0)
                FLive.push_back(static_cast<char16_t>(FAutomaton.First + column));
    }
    FLiveStarts[states] = static_cast<std::uint32_t>(FLive.size());

    // The automaton has no cycle: follow it level by level, counting the
    // complete strings and noting the longest.
    std::vector<double> paths(states, 0.0);
    double complete = 0;
    if (states > 1) paths[1] = 1;
    for (std::size_t length = 0; states > 1; ++length) {
        std::vector<double> next(states, 0.0);
        bool alive = false;
        for (std::size_t state = 1; state < states; ++state) {
            if (paths[state] == 0) continue;
            if (FAutomaton.Complete[state] != 0) {
                complete += paths[state];
                FMaxLength = length;
            }
            for (std::uint32_t i = FLiveStarts[state]; i < FLiveStarts[state + 1]; ++i) {
                next[FAutomaton.Step(static_cast<std::uint16_t>(state), FLive[i])] += paths[state];
                alive = true;
            }
        }
        if (!alive) break;
        paths.swap(next);
    }
    FLogTotal = std::log(static_cast<double>(FCounts.Total) + FWeights.Floor * complete);
}

double Suggester::Substitution(char16_t intended, char16_t typed) const noexcept {
    if (AreSubjoinedTwins(intended, typed)) return FWeights.SubjoinedSwap;
    if (IsVowelSign(intended) && IsVowelSign(typed)) return FWeights.VowelSwap;
    if (AreNeighbourKeys(intended, typed)) return FWeights.NeighbourKey;
    return FWeights.Substitute;
}

double Suggester::Extra(std::u16string_view run, std::size_t at) const noexcept {
    const bool doubled = (at > 0 && run[at - 1] == run[at]) || (at + 1 < run.size() && run[at + 1] == run[at]);
    return doubled ? FWeights.Doubled : FWeights.Extra;
}

double Suggester::Source(std::ptrdiff_t syllable) const noexcept {
    const double count = syllable < 0 ? 0.0 : FCounts.Counts[static_cast<std::size_t>(syllable)];
    return std::log(count + FWeights.Floor) - FLogTotal;
}

// Reads the run from at on, in automaton state, with edits still allowed;
// Built holds the candidate so far. Every branch keeps the state alive, so
// the work is bounded by the accepted strings near the run.
void Suggester::Walk(Search& search, std::size_t at, std::uint16_t state, int edits, double channel) const {
    const std::u16string_view run = search.Run;
    // The rest of the run must fit into a syllable, deletions helping.
    if (run.size() - at + search.Built.size() > FMaxLength + static_cast<std::size_t>(edits)) return;
    const auto live = std::span(FLive).subspan(FLiveStarts[state], FLiveStarts[state + 1] - FLiveStarts[state]);
    if (edits > 0) {
        for (char16_t unit : live) {  // the typist left unit out
            search.Built.push_back(unit);
            Walk(search, at, FAutomaton.Step(state, unit), edits - 1, channel + FWeights.Missing);
            search.Built.pop_back();
        }
    }
    if (at == run.size()) {
        if (FAutomaton.Complete[state] != 0 && edits < search.Budget)
            search.Found.emplace_back(search.Built, search.Budget - edits, channel);
        return;
    }
    const char16_t typed = run[at];
    if (const std::uint16_t next = FAutomaton.Step(state, typed); next != 0) {
        search.Built.push_back(typed);
        Walk(search, at + 1, next, edits, channel);
        search.Built.pop_back();
    }
    if (edits == 0) return;
    Walk(search, at + 1, state, edits - 1, channel + Extra(run, at));  // one unit too many
    for (char16_t unit : live) {  // unit meant, typed typed
        if (unit == typed) continue;
        search.Built.push_back(unit);
        Walk(search, at + 1, FAutomaton.Step(state, unit), edits - 1, channel + Substitution(unit, typed));
        search.Built.pop_back();
    }
    if (at + 1 < run.size() && run[at + 1] != typed) {  // two units swapped
        const std::uint16_t first = FAutomaton.Step(state, run[at + 1]);
        const std::uint16_t second = first == 0 ? std::uint16_t{0} : FAutomaton.Step(first, typed);
        if (second != 0) {
            search.Built.push_back(run[at + 1]);
            search.Built.push_back(typed);
            Walk(search, at + 2, second, edits - 1, channel + FWeights.Swap);
            search.Built.resize(search.Built.size() - 2);
        }
    }
}

std::vector<Suggestion> Suggester::Rank(std::u16string_view run, std::u16string_view before,
                                        std::u16string_view after, std::size_t count) const {
    std::vector<Suggestion> ranked;
    if (count == 0 || FAutomaton.StateCount() < 2) return ranked;
    const std::ptrdiff_t previous = before.empty() ? -1 : FCounts.Find(before);
    const std::ptrdiff_t following = after.empty() ? -1 : FCounts.Find(after);
    const double beta = FWeights.ContextPrior;

    Search search;
    search.Run = run;
    search.Built.reserve(FMaxLength + 2);
    for (int budget = 1; budget <= 2 && ranked.size() < count; ++budget) {
        search.Budget = budget;
        search.Found.clear();
        Walk(search, 0, 1, budget, 0.0);
        // One candidate may be reached along several edit paths: keep the
        // fewest edits, then the likeliest.
        std::sort(search.Found.begin(), search.Found.end(), [](const auto& a, const auto& b) {
            const auto& [aSyllable, aEdits, aChannel] = a;
            const auto& [bSyllable, bEdits, bChannel] = b;
            if (aSyllable != bSyllable) return aSyllable < bSyllable;
            if (aEdits != bEdits) return aEdits < bEdits;
            return aChannel > bChannel;
        });
        const std::size_t firstNew = ranked.size();
        for (std::size_t i = 0; i < search.Found.size(); ++i) {
            const auto& [syllable, edits, channel] = search.Found[i];
            if (i > 0 && std::get<0>(search.Found[i - 1]) == syllable) continue;
            if (edits != budget) continue;  // found with fewer edits before
            const std::ptrdiff_t index = FCounts.Find(syllable);
            const double source = Source(index);
            double context = 0;
            if (previous >= 0) {
                const double pair = index < 0 ? 0.0 : FCounts.PairCount(static_cast<std::size_t>(previous), static_cast<std::size_t>(index));
                const double single = FCounts.Counts[static_cast<std::size_t>(previous)];
                context += std::log((pair + beta * std::exp(source)) / (single + beta)) - source;
            }
            if (following >= 0) {
                const double pair = index < 0 ? 0.0 : FCounts.PairCount(static_cast<std::size_t>(index), static_cast<std::size_t>(following));
                const double single = index < 0 ? 0.0 : FCounts.Counts[static_cast<std::size_t>(index)];
                context += std::log((pair + beta * std::exp(Source(following))) / (single + beta));
            }
            ranked.push_back({syllable, channel + source + FWeights.Context * context, budget});
        }
        std::sort(ranked.begin() + static_cast<std::ptrdiff_t>(firstNew), ranked.end(), [](const Suggestion& a, const Suggestion& b) {
            return a.Score != b.Score ? a.Score > b.Score : a.Syllable < b.Syllable;
        });
    }
    if (ranked.size() > count) ranked.resize(count);
    return ranked;
}

std::vector<std::u16string> Suggester::Suggest(std::u16string_view run, std::u16string_view before,
                                               std::u16string_view after, std::size_t count) const {
    std::vector<std::u16string> out;
    for (Suggestion& suggestion : Rank(run, before, after, count)) out.push_back(std::move(suggestion.Syllable));
    return out;
}

}  // namespace quillem
