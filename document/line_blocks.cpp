/*
 * Wraps a long body's lines in div blocks and takes those blocks out again. BlockBody first scans
 * the tags to collect cut positions, giving up at a tag it doesn't know, and only then builds the
 * output. UnblockBody leaves the unwrapping to UnwrapElements and mends missing line breaks
 * through a callback as the output grows.
 */
#include "document/line_blocks.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "document/strip_tags.h"

namespace quillem {

namespace {

constexpr std::size_t kBlockableSize = 32768;
constexpr int kLinesPerBlock = 16;
constexpr std::u16string_view kBlockStart = u"<div data-quillem-lines>";
constexpr std::u16string_view kBlockEnd = u"</div>";

// Accepts the tag both as BlockBody writes it and with the empty attribute value spelled out.
bool IsBlockStart(std::u16string_view tag) noexcept {
    return tag == u"<div data-quillem-lines=\"\">" || tag == kBlockStart;
}

bool EndsWithBreak(std::u16string_view text) noexcept {
    return text.size() >= 4 && IsLineBreakTag(text.substr(text.size() - 4));
}

}  // namespace

std::u16string BlockBody(std::u16string_view Body) {
    if (Body.size() < kBlockableSize) return std::u16string(Body);
    std::vector<std::size_t> cuts;  // where each block but the first begins
    int lines = 0;
    for (std::size_t at = Body.find(u'<'); at != std::u16string_view::npos; at = Body.find(u'<', at + 1)) {
        const std::u16string_view rest = Body.substr(at);
        if (IsLineBreakTag(rest.substr(0, 4))) {
            if (++lines % kLinesPerBlock == 0 && at + 4 < Body.size()) cuts.push_back(at + 4);
            continue;
        }
        // Only text, "<br>" and the check's marks of either kind, which never
        // hold a break.
        constexpr std::u16string_view marks[] = {u"<font color=red>", u"<font color=\"red\">",
                                                 u"<font data-quillem-context color=red>",
                                                 u"<font data-quillem-context=\"\" color=\"red\">", u"</font>"};
        if (std::none_of(std::begin(marks), std::end(marks),
                         [&](std::u16string_view mark) { return rest.starts_with(mark); }))
            return std::u16string(Body);
    }
    if (cuts.empty()) return std::u16string(Body);
    std::u16string out;
    out.reserve(Body.size() + (cuts.size() + 1) * (kBlockStart.size() + kBlockEnd.size()));
    std::size_t from = 0;
    // The end of the body serves as the last cut, so the loop closes the final block like the
    // others.
    cuts.push_back(Body.size());
    for (const std::size_t cut : cuts) {
        out.append(kBlockStart).append(Body.substr(from, cut - from)).append(kBlockEnd);
        from = cut;
    }
    return out;
}

std::u16string UnblockBody(std::u16string_view Body) {
    // A break added where a block starts or ends after a line without one;
    // dropped again when nothing follows it.
    std::size_t addedBreakAt = std::u16string::npos;
    std::u16string out = UnwrapElements(Body, u"div", IsBlockStart, [&addedBreakAt](std::u16string& sofar) {
        if (sofar.empty() || EndsWithBreak(sofar)) return;
        // Only the latest added break is remembered, since no earlier one can be at the end of the
        // output.
        addedBreakAt = sofar.size();
        sofar.append(u"<br>");
    });
    // A lone block holding "abc" gets its break at 3, making 7 units; 3 + 4 equals 7, so the break
    // goes and "abc" is left.
    if (addedBreakAt != std::u16string::npos && addedBreakAt + 4 == out.size()) out.erase(addedBreakAt);
    return out;
}

}  // namespace quillem
