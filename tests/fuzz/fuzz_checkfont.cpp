// checkfont on arbitrary UTF-16 answers as the forest's own matcher does.
#include "checker/common_util.h"
#include "fuzz_input.h"

using namespace quillem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const CommonUtil checker;
    const std::u16string word = fuzz::Units(data, size);
    const CommonTree* tree = word.empty() ? nullptr : checker.Chars().GetTree(word);
    fuzz::Require(checker.checkfont(word) == (tree != nullptr && tree->Contains(word)));
    return 0;
}
