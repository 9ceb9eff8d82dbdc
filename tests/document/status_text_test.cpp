#include "document/status_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

struct TimeCase {
    const char* name;
    std::uint32_t milliseconds;
    std::u16string_view checkTime;  // panel 0
    std::u16string_view totalTime;  // panel 1
};
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }

class TimeTexts : public testing::TestWithParam<TimeCase> {};

TEST_P(TimeTexts, SplitSecondsAndMilliseconds) {
    EXPECT_EQ(quillem::CheckTimeText(GetParam().milliseconds), GetParam().checkTime);
    EXPECT_EQ(quillem::TotalTimeText(GetParam().milliseconds), GetParam().totalTime);
}

const TimeCase kTimes[] = {
    {"Zero", 0, u"检测时间:0 秒 0 毫秒", u"创建 HTML 和计算以及显示时间:0 秒 0 毫秒"},
    {"Example", 1234, u"检测时间:1 秒 234 毫秒", u"创建 HTML 和计算以及显示时间:1 秒 234 毫秒"},
    {"NoLeadingZeros", 2005, u"检测时间:2 秒 5 毫秒", u"创建 HTML 和计算以及显示时间:2 秒 5 毫秒"},
    {"UnderASecond", 999, u"检测时间:0 秒 999 毫秒", u"创建 HTML 和计算以及显示时间:0 秒 999 毫秒"},
    {"NoDigitGrouping", 4294967295u, u"检测时间:4294967 秒 295 毫秒",
     u"创建 HTML 和计算以及显示时间:4294967 秒 295 毫秒"},
};
INSTANTIATE_TEST_SUITE_P(Cases, TimeTexts, testing::ValuesIn(kTimes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ErrorCountText, UsesTheFullWidthColon) {
    EXPECT_EQ(quillem::ErrorCountText(0), u"错字共有\uFF1A0个字");
    EXPECT_EQ(quillem::ErrorCountText(12345), u"错字共有\uFF1A12345个字");
}

TEST(TickDifference, IsTakenModuloTwoToThe32) {
    EXPECT_EQ(quillem::TickDifference(100, 1334), 1234u);
    EXPECT_EQ(quillem::TickDifference(4294967000u, 934), 1230u);
}

}  // namespace
