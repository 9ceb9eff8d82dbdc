#include "document/check_text.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "document/strip_tags.h"

namespace {

using quillem::CheckResult;
using quillem::CheckText;

// Accepts the runs it is given and counts every question, per run.
class CountingChecker {
public:
    explicit CountingChecker(std::set<std::u16string> accepted) : FAccepted(std::move(accepted)) {}

    bool checkfont(std::u16string_view run) const {
        ++FAsked[std::u16string(run)];
        return FAccepted.contains(std::u16string(run));
    }

    int Asked(std::u16string_view run) const {
        const auto found = FAsked.find(std::u16string(run));
        return found == FAsked.end() ? 0 : found->second;
    }
    std::map<std::u16string, int> All() const { return FAsked; }

private:
    std::set<std::u16string> FAccepted;
    mutable std::map<std::u16string, int> FAsked;
};

// ཀ, ཁ and ཀཱ are accepted by the fake; ཀཀ and ཨཨ are not.
CountingChecker Fake() { return CountingChecker({u"ཀ", u"ཁ", u"ཀཱ"}); }

struct WalkCase {
    const char* name;
    std::u16string_view text;
    std::u16string_view body;
    std::vector<std::u16string> errors;
};
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class CheckTextTable : public testing::TestWithParam<WalkCase> {};

TEST_P(CheckTextTable, MarksAndListsTheRejectedRuns) {
    const CountingChecker checker = Fake();
    const CheckResult result = CheckText(GetParam().text, checker);
    EXPECT_EQ(result.Body, GetParam().body);
    EXPECT_EQ(result.Errors, GetParam().errors);
}

const WalkCase kWalkCases[] = {
    {"EmptyText", u"", u"", {}},
    {"OnlyOtherUnits", u"abc <br>།", u"abc <br>།", {}},
    {"AcceptedRunAtTheEnd", u"x ཀ", u"x ཀ", {}},
    {"RejectedRunAtTheEnd", u"ཀ་ཀཀ", u"ཀ་<font color=red>ཀཀ</font>", {u"ཀཀ"}},
    {"RejectedRunAlone", u"ཀཀ", u"<font color=red>ཀཀ</font>", {u"ཀཀ"}},
    {"IntersyllabicMarkSplits", u"ཀ་ཁ", u"ཀ་ཁ", {}},
    {"TibetanDigitSplits", u"ཀ\u0F21ཁ", u"ཀ\u0F21ཁ", {}},
    {"SignAboveTheRangeSplits", u"ཀ\u0FBEཁ", u"ཀ\u0FBEཁ", {}},
    {"LastUnitOfTheRangeJoins", u"ཀ\u0FBC", u"<font color=red>ཀ\u0FBC</font>", {u"ཀ\u0FBC"}},
    {"UnitBelowTheRangeSplits", u"\u0F3Fཀ", u"\u0F3Fཀ", {}},
    {"BreaksKept", u"ཀ<br>ཀཀ<br>", u"ཀ<br><font color=red>ཀཀ</font><br>", {u"ཀཀ"}},
    {"EachRejectedOccurrenceMarkedAndListed", u"ཀཀ་ཨཨ ཀཀ<br>ཀཀ",
     u"<font color=red>ཀཀ</font>་<font color=red>ཨཨ</font> <font color=red>ཀཀ</font><br><font color=red>ཀཀ</font>",
     {u"ཀཀ", u"ཨཨ", u"ཀཀ", u"ཀཀ"}},
    {"LatinAndSurrogatesAreNotRuns", u"ab\U0001F600ཀ", u"ab\U0001F600ཀ", {}},
};
INSTANTIATE_TEST_SUITE_P(Cases, CheckTextTable, testing::ValuesIn(kWalkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CheckText, AsksOnceForAnAcceptedRunAndEveryTimeForARejectedOne) {
    const CountingChecker checker = Fake();
    CheckText(u"ཀ་ཀཀ་ཀ་ཀཀ་ཀ་ཀཀ་ཀཱ་ཀ", checker);
    EXPECT_EQ(checker.Asked(u"ཀ"), 1);
    EXPECT_EQ(checker.Asked(u"ཀཀ"), 3);
    EXPECT_EQ(checker.Asked(u"ཀཱ"), 1) << "a longer run is its own run, not a cache hit";
}

TEST(CheckText, ForgetsAcceptedRunsBetweenWalks) {
    const CountingChecker checker = Fake();
    CheckText(u"ཀ་ཀ", checker);
    CheckText(u"ཀ་ཀ", checker);
    EXPECT_EQ(checker.Asked(u"ཀ"), 2);
}

TEST(CheckText, CheckingTheMarkedPageAgainGivesTheSameResult) {
    const CountingChecker checker = Fake();
    const std::u16string page = u"ཀཀ་ཁ<BR>ཨཨ།";
    const CheckResult first = CheckText(quillem::StripTags(page, false), checker);
    const CheckResult second = CheckText(quillem::StripTags(first.Body, false), checker);
    EXPECT_EQ(second.Body, first.Body);
    EXPECT_EQ(second.Errors, first.Errors);
    EXPECT_EQ(first.Body, u"<font color=red>ཀཀ</font>་ཁ<br><font color=red>ཨཨ</font>།");
}

TEST(CheckText, WithTheRealChecker) {
    static const quillem::CommonUtil checker;
    // བསྒྲུབས and རྒྱལ are syllables; ཀཱི carries two vowel signs, ཀཀ doubles a letter.
    const CheckResult result = CheckText(u"བསྒྲུབས་རྒྱལ་ཀཱི་ཀཀ། བསྒྲུབས", checker);
    EXPECT_EQ(result.Body,
              u"བསྒྲུབས་རྒྱལ་<font color=red>ཀཱི</font>་<font color=red>ཀཀ</font>། བསྒྲུབས");
    EXPECT_EQ(result.Errors, (std::vector<std::u16string>{u"ཀཱི", u"ཀཀ"}));
}

// A line checked as it is typed: the same runs as the walk, by offsets.
TEST(RejectedRuns, GivesTheOffsetsOfTheRejectedRunsInOrder) {
    using Runs = std::vector<std::pair<std::size_t, std::size_t>>;
    const CountingChecker checker = Fake();
    EXPECT_EQ(quillem::RejectedRuns(u"", checker), Runs{});
    EXPECT_EQ(quillem::RejectedRuns(u"ཀ་ཁ།", checker), Runs{});
    EXPECT_EQ(quillem::RejectedRuns(u"ཀཀ", checker), (Runs{{0, 2}}));
    // Runs at both ends, split by a tsheg, a space and Latin letters.
    EXPECT_EQ(quillem::RejectedRuns(u"ཀཀ་ཀ ab ཨཨ", checker), (Runs{{0, 2}, {8, 10}}));
    EXPECT_EQ(quillem::RejectedRuns(u"ཀཀ་ཀཀ", checker), (Runs{{0, 2}, {3, 5}}));
    EXPECT_EQ(checker.Asked(u"ཀཀ"), 4);
}

struct UnmarkCase {
    const char* name;
    std::u16string_view body;
    std::u16string_view unmarked;
};
void PrintTo(const UnmarkCase& c, std::ostream* os) { *os << c.name; }

class RemoveCheckMarksTable : public testing::TestWithParam<UnmarkCase> {};

TEST_P(RemoveCheckMarksTable, TakesOutTheMarksAndKeepsTheirText) {
    EXPECT_EQ(quillem::RemoveCheckMarks(GetParam().body), GetParam().unmarked);
}

const UnmarkCase kUnmarkCases[] = {
    {"AsTheCheckWritesThem", u"a<font color=red>ཀཀ</font>b<br>", u"aཀཀb<br>"},
    {"AsTheEngineWritesThem", u"<font color=\"red\">ཀཀ</font>་<font color=\"red\">ཨཨ</font>", u"ཀཀ་ཨཨ"},
    {"FramedMark",
     u"<font color=\"red\" style=\"border-bottom: 1px solid rgb(0, 0, 0); background-color: rgb(204, 204, 204);\">ཀཀ</font>",
     u"ཀཀ"},
    {"AnEditInsideAMarkStays", u"<font color=\"red\">ཀ<br>ཀ</font>", u"ཀ<br>ཀ"},
    {"ACorrectedMarkShownPlain", u"ཁ<font color=\"red\" data-quillem-changed=\"\">ཀ</font>", u"ཁཀ"},
    {"OtherFontsAndTheirEndsStay", u"<font color=\"blue\">a<font color=\"red\">ཀཀ</font>b</font>",
     u"<font color=\"blue\">aཀཀb</font>"},
    {"RedInsideAnotherFontLeavesItsEnd", u"<font color=\"red\"><font face=\"x\">a</font>b</font>",
     u"<font face=\"x\">a</font>b"},
    {"OtherTagsAndCommentsStay", u"<b>x</b><!-- <font color=\"red\"> -->y", u"<b>x</b><!-- <font color=\"red\"> -->y"},
    {"NotAFontElement", u"<fontx color=\"red\">a</fontx>", u"<fontx color=\"red\">a</fontx>"},
    {"UnclosedMark", u"a<font color=\"red\">ཀཀ", u"aཀཀ"},
};
INSTANTIATE_TEST_SUITE_P(Cases, RemoveCheckMarksTable, testing::ValuesIn(kUnmarkCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
