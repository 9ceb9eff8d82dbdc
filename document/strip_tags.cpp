#include "document/strip_tags.h"

namespace quillem {

namespace {

bool IsLineBreakTag(std::u16string_view tag) noexcept {
    return tag.size() == 4 && tag[0] == u'<' && (tag[1] == u'b' || tag[1] == u'B') &&
           (tag[2] == u'r' || tag[2] == u'R') && tag[3] == u'>';
}

}  // namespace

std::u16string StripTags(std::u16string_view Text, bool RemoveBreaks) {
    std::u16string out;
    out.reserve(Text.size());
    std::size_t pos = 0;
    while (pos < Text.size()) {
        const std::size_t open = Text.find(u'<', pos);
        if (open == std::u16string_view::npos) {
            out.append(Text.substr(pos));
            break;
        }
        out.append(Text.substr(pos, open - pos));
        const std::size_t close = Text.find(u'>', open + 1);
        if (close == std::u16string_view::npos) break;  // an unclosed tag swallows the rest
        if (!RemoveBreaks && IsLineBreakTag(Text.substr(open, close - open + 1))) out.append(u"<br>");
        pos = close + 1;
    }
    return out;
}

}  // namespace quillem
