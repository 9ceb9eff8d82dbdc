/*
 * Compiles a forest depth first into variable-length records, one per distinct state, then spreads
 * them into a dense table that lookups walk. A state's record is appended after those of its
 * continuations and dropped again if an equal one is held, so the records stay packed. The table
 * is built once, in the constructor, and lookups do not change it.
 */
#include "checker/syllable_index.h"

#include <algorithm>
#include <limits>

namespace quillem {

namespace {
// Marks a free slot; 0 would not do, because it is the position of the first record.
constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();
}

SyllableIndex::SyllableIndex(const CommonChar& forest) {
    // The size must be a power of two, since Share picks slots with size - 1 as a mask.
    FTable.assign(1024, kEmpty);
    // The root's edges come from the first-level trees' children, which carry
    // the first code unit of a word again.
    FRoot = Compile(forest.Items(), 0);
    FNodes = {};
    FEdges = {};
    FTable = {};
    Tabulate();
    FRecords = {};
}

void SyllableIndex::Tabulate() {
    // Number the records: the start state 1, the others in order of position.
    std::vector<std::uint32_t> records;
    char16_t last = 0;
    FFirst = 0xFFFF;
    // The records lie end to end, so each one's size leads to the next: two edges take 7 units,
    // one for the count, two characters and four target halves.
    for (std::uint32_t at = 0; at < FRecords.size(); at += static_cast<std::uint32_t>(RecordSize(at))) {
        records.push_back(at);
        for (std::size_t i = 0; i < FRecords[at]; ++i) {
            FFirst = std::min(FFirst, FRecords[at + 1 + i]);
            last = std::max(last, FRecords[at + 1 + i]);
        }
    }
    // FNext stays empty here, which Contains checks before it reads a row.
    if (FFirst > last) return;  // an empty forest accepts nothing
    std::stable_partition(records.begin(), records.end(), [&](std::uint32_t at) { return at == FRoot; });
    const auto id = [&](std::uint32_t at) {
        return static_cast<std::uint16_t>(std::find(records.begin(), records.end(), at) - records.begin() + 1);
    };
    FWidth = std::size_t{last} - FFirst + 1;
    FNext.assign((records.size() + 1) * FWidth, 0);
    for (std::size_t state = 1; state <= records.size(); ++state) {
        const std::uint32_t at = records[state - 1];
        const std::size_t edges = FRecords[at];
        for (std::size_t i = 0; i < edges; ++i) {
            // Joins the halves again: low 5 and high 1 give position 65541.
            const std::uint32_t target = FRecords[at + 1 + edges + 2 * i] | (std::uint32_t{FRecords[at + 2 + edges + 2 * i]} << 16);
            FNext[state * FWidth + (FRecords[at + 1 + i] - FFirst)] = id(target);
        }
    }
}

// The span nodes usually points into the list one depth up, which the caller is still walking.
// Each call therefore fills only the lists of its own depth, and the deques keep references to
// them valid when deeper calls add more. Whether a node ends a word is not recorded, so states
// that differ in nothing else are merged.
std::uint32_t SyllableIndex::Compile(std::span<const CommonTree* const> nodes, std::size_t depth) {
    if (FNodes.size() <= depth) {
        FNodes.resize(depth + 1);
        FEdges.resize(depth + 1);
    }
    std::vector<const CommonTree*>& children = FNodes[depth];
    children.clear();
    for (const CommonTree* node : nodes) children.insert(children.end(), node->begin(), node->end());
    const auto byChar = [](const CommonTree* a, const CommonTree* b) { return a->FChar < b->FChar; };
    // A sorted forest gives one node's children in order already.
    if (!std::is_sorted(children.begin(), children.end(), byChar)) std::sort(children.begin(), children.end(), byChar);

    // Continuations first, so that equal states can be found by content.
    std::vector<std::pair<char16_t, std::uint32_t>>& edges = FEdges[depth];
    edges.clear();
    for (std::size_t begin = 0; begin < children.size();) {
        std::size_t end = begin + 1;
        while (end < children.size() && children[end]->FChar == children[begin]->FChar) ++end;
        edges.emplace_back(children[begin]->FChar, Compile(std::span(children).subspan(begin, end - begin), depth + 1));
        begin = end;
    }

    // Taken after the recursion, so that this record is the last one and Share can drop it by
    // truncating.
    const auto record = static_cast<std::uint32_t>(FRecords.size());
    FRecords.push_back(static_cast<char16_t>(edges.size()));
    for (const auto& edge : edges) FRecords.push_back(edge.first);
    for (const auto& edge : edges) {
        FRecords.push_back(static_cast<char16_t>(edge.second & 0xFFFFu));
        FRecords.push_back(static_cast<char16_t>(edge.second >> 16));
    }
    return Share(record);
}

std::uint64_t SyllableIndex::Hash(std::uint32_t record) const noexcept {
    std::uint64_t h = 0xcbf29ce484222325u;
    const std::size_t size = RecordSize(record);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ FRecords[record + i]) * 0x100000001b3u;
    // Slots come from the low bits, so the high ones are folded into them.
    return h ^ (h >> 29);
}

// Returns the earlier record equal to the one just appended at record,
// dropping the new one, or keeps and returns the new one.
std::uint32_t SyllableIndex::Share(std::uint32_t record) {
    const std::size_t size = RecordSize(record);
    const std::size_t mask = FTable.size() - 1;
    // Probing ends because at least half the slots are free whenever a search starts.
    for (std::size_t slot = Hash(record) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t other = FTable[slot];
        if (other == kEmpty) {
            FTable[slot] = record;
            break;
        }
        if (RecordSize(other) == size &&
            std::equal(FRecords.begin() + other, FRecords.begin() + other + size, FRecords.begin() + record)) {
            FRecords.resize(record);
            return other;
        }
    }
    // The 513th state outgrows 1024 slots and doubles them. The mask changes with the size, so
    // each kept record is placed anew; they are all distinct, so no contents need comparing.
    if (++FStateCount * 2 > FTable.size()) {
        std::vector<std::uint32_t> grown(FTable.size() * 2, kEmpty);
        for (std::uint32_t kept : FTable) {
            if (kept == kEmpty) continue;
            std::size_t slot = Hash(kept) & (grown.size() - 1);
            while (grown[slot] != kEmpty) slot = (slot + 1) & (grown.size() - 1);
            grown[slot] = kept;
        }
        FTable.swap(grown);
    }
    return record;
}

bool SyllableIndex::Contains(std::u16string_view word) const noexcept {
    if (word.empty() || FNext.empty()) return false;
    std::size_t state = 1;
    for (char16_t c : word) {
        const std::size_t column = static_cast<std::size_t>(c) - FFirst;  // wraps for c < FFirst
        if (column >= FWidth) return false;
        state = FNext[state * FWidth + column];
        if (state == 0) return false;
    }
    // Any live state will do, so the beginning of a longer word is accepted too.
    return true;
}

}  // namespace quillem
