/*
 * Edits mark-up by scanning forward for "<" and copying the text between tags unchanged into a new
 * string. UnwrapElements pairs end tags with start tags on a stack and steps over comments whole.
 * StripTags tracks neither nesting nor comments, so a ">" within a comment ends the tag there.
 */
#include "document/strip_tags.h"

#include <vector>

namespace quillem {

namespace {

// Keeps a name from matching a longer one that begins with it, as "a" would in "<abbr>". The end
// of tag counts too, for an end tag cut off by the end of the body.
bool EndsTagName(std::u16string_view tag, std::size_t at) noexcept {
    if (at >= tag.size()) return true;
    const char16_t c = tag[at];
    return c == u'>' || c == u'/' || c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

}  // namespace

// Only Text is folded, so a capital in Lower would match nothing.
bool StartsWithNoCase(std::u16string_view Text, std::u16string_view Lower) noexcept {
    if (Text.size() < Lower.size()) return false;
    for (std::size_t i = 0; i < Lower.size(); ++i)
        if (AsciiLower(Text[i]) != Lower[i]) return false;
    return true;
}

std::u16string UnwrapElements(std::u16string_view Body, std::u16string_view Name,
                              const std::function<bool(std::u16string_view StartTag)>& IsTarget,
                              const std::function<void(std::u16string& Out)>& OnEdge) {
    std::u16string out;
    out.reserve(Body.size());
    // For each open element of that name, whether it is a target.
    std::vector<bool> open;
    std::size_t pos = 0;
    while (pos < Body.size()) {
        const std::size_t start = Body.find(u'<', pos);
        if (start == std::u16string_view::npos) {
            out.append(Body.substr(pos));
            break;
        }
        out.append(Body.substr(pos, start - pos));
        std::size_t end;
        // A comment may hold ">" or whole tags, so it ends at "-->" instead; an unclosed one runs
        // to the end of Body.
        if (Body.substr(start).starts_with(u"<!--")) {
            const std::size_t close = Body.find(u"-->", start + 4);
            end = close == std::u16string_view::npos ? Body.size() : close + 3;
        } else {
            const std::size_t close = Body.find(u'>', start + 1);
            end = close == std::u16string_view::npos ? Body.size() : close + 1;
        }
        const std::u16string_view tag = Body.substr(start, end - start);
        pos = end;
        if (tag.size() > Name.size() + 1 && StartsWithNoCase(tag.substr(1), Name) && EndsTagName(tag, Name.size() + 1)) {
            const bool target = IsTarget(tag);
            // Elements that are not targets are pushed too. With an outer target around an inner
            // element that is not one, the stack is true, false: the first end tag pops false and
            // is copied, the second pops true and is dropped.
            open.push_back(target);
            if (target) {
                if (OnEdge) OnEdge(out);
                continue;
            }
        } else if (!open.empty() && StartsWithNoCase(tag, u"</") && StartsWithNoCase(tag.substr(2), Name) &&
                   EndsTagName(tag, Name.size() + 2)) {
            const bool target = open.back();
            open.pop_back();
            if (target) {
                if (OnEdge) OnEdge(out);
                continue;
            }
        }
        // Comments, other elements' tags, refused elements' tags and end tags with nothing open
        // end up here.
        out.append(tag);
    }
    return out;
}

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
        // "a<BR>b" becomes "a<br>b", while "<br/>" is dropped.
        if (!RemoveBreaks && IsLineBreakTag(Text.substr(open, close - open + 1))) out.append(u"<br>");
        pos = close + 1;
    }
    return out;
}

}  // namespace quillem
