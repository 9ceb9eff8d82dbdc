#include "document/strip_tags.h"

namespace quillem {

bool IsLineBreakTag(std::u16string_view Tag) noexcept {
    return Tag.size() == 4 && Tag[0] == u'<' && (Tag[1] == u'b' || Tag[1] == u'B') &&
           (Tag[2] == u'r' || Tag[2] == u'R') && Tag[3] == u'>';
}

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
