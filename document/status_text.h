// The check's status bar texts and the millisecond tick they are timed with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillem {

// Milliseconds of a steady clock, kept to 32 bits: the count wraps, so only
// differences taken with TickDifference mean anything. Never throws.
std::uint32_t TickCount() noexcept;

// Milliseconds from From to To, modulo 2^32, so a wrap in between is harmless.
constexpr std::uint32_t TickDifference(std::uint32_t From, std::uint32_t To) noexcept {
    return static_cast<std::uint32_t>(To - From);
}

// The texts' sentences, in the program's own language. A translation is a
// whole sentence too, so that its words may stand in any order: %1 and %2
// mark where the numbers go, each wherever and as often as it likes.
inline constexpr std::u16string_view kCheckTimeSentence = u"检测时间:%1 秒 %2 毫秒";
inline constexpr std::u16string_view kTotalTimeSentence = u"创建 HTML 和计算以及显示时间:%1 秒 %2 毫秒";
inline constexpr std::u16string_view kErrorCountSentence = u"错字共有：%1个字";
inline constexpr std::u16string_view kSuspectCountSentence = u"错字共有：%1个字，疑似：%2处";

// Status panel 0, the walk's own time: Sentence with %1 the whole seconds
// and %2 the remaining milliseconds, in plain decimal.
std::u16string CheckTimeText(std::uint32_t Milliseconds, std::u16string_view Sentence = kCheckTimeSentence);

// Status panel 1, the whole check, in the same way.
std::u16string TotalTimeText(std::uint32_t Milliseconds, std::u16string_view Sentence = kTotalTimeSentence);

// Status panel 3, the number of rejected syllables: Sentence with %1 the
// count in plain decimal.
std::u16string ErrorCountText(std::size_t Count, std::u16string_view Sentence = kErrorCountSentence);
// The same with the context check: %2 the syllables that it found.
std::u16string ErrorCountText(std::size_t Count, std::size_t Suspect,
                              std::u16string_view Sentence = kSuspectCountSentence);

}  // namespace quillem
