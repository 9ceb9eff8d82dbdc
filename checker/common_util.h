// The syllable checker: the one object through which the program asks
// whether a Tibetan syllable is spelled correctly.
#pragma once

#include <string_view>

#include "checker/common_tree.h"
#include "checker/syllable_index.h"

namespace quillem {

class CommonUtil {
public:
    // Builds and sorts the whole forest from the 36 built-in grammars.
    // Throws std::bad_alloc when memory runs out.
    CommonUtil();
    CommonUtil(const CommonUtil&) = delete;
    CommonUtil& operator=(const CommonUtil&) = delete;
    virtual ~CommonUtil() = default;  // releases the whole forest at once

    // True when astr, compared code unit by code unit, is a complete
    // syllable or a beginning of one that some grammar derives. An empty
    // string is not accepted. Never throws; does not change the forest.
    bool checkfont(std::u16string_view astr) const noexcept;

    const CommonChar& Chars() const noexcept { return FChars; }

private:
    CommonChar FChars;
    SyllableIndex FIndex;  // compiled from FChars once it is complete
};

}  // namespace quillem
