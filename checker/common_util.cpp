#include "checker/common_util.h"

#include "checker/grammar_table.h"

namespace quillem {

namespace {

const CommonChar& Expand(CommonChar& forest) {
    for (int n = 1; n <= kGrammarCount; ++n) forest.Parser(GetGrammar(n));
    forest.SortChar();
    return forest;
}

}  // namespace

CommonUtil::CommonUtil() : FIndex(Expand(FChars)) {}

bool CommonUtil::checkfont(std::u16string_view astr) const noexcept {
    // Same answer as GetTree(astr)->Contains(astr), in one step per code unit.
    return FIndex.Contains(astr);
}

}  // namespace quillem
