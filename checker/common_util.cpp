#include "checker/common_util.h"

#include "checker/grammar_table.h"

namespace quillem {

CommonUtil::CommonUtil() {
    for (int n = 1; n <= kGrammarCount; ++n) FChars.Parser(GetGrammar(n));
    FChars.SortChar();
}

bool CommonUtil::checkfont(std::u16string_view astr) const noexcept {
    if (astr.empty()) return false;
    const CommonTree* tree = FChars.GetTree(astr);
    return tree != nullptr && tree->Contains(astr);
}

}  // namespace quillem
