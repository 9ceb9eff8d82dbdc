/*
 * Turns a forest of spelling trees into a dense transition table, and lists of counted syllables
 * and pairs into flat sorted arrays, and answers lookups on both. States are numbered bottom-up
 * before rows are written, because the rows need the final number of states and the range of code
 * units. Syllables are sorted before pairs are read, since a pair is stored as two positions in
 * that order.
 */
#include "checker/syllable_counts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>

namespace quillem {

namespace {

// Merges the forest nodes that spell the same string, then shares every
// state with the same completeness and continuations. Runs at build time
// (and in tests), so plain containers serve.
class AutomatonCompiler {
public:
    // Gives the number of the one state that stands for all the given nodes together.
    // Continuations are compiled first, so a signature names its targets by number and equal
    // signatures mean equal states: a complete leaf is {1}, an incomplete state with one edge 'a'
    // to state 0 is {0, 'a', 0}.
    std::uint32_t Compile(std::span<const CommonTree* const> nodes, bool isRoot) {
        std::vector<const CommonTree*> children;
        bool complete = false;
        for (const CommonTree* node : nodes) {
            children.insert(children.end(), node->begin(), node->end());
            complete = complete || node->Count() == 0;
        }
        // Grouping needs equal characters side by side, and a fixed order makes equal sets of
        // edges give equal signatures.
        std::stable_sort(children.begin(), children.end(),
                         [](const CommonTree* a, const CommonTree* b) { return a->FChar < b->FChar; });
        // The start state is never marked complete, so the empty word does not count as a
        // syllable.
        std::vector<std::uint32_t> signature{!isRoot && complete ? 1u : 0u};
        for (std::size_t begin = 0; begin < children.size();) {
            std::size_t end = begin + 1;
            while (end < children.size() && children[end]->FChar == children[begin]->FChar) ++end;
            const std::uint32_t target = Compile(std::span(children).subspan(begin, end - begin), false);
            signature.push_back(children[begin]->FChar);
            signature.push_back(target);
            begin = end;
        }
        // FOrder can point at the keys because a std::map does not move its nodes when it grows.
        const auto [at, added] = FStates.try_emplace(std::move(signature), static_cast<std::uint32_t>(FOrder.size()));
        if (added) FOrder.push_back(&at->first);
        return at->second;
    }

