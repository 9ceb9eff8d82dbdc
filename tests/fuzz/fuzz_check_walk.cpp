// The check walk with the real checker: its red marks, stripped, give its
// input back, and each listed error is a rejected run.
#include "checker/common_util.h"
#include "document/check_text.h"
#include "document/strip_tags.h"
#include "fuzz_input.h"

using namespace quillem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const CommonUtil checker;
    const std::u16string text = StripTags(fuzz::Units(data, size), false);
    const CheckResult result = CheckText(text, checker);
    fuzz::Require(StripTags(result.Body, false) == text);
    std::size_t marks = 0;
    for (std::size_t at = result.Body.find(u"<font color=red>"); at != std::u16string::npos;
         at = result.Body.find(u"<font color=red>", at + 1))
        ++marks;
    fuzz::Require(marks == result.Errors.size());
    for (const std::u16string& error : result.Errors) {
        fuzz::Require(!error.empty() && !checker.checkfont(error));
        for (char16_t unit : error) fuzz::Require(IsRunUnit(unit));
    }
    return 0;
}
