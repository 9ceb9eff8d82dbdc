#include "checker/suggester.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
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
constexpr std::size_t kBlockSize = kBlockLast - kBlockFirst + 1;

constexpr std::array<KeyPlace, kBlockSize> kKeyPlaces = [] {
    std::array<KeyPlace, kBlockSize> places{};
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

double TypingChannel(std::u16string_view meant, std::u16string_view typed, const SuggestWeights& w) {
    constexpr double kNone = -std::numeric_limits<double>::infinity();
    const std::size_t n = meant.size(), m = typed.size();
    std::vector<double> score((n + 1) * (m + 1), kNone);
    std::vector<int> edits((n + 1) * (m + 1), 99);
    const auto at = [&](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
    score[at(0, 0)] = 0;
    edits[at(0, 0)] = 0;
    const auto offer = [&](std::size_t i, std::size_t j, std::size_t pi, std::size_t pj, double cost, int edit) {
        if (score[at(pi, pj)] == kNone) return;
        const double s = score[at(pi, pj)] + cost;
        const int e = edits[at(pi, pj)] + edit;
        if (e > 2) return;
        if (s > score[at(i, j)]) {
            score[at(i, j)] = s;
            edits[at(i, j)] = e;
        }
    };
    for (std::size_t i = 0; i <= n; ++i)
        for (std::size_t j = 0; j <= m; ++j) {
            if (i > 0 && j > 0) {
                const char16_t a = meant[i - 1], b = typed[j - 1];
                double sub = w.Substitute;
                if (AreSubjoinedTwins(a, b))
                    sub = w.SubjoinedSwap;
                else if (IsVowelSign(a) && IsVowelSign(b))
                    sub = w.VowelSwap;
                else if (AreNeighbourKeys(a, b))
                    sub = w.NeighbourKey;
                offer(i, j, i - 1, j - 1, a == b ? 0.0 : sub, a == b ? 0 : 1);
            }
            if (i > 0) offer(i, j, i - 1, j, w.Missing, 1);
            if (j > 0) {
                const bool doubled = (j > 1 && typed[j - 2] == typed[j - 1]) || (j < m && typed[j] == typed[j - 1]);
                offer(i, j, i, j - 1, doubled ? w.Doubled : w.Extra, 1);
            }
            if (i > 1 && j > 1 && meant[i - 1] == typed[j - 2] && meant[i - 2] == typed[j - 1] && meant[i - 1] != meant[i - 2])
                offer(i, j, i - 2, j - 2, w.Swap, 1);
        }
    return score[at(n, m)];
}


constexpr std::uint32_t kNoEnd = 0xFFFFFFFF;

namespace {

// FNV-1a of text without the unit at skip (none when skip is past the end).
std::uint64_t HashWithout(std::u16string_view text, std::size_t skip) noexcept {
    std::uint64_t hash = 14695981039346656037u;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == skip) continue;
        hash = (hash ^ text[i]) * 1099511628211u;
    }
    return hash;
}

// The keys of a string: its own hash and those of its one-unit deletions.
template <class Visit>
void ForEachKey(std::u16string_view text, Visit visit) {
    visit(HashWithout(text, text.size()));
    for (std::size_t skip = 0; skip < text.size(); ++skip)
        if (skip == 0 || text[skip] != text[skip - 1]) visit(HashWithout(text, skip));
}

}  // namespace

// A way to finish a syllable from some point of the run: the complete
// syllables that sort before it from there, and the edits' log-probability.
struct Suggester::Ending {
    std::uint32_t Rank;
    float Channel;
};

// One query's working state; lives on the caller's stack, so concurrent
// queries share nothing. Positions run from 0 to the run's size, states
// from 0 to the automaton's count: a table of (size + 1) * states.
struct Suggester::Search {
    std::u16string_view Run;
    std::size_t States = 0;
    // Per position and state: the rank added by reading the rest of the run
    // unchanged to a complete syllable, or kNoEnd.
    std::vector<std::uint32_t> Tails;
    // Per position and state: the endings with exactly one edit in the rest
    // of the run, as a range of Endings, computed when first needed.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> OneEdit;
    std::vector<std::uint8_t> OneEditKnown;
    std::vector<Ending> Endings;
    std::vector<Ending> Found;  // whole candidates: absolute ranks
};