    SyllableAutomatonTable Tabulate(std::uint32_t root) const {
        // The extra one is row 0, the dead state; ids must fit in 16 bits.
        if (FOrder.size() + 1 > std::numeric_limits<std::uint16_t>::max())
            throw std::length_error("syllable automaton: too many states");
        // The start state becomes 1, the others follow in order of compiling.
        const auto id = [root](std::uint32_t state) -> std::uint16_t {
            // With root 3, states 0, 1 and 2 become 2, 3 and 4, and state 3 becomes 1.
            return static_cast<std::uint16_t>(state == root ? 1 : state < root ? state + 2 : state + 1);
        };
        SyllableAutomatonTable table;
        char16_t first = 0xFFFF;
        char16_t last = 0;
        for (const auto* signature : FOrder)
            for (std::size_t i = 1; i < signature->size(); i += 2) {
                first = std::min(first, static_cast<char16_t>((*signature)[i]));
                last = std::max(last, static_cast<char16_t>((*signature)[i]));
            }
        // Without edges first is still 0xFFFF and last 0, so the table gets a single column of
        // zeros.
        if (first > last) first = last = 0;
        table.First = first;
        table.Width = std::size_t{last} - first + 1;
        table.Next.assign((FOrder.size() + 1) * table.Width, 0);
        table.Complete.assign(FOrder.size() + 1, 0);
        for (std::uint32_t state = 0; state < FOrder.size(); ++state) {
            const std::vector<std::uint32_t>& signature = *FOrder[state];
            const std::size_t row = id(state);
            table.Complete[row] = static_cast<std::uint8_t>(signature[0]);
            for (std::size_t i = 1; i < signature.size(); i += 2)
                table.Next[row * table.Width + (signature[i] - first)] = id(signature[i + 1]);
        }
        return table;
    }

private:
    std::map<std::vector<std::uint32_t>, std::uint32_t> FStates;
    std::vector<const std::vector<std::uint32_t>*> FOrder;  // keys of FStates, by number
};

}  // namespace

SyllableAutomatonTable CompileAutomaton(const CommonChar& forest) {
    AutomatonCompiler compiler;
    // The first-level trees' children carry the first code unit again.
    const std::uint32_t root = compiler.Compile(forest.Items(), true);
    return compiler.Tabulate(root);
}

bool SyllableAutomaton::IsComplete(std::u16string_view word) const noexcept {
    if (Complete.size() < 2) return false;
    std::uint16_t state = 1;
    for (char16_t unit : word)
        if ((state = Step(state, unit)) == 0) return false;
    return Complete[state] != 0;
}

std::ptrdiff_t SyllableCounts::Find(std::u16string_view syllable) const noexcept { return FindSorted(*this, syllable); }

// Both arguments must be real positions, so a -1 from Find has to be caught before the call. The
// result is decoded from one byte and therefore approximate.
double SyllableCounts::PairCount(std::size_t first, std::size_t second) const noexcept {
    const auto begin = PairSeconds.begin() + PairStarts[first];
    const auto end = PairSeconds.begin() + PairStarts[first + 1];
    const auto at = std::lower_bound(begin, end, second);
    return at != end && *at == second ? PairCodeCount(PairCodes[static_cast<std::size_t>(at - PairSeconds.begin())]) : 0.0;
}

std::uint8_t PairCode(std::uint64_t count) noexcept {
    if (count == 0) return 0;
    // A count of 10 gives about 26.6, is stored as 27 and reads back as about 10.4.
    const double code = std::round(8.0 * std::log2(static_cast<double>(count)));
    return static_cast<std::uint8_t>(std::min(code, 255.0));
}

double PairCodeCount(std::uint8_t code) noexcept { return std::exp2(code / 8.0); }

SyllableCountTable::SyllableCountTable(
    std::vector<std::pair<std::u16string, std::uint64_t>> syllables,
    const std::vector<std::tuple<std::u16string, std::u16string, std::uint64_t>>& pairs) {
    // The larger count of a repeated syllable sorts first, and std::unique keeps the first.
    std::sort(syllables.begin(), syllables.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second > b.second;
    });
    syllables.erase(std::unique(syllables.begin(), syllables.end(),
                                [](const auto& a, const auto& b) { return a.first == b.first; }),
                    syllables.end());
    if (syllables.size() > std::numeric_limits<std::uint16_t>::max() + std::size_t{1})
        throw std::length_error("syllable counts: too many syllables");
    std::uint64_t total = 0;
    for (const auto& [syllable, count] : syllables) {
        FText += syllable;
        FEnds.push_back(static_cast<std::uint32_t>(FText.size()));
        FCounts.push_back(static_cast<std::uint32_t>(std::min<std::uint64_t>(count, std::numeric_limits<std::uint32_t>::max())));
        total += FCounts.back();
    }
    // Find reads the view below, so these spans must be set by now, and their vectors must not
    // grow any more.
    FView.Text = FText;
    FView.Ends = FEnds;
    FView.Counts = FCounts;
    FView.Total = total;

    std::vector<std::tuple<std::uint16_t, std::uint16_t, std::uint8_t>> coded;
    for (const auto& [first, second, count] : pairs) {
        const std::ptrdiff_t a = FView.Find(first);
        const std::ptrdiff_t b = FView.Find(second);
        // Code 0 reads back as 1, so a pair with count 0 would look as if it had been seen once.
        if (a < 0 || b < 0 || count == 0) continue;
        coded.emplace_back(static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b), PairCode(count));
    }
    std::sort(coded.begin(), coded.end());
    coded.erase(std::unique(coded.begin(), coded.end(),
                            [](const auto& x, const auto& y) { return std::get<0>(x) == std::get<0>(y) && std::get<1>(x) == std::get<1>(y); }),
                coded.end());
    // Pairs are tallied one place late, so that the running sum turns tallies into starts. For
    // three syllables with pairs (0,1), (0,2) and (2,0), the tallies {0,2,0,1} become {0,2,2,3},
    // and syllable 1 gets the empty range [2,2).
    FPairStarts.assign(syllables.size() + 1, 0);
    for (const auto& [a, b, code] : coded) {
        ++FPairStarts[a + 1];
        FPairSeconds.push_back(b);
        FPairCodes.push_back(code);
    }
    for (std::size_t i = 1; i < FPairStarts.size(); ++i) FPairStarts[i] += FPairStarts[i - 1];
    FView.PairStarts = FPairStarts;
    FView.PairSeconds = FPairSeconds;
    FView.PairCodes = FPairCodes;
}

}  // namespace quillem
