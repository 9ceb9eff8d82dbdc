#include "document/check_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <ostream>
#include <set>
#include <stdexcept>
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

// A page half classical, half modern is weighed as each where it is; a
// page of OCR output is noisy throughout.
TEST(TextKindsOf, ByStretchesOfThePage) {
    static const quillem::CommonUtil checker;
    static const quillem::ContextChecker context;
    const auto repeat = [](std::u16string_view line, std::size_t times) {
        std::u16string text;
        for (std::size_t i = 0; i < times; ++i) text.append(line).append(u"<br>");
        return text;
    };
    const std::u16string classical = repeat(u"དེ་ནས་བཅོམ་ལྡན་འདས་ཀྱིས་དགེ་སློང་རྣམས་ལ་བཀའ་སྩལ་པ། ཆོས་ཐམས་ཅད་ནི་མི་རྟག་པ་སྟེ།", 400);
    const std::u16string modern = repeat(u"ལོ་འདིའི་ནང་རྒྱལ་ཁབ་ཀྱི་དཔལ་འབྱོར་འཕེལ་རྒྱས་ཇི་ལྟར་བྱུང་བའི་སྐོར་ལ་ཚོགས་འདུ་བསྡུས།", 400);
    const std::u16string page = classical + modern;
    const quillem::TextKinds kinds = quillem::TextKindsOf(page, checker, context);
    EXPECT_EQ(kinds.At(0), quillem::TextKind::Classical);
    EXPECT_EQ(kinds.At(classical.size() / 2), quillem::TextKind::Classical);
    EXPECT_EQ(kinds.At(classical.size() + modern.size() / 2), quillem::TextKind::Modern);
    EXPECT_EQ(kinds.At(page.size() - 1), quillem::TextKind::Modern);
    EXPECT_EQ(kinds.Whole(), quillem::TextKind::Clean);
    EXPECT_EQ(quillem::TextKindsOf(modern, checker, context).Whole(), quillem::TextKind::Modern);
    EXPECT_EQ(quillem::TextKindsOf(u"", checker, context).Whole(), quillem::TextKind::Clean);

    // Noisy where the page rejects many runs, except where it is modern:
    // what noisy text expects was learnt from the OCR of classical prints.
    const std::u16string noisy = classical + repeat(u"ཀཀ་ཁཁ་གགགག", 40) + modern;
    const quillem::TextKinds noisyKinds = quillem::TextKindsOf(noisy, checker, context);
    EXPECT_EQ(noisyKinds.At(0), quillem::TextKind::Noisy);
    EXPECT_EQ(noisyKinds.At(noisy.size() - 1), quillem::TextKind::Modern);
    EXPECT_EQ(noisyKinds.Whole(), quillem::TextKind::Clean);
    EXPECT_EQ(quillem::TextKindsOf(classical + repeat(u"ཀཀ་ཁཁ་གགགག", 40), checker, context).Whole(), quillem::TextKind::Noisy);
}

// Reports ཁ after ཀ and one tsheg, and keeps every window it is asked about:
// each syllable as its text, "+" when one tsheg joins it to the one before,
// "!" when the model rejects it; then "#" and how often the memory of the
// text before holds the first two joined, when it does.
struct FakeContext {
    std::vector<std::u16string> Asked;
    // Logs only what the context check looks at: the run before when one
    // tsheg joins it.
    bool AsJudged = false;

    quillem::ContextFinding operator()(std::span<const quillem::ContextSyllable> window, const quillem::TextMemory& memory) {
        const bool joined = window.size() > 1 && window[1].AfterTsheg;
        std::u16string seen;
        for (const quillem::ContextSyllable& s : window) {
            if (&s != window.data()) seen += u'|';
            if (AsJudged && &s == window.data() && !joined) continue;
            seen.append(s.Text);
            if (s.AfterTsheg) seen += u'+';
            if (!s.Accepted) seen += u'!';
        }
        if (const std::uint32_t pairs = memory.Pairs(window[0].Text, window[1].Text); pairs != 0 && (joined || !AsJudged))
            seen += u'#' + std::u16string(1, static_cast<char16_t>(u'0' + pairs));
        Asked.push_back(seen);
        quillem::ContextFinding finding;
        if (window[1].Text == u"ཁ" && window[1].AfterTsheg && window[0].Text == u"ཀ") finding.Corrections = {u"ག"};
        return finding;
    }
};

