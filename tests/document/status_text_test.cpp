/*
 * Checks the status texts built from a duration in milliseconds or from error counts, first with
 * the default Chinese sentences and then with sentences passed in as translations. The tables run
 * the same number through CheckTimeText and TotalTimeText, which must split it alike. A last test
 * covers the tick subtraction that yields such a duration.
 */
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

// Seconds are the quotient by 1000 and milliseconds the remainder, without padding: 2005 gives 2
// and 5, not 005. The last row is the largest 32-bit value, which a signed conversion would turn
// negative.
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
    // The colon is written as an escape because it is easily mistaken for the ASCII one.
    EXPECT_EQ(quillem::ErrorCountText(0), u"错字共有\uFF1A0个字");
    EXPECT_EQ(quillem::ErrorCountText(12345), u"错字共有\uFF1A12345个字");
    // With the context check, what it found is counted apart.
    EXPECT_EQ(quillem::ErrorCountText(3, 12, u"Misspellings: %1, suspect: %2"), u"Misspellings: 3, suspect: 12");
    // Passing a second count selects a default sentence with a second part, even when the first
    // count is 0.
    EXPECT_EQ(quillem::ErrorCountText(0, 1), u"错字共有\uFF1A0个字\uFF0C疑似\uFF1A1处");
}

// A translated sentence gets the same numbers, wherever its marks stand.
struct SentenceCase {
    const char* name;
    std::u16string_view sentence;
    // Serves for TotalTimeText as well, since both fill a given sentence with 61 and 5.
    std::u16string_view checkTime;  // for 61005 milliseconds
    std::u16string_view errorCount;  // for 42 errors
};
void PrintTo(const SentenceCase& c, std::ostream* os) { *os << c.name; }

class TranslatedSentences : public testing::TestWithParam<SentenceCase> {};

TEST_P(TranslatedSentences, TakeTheNumbersAtTheirMarks) {
    EXPECT_EQ(quillem::CheckTimeText(61005, GetParam().sentence), GetParam().checkTime);
    EXPECT_EQ(quillem::TotalTimeText(61005, GetParam().sentence), GetParam().checkTime);
    EXPECT_EQ(quillem::ErrorCountText(42, GetParam().sentence), GetParam().errorCount);
}

// Marks are matched by number, not by position. An error count alone fills %1 and leaves %2 as it
// stands. A percent sign that starts no known mark is kept, so "%%1" becomes "%61".
const SentenceCase kSentences[] = {
    {"English", u"Check time: %1 s %2 ms", u"Check time: 61 s 5 ms", u"Check time: 42 s %2 ms"},
    {"MarksSwapped", u"%2 ms after %1 s", u"5 ms after 61 s", u"%2 ms after 42 s"},
    {"MarkTwice", u"%1/%1", u"61/61", u"42/42"},
    {"NoMarks", u"Done", u"Done", u"Done"},
    {"OtherPercents", u"100% %3 %%1 %", u"100% %3 %61 %", u"100% %3 %42 %"},
    {"MarkAtTheEnd", u"n=%", u"n=%", u"n=%"},
    {"Empty", u"", u"", u""},
};
INSTANTIATE_TEST_SUITE_P(Cases, TranslatedSentences, testing::ValuesIn(kSentences),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TickDifference, IsTakenModuloTwoToThe32) {
    EXPECT_EQ(quillem::TickDifference(100, 1334), 1234u);
    // The counter has wrapped between the two readings: 296 ticks up to 4294967296 and 934 after
    // it make 1230.
    EXPECT_EQ(quillem::TickDifference(4294967000u, 934), 1230u);
}

}  // namespace
