// A compiled, deterministic and minimal form of the syllable forest.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "checker/common_tree.h"

namespace quillem {

// The forest never merges nodes, so a word may have to be tried down many
// paths, through tens of thousands of nodes. The index merges the forest
// nodes that spell the same string into one state, then shares every state
// whose continuations are the same (the built-in grammars come down to a few
// dozen states), and keeps the result as a dense transition table: a lookup
// is one table read per code unit. It accepts exactly the words that the
// forest's first-level trees accept.
class SyllableIndex {
public:
    explicit SyllableIndex(const CommonChar& forest);

    // True when word is non-empty and spelled from the root.
    bool Contains(std::u16string_view word) const noexcept;
    std::size_t StateCount() const noexcept { return FStateCount; }

private:
    void Tabulate();
    std::uint32_t Compile(std::span<const CommonTree* const> nodes, std::size_t depth);
    std::uint32_t Share(std::uint32_t record);
    std::uint64_t Hash(std::uint32_t record) const noexcept;
    std::size_t RecordSize(std::uint32_t record) const noexcept { return 1 + 3 * std::size_t{FRecords[record]}; }

    // Row s, column c - FFirst: the state after code unit c in state s; 0 is
    // the dead state, 1 the start.
    std::vector<std::uint16_t> FNext;
    char16_t FFirst = 0;
    std::size_t FWidth = 0;
    std::size_t FStateCount = 0;

    // Compiling only. One record per distinct state: the edge count n, the n
    // edge characters in ascending order, then n targets as pairs of 16-bit
    // halves (low first), each the position of the target state's record.
    std::vector<char16_t> FRecords;
    std::uint32_t FRoot = 0;
    // One list of forest nodes and one of edges per depth (stable on
    // growth), and the open-addressed table of records.
    std::deque<std::vector<const CommonTree*>> FNodes;
    std::deque<std::vector<std::pair<char16_t, std::uint32_t>>> FEdges;
    std::vector<std::uint32_t> FTable;
};

}  // namespace quillem
