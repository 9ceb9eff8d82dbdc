#include "document/status_text.h"

#include <chrono>
#include <string_view>

namespace quillem {

namespace {

template <class Number>
std::u16string Decimal(Number value) {
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

std::u16string TimeText(std::u16string_view lead, std::uint32_t milliseconds) {
    return std::u16string(lead) + Decimal(milliseconds / 1000) + u" 秒 " + Decimal(milliseconds % 1000) + u" 毫秒";
}

}  // namespace

std::uint32_t TickCount() noexcept {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::u16string CheckTimeText(std::uint32_t Milliseconds) { return TimeText(u"检测时间:", Milliseconds); }

std::u16string TotalTimeText(std::uint32_t Milliseconds) {
    return TimeText(u"创建 HTML 和计算以及显示时间:", Milliseconds);
}

std::u16string ErrorCountText(std::size_t Count) { return u"错字共有：" + Decimal(Count) + u"个字"; }

}  // namespace quillem