TEST(CheckText, ContextFindingsMarkedApartAndListedInTextOrder) {
    const CountingChecker checker = Fake();
    FakeContext fake;
    const quillem::ContextPass context = [&fake](std::span<const quillem::ContextSyllable> window,
                                                 const quillem::TextMemory& memory) { return fake(window, memory); };
    const std::u16string text = u"ཀ་ཁ ཁ<br>ཀ་ཁ་ཀཀ་ཁ";
    const CheckResult result = CheckText(text, checker, &context);
    EXPECT_EQ(result.Body,
              u"ཀ་<font data-quillem-context color=red>ཁ</font> ཁ<br>ཀ་<font data-quillem-context color=red>ཁ</font>་"
              u"<font color=red>ཀཀ</font>་ཁ");
    EXPECT_EQ(result.Errors, (std::vector<std::u16string>{u"ཁ", u"ཁ", u"ཀཀ"}));
    ASSERT_EQ(result.Context.size(), 2U);
    EXPECT_EQ(result.Context[0].Entry, 0U);
    EXPECT_EQ(result.Context[1].Entry, 1U);
    EXPECT_EQ(result.Context[1].Corrections, std::vector<std::u16string>{u"ག"});
    // Every accepted run once, with its neighbours: a space or a break parts
    // them, and the last run has none after it. The memory holds the text
    // before the run judged, across the break.
    EXPECT_EQ(fake.Asked, (std::vector<std::u16string>{u"|ཀ|ཁ+", u"ཀ|ཁ+|ཁ", u"ཁ+|ཁ|ཀ", u"ཁ|ཀ|ཁ+", u"ཀ|ཁ+|ཀཀ+!#1",
                                                       u"ཀཀ+!|ཁ+"}));
    // Save takes both kinds of mark out.
    EXPECT_EQ(quillem::RemoveCheckMarks(result.Body), text);
}

TEST(CheckText, ContextCheckOfOneRun) {
    const CountingChecker checker = Fake();
    FakeContext fake;
    const quillem::ContextPass context = [&fake](std::span<const quillem::ContextSyllable> window,
                                                 const quillem::TextMemory& memory) { return fake(window, memory); };
    EXPECT_EQ(CheckText(u"ཀ།", checker, &context).Body, u"ཀ།");
    EXPECT_EQ(fake.Asked, std::vector<std::u16string>{u"|ཀ"});
    EXPECT_TRUE(CheckText(u"", checker, &context).Errors.empty());
}

TEST(CheckText, InPartsAsInOneWalk) {
    static const quillem::CommonUtil checker;
    // Reports ཁ after ཀ and one tsheg where the memory of the text before
    // holds that pair an even number of times, from any thread: a piece
    // walked without the memory of the text before it would differ.
    const quillem::ContextPass context = [](std::span<const quillem::ContextSyllable> window, const quillem::TextMemory& memory) {
        quillem::ContextFinding finding;
        if (window[1].Text == u"ཁ" && window[1].AfterTsheg && window[0].Text == u"ཀ" && memory.Pairs(u"ཀ", u"ཁ") % 2 == 0)
            finding.Corrections = {u"ག"};
        return finding;
    };
    // Lines of different lengths, so that the cuts fall anywhere.
    std::u16string text;
    for (int line = 0; line < 30000; ++line) {
        text += line % 7 == 0 ? u"ཀ་ཁ་ཀཀ" : u"ཁ་ཀ";
        if (line % 3 == 0) text += u"་ཀ་ཁ";
        text += u"<br>";
    }
    text += u"ཀ་ཁ";
    const CheckResult whole = CheckText(text, checker, &context);
    ASSERT_EQ(whole.Context.size(), 2910U);
    for (const std::size_t parts : {1U, 2U, 3U, 8U}) {
        SCOPED_TRACE(parts);
        const CheckResult shared = quillem::CheckTextInParts(text, checker, &context, parts);
        EXPECT_TRUE(shared.Body == whole.Body);
        EXPECT_EQ(shared.Errors, whole.Errors);
        ASSERT_EQ(shared.Context.size(), whole.Context.size());
        for (std::size_t i = 0; i < whole.Context.size(); ++i) ASSERT_EQ(shared.Context[i].Entry, whole.Context[i].Entry);
    }
}

// On the caller's thread too, or on the kept threads while the caller goes on.
TEST(RunTogether, RunsEveryTaskOnceAndRethrowsTheFirstFailure) {
    const std::function<void(std::vector<std::function<void()>>, std::size_t)> ways[] = {
        [](std::vector<std::function<void()>> tasks, std::size_t threads) { quillem::RunTogether(tasks, threads); },
        [](std::vector<std::function<void()>> tasks, std::size_t threads) {
            quillem::StartTogether(std::move(tasks), threads).get();
        }};
    for (const auto& runTogether : ways) {
        for (const std::size_t threads : {1U, 2U, 5U}) {
            SCOPED_TRACE(threads);
            std::vector<std::atomic<int>> runs(13);
            std::vector<std::function<void()>> tasks;
            for (std::size_t i = 0; i < runs.size(); ++i)
                tasks.push_back([&runs, i] {
                    ++runs[i];
                    if (i == 4 || i == 9) throw std::runtime_error("task " + std::to_string(i));
                });
            try {
                runTogether(tasks, threads);
                ADD_FAILURE() << "nothing thrown";
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "task 4");
            }
            // The tasks after a failure still ran, each once.
            for (const std::atomic<int>& count : runs) EXPECT_EQ(count, 1);
        }
    }
}