Suggester::Suggester(const SyllableAutomaton& automaton, const SyllableCounts& counts, const SuggestWeights& weights,
                     const SyllableList* listed)
    : FAutomaton(automaton), FCounts(counts), FWeights(weights), FListed(listed) {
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
    if (FListed != nullptr) {
        for (std::size_t i = 0; i < FListed->Size(); ++i)
            ForEachKey(FListed->Syllable(i),
                       [&](std::uint64_t key) { FListedKeys.emplace_back(key, static_cast<std::uint32_t>(i)); });
        std::sort(FListedKeys.begin(), FListedKeys.end());
    }

    // The automaton has no cycle, so a depth-first pass settles each state
    // after its successors; it also finds the longest complete syllable.
    FBelow.assign(states, 0);
    FOffsets.assign(states * FAutomaton.Width, 0);
    std::vector<std::uint8_t> done(states, 0);
    std::vector<std::size_t> height(states, 0);  // the longest complete string from a state
    const auto settle = [&](const auto& self, std::uint16_t state) -> void {
        if (done[state] != 0) return;
        done[state] = 1;
        std::uint32_t below = FAutomaton.Complete[state];
        for (std::uint32_t i = FLiveStarts[state]; i < FLiveStarts[state + 1]; ++i) {
            const std::uint16_t next = FAutomaton.Step(state, FLive[i]);
            self(self, next);
            FOffsets[state * FAutomaton.Width + (FLive[i] - FAutomaton.First)] = below;
            below += FBelow[next];
            if (FBelow[next] != 0) height[state] = std::max(height[state], height[next] + 1);
        }
        FBelow[state] = below;
    };
    if (states > 1) settle(settle, 1);
    const std::uint32_t complete = states > 1 ? FBelow[1] : 0;
    FMaxLength = states > 1 ? height[1] : 0;

    FTotal = static_cast<double>(FCounts.Total) + FWeights.Floor * complete;
    FUnseenSource = std::log(FWeights.Floor / FTotal);
    // The counts come in code unit order, which is rank order.
    FCountedBits.assign(complete / 64 + 1, 0);
    FCountedWords.assign(FCountedBits.size(), 0);
    for (std::size_t i = 0; i < FCounts.Size(); ++i) {
        const std::u16string_view syllable = FCounts.Syllable(i);
        if (!FAutomaton.IsComplete(syllable)) continue;
        const std::uint32_t rank = RankOf(syllable);
        FCountedBits[rank >> 6] |= std::uint64_t{1} << (rank & 63);
        FCountedIndex.push_back(static_cast<std::uint32_t>(i));
    }
    for (std::size_t word = 1; word < FCountedBits.size(); ++word)
        FCountedWords[word] = FCountedWords[word - 1] + static_cast<std::uint32_t>(std::popcount(FCountedBits[word - 1]));

    // Substitution costs as a table: the search asks for them in its inner
    // loop.
    FSubstitution.resize(FAutomaton.Width * kBlockSize);
    for (std::size_t column = 0; column < FAutomaton.Width; ++column)
        for (char16_t typed = kBlockFirst; typed <= kBlockLast; ++typed)
            FSubstitution[column * kBlockSize + (typed - kBlockFirst)] =
                static_cast<float>(Substitution(static_cast<char16_t>(FAutomaton.First + column), typed));
}

double Suggester::Source(std::size_t counted) const noexcept {
    return std::log((FCounts.Counts[counted] + FWeights.Floor) / FTotal);
}

std::uint32_t Suggester::RankOf(std::u16string_view syllable) const noexcept {
    std::uint32_t rank = 0;
    std::uint16_t state = 1;
    for (char16_t unit : syllable) {
        rank += Offset(state, unit);
        state = FAutomaton.Step(state, unit);
    }
    return rank;
}

