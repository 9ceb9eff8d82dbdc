#include "document/stream_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "checker/common_util.h"
#include "checker/text_memory.h"

namespace {

using quillem::ContextChecker;
using quillem::ContextSyllable;
using quillem::StreamCheck;
using quillem::TextKind;
using quillem::TextPlace;

struct TextRun {
    std::u16string Text;
    TextPlace Where;
    bool Accepted;
    bool AfterTsheg;
};

struct Reported {
    std::uint64_t Line, Column;
    std::u16string Run;
    std::vector<std::u16string> Corrections;
    bool Context;
    bool operator==(const Reported&) const = default;
};

void PrintTo(const Reported& r, std::ostream* os) {
    *os << r.Line << ":" << r.Column << (r.Context ? " (context)" : "") << " with " << r.Corrections.size() << " corrections";
}

// The check with far more weight on the runs beside one that the model
// rejects, so that a stream that loses which runs those are shows it.
const ContextChecker& Judge() {
    static const ContextChecker judge = [] {
        quillem::ContextWeights weights;
        for (const TextKind kind : {TextKind::Clean, TextKind::Classical, TextKind::Modern, TextKind::Noisy})
            weights.Of(kind).NextToRejected = -5;
        return ContextChecker(weights);
    }();
    return judge;
}
const quillem::Suggester& Engine() {
    static const quillem::Suggester engine;
    return engine;
}

// Lines of real sentences, some with a syllable mangled (a slip that spells
// another syllable or none), and now and then a run that nothing accepts,
// at a line's end or between syllables:
// enough that the text turns noisy and the check finds things in context.
std::vector<TextRun> MangledText(std::size_t lines) {
    static const quillem::CommonUtil model;
    const std::u16string sentences[] = {
        u"དེ་ནས་བཅོམ་ལྡན་འདས་ཀྱིས་བཀའ་སྩལ་པ།",
        u"རྒྱ་གར་སྐད་དུ།",
        u"ཆོས་ཐམས་ཅད་སྟོང་པ་ཉིད་དོ།",
        u"ཁོང་གིས་དཔེ་ཆ་ཀློག་གི་འདུག",
        u"སངས་རྒྱས་ཀྱི་ཞིང་དུ་སྐྱེ་བར་འགྱུར་རོ།",
        u"ཁྱིམ་དུ་ལོག་སྟེ་བཞུགས་སོ།",
        u"བྱང་ཆུབ་སེམས་དཔའ་སེམས་དཔའ་ཆེན་པོ་རྣམས་ཀྱང་འདུས་པར་གྱུར་ཏོ།",
    };
    const std::u16string units = u"ཀཁགངཅཆཇཉཏཐདནཔཕབམཙཚཛཝཞཟའཡརལཤསཧཨིེོུྱྲླྒྐྟྡྣྤྦྨ";
    std::mt19937 random(11);
    std::vector<TextRun> runs;
    for (std::uint64_t line = 1; line <= lines; ++line) {
        std::u16string text;
        for (std::size_t n = 1 + random() % 3; n > 0; --n) text += sentences[random() % std::size(sentences)];
        if (random() % 2 == 0) text[random() % text.size()] = units[random() % units.size()];
        if (random() % 10 == 0) text += u"ཀཀཀ་";
        // A rejected run joined by tshegs to the syllables around it, as OCR
        // misreads stand: the place beside it weighs less.
        if (const std::size_t tsheg = text.find(u'\u0F0B', random() % text.size()); random() % 4 == 0 && tsheg != text.npos)
            text.insert(tsheg + 1, u"ཀཀཀ་");
        quillem::ForEachRun(text, [&](std::size_t start, std::size_t end, bool afterTsheg) {
            const std::u16string run = text.substr(start, end - start);
            runs.push_back({run, {line, start + 1}, static_cast<bool>(model.checkfont(run)), afterTsheg});
            return true;
        });
    }
    return runs;
}

std::vector<Reported> Streamed(const std::vector<TextRun>& runs, StreamCheck::Settings settings) {
    std::vector<Reported> reported;
    StreamCheck stream(Judge(), Engine(), {}, settings, [&](const quillem::StreamReport& r) {
        reported.push_back({r.Where.line, r.Where.column, std::u16string(r.Run), r.Corrections, r.Context});
    });
    for (const TextRun& run : runs) stream.Add(run.Text, run.Where, run.Accepted, run.AfterTsheg);
    stream.Finish();
    EXPECT_EQ(stream.ReportedContext(), std::ranges::any_of(reported, &Reported::Context));
    return reported;
}

// The check as one walk through the text: each run with the runs just
// before and after it, the kind of text once the run after it is read, and
// one memory of everything before it.
std::vector<Reported> Walked(const std::vector<TextRun>& runs, StreamCheck::Settings settings) {
    quillem::TextKindTally tally(Judge());
    std::vector<TextKind> kinds(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        tally.Add(runs[i].Text, runs[i].Accepted);
        if (i > 0) kinds[i - 1] = tally.Kind();
    }
    if (!runs.empty()) kinds.back() = tally.Kind();
    quillem::TextMemory memory;
    std::vector<Reported> reported;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const TextRun& here = runs[i];
        const bool afterTsheg = i > 0 && here.AfterTsheg;
        const TextRun* before = i > 0 ? &runs[i - 1] : nullptr;
        const TextRun* after = i + 1 < runs.size() ? &runs[i + 1] : nullptr;
        if (!here.Accepted) {
            std::vector<std::u16string> suggestions;
            if (settings.Suggest > 0) {
                const bool sameBefore = before && before->Where.line == here.Where.line;
                const bool sameAfter = after && after->Where.line == here.Where.line;
                suggestions = Judge().Suggest(Engine(), here.Text, sameBefore ? std::u16string_view(before->Text) : u"",
                                              sameAfter ? std::u16string_view(after->Text) : u"", settings.Suggest, kinds[i], &memory);
            }
            reported.push_back({here.Where.line, here.Where.column, here.Text, suggestions, false});
        } else if (settings.Context) {
            const std::array<ContextSyllable, 3> window = {
                ContextSyllable{before ? std::u16string_view(before->Text) : u"", false, before ? before->Accepted : true},
                ContextSyllable{here.Text, afterTsheg, true},
                ContextSyllable{after ? std::u16string_view(after->Text) : u"", after && after->AfterTsheg,
                                after ? after->Accepted : true}};
            quillem::ContextFinding finding =
                Judge().Judge(std::span(window).first(after ? 3 : 2), 1, std::max<std::size_t>(settings.Suggest, 1), {}, kinds[i], &memory);
            if (!finding.Corrections.empty()) {
                if (settings.Suggest == 0) finding.Corrections.clear();
                reported.push_back({here.Where.line, here.Where.column, here.Text, finding.Corrections, true});
            }
        }
        memory.Add(here.Text, afterTsheg);
    }
    return reported;
}

