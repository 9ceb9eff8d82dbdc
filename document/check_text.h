// The check walk: cuts stripped page text into runs of Tibetan letters, asks
// the checker about each, and marks the rejected ones red.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "checker/common_util.h"
#include "document/status_text.h"

namespace quillem {

// Anything that answers checkfont like CommonUtil; tests pass counting fakes.
template <class T>
concept SyllableChecker = requires(const T& checker, std::u16string_view run) {
    { checker.checkfont(run) } -> std::convertible_to<bool>;
};

struct CheckResult {
    std::u16string Body;                 // the text with each rejected run in a red mark
    std::vector<std::u16string> Errors;  // one entry per rejected occurrence, in text order
    std::uint32_t WalkMilliseconds = 0;  // the walk with its checkfont calls, in ticks
};

// A run is made of code units in U+0F40..U+0FBC, by value alone.
constexpr bool IsRunUnit(char16_t unit) noexcept { return unit >= 0x0F40 && unit <= 0x0FBC; }

// Walks Text (body mark-up already stripped to text and "<br>") once. Every
// maximal run goes to checker.checkfont unless the same run was accepted
// earlier in this walk; an accepted run is copied, a rejected one is written
// as "<font color=red>" run "</font>" and listed. Everything else is copied.
// Rejected runs are not remembered, so each occurrence is asked, marked and
// listed again. Throws what checkfont throws, or std::bad_alloc.
template <SyllableChecker Checker>
CheckResult CheckText(std::u16string_view Text, const Checker& checker) {
    constexpr std::u16string_view markOpen = u"<font color=red>";
    constexpr std::u16string_view markClose = u"</font>";
    const std::uint32_t start = TickCount();
    CheckResult result;
    result.Body.reserve(Text.size() + Text.size() / 8);
    // Views into Text, which outlives the walk; the cache lives for this
    // walk only.
    std::unordered_set<std::u16string_view> accepted;
    accepted.reserve(4096);

    std::size_t pos = 0;
    while (pos < Text.size()) {
        std::size_t end = pos;
        if (!IsRunUnit(Text[pos])) {
            while (end < Text.size() && !IsRunUnit(Text[end])) ++end;
            result.Body.append(Text.substr(pos, end - pos));
            pos = end;
            continue;
        }
        while (end < Text.size() && IsRunUnit(Text[end])) ++end;
        const std::u16string_view run = Text.substr(pos, end - pos);
        if (accepted.contains(run)) {
            result.Body.append(run);
        } else if (checker.checkfont(run)) {
            result.Body.append(run);
            accepted.insert(run);
        } else {
            result.Body.append(markOpen).append(run).append(markClose);
            result.Errors.emplace_back(run);
        }
        pos = end;
    }
    result.WalkMilliseconds = TickDifference(start, TickCount());
    return result;
}

// The runs of one line of text that checker rejects, as [start, end)
// offsets in code units, in order: what a check as the writer types marks.
template <SyllableChecker Checker>
std::vector<std::pair<std::size_t, std::size_t>> RejectedRuns(std::u16string_view Line, const Checker& checker) {
    std::vector<std::pair<std::size_t, std::size_t>> rejected;
    std::size_t pos = 0;
    while (pos < Line.size()) {
        if (!IsRunUnit(Line[pos])) {
            ++pos;
            continue;
        }
        std::size_t end = pos;
        while (end < Line.size() && IsRunUnit(Line[end])) ++end;
        if (!checker.checkfont(Line.substr(pos, end - pos))) rejected.emplace_back(pos, end);
        pos = end;
    }
    return rejected;
}

// Body without the check's red marks: every font element whose color
// attribute is "red" (as the engine writes CheckText's marks back, a frame's
// style attribute included) loses its start and end tag and keeps its
// content. Other mark-up, comments and text are copied as they are. After
// a check the body holds nothing else but text and "<br>", unless edits put
// it there.
std::u16string RemoveCheckMarks(std::u16string_view Body);

extern template CheckResult CheckText<CommonUtil>(std::u16string_view Text, const CommonUtil& checker);

}  // namespace quillem