std::u16string Suggester::SyllableAt(std::uint32_t rank) const {
    std::u16string syllable;
    std::uint16_t state = 1;
    while (FAutomaton.Complete[state] == 0 || rank > 0) {
        rank -= FAutomaton.Complete[state];
        for (std::uint32_t i = FLiveStarts[state]; i < FLiveStarts[state + 1]; ++i) {
            const std::uint16_t next = FAutomaton.Step(state, FLive[i]);
            if (rank < FBelow[next]) {
                syllable.push_back(FLive[i]);
                state = next;
                break;
            }
            rank -= FBelow[next];
        }
    }
    return syllable;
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

double Suggester::OneEditChannel(std::u16string_view intended, std::u16string_view typed) const noexcept {
    std::size_t at = 0;
    while (at < intended.size() && at < typed.size() && intended[at] == typed[at]) ++at;
    if (intended.size() == typed.size()) {
        if (at == typed.size()) return 1;
        if (intended.substr(at + 1) == typed.substr(at + 1)) return Substitution(intended[at], typed[at]);
        if (at + 1 < typed.size() && intended[at] == typed[at + 1] && intended[at + 1] == typed[at] &&
            intended.substr(at + 2) == typed.substr(at + 2))
            return FWeights.Swap;
        return 1;
    }
    if (typed.size() == intended.size() + 1 && typed.substr(at + 1) == intended.substr(at)) return Extra(typed, at);
    if (intended.size() == typed.size() + 1 && intended.substr(at + 1) == typed.substr(at)) return FWeights.Missing;
    return 1;
}

// The listed syllables one edit away join the model's, ranked by the same
// channel and counts; having no pairs, they take the context of a syllable
// never counted.
void Suggester::AddListed(std::u16string_view run, double context, std::size_t count,
                          std::vector<Suggestion>& ranked) const {
    std::vector<std::uint32_t> near;
    ForEachKey(run, [&](std::uint64_t key) {
        const auto [begin, end] = std::equal_range(FListedKeys.begin(), FListedKeys.end(), std::pair{key, 0u},
                                                   [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto it = begin; it != end; ++it) near.push_back(it->second);
    });
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    const std::size_t before = ranked.size();
    for (const std::uint32_t i : near) {
        const std::u16string_view listed = FListed->Syllable(i);
        const double channel = OneEditChannel(listed, run);
        if (channel > 0) continue;
        const double source = std::log((FListed->Counts[i] + FWeights.Floor) / FTotal);
        ranked.push_back({std::u16string(listed), channel + source + FWeights.Context * context, 1});
    }
    if (ranked.size() == before) return;
    std::stable_sort(ranked.begin(), ranked.end(), [](const Suggestion& a, const Suggestion& b) {
        if (a.Edits != b.Edits) return a.Edits < b.Edits;
        return a.Score != b.Score ? a.Score > b.Score : a.Syllable < b.Syllable;
    });
    if (ranked.size() > count) ranked.resize(count);
}

void Suggester::PrepareTails(Search& search) const {
    const std::size_t size = search.Run.size();
    search.Tails.assign((size + 1) * search.States, kNoEnd);
    for (std::size_t state = 1; state < search.States; ++state)
        if (FAutomaton.Complete[state] != 0) search.Tails[size * search.States + state] = 0;
    for (std::size_t at = size; at-- > 0;) {
        const char16_t unit = search.Run[at];
        for (std::size_t state = 1; state < search.States; ++state) {
            const std::uint16_t next = FAutomaton.Step(static_cast<std::uint16_t>(state), unit);
            const std::uint32_t rest = next == 0 ? kNoEnd : search.Tails[(at + 1) * search.States + next];
            if (rest != kNoEnd) search.Tails[at * search.States + state] = Offset(static_cast<std::uint16_t>(state), unit) + rest;
        }
    }
    search.OneEdit.assign((size + 1) * search.States, {0, 0});
    search.OneEditKnown.assign((size + 1) * search.States, 0);
}

std::uint32_t Suggester::Tail(const Search& search, std::size_t at, std::uint16_t state) const noexcept {
    return state == 0 ? kNoEnd : search.Tails[at * search.States + state];
}

// The endings from state at position at with exactly one edit: the edit at
// at, or the unit at at read unchanged and the edit further on. Each is
// computed once per query; the two-edit search reuses them from every
// first edit that leads to the same state and position.
std::pair<std::uint32_t, std::uint32_t> Suggester::OneEdit(Search& search, std::size_t at, std::uint16_t state) const {
    const std::size_t key = at * search.States + state;
    if (state == 0) return {0, 0};
    if (search.OneEditKnown[key] != 0) return search.OneEdit[key];
    const std::u16string_view run = search.Run;
    const char16_t typed = at < run.size() ? run[at] : char16_t{0};
    // The ending read unchanged from the next unit, settled first so that
    // this state's endings lie together.
    const std::uint16_t kept = at < run.size() ? FAutomaton.Step(state, typed) : std::uint16_t{0};
    const auto later = kept == 0 ? std::pair<std::uint32_t, std::uint32_t>{0, 0} : OneEdit(search, at + 1, kept);

    std::vector<Ending>& endings = search.Endings;
    const auto begin = static_cast<std::uint32_t>(endings.size());
    const auto add = [&](std::uint32_t rank, std::uint32_t tail, double channel) {
        if (tail != kNoEnd) endings.push_back({rank + tail, static_cast<float>(channel)});
    };
    const auto live = std::span(FLive).subspan(FLiveStarts[state], FLiveStarts[state + 1] - FLiveStarts[state]);
    for (char16_t unit : live)  // the typist left unit out
        add(Offset(state, unit), Tail(search, at, FAutomaton.Step(state, unit)), FWeights.Missing);
    if (at < run.size()) {
        add(0, Tail(search, at + 1, state), Extra(run, at));  // one unit too many
        const bool inBlock = typed >= kBlockFirst && typed <= kBlockLast;
        const float* costs = FSubstitution.data() + (inBlock ? typed - kBlockFirst : 0);
        for (char16_t unit : live)  // unit meant, typed typed
            if (unit != typed)
                add(Offset(state, unit), Tail(search, at + 1, FAutomaton.Step(state, unit)),
                    inBlock ? costs[(unit - FAutomaton.First) * kBlockSize] : FWeights.Substitute);
        if (at + 1 < run.size() && run[at + 1] != typed) {  // two units swapped
            const std::uint16_t first = FAutomaton.Step(state, run[at + 1]);
            const std::uint16_t second = first == 0 ? std::uint16_t{0} : FAutomaton.Step(first, typed);
            if (second != 0) add(Offset(state, run[at + 1]) + Offset(first, typed), Tail(search, at + 2, second), FWeights.Swap);
        }
        const std::uint32_t offset = kept == 0 ? 0 : Offset(state, typed);
        for (std::uint32_t i = later.first; i < later.second; ++i) {
            const Ending ending = endings[i];
            endings.push_back({offset + ending.Rank, ending.Channel});
        }
    }
    search.OneEditKnown[key] = 1;
    return search.OneEdit[key] = {begin, static_cast<std::uint32_t>(endings.size())};
}

// Candidates two edits away: along the run read unchanged, every first edit,
// followed by the endings with one edit after it. Only syllables seen in
// text are kept, and a first edit is followed only where one could be.
void Suggester::TwoEdits(Search& search) const {
    const std::u16string_view run = search.Run;
    std::uint16_t state = 1;
    std::uint32_t rank = 0;
    const auto follow = [&](std::uint32_t base, std::size_t at, std::uint16_t next, double channel) {
        if (next == 0 || !AnyCounted(base, FBelow[next])) return;
        const auto [begin, end] = OneEdit(search, at, next);
        for (std::uint32_t i = begin; i < end; ++i) {
            const Ending ending = search.Endings[i];
            if (IsCounted(base + ending.Rank))
                search.Found.push_back({base + ending.Rank, static_cast<float>(channel + ending.Channel)});
        }
    };
    for (std::size_t at = 0;; ++at) {
        const auto live = std::span(FLive).subspan(FLiveStarts[state], FLiveStarts[state + 1] - FLiveStarts[state]);
        for (char16_t unit : live)
            follow(rank + Offset(state, unit), at, FAutomaton.Step(state, unit), FWeights.Missing);
        if (at == run.size()) break;
        const char16_t typed = run[at];
        follow(rank, at + 1, state, Extra(run, at));
        for (char16_t unit : live)
            if (unit != typed) follow(rank + Offset(state, unit), at + 1, FAutomaton.Step(state, unit), Substitution(unit, typed));
        if (at + 1 < run.size() && run[at + 1] != typed) {
            const std::uint16_t first = FAutomaton.Step(state, run[at + 1]);
            const std::uint16_t second = first == 0 ? std::uint16_t{0} : FAutomaton.Step(first, typed);
            if (second != 0) follow(rank + Offset(state, run[at + 1]) + Offset(first, typed), at + 2, second, FWeights.Swap);
        }
        const std::uint16_t next = FAutomaton.Step(state, typed);
        if (next == 0) break;
        rank += Offset(state, typed);
        state = next;
    }
}

std::vector<Suggestion> Suggester::Rank(std::u16string_view run, std::u16string_view before,
                                        std::u16string_view after, std::size_t count) const {
    std::vector<Suggestion> ranked;
    if (count == 0 || FAutomaton.StateCount() < 2) return ranked;
    const std::ptrdiff_t previous = before.empty() ? -1 : FCounts.Find(before);
    const std::ptrdiff_t following = after.empty() ? -1 : FCounts.Find(after);
    // Per query: log P(c | before) = log((n(before, c) + beta P(c)) / (n(before) + beta)),
    // log P(after | c) = log((n(c, after) + beta P(after)) / (n(c) + beta)),
    // each read for a candidate c as a change from log P(c).
    const double beta = FWeights.ContextPrior;
    const double logBeta = std::log(beta);
    const double logBefore = previous < 0 ? 0.0 : std::log(FCounts.Counts[static_cast<std::size_t>(previous)] + beta);
    const double betaAfter = following < 0 ? 0.0 : beta * (FCounts.Counts[static_cast<std::size_t>(following)] + FWeights.Floor) / FTotal;
    const double logBetaAfter = following < 0 ? 0.0 : std::log(betaAfter);
    // A syllable never counted has no pairs: its context is the same for all.
    double unseenContext = 0;
    if (previous >= 0) unseenContext += logBeta - logBefore;
    if (following >= 0) unseenContext += logBetaAfter - logBeta;
    // The pairs of the syllable before, walked forward: candidates come in
    // ascending order.
    const auto* followersBegin = previous < 0 ? nullptr : FCounts.PairSeconds.data() + FCounts.PairStarts[static_cast<std::size_t>(previous)];
    const auto* followers = followersBegin;
    const auto* followersEnd = previous < 0 ? nullptr : FCounts.PairSeconds.data() + FCounts.PairStarts[static_cast<std::size_t>(previous) + 1];
    const auto context = [&](std::size_t index, double source) {
        double sum = 0;
        if (previous >= 0) {
            followers = std::lower_bound(followers, followersEnd, index);
            const double pair = followers == followersEnd || *followers != index
                                    ? 0.0
                                    : PairCodeCount(FCounts.PairCodes[static_cast<std::size_t>(followers - FCounts.PairSeconds.data())]);
            sum += pair == 0 ? logBeta - logBefore
                             : std::log(pair + beta * (FCounts.Counts[index] + FWeights.Floor) / FTotal) - logBefore - source;
        }
        if (following >= 0) {
            const double pair = FCounts.PairCount(index, static_cast<std::size_t>(following));
            sum += (pair == 0 ? logBetaAfter : std::log(pair + betaAfter)) - std::log(FCounts.Counts[index] + beta);
        }
        return sum;
    };

    // Two edits shorten a run by two units at most.
    if (run.size() > FMaxLength + 2) {
        if (FListed != nullptr) AddListed(run, unseenContext, count, ranked);
        return ranked;
    }
    Search search;
    search.Run = run;
    search.States = FAutomaton.StateCount();
    PrepareTails(search);
    const std::uint32_t itself = FAutomaton.IsComplete(run) ? RankOf(run) : kNoEnd;
    std::vector<std::uint32_t> offered;  // ranks found one edit away
    struct Scored {
        double Score;
        std::uint32_t Rank;
        std::int32_t Counted;  // the syllable's number in the counts, or -1
    };
    // Higher scores first; ranks follow code unit order, so equal scores go
    // by the syllables.
    const auto better = [](const Scored& a, const Scored& b) { return a.Score != b.Score ? a.Score > b.Score : a.Rank < b.Rank; };
    std::vector<Scored> scored;
    for (int budget = 1; budget <= 2 && ranked.size() < count; ++budget) {
        search.Found.clear();
        if (budget == 1) {
            const auto [begin, end] = OneEdit(search, 0, 1);
            search.Found.assign(search.Endings.begin() + begin, search.Endings.begin() + end);
        } else {
            TwoEdits(search);
        }
        // One candidate may be reached along several edit paths: keep the
        // likeliest.
        std::sort(search.Found.begin(), search.Found.end(), [](const Ending& a, const Ending& b) {
            return a.Rank != b.Rank ? a.Rank < b.Rank : a.Channel > b.Channel;
        });
        scored.clear();
        for (std::size_t i = 0; i < search.Found.size(); ++i) {
            const Ending& found = search.Found[i];
            if (i > 0 && search.Found[i - 1].Rank == found.Rank) continue;
            if (found.Rank == itself || std::binary_search(offered.begin(), offered.end(), found.Rank)) continue;
            if (budget == 1) offered.push_back(found.Rank);
            if (!IsCounted(found.Rank)) {
                scored.push_back({found.Channel + FUnseenSource + FWeights.Context * unseenContext, found.Rank, -1});
                continue;
            }
            const std::uint32_t index = FCountedIndex[CountedBefore(found.Rank)];
            scored.push_back({found.Channel + Source(index), found.Rank, static_cast<std::int32_t>(index)});
        }
        const std::size_t keep = std::min(scored.size(), count - ranked.size());
        // Two edits away, candidates are many and seldom meant: only the
        // likeliest without context are weighed with it.
        const std::size_t weighed = budget == 1 ? scored.size() : std::min(scored.size(), std::max<std::size_t>(32, 4 * keep));
        if (weighed < scored.size())
            std::nth_element(scored.begin(), scored.begin() + static_cast<std::ptrdiff_t>(weighed), scored.end(), better);
        scored.resize(weighed);
        if (budget > 1) std::sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.Rank < b.Rank; });
        followers = followersBegin;
        for (Scored& candidate : scored)
            if (candidate.Counted >= 0) {
                const auto index = static_cast<std::size_t>(candidate.Counted);
                candidate.Score += FWeights.Context * context(index, Source(index));
            }
        std::partial_sort(scored.begin(), scored.begin() + static_cast<std::ptrdiff_t>(keep), scored.end(), better);
        for (std::size_t i = 0; i < keep; ++i) ranked.push_back({SyllableAt(scored[i].Rank), scored[i].Score, budget});
    }
    if (FListed != nullptr) AddListed(run, unseenContext, count, ranked);
    return ranked;
}

std::vector<std::u16string> Suggester::Suggest(std::u16string_view run, std::u16string_view before,
                                               std::u16string_view after, std::size_t count) const {
    std::vector<std::u16string> out;
    for (Suggestion& suggestion : Rank(run, before, after, count)) out.push_back(std::move(suggestion.Syllable));
    return out;
}

}  // namespace quillem
