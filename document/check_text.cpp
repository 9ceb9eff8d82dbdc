#include "document/check_text.h"

#include <vector>

namespace quillem {

template CheckResult CheckText<CommonUtil>(std::u16string_view Text, const CommonUtil& checker);

namespace {

char16_t AsciiLower(char16_t c) noexcept { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool StartsWithNoCase(std::u16string_view text, std::u16string_view lower) noexcept {
    if (text.size() < lower.size()) return false;
    for (std::size_t i = 0; i < lower.size(); ++i)
        if (AsciiLower(text[i]) != lower[i]) return false;
    return true;
}

// True for "<font" followed by white space, "/" or ">".
bool IsFontStart(std::u16string_view tag) noexcept {
    if (!StartsWithNoCase(tag, u"<font") || tag.size() < 6) return false;
    const char16_t next = tag[5];
    return next == u' ' || next == u'\t' || next == u'\n' || next == u'\r' || next == u'\f' || next == u'/' ||
           next == u'>';
}

bool IsFontEnd(std::u16string_view tag) noexcept {
    return StartsWithNoCase(tag, u"</font") && (tag.size() == 6 || tag[6] == u'>' || tag[6] == u' ');
}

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
    std::u16string out;
    out.reserve(Body.size());
    // For each open font element, whether it is a mark to drop.
    std::vector<bool> fonts;
    std::size_t pos = 0;
    while (pos < Body.size()) {
        const std::size_t open = Body.find(u'<', pos);
        if (open == std::u16string_view::npos) {
            out.append(Body.substr(pos));
            break;
        }
        out.append(Body.substr(pos, open - pos));
        if (Body.substr(open).starts_with(u"<!--")) {
            const std::size_t commentEnd = Body.find(u"-->", open + 4);
            pos = commentEnd == std::u16string_view::npos ? Body.size() : commentEnd + 3;
            out.append(Body.substr(open, pos - open));
            continue;
        }
        const std::size_t close = Body.find(u'>', open + 1);
        const std::size_t end = close == std::u16string_view::npos ? Body.size() : close + 1;
        const std::u16string_view tag = Body.substr(open, end - open);
        pos = end;
        if (IsFontStart(tag)) {
            const bool mark = HasRedColor(tag);
            fonts.push_back(mark);
            if (mark) continue;
        } else if (IsFontEnd(tag) && !fonts.empty()) {
            const bool mark = fonts.back();
            fonts.pop_back();
            if (mark) continue;
        }
        out.append(tag);
    }
    return out;
}

}  // namespace quillem
