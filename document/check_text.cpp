#include "document/check_text.h"

#include "document/strip_tags.h"

namespace quillem {

template CheckResult CheckText<CommonUtil>(std::u16string_view Text, const CommonUtil& checker,
                                          const ContextPass* context);

namespace {

// The engine writes attributes as name="value"; CheckText writes color=red.
bool HasRedColor(std::u16string_view tag) noexcept {
    for (const std::u16string_view attribute : {std::u16string_view(u" color=\"red\""), std::u16string_view(u" color=red>")}) {
        for (std::size_t at = 0; at + attribute.size() <= tag.size(); ++at)
            if (StartsWithNoCase(tag.substr(at), attribute)) return true;
    }
    return false;
}

}  // namespace

std::u16string RemoveCheckMarks(std::u16string_view Body) {
    return UnwrapElements(Body, u"font", HasRedColor);
}

}  // namespace quillem