// However the text is cut into stretches and whichever thread judges them,
// the reports are those of one walk, in text order.
TEST(StreamCheck, ReportsWhatOneWalkReports) {
    const std::vector<TextRun> runs = MangledText(700);
    ASSERT_GT(runs.size(), 3 * quillem::TextMemory::kRuns);
    struct Case {
        std::size_t Suggest;
        bool Context;
    };
    for (const Case c : {Case{0, true}, Case{3, true}, Case{2, false}}) {
        const std::vector<Reported> walked = Walked(runs, {c.Suggest, c.Context, 1, 1});
        ASSERT_GT(std::ranges::count_if(walked, &Reported::Context), c.Context ? 20 : -1);
        ASSERT_GT(std::ranges::count_if(walked, [](const Reported& r) { return !r.Context; }), 100);
        for (const std::size_t threads : {1U, 3U})
            for (const std::size_t stretch : {std::size_t{100}, std::size_t{1500}, runs.size() + 1}) {
                SCOPED_TRACE(testing::Message() << "suggest " << c.Suggest << ", threads " << threads << ", stretch " << stretch);
                EXPECT_EQ(Streamed(runs, {c.Suggest, c.Context, threads, stretch}), walked);
            }
    }
}

TEST(StreamCheck, ReportsNothingOfNoText) {
    EXPECT_TRUE(Streamed({}, {5, true, 2, 100}).empty());
}

}  // namespace
