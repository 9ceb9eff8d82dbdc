// Suggestions for a rejected syllable: the complete syllables of the model
// that a typist most likely meant.
#pragma once

#include <bit>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "checker/listed_syllables.h"
#include "checker/syllable_counts.h"

namespace quillem {

// The ranking's parameters, natural logarithms of probabilities. The
// defaults were tuned on generated typos held out from the counts
// (bench/suggest_eval --tune); the ranking is flat around them.
struct SuggestWeights {
    // Channel: how likely the text holds the typed string given the intended
    // syllable, per edit.
    double SubjoinedSwap = -5.6;  // a letter typed as its subjoined form or back
    double VowelSwap = -1.6;      // one vowel sign for another
    double NeighbourKey = -5.35;  // the unit of a neighbouring key, same level
    double Substitute = -7.75;    // any other unit for another
    double Doubled = -5.8;        // a unit typed twice
    double Extra = -7.1;          // any other unit too many
    double Missing = -3.95;       // a unit left out
    double Swap = -3.0;           // two neighbouring units in the wrong order
    // Source: counts, and the pseudo-count of a complete syllable never seen.
    double Floor = 0.3;
    // Context: the weight of the syllables before and after, and the
    // pseudo-count that pulls a pair's estimate toward the single count.
    double Context = 1.19;
    double ContextPrior = 8.0;
};

struct Suggestion {
    std::u16string Syllable;
    double Score = 0;  // log-probability, up to a constant of the query
    int Edits = 0;     // 1 or 2
    friend bool operator==(const Suggestion&, const Suggestion&) = default;
};

class Suggester {
public:
    // automaton and counts must outlive the suggester (the built-in ones
    // live as long as the program), and so must listed: syllables the model
    // rejects that are right all the same (BuiltInList()), offered beside
    // the model's when one edit away; none when null. Builds small tables
    // (about 0.1 ms, 1 ms more with a list). Throws std::bad_alloc.
    explicit Suggester(const SyllableAutomaton& automaton = BuiltInAutomaton(),
                       const SyllableCounts& counts = BuiltInCounts(), const SuggestWeights& weights = {},
                       const SyllableList* listed = nullptr);

    // At most count complete syllables for the rejected run, most likely
    // first; before and after are the syllables around it in the same phrase
    // (empty when unknown). Syllables one edit away come first; two edits
    // away, and only syllables seen in text, when one edit gives fewer than
    // count. Equal scores are
    // ordered by code units, so the answer depends on the arguments alone.
    // Safe to call from many threads at once. Throws std::bad_alloc only.
    std::vector<std::u16string> Suggest(std::u16string_view run, std::u16string_view before,
                                        std::u16string_view after, std::size_t count) const;
    // The same, with each suggestion's score and edit count.
    std::vector<Suggestion> Rank(std::u16string_view run, std::u16string_view before,
                                 std::u16string_view after, std::size_t count) const;

    // The longest complete syllable; longer runs are more than two edits away.
    std::size_t MaxLength() const noexcept { return FMaxLength; }

private:
    struct Search;
    struct Ending;
    void PrepareTails(Search& search) const;
    std::uint32_t Tail(const Search& search, std::size_t at, std::uint16_t state) const noexcept;
    std::pair<std::uint32_t, std::uint32_t> OneEdit(Search& search, std::size_t at, std::uint16_t state) const;
    void TwoEdits(Search& search) const;
    double Substitution(char16_t intended, char16_t typed) const noexcept;
    double Extra(std::u16string_view run, std::size_t at) const noexcept;
    // The channel of the one edit that turns intended into typed, or 1 when
    // they are not one edit apart.
    double OneEditChannel(std::u16string_view intended, std::u16string_view typed) const noexcept;
    void AddListed(std::u16string_view run, double context, std::size_t count, std::vector<Suggestion>& ranked) const;
    std::uint32_t Offset(std::uint16_t state, char16_t unit) const noexcept {
        return FOffsets[state * FAutomaton.Width + (unit - FAutomaton.First)];
    }
    std::uint32_t RankOf(std::u16string_view syllable) const noexcept;
    double Source(std::size_t counted) const noexcept;  // log-probability of a counted syllable
    // The counted syllables with a rank below rank: a count per 64 ranks,
    // and a bit per rank.
    std::uint32_t CountedBefore(std::uint32_t rank) const noexcept {
        const std::uint64_t below = FCountedBits[rank >> 6] & ((std::uint64_t{1} << (rank & 63)) - 1);
        return FCountedWords[rank >> 6] + static_cast<std::uint32_t>(std::popcount(below));
    }
    bool IsCounted(std::uint32_t rank) const noexcept { return (FCountedBits[rank >> 6] >> (rank & 63) & 1) != 0; }
    // True when a counted syllable has a rank in [rank, rank + size).
    bool AnyCounted(std::uint32_t rank, std::uint32_t size) const noexcept {
        return CountedBefore(rank + size) != CountedBefore(rank);
    }
    std::u16string SyllableAt(std::uint32_t rank) const;

    const SyllableAutomaton& FAutomaton;
    const SyllableCounts& FCounts;
    SuggestWeights FWeights;
    const SyllableList* FListed;
    // Per listed syllable, the hashes of itself and of each string one unit
    // shorter, with its number, in hash order: strings one edit apart share
    // one of them, so a query looks up its own instead of reading the list.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> FListedKeys;
    std::vector<char16_t> FLive;  // per state, the units that keep it alive, ascending
    std::vector<std::uint32_t> FLiveStarts;
    // Complete syllables are numbered by their rank in code unit order: a
    // walk adds up, per step, the complete strings that sort before it, so a
    // candidate is known by a number and no string is compared.
    std::vector<std::uint32_t> FBelow;    // per state, the complete strings from it
    std::vector<std::uint32_t> FOffsets;  // per state and column, those sorting before the step
    std::vector<std::uint64_t> FCountedBits;    // per rank, whether it is counted
    std::vector<std::uint32_t> FCountedWords;   // per 64 ranks, the counted ones before
    std::vector<std::uint32_t> FCountedIndex;   // the counted syllables' numbers, in rank order
    std::vector<float> FSubstitution;           // per column meant and unit typed in the block
    double FUnseenSource = 0;                   // log-probability of a syllable never counted
    double FTotal = 0;                    // the counts and the floors
    std::size_t FMaxLength = 0;
};

// The log-probability that a typist meaning meant typed typed, by the
// weights' edit costs over at most two edits; minus infinity past two.
double TypingChannel(std::u16string_view meant, std::u16string_view typed, const SuggestWeights& weights = {});

// True when typed is what a slip of the Tibetan keyboard layout (the
// standard one, as X11's "cn(tib)") gives instead of intended: a
// neighbouring key at the same level.
bool AreNeighbourKeys(char16_t intended, char16_t typed) noexcept;
// True for a letter and its subjoined form (U+0F40..U+0F6C, U+0F90..U+0FBC).
bool AreSubjoinedTwins(char16_t a, char16_t b) noexcept;
// True for the vowel signs ཱ ི ུ ེ ོ and their neighbours in the block.
bool IsVowelSign(char16_t unit) noexcept;

}  // namespace quillem