// A line checked as it is typed: the same runs as the walk, by offsets.
TEST(LineFindings, GivesTheOffsetsOfTheRejectedRunsInOrder) {
    using Runs = std::vector<std::pair<std::size_t, std::size_t>>;
    const CountingChecker checker = Fake();
    const auto runs = [&](std::u16string_view line) {
        Runs found;
        for (const quillem::LineFinding& finding : quillem::LineFindings(line, checker)) {
            EXPECT_TRUE(finding.Corrections.empty());
            found.emplace_back(finding.Start, finding.End);
        }
        return found;
    };
    EXPECT_EQ(runs(u""), Runs{});
    EXPECT_EQ(runs(u"ཀ་ཁ།"), Runs{});
    EXPECT_EQ(runs(u"ཀཀ"), (Runs{{0, 2}}));
    // Runs at both ends, split by a tsheg, a space and Latin letters.
    EXPECT_EQ(runs(u"ཀཀ་ཀ ab ཨཨ"), (Runs{{0, 2}, {8, 10}}));
    EXPECT_EQ(runs(u"ཀཀ་ཀཀ"), (Runs{{0, 2}, {3, 5}}));
    EXPECT_EQ(checker.Asked(u"ཀཀ"), 4);
}

// With the context check, a line typed again is judged as the whole check
// judges it: the same windows, the same memory of the page before it (as the
// view gives it, lines apart), the same findings.
TEST(LineFindings, AskTheContextCheckAsTheWalkDoes) {
    const CountingChecker checker = Fake();
    for (const std::u16string_view before : {u"", u"ཀ་ཁ་ཀ་ཁ\nཁ་ཀ་ཁ\n", u"ཀ་ཁ ཀཀ\n\nཀ་ཁ\n"}) {
        for (const std::u16string_view line : {u"ཀ་ཁ ཁ", u"ཀ་ཁ་ཀཀ་ཁ", u"ཁ", u"", u"ཀ་ཁ།ཀ་ཁ", u"ཀ་ཁ་ཀ་ཁ ཀ་ཁ་ཀཀ"}) {
            SCOPED_TRACE(testing::Message() << before.size() << " " << line.size());
            FakeContext beforeFake, walkFake{{}, true}, lineFake{{}, true};
            const auto pass = [](FakeContext& fake) {
                return quillem::ContextPass([&fake](std::span<const quillem::ContextSyllable> w, const quillem::TextMemory& m) {
                    return fake(w, m);
                });
            };
            const quillem::ContextPass beforeContext = pass(beforeFake), walkContext = pass(walkFake), lineContext = pass(lineFake);
            // The page as the walk gets it.
            std::u16string page;
            for (const char16_t unit : before) page += unit == u'\n' ? std::u16string(u"<br>") : std::u16string(1, unit);
            const CheckResult above = CheckText(page, checker, &beforeContext);
            page += line;
            const CheckResult walk = CheckText(page, checker, &walkContext);
            const std::vector<quillem::LineFinding> found = quillem::LineFindings(line, checker, &lineContext, before);
            // The line's windows are the walk's last ones.
            ASSERT_LE(lineFake.Asked.size(), walkFake.Asked.size());
            EXPECT_EQ(lineFake.Asked, std::vector<std::u16string>(walkFake.Asked.end() - static_cast<std::ptrdiff_t>(lineFake.Asked.size()),
                                                                  walkFake.Asked.end()));
            // The line's marks are the walk's after those of the page above.
            const std::size_t first = above.Errors.size();
            ASSERT_EQ(found.size(), walk.Errors.size() - first);
            std::size_t context = above.Context.size();
            for (std::size_t i = 0; i < found.size(); ++i) {
                EXPECT_EQ(line.substr(found[i].Start, found[i].End - found[i].Start), walk.Errors[first + i]);
                const bool isContext = context < walk.Context.size() && walk.Context[context].Entry == first + i;
                EXPECT_EQ(found[i].Corrections, isContext ? walk.Context[context++].Corrections
                                                          : std::vector<std::u16string>{});
            }
        }
    }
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
