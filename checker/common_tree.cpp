/*
 * Expands grammar text into a forest of one-character nodes, then sorts and searches it. Parser
 * gathers the rules by nonterminal and unfolds the first one gathered; ParserChars calls itself
 * wherever an alternative goes on to another nonterminal. Each use of a nonterminal gets nodes of
 * its own, so siblings may carry the same character and a lookup has to try them all. Nodes come
 * from an arena that draws on one aligned block first, and the lists hold only pointers, so
 * sorting never moves a node.
 */
#include "checker/common_tree.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#elif defined(_WIN32)
#include <malloc.h>
#endif

namespace quillem {

namespace {
// Enough for the built-in grammars' forest; more comes from the heap.
constexpr std::size_t kLargePage = std::size_t{2} << 20;
// 6 MiB. Keep it a multiple of kLargePage, since std::aligned_alloc expects a size that is a
// multiple of the alignment.
constexpr std::size_t kBlockSize = 3 * kLargePage;

// Windows' C library has no std::aligned_alloc, and its aligned blocks must
// go back through _aligned_free rather than std::free.
void* AlignedAlloc(std::size_t alignment, std::size_t size) noexcept {
#ifdef _WIN32
    return _aligned_malloc(size, alignment);
#else
    return std::aligned_alloc(alignment, size);
#endif
}

void AlignedFree(void* block) noexcept {
#ifdef _WIN32
    _aligned_free(block);
#else
    std::free(block);
#endif
}
}  // namespace

LargePages::LargePages() {
    FData = AlignedAlloc(kLargePage, kBlockSize);
    if (FData == nullptr) throw std::bad_alloc();
    FSize = kBlockSize;
#if defined(MADV_HUGEPAGE)
    ::madvise(FData, FSize, MADV_HUGEPAGE);  // a hint; without it 4 KiB pages serve
#endif
}

// TreeArena declares its block before the memory resource and the nodes, so this runs after both
// are destroyed.
LargePages::~LargePages() { AlignedFree(FData); }

CommonTree& TreeArena::Make(CommonTree* AParent) {
    // A deque does not move its elements when it grows at the end, so the references returned
    // earlier and the pointers in child lists stay valid.
    return FNodes.emplace_back(AParent, &FMemory);
}

// The pieces are views into text, which must outlive them. "a||b|" split at "|" gives "a", "" and
// "b"; an empty text gives none.
std::vector<std::u16string_view> SplitText(std::u16string_view text, char16_t sep) {
    std::vector<std::u16string_view> pieces;
    SplitText(text, sep, pieces);
    return pieces;
}

void SplitText(std::u16string_view text, char16_t sep, std::vector<std::u16string_view>& pieces) {
    pieces.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t at = text.find(sep, start);
        if (at == std::u16string_view::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// Quicksort around the middle element, the left part by recursion and the
// right part by iteration, so the stack stays shallow on long lists.
static void QuickSort(std::span<CommonTree*> items, std::ptrdiff_t L, std::ptrdiff_t R) noexcept {
    auto at = [&](std::ptrdiff_t i) -> CommonTree*& { return items[static_cast<std::size_t>(i)]; };
    while (L < R) {
        std::ptrdiff_t I = L;
        std::ptrdiff_t J = R;
        // Copied by value, because the swaps below may move the pivot's node to another place.
        const char16_t pivot = at((L + R) / 2)->FChar;
        do {
            while (at(I)->FChar < pivot) ++I;
            while (at(J)->FChar > pivot) --J;
            // Equality counts too: when both indexes meet on one item they must still step past
            // each other, or the loop would not end.
            if (I <= J) {
                std::swap(at(I), at(J));
                ++I;
                --J;
            }
        } while (I <= J);
        if (L < J) QuickSort(items, L, J);
        L = I;
    }
}

void SortItems(std::span<CommonTree*> items) noexcept {
    if (items.size() < 2) return;
    QuickSort(items, 0, static_cast<std::ptrdiff_t>(items.size()) - 1);
}

CommonTree& CommonTree::AddChar(TreeArena& arena, char16_t AChar) {
    CommonTree& child = arena.Make(this);
    child.FChar = AChar;
    Add(child);
    return child;
}

void CommonTree::SortTree() noexcept {
    SortItems(MutableItems());
    for (CommonTree* child : *this) child->SortTree();
}

bool CommonTree::Contains(std::u16string_view word) const noexcept {
    bool found = false;
    const auto children = Items();
    for (auto it = children.rbegin(); it != children.rend() && !found; ++it)
        MatchFrom(**it, word, found);
    return found;
}

// Takes one code unit off rest per level. rest is passed by value, so after a failed branch the
// next sibling starts from the same text.
void CommonTree::MatchFrom(const CommonTree& node, std::u16string_view rest, bool& found) noexcept {
    if (found) return;
    found = node.FChar == rest.front();
    if (!found) return;
    rest.remove_prefix(1);
    // Back to false while units remain, so that the loop below runs.
    found = rest.empty();
    if (found) return;
    const auto children = node.Items();
    for (auto it = children.rbegin(); it != children.rend() && !found; ++it)
        MatchFrom(**it, rest, found);
}

CommonTree& CommonChar::GetOrAddTree(std::u16string_view astr) {
    const char16_t c = astr.front();
    for (CommonTree* tree : *this)
        if (tree->FChar == c) return *tree;
    CommonTree& tree = FArena.Make(nullptr);
    tree.FChar = c;
    Add(tree);
    return tree;
}

const CommonTree* CommonChar::GetTree(std::u16string_view astr) const noexcept {
    const char16_t c = astr.front();
    const auto trees = Items();
    for (auto it = trees.rbegin(); it != trees.rend(); ++it)
        if ((*it)->FChar == c) return *it;
    return nullptr;
}

// GetTree and Contains compare for equality only and give the same answers before and after
// sorting.
void CommonChar::SortChar() noexcept {
    SortItems(MutableItems());
    for (CommonTree* tree : *this) tree->SortTree();
}

// "S->kX|m$X->a|b" gives the keys A and X with "kX|m" and "a|b". The trees are then k and m; below
// k stands a second k with the children a and b, so k, ka, kb and m are found.
void CommonChar::Parser(std::u16string_view astr) {
    // aos holds the keys in the order first met ("A" for the start symbol);
    // astrs holds, for each key, its right-hand sides joined with "|".
    std::vector<std::u16string> aos;
    std::vector<std::u16string> astrs;
    for (std::u16string_view p : SplitText(astr, u'$')) {
        const std::u16string_view head = p.substr(0, 3);
        const std::u16string key = head == u"S->" ? std::u16string(u"A") : std::u16string(head.substr(0, 1));
        auto found = std::find(aos.begin(), aos.end(), key);
        std::size_t idx = static_cast<std::size_t>(found - aos.begin());
        if (found == aos.end()) {
            aos.emplace_back();
            astrs.emplace_back();
            idx = aos.size() - 1;
        }
        aos[idx] = key;
        // The min keeps substr from throwing on a piece shorter than three units; its right-hand
        // side is then empty.
        const std::u16string_view rhs = p.substr(std::min<std::size_t>(3, p.size()));
        if (astrs[idx].empty()) {
            astrs[idx] = rhs;
        } else {
            astrs[idx] += u'|';
            astrs[idx] += rhs;
        }
    }
    if (astrs.empty()) return;

    // These are views into astrs[0], so astrs must not change from here on.
    const std::vector<std::u16string_view> starts = SplitText(astrs[0], u'|');
    for (std::u16string_view s : starts) {
        if (s.empty()) throw GrammarError("empty start alternative");
        CommonTree& t = GetOrAddTree(s);
        // The first unit is stored again below its tree, which is why Contains matches the whole
        // word against the children.
        CommonTree& n = t.AddChar(FArena, s.front());
        const std::u16string_view rest = s.substr(1);
        if (!rest.empty()) ParserChars(n, astrs, starts, aos, rest);
    }
}

// Only the first unit of astr is looked up, so an alternative amounts to one character and at most
// one nonterminal after it.
void CommonChar::ParserChars(CommonTree& acmm, std::span<const std::u16string> astrs,
                             std::span<const std::u16string_view> /*achars*/,
                             std::span<const std::u16string> aos, std::u16string_view astr) {
    const std::u16string_view key = astr.substr(0, 1);
    const auto idx = static_cast<std::size_t>(std::find(aos.begin(), aos.end(), key) - aos.begin());
    if (idx == aos.size()) throw GrammarError("undeclared nonterminal");
    // A cycle would unfold forever; the built-in grammars need 9 levels.
    struct Nesting {
        // Counts down on a throw as well, so a failed grammar leaves FDepth at 0 for the next one.
        int& depth;
        ~Nesting() { --depth; }
    } nesting{++FDepth};
    if (FDepth > kMaxDepth) throw GrammarError("nonterminal nested too deeply");
    if (FSplits.size() < static_cast<std::size_t>(FDepth)) FSplits.resize(static_cast<std::size_t>(FDepth));
    // Each level has its own slot, so deeper calls do not overwrite the list being looped over.
    // The reference survives their resize because FSplits is a deque; a vector could move its
    // elements.
    std::vector<std::u16string_view>& alternatives = FSplits[static_cast<std::size_t>(FDepth) - 1];
    SplitText(astrs[idx], u'|', alternatives);
    // Grows the child list once: a monotonic resource does not reuse the arrays a list outgrows.
    acmm.Reserve(acmm.Count() + alternatives.size());
    for (std::u16string_view p : alternatives) {
        if (p.empty()) throw GrammarError("empty alternative");
        CommonTree& c = acmm.AddChar(FArena, p.front());
        const std::u16string_view rest = p.substr(1);
        if (!rest.empty()) ParserChars(c, astrs, alternatives, aos, rest);
    }
}

}  // namespace quillem
