#include "document/line_blocks.h"

#include <vector>

#include "document/strip_tags.h"

namespace quillem {

namespace {

constexpr std::size_t kBlockableSize = 32768;
constexpr int kLinesPerBlock = 64;
constexpr std::u16string_view kBlockStart = u"<div data-quillem-lines>";
constexpr std::u16string_view kBlockEnd = u"</div>";

char16_t AsciiLower(char16_t c) noexcept { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool StartsWithNoCase(std::u16string_view text, std::u16string_view lower) noexcept {
    if (text.size() < lower.size()) return false;
    for (std::size_t i = 0; i < lower.size(); ++i)
        if (AsciiLower(text[i]) != lower[i]) return false;
    return true;
}

bool IsBlockStart(std::u16string_view tag) noexcept {
    return tag == u"<div data-quillem-lines=\"\">" || tag == kBlockStart;
}

bool IsDivStart(std::u16string_view tag) noexcept {
    return StartsWithNoCase(tag, u"<div") && tag.size() > 4 && (tag[4] == u'>' || tag[4] == u' ' || tag[4] == u'/');
}

bool EndsWithBreak(std::u16string_view text) noexcept {
    return text.size() >= 4 && IsLineBreakTag(text.substr(text.size() - 4));
}

}  // namespace

std::u16string BlockBody(std::u16string_view Body) {
    if (Body.size() < kBlockableSize) return std::u16string(Body);
    // Only text, "<br>" and the check's marks, which never hold a break.
    for (std::size_t at = Body.find(u'<'); at != std::u16string_view::npos; at = Body.find(u'<', at + 1)) {
        const std::u16string_view rest = Body.substr(at);
        if (!IsLineBreakTag(rest.substr(0, 4)) && !rest.starts_with(u"<font color=red>") &&
            !rest.starts_with(u"<font color=\"red\">") && !rest.starts_with(u"</font>"))
            return std::u16string(Body);
    }
    std::vector<std::size_t> cuts;  // where each block but the first begins
    int lines = 0;
    for (std::size_t at = Body.find(u'<'); at != std::u16string_view::npos; at = Body.find(u'<', at + 1)) {
        if (IsLineBreakTag(Body.substr(at, 4)) && ++lines % kLinesPerBlock == 0 && at + 4 < Body.size())
            cuts.push_back(at + 4);
    }
    if (cuts.empty()) return std::u16string(Body);
    std::u16string out;
    out.reserve(Body.size() + (cuts.size() + 1) * (kBlockStart.size() + kBlockEnd.size()));
    std::size_t from = 0;
    cuts.push_back(Body.size());
    for (const std::size_t cut : cuts) {
        out.append(kBlockStart).append(Body.substr(from, cut - from)).append(kBlockEnd);
        from = cut;
    }
    return out;
}

std::u16string UnblockBody(std::u16string_view Body) {
    std::u16string out;
    out.reserve(Body.size());
    // For each open div, whether it is a block.
    std::vector<bool> divs;
    // A break added where a block without one ended; dropped again when
    // nothing follows it.
    std::size_t addedBreakAt = std::u16string::npos;
    std::size_t pos = 0;
    while (pos < Body.size()) {
        const std::size_t open = Body.find(u'<', pos);
        const std::size_t textEnd = open == std::u16string_view::npos ? Body.size() : open;
        if (textEnd > pos) {
            out.append(Body.substr(pos, textEnd - pos));
            addedBreakAt = std::u16string::npos;
        }
        if (open == std::u16string_view::npos) break;
        const std::size_t close = Body.find(u'>', open + 1);
        const std::size_t end = close == std::u16string_view::npos ? Body.size() : close + 1;
        const std::u16string_view tag = Body.substr(open, end - open);
        pos = end;
        if (IsDivStart(tag)) {
            const bool block = IsBlockStart(tag);
            divs.push_back(block);
            if (block) continue;
        } else if (StartsWithNoCase(tag, u"</div") && !divs.empty()) {
            const bool block = divs.back();
            divs.pop_back();
            if (block) {
                if (!out.empty() && !EndsWithBreak(out)) {
                    addedBreakAt = out.size();
                    out.append(u"<br>");
                }
                continue;
            }
        }
        out.append(tag);
        addedBreakAt = std::u16string::npos;
    }
    if (addedBreakAt != std::u16string::npos) out.erase(addedBreakAt);
    return out;
}

}  // namespace quillem
