// What the suggestions know besides the grammars: an automaton that tells
// complete syllables from mere beginnings, and how often syllables and pairs
// of syllables occur in real text. Both are compiled into the program (see
// make_suggest_data.cpp), so nothing is read from disk at start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "checker/common_tree.h"

namespace quillem {

// A deterministic, minimal automaton over the forest's strings. State 0 is
// dead, 1 the start; a state is complete when some grammar derivation ends
// exactly there, and alive when the string read so far is accepted (spelled
// down to some node).
struct SyllableAutomaton {
    char16_t First = 0;                     // the lowest code unit with a column
    std::size_t Width = 0;                  // columns per state
    std::span<const std::uint16_t> Next;    // row s, column c - First
    std::span<const std::uint8_t> Complete; // one flag per state

    std::size_t StateCount() const noexcept { return Complete.size(); }
    // The state after unit in state; 0 for a unit without a column.
    std::uint16_t Step(std::uint16_t state, char16_t unit) const noexcept {
        const std::size_t column = static_cast<std::size_t>(unit) - First;  // wraps below First
        return column < Width ? Next[state * Width + column] : std::uint16_t{0};
    }
    // True when word is a complete syllable.
    bool IsComplete(std::u16string_view word) const noexcept;
};

// An automaton with its own storage.
struct SyllableAutomatonTable {
    char16_t First = 0;
    std::size_t Width = 0;
    std::vector<std::uint16_t> Next;
    std::vector<std::uint8_t> Complete;
    SyllableAutomaton View() const noexcept { return {First, Width, Next, Complete}; }
};

// Compiles the automaton of a sorted forest. Throws std::bad_alloc, or
// std::length_error past 65,535 states.
SyllableAutomatonTable CompileAutomaton(const CommonChar& forest);

// The place of syllable in a table of syllables in code unit order (Size()
// and Syllable(i)), or -1 when it is not there.
template <class SortedSyllables>
std::ptrdiff_t FindSorted(const SortedSyllables& table, std::u16string_view syllable) noexcept {
    std::size_t low = 0;
    std::size_t high = table.Size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (table.Syllable(middle) < syllable)
            low = middle + 1;
        else
            high = middle;
    }
    return low < table.Size() && table.Syllable(low) == syllable ? static_cast<std::ptrdiff_t>(low) : -1;
}

// Counts of syllables and of pairs of syllables that follow each other with
// one tsheg between them. Syllables are numbered in ascending code unit
// order.
struct SyllableCounts {
    std::span<const char16_t> Text;              // every syllable, one after the other
    std::span<const std::uint32_t> Ends;         // where syllable i ends in Text
    std::span<const std::uint32_t> Counts;       // occurrences of syllable i
    std::span<const std::uint32_t> PairStarts;   // pairs (i, ·) are [PairStarts[i], PairStarts[i + 1])
    std::span<const std::uint16_t> PairSeconds;  // ascending for each first syllable
    std::span<const std::uint8_t> PairCodes;     // a pair's count n as round(8 log2 n)
    std::uint64_t Total = 0;                     // the sum of Counts

    std::size_t Size() const noexcept { return Counts.size(); }
    std::u16string_view Syllable(std::size_t i) const noexcept {
        const std::size_t begin = i == 0 ? 0 : Ends[i - 1];
        return {Text.data() + begin, Ends[i] - begin};
    }
    // The number of syllable, or -1 when it is not counted.
    std::ptrdiff_t Find(std::u16string_view syllable) const noexcept;
    // How often first is followed by second, 0 when the pair is not counted.
    double PairCount(std::size_t first, std::size_t second) const noexcept;
};

// The code of a pair's count and back; 8 steps per doubling keep a count
// within 5% of itself in one byte.
std::uint8_t PairCode(std::uint64_t count) noexcept;
double PairCodeCount(std::uint8_t code) noexcept;

// Counts with their own storage, built from lists. A syllable listed twice
// keeps its larger count; pairs of syllables not in the list are left out.
// Throws std::length_error past 65,536 syllables, or std::bad_alloc.
class SyllableCountTable {
public:
    SyllableCountTable(std::vector<std::pair<std::u16string, std::uint64_t>> syllables,
                       const std::vector<std::tuple<std::u16string, std::u16string, std::uint64_t>>& pairs);
    SyllableCountTable(const SyllableCountTable&) = delete;
    SyllableCountTable& operator=(const SyllableCountTable&) = delete;

    const SyllableCounts& View() const noexcept { return FView; }

private:
    std::u16string FText;
    std::vector<std::uint32_t> FEnds;
    std::vector<std::uint32_t> FCounts;
    std::vector<std::uint32_t> FPairStarts;
    std::vector<std::uint16_t> FPairSeconds;
    std::vector<std::uint8_t> FPairCodes;
    SyllableCounts FView;
};

// The automaton of the built-in grammars and the shipped counts (data/),
// compiled in at build time.
const SyllableAutomaton& BuiltInAutomaton() noexcept;
const SyllableCounts& BuiltInCounts() noexcept;

}  // namespace quillem
