// Suggestions for arbitrary UTF-16: every one is a complete syllable (a
// forest path that ends at a node with no children, found by a walk of the
// forest itself), listed once, never the run, at most the count asked, and
// the same on a second asking. Tshegs split the input into the syllable
// before, the run and the syllable after; the size picks the count.
#include <set>

#include "checker/common_util.h"
#include "checker/suggester.h"
#include "fuzz_input.h"

using namespace quillem;

namespace {

bool EndsAtLeaf(const CommonTree& node, std::u16string_view rest) {
    if (node.FChar != rest.front()) return false;
    rest.remove_prefix(1);
    if (rest.empty()) return node.Count() == 0;
    for (const CommonTree* child : node)
        if (EndsAtLeaf(*child, rest)) return true;
    return false;
}

bool IsComplete(const CommonChar& forest, std::u16string_view word) {
    const CommonTree* tree = word.empty() ? nullptr : forest.GetTree(word);
    if (tree == nullptr) return false;
    for (const CommonTree* child : *tree)
        if (EndsAtLeaf(*child, word)) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const CommonUtil checker;
    static const Suggester suggester;
    const std::size_t count = 1 + size % 12;
    const std::u16string units = fuzz::Units(data, size);
    const std::vector<std::u16string_view> parts = SplitText(units, u'\u0F0B');
    const std::u16string_view run = parts.size() >= 2 ? parts[1] : parts.empty() ? std::u16string_view() : parts[0];
    const std::u16string_view before = parts.size() >= 2 ? parts[0] : std::u16string_view();
    const std::u16string_view after = parts.size() >= 3 ? parts[2] : std::u16string_view();

    const std::vector<std::u16string> got = suggester.Suggest(run, before, after, count);
    fuzz::Require(got.size() <= count);
    std::set<std::u16string_view> seen;
    for (const std::u16string& s : got) {
        fuzz::Require(checker.checkfont(s) && IsComplete(checker.Chars(), s));
        fuzz::Require(s != run && seen.insert(s).second);
    }
    fuzz::Require(suggester.Suggest(run, before, after, count) == got);
    return 0;
}
