// The syllable forest: one first-level tree per initial code unit, and below
// each of them one node per code unit of every unfolded grammar alternative.
#pragma once

#include <cstddef>
#include <deque>
#include <memory_resource>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quillem {

class CommonTree;

// Raised while expanding a grammar text that breaks the notation.
class GrammarError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An ordered, growable list of non-owning references to nodes. Both the
// nodes and the list of first-level trees are such lists.
class TreeList {
public:
    explicit TreeList(std::pmr::memory_resource* memory = std::pmr::get_default_resource()) : FItems(memory) {}

    std::size_t Count() const noexcept { return FItems.size(); }
    CommonTree& operator[](std::size_t index) const noexcept { return *FItems[index]; }
    void Add(CommonTree& item) { FItems.push_back(&item); }
    void Reserve(std::size_t count) { FItems.reserve(count); }

    auto begin() const noexcept { return FItems.begin(); }
    auto end() const noexcept { return FItems.end(); }
    std::span<CommonTree* const> Items() const noexcept { return FItems; }

protected:
    std::span<CommonTree*> MutableItems() noexcept { return FItems; }

private:
    std::pmr::vector<CommonTree*> FItems;
};

// One zeroed block of memory that the system may back with large pages: the
// forest touches a few megabytes once, and faulting them in 4 KiB pages costs
// more than building it.
class LargePages {
public:
    LargePages();
    ~LargePages();
    LargePages(const LargePages&) = delete;
    LargePages& operator=(const LargePages&) = delete;
    void* data() const noexcept { return FData; }
    std::size_t size() const noexcept { return FSize; }

private:
    void* FData = nullptr;
    std::size_t FSize = 0;
};

// Owns every node of one forest and their child lists; nodes never move and
// are released together, so no node is freed on its own.
class TreeArena {
public:
    CommonTree& Make(CommonTree* AParent);
    std::size_t Size() const noexcept { return FNodes.size(); }

private:
    LargePages FBlock;
    std::pmr::monotonic_buffer_resource FMemory{FBlock.data(), FBlock.size()};
    std::pmr::deque<CommonTree> FNodes{&FMemory};
};

// Sorts one list of node references in place, ascending by FChar (unsigned
// 16-bit order). Equal characters keep no particular order.
void SortItems(std::span<CommonTree*> items) noexcept;

// One node. The node is its own list of children.
class CommonTree : public TreeList {
public:
    // Children are kept in memory, which must outlive the node.
    CommonTree(CommonTree* AParent, std::pmr::memory_resource* memory) : TreeList(memory), FParent(AParent) {}
    CommonTree(const CommonTree&) = delete;
    CommonTree& operator=(const CommonTree&) = delete;

    char16_t FChar = 0;
    CommonTree* FParent;  // not read by any lookup; kept for inspection

    // Appends a new child carrying AChar, even if a child with the same
    // character exists already. The child lives in arena.
    CommonTree& AddChar(TreeArena& arena, char16_t AChar);

    // Sorts this node's children, then every subtree below, depth first.
    void SortTree() noexcept;

    // True when word (at least one code unit, its first one included) is
    // spelled by a chain that starts at a child of this first-level tree and
    // goes down one level per code unit. The chain may end at any node.
    bool Contains(std::u16string_view word) const noexcept;

private:
    static void MatchFrom(const CommonTree& node, std::u16string_view rest, bool& found) noexcept;
    friend class CommonChar;
};

// The list of first-level trees, at most one per code unit, and the grammar
// expander that fills them.
class CommonChar : public TreeList {
public:
    CommonChar() = default;
    CommonChar(const CommonChar&) = delete;
    CommonChar& operator=(const CommonChar&) = delete;

    // The first-level tree for the first code unit of astr (non-empty),
    // appended if absent.
    CommonTree& GetOrAddTree(std::u16string_view astr);
    // The first-level tree for the first code unit of astr, or nullptr.
    const CommonTree* GetTree(std::u16string_view astr) const noexcept;
    // Sorts the first-level trees, then every tree below.
    void SortChar() noexcept;

    // Unfolds every derivation of one grammar text's start symbol into the
    // forest. Throws GrammarError on an empty alternative, an undeclared
    // nonterminal or nesting deeper than any sane grammar (a cycle); what was
    // added before stays.
    void Parser(std::u16string_view astr);
    // Unfolds the nonterminal that starts astr below acmm. achars is the
    // caller's list of alternatives, passed on and not otherwise read.
    void ParserChars(CommonTree& acmm, std::span<const std::u16string> astrs,
                     std::span<const std::u16string_view> achars,
                     std::span<const std::u16string> aos, std::u16string_view astr);

    // Nodes below the first-level trees.
    std::size_t NodeCount() const noexcept { return FArena.Size() - Count(); }
    TreeArena& Arena() noexcept { return FArena; }

private:
    static constexpr int kMaxDepth = 16;
    TreeArena FArena;
    int FDepth = 0;
    std::deque<std::vector<std::u16string_view>> FSplits;  // one per nesting level, reused
};

// Splits text at sep: empty pieces before a leading separator or between
// two adjacent ones are kept, the empty piece after a final one is not.
std::vector<std::u16string_view> SplitText(std::u16string_view text, char16_t sep);
// The same, into pieces (emptied first), so a caller can reuse its storage.
void SplitText(std::u16string_view text, char16_t sep, std::vector<std::u16string_view>& pieces);

}  // namespace quillem
