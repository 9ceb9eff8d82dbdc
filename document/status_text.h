// The check's status bar texts and the millisecond tick they are timed with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quillem {

// Milliseconds of a steady clock, kept to 32 bits: the count wraps, so only
// differences taken with TickDifference mean anything. Never throws.
std::uint32_t TickCount() noexcept;

// Milliseconds from From to To, modulo 2^32, so a wrap in between is harmless.
constexpr std::uint32_t TickDifference(std::uint32_t From, std::uint32_t To) noexcept {
    return static_cast<std::uint32_t>(To - From);
}

// Status panel 0, the walk's own time: "检测时间:" S " 秒 " M " 毫秒", with S
// whole seconds and M the remaining milliseconds, in plain decimal.
std::u16string CheckTimeText(std::uint32_t Milliseconds);

// Status panel 1, the whole check: "创建 HTML 和计算以及显示时间:" S " 秒 " M " 毫秒".
std::u16string TotalTimeText(std::uint32_t Milliseconds);

// Status panel 3, the number of rejected syllables: "错字共有：" N "个字".
std::u16string ErrorCountText(std::size_t Count);

}  // namespace quillem
