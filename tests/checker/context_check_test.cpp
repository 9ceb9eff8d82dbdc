#include "checker/context_check.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "checker/common_util.h"
#include "checker/syllable_counts.h"

namespace {

using namespace quillem;

std::string Utf8(std::u16string_view text) {
    std::string out;
    for (char16_t unit : text) {
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else if (unit < 0x800) {
            out += static_cast<char>(0xC0 | (unit >> 6));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (unit >> 12));
            out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

class ContextCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        model_ = new CommonUtil;
        context_ = new ContextChecker;
        suggester_ = new Suggester;
    }
    static void TearDownTestSuite() {
        delete suggester_;
        delete context_;
        delete model_;
    }
    static std::vector<ContextSyllable> Line(std::u16string_view line) {
        return ContextLine(line, [](std::u16string_view run) { return model_->checkfont(run); });
    }
    // The findings of a line as "SYLLABLE>FIRST" in order.
    static std::vector<std::string> Findings(std::u16string_view text, const ContextChecker::Skip& skip = {},
                                             TextKind kind = TextKind::Clean) {
        const auto line = Line(text);
        std::vector<std::string> out;
        for (const ContextFinding& f : context_->Check(line, 3, skip, kind))
            out.push_back(Utf8(line[f.Index].Text) + ">" + Utf8(f.Corrections.front()));
        return out;
    }

    static CommonUtil* model_;
    static ContextChecker* context_;
    static Suggester* suggester_;
};

CommonUtil* ContextCheck::model_ = nullptr;
ContextChecker* ContextCheck::context_ = nullptr;
Suggester* ContextCheck::suggester_ = nullptr;

constexpr TextKind kEveryKind[] = {TextKind::Clean, TextKind::Classical, TextKind::Modern, TextKind::Noisy};
const char* Name(TextKind kind) {
    constexpr const char* kNames[] = {"clean", "classical", "modern", "noisy"};
    return kNames[static_cast<std::size_t>(kind)];
}

// A particle in the form that the syllable before does not take.
TEST_F(ContextCheck, FindsTheParticleFormThatDisagreesWithTheSyllableBefore) {
    const struct {
        const char* kind;
        std::u16string_view line;
        std::vector<std::string> expected;
        // Modern prose seldom ends a sentence with the terminal particle,
        // and seldom writes some classical phrases: after some endings its
        // counts are too few to be sure of the form.
        bool inModern;
    } cases[] = {
        {"genitive after sa", u"སངས་རྒྱས་གྱི་ཆོས་ལ་སྐྱབས་སུ་མཆིའོ།", {"གྱི>ཀྱི"}, true},
        {"agentive after sa", u"བཅོམ་ལྡན་འདས་གྱིས་བཀའ་སྩལ་པ།", {"གྱིས>ཀྱིས"}, true},
        {"la-don after da", u"རྒྱ་གར་སྐད་ཏུ།", {"ཏུ>དུ"}, false},
        {"la-don after ma", u"ཁྱིམ་ཏུ་སོང་ངོ།", {"ཏུ>དུ"}, true},
        {"terminal after na", u"དེ་ལྟར་ཡིན་དོ།", {"དོ>ནོ"}, true},
        {"terminal after ga", u"འདུག་དོ།", {"དོ>གོ"}, false},
        {"continuative after sa", u"བཞུགས་སྟེ།", {"སྟེ>ཏེ"}, false},
        {"nominaliser after na", u"ཆོས་ཉིད་ཡིན་བ་ཡང་མ་ཡིན།", {"བ>པ"}, true},
        {"nominaliser po after na", u"རྒྱལ་པོ་ཆེན་བོ།", {"བོ>པོ"}, true},
        {"concessive after sa", u"བྱས་འང་།", {"འང>ཀྱང"}, true},
    };
    for (const auto& c : cases)
        for (const TextKind kind : kEveryKind) {
            if (!c.inModern && kind == TextKind::Modern) continue;
            EXPECT_EQ(Findings(c.line, {}, kind), c.expected) << c.kind << " as " << Name(kind);
        }
}

// Right text stays quiet, the lexical exceptions to agreement included.
TEST_F(ContextCheck, CleanSentencesStayQuiet) {
    for (std::u16string_view line : {
             u"ཤིན་ཏུ་ལེགས་སོ།",
             u"ཐམས་ཅད་ཀུན་ཏུ་བཟང་པོ།",
             u"དེ་ནས་བཅོམ་ལྡན་འདས་ཀྱིས་བཀའ་སྩལ་པ།",
             u"བཅོམ་ལྡན་འདས་ཀྱི་ཞབས་ལ་ཕྱག་འཚལ་ལོ།",
             u"དགེ་སློང་དག་ཐམས་ཅད་འདུས་སོ།",
             u"ཆོས་ཐམས་ཅད་སྟོང་པ་ཉིད་དོ།",
             u"རྒྱ་གར་སྐད་དུ། བོད་སྐད་དུ།",
             u"ང་ཚོ་ཁ་སང་ལྷ་སར་ཕྱིན་པ་ཡིན།",
             u"ཁོང་གིས་དཔེ་ཆ་ཀློག་གི་འདུག",
             u"རྒྱལ་པོའི་ཕོ་བྲང་དུ་ཕྱིན་ནོ།",
             u"ཆོས་ཉིད་ཡིན་པ་ཡང་མ་ཡིན།",
             u"རྒྱལ་པོ་ཆེན་པོ།",
             u"མི་ཤེས་ཀྱང་། དེ་ལྟར་ན་ཡང་བདེན་ནོ།",
         })
        for (const TextKind kind : kEveryKind)
            EXPECT_EQ(Findings(line, {}, kind), std::vector<std::string>{}) << Utf8(line) << " as " << Name(kind);
}

// Where the model rejects many syllables (OCR output), a slip for another
// syllable is likelier too: OCR confusions that clean text would not be
// suspected of are reported there.
TEST_F(ContextCheck, NoisyTextExpectsMoreSlips) {
    const struct {
        std::u16string_view line;
        std::vector<std::string> noisy;
    } cases[] = {
        {u"ཁྱིམ་གཤན་ན", {"གཤན>གཞན"}},
        {u"ཙེས་མྱུས་སོ", {"ཙེས>ཅེས", "མྱུས>སྨྲས"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Findings(c.line, {}, TextKind::Noisy), c.noisy) << Utf8(c.line);
        EXPECT_EQ(Findings(c.line), std::vector<std::string>{}) << Utf8(c.line);
    }
}

// Beside a run that the model rejects, joined to it by a tsheg (a stretch
// the OCR misread), the place tells less: the syllable needs more to be
// suspect there. A run apart from it (after a shad) changes nothing.
TEST_F(ContextCheck, NoisyTextTrustsAPlaceBesideARejectedRunLess) {
    ContextWeights wary;
    wary.Noisy.NextToRejected = 100;
    const ContextChecker waryChecker(wary);
    const auto found = [&](const ContextChecker& checker, std::u16string_view line) {
        return !checker.Check(Line(line), 3, {}, TextKind::Noisy).empty();
    };
    for (const std::u16string_view line : {u"ཀཀཀ་གཤན་ན", u"ཁྱིམ་གཤན་ཀཀཀ"}) {
        EXPECT_TRUE(found(*context_, line)) << Utf8(line);
        EXPECT_FALSE(found(waryChecker, line)) << Utf8(line);
    }
    for (const std::u16string_view line : {u"ཀཀཀ། ཁྱིམ་གཤན་ན", u"ཁྱིམ་གཤན་ན། ཀཀཀ"})
        EXPECT_EQ(found(waryChecker, line), found(*context_, line)) << Utf8(line);
    EXPECT_TRUE(found(waryChecker, u"ཁྱིམ་གཤན་ན། ཀཀཀ"));
}

// In OCR output of classical prints, the syllable written is suspect by
// itself where the OCR has mostly read it for another (ཚོས for ཆོས), where
// modern text favours it, and where no text counted has it (ལྡའམ for
// ལྔའམ): found even where its neighbours barely tell, and only so.
TEST_F(ContextCheck, NoisyTextSuspectsTheSyllableWrittenByItself) {
    ContextWeights unweighed;
    unweighed.Noisy.OcrRight = unweighed.Noisy.WrittenModern = 0;
    const ContextChecker withoutRecord(unweighed);
    unweighed = {};
    unweighed.Noisy.WrittenUncounted = 0;
    const ContextChecker withoutUncounted(unweighed);
    const struct {
        std::u16string_view line;
        std::string finding;
        const ContextChecker& without;  // quiet: what makes it suspect is left out
    } cases[] = {
        {u"ཡང་དག་པའི་ཚོས", "ཚོས>ཆོས", withoutRecord},
        {u"དེ་བཞིན་གཤེགས་པའི་ཚོས", "ཚོས>ཆོས", withoutRecord},
        {u"ཚིག་ལྡའམ་དྲུག", "ལྡའམ>ལྔའམ", withoutUncounted},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Findings(c.line, {}, TextKind::Noisy), std::vector<std::string>{c.finding}) << Utf8(c.line);
        EXPECT_EQ(Findings(c.line), std::vector<std::string>{}) << Utf8(c.line);
        EXPECT_TRUE(c.without.Check(Line(c.line), 3, {}, TextKind::Noisy).empty()) << Utf8(c.line);
    }
}

TEST(KindOfText, NoisyFromOneRejectedInAHundredOnceThereAreEnoughUnlessModern) {
    const struct {
        std::size_t rejected, runs;
        double modern;
        TextKind kind;
    } cases[] = {
        {0, 0, 0, TextKind::Clean},        {199, 199, 0, TextKind::Clean},  // too few to tell
        {1, 200, 0, TextKind::Clean},      {2, 200, 0, TextKind::Noisy},
        {99, 10000, 0, TextKind::Clean},   {100, 10000, 0, TextKind::Noisy},
        {3000, 10000, -500, TextKind::Noisy},
        // Clean text is classical or modern once its syllables say so clearly.
        {0, 30, 19, TextKind::Clean},      {0, 30, -19, TextKind::Clean},
        {0, 30, 21, TextKind::Modern},     {1, 5000, -900, TextKind::Classical},
        // What noisy text expects was learnt from the OCR of classical prints.
        {2, 200, 80, TextKind::Modern},    {2, 200, 39, TextKind::Noisy},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KindOfText(c.rejected, c.runs, c.modern), c.kind) << c.rejected << " of " << c.runs << ", " << c.modern;
}

// A few lines tell classical text from modern.
TEST_F(ContextCheck, SyllablesTellClassicalFromModern) {
    const auto evidence = [](std::u16string_view text) {
        double sum = 0;
        for (const ContextSyllable& syllable : Line(text))
            if (syllable.Accepted) sum += context_->ModernEvidence(syllable.Text);
        return sum;
    };
    EXPECT_EQ(KindOfText(0, 40, evidence(u"དེ་ནས་བཅོམ་ལྡན་འདས་ཀྱིས་དགེ་སློང་རྣམས་ལ་བཀའ་སྩལ་པ། དགེ་སློང་དག་ཆོས་ཐམས་ཅད་ནི་"
                                            u"མི་རྟག་པ་སྟེ། སྡུག་བསྔལ་བ་སྟོང་པ་བདག་མེད་པའོ། ཞེས་གསུངས་སོ།")),
              TextKind::Classical);
    EXPECT_EQ(KindOfText(0, 40, evidence(u"ལོ་འདིའི་ནང་རྒྱལ་ཁབ་ཀྱི་དཔལ་འབྱོར་འཕེལ་རྒྱས་ཇི་ལྟར་བྱུང་བའི་སྐོར་ལ་"
                                            u"ཚོགས་འདུ་བསྡུས་ནས་སློབ་གྲྭ་དང་སྨན་ཁང་གི་ལས་དོན་སྐོར་གྲོས་བསྡུར་བྱས།")),
              TextKind::Modern);
    EXPECT_EQ(context_->ModernEvidence(u"ཀཀཀ"), 0);  // never counted
}

// A text read run by run: its register follows the text when it changes;
// noisy stays a matter of the whole text read so far.
TEST_F(ContextCheck, TallyFollowsTheKindOfTheText) {
    TextKindTally tally(*context_);
    const auto read = [&](std::u16string_view text, std::size_t runs) {
        const auto line = Line(text);
        for (std::size_t i = 0; i < runs; ++i) tally.Add(line[i % line.size()].Text, line[i % line.size()].Accepted);
    };
    EXPECT_EQ(tally.Kind(), TextKind::Clean);
    constexpr std::u16string_view classical = u"དེ་ནས་བཅོམ་ལྡན་འདས་ཀྱིས་དགེ་སློང་རྣམས་ལ་བཀའ་སྩལ་པ། ཆོས་ཐམས་ཅད་ནི་མི་རྟག་པ་སྟེ།";
    read(classical, 3000);
    EXPECT_EQ(tally.Kind(), TextKind::Classical);
    read(u"ལོ་འདིའི་ནང་རྒྱལ་ཁབ་ཀྱི་དཔལ་འབྱོར་འཕེལ་རྒྱས་ཇི་ལྟར་བྱུང་བའི་སྐོར་ལ་ཚོགས་འདུ་བསྡུས།", 2500);
    EXPECT_EQ(tally.Kind(), TextKind::Modern);
    read(u"ཀཀ་ཁཁ་གགགག", 100);  // rejected: more than one in a hundred of all
    // Modern text full of rejected runs is still weighed as modern text,
    // classical text as noisy.
    EXPECT_EQ(tally.Kind(), TextKind::Modern);
    read(classical, 2500);
    EXPECT_EQ(tally.Kind(), TextKind::Noisy);
}

// Neighbours count only across one tsheg: after a shad the particle has no
// syllable before it to agree with.
TEST_F(ContextCheck, OnlyATshegJoinsNeighbours) {
    EXPECT_EQ(Findings(u"རྒྱ་གར་སྐད། ཏུ།"), std::vector<std::string>{});
    EXPECT_EQ(Findings(u"དེ་ལྟར་ཡིན ། དོ།"), std::vector<std::string>{});
}

TEST_F(ContextCheck, NeverReportsWhatTheCallerSkips) {
    const auto skipDu = [](std::u16string_view syllable) { return syllable == u"ཏུ"; };
    EXPECT_EQ(Findings(u"རྒྱ་གར་སྐད་ཏུ།", skipDu), std::vector<std::string>{});
    EXPECT_EQ(Findings(u"དེ་ལྟར་ཡིན་དོ།", skipDu), std::vector<std::string>{"དོ>ནོ"});
}

// What the text before has written weighs: a place it has used vouches for
// the syllable written there, and a reading it has used is likelier meant,
// for a slip that spells another syllable and for a rejected run alike.
// Nothing recalled is kept from one asking to the next.
TEST_F(ContextCheck, WeighsWhatTheTextBeforeWrote) {
    const auto judge = [&](std::u16string_view text, std::size_t i, const TextMemory* memory) {
        const auto line = Line(text);
        const ContextFinding finding = context_->Judge(line, i, 3, {}, TextKind::Clean, memory);
        return finding.Corrections.empty() ? std::string() : Utf8(finding.Corrections.front());
    };
    const auto wrote = [](std::u16string_view first, std::u16string_view second, int times) {
        TextMemory memory;
        for (int n = 0; n < times; ++n) {
            memory.Add(first, false);
            memory.Add(second, true);
        }
        return memory;
    };
    const TextMemory none;
    EXPECT_EQ(judge(u"རྒྱ་གར་སྐད་ཏུ།", 3, nullptr), "དུ");
    EXPECT_EQ(judge(u"རྒྱ་གར་སྐད་ཏུ།", 3, &none), "དུ");
    const TextMemory slipBefore = wrote(u"སྐད", u"ཏུ", 2);
    EXPECT_EQ(judge(u"རྒྱ་གར་སྐད་ཏུ།", 3, &slipBefore), "");
    // Asked again without it, the place is what it was.
    EXPECT_EQ(judge(u"རྒྱ་གར་སྐད་ཏུ།", 3, nullptr), "དུ");

    // གེ for དགེ, which the text has written before སློང: a place found quiet
    // is not taken as quiet where the text before makes a reading likelier.
    EXPECT_EQ(judge(u"ཞིག་གེ་སློང", 1, nullptr), "");
    const TextMemory monk = wrote(u"དགེ", u"སློང", 3);
    EXPECT_EQ(judge(u"ཞིག་གེ་སློང", 1, &monk), "དགེ");

    // ཉེས་བྱས is written less often than ཞེས་བྱས in the counts; a text that
    // has written it means it where the root letter is missing.
    EXPECT_EQ(Utf8(context_->Suggest(*suggester_, u"ེས", u"", u"བྱས", 1).front()), "ཞེས");
    const TextMemory nyes = wrote(u"ཉེས", u"བྱས", 3);
    EXPECT_EQ(Utf8(context_->Suggest(*suggester_, u"ེས", u"", u"བྱས", 1, TextKind::Clean, &nyes).front()), "ཉེས");
}

// Runs written without their tshegs: the split, with its tshegs, comes first
// among the suggestions of the rejected run.
TEST_F(ContextCheck, SuggestsTheSplitOfSyllablesRunTogether) {
    const struct {
        std::u16string_view run, before, after, expected;
    } cases[] = {
        {u"ཡིནནམ", u"བ", u"", u"ཡིན་ནམ"},
        {u"དེནས", u"", u"བཅོམ", u"དེ་ནས"},
        {u"ཐམསཅད", u"", u"ཀྱི", u"ཐམས་ཅད"},
        {u"བྱེདདོ", u"", u"", u"བྱེད་དོ"},
    };
    for (const auto& c : cases)
        for (const TextKind kind : {TextKind::Clean, TextKind::Noisy}) {
            ASSERT_FALSE(model_->checkfont(c.run)) << Utf8(c.run);
            const auto got = context_->Suggest(*suggester_, c.run, c.before, c.after, 5, kind);
            ASSERT_FALSE(got.empty()) << Utf8(c.run);
            EXPECT_EQ(Utf8(got.front()), Utf8(c.expected)) << Utf8(c.run) << " kind " << static_cast<int>(kind);
        }
    // Three syllables when two will not do; none for a run of one unit.
    const auto three = context_->Splits(u"ཐམསཅདཀྱི", u"", u"", 5);
    ASSERT_FALSE(three.empty());
    EXPECT_EQ(Utf8(three.front().Text), Utf8(u"ཐམས་ཅད་ཀྱི"));
    EXPECT_TRUE(context_->Splits(u"ཀ", u"", u"", 5).empty());
    // A run longer than three syllables has none, and is not cut unit by
    // unit (which took seconds for a run of some ten thousand units).
    const std::u16string endless(20000, u'ཀ');
    EXPECT_TRUE(context_->Splits(endless, u"", u"", 5).empty());
    EXPECT_TRUE(context_->Suggest(*suggester_, endless, u"", u"", 5, TextKind::Noisy).empty());
}

// In OCR output a rejected run is a misreading, often two units off (a
// letter read as another and one dropped): there the suggestions weigh what
// the OCR confuses, where a typist's single slip comes first elsewhere.
TEST_F(ContextCheck, SuggestsWhatTheOcrMisreadInNoisyText) {
    const struct {
        std::u16string_view run, meant, typist;
    } cases[] = {
        {u"ཁཞི", u"བཞི", u"ཞི"},
        {u"པཞུགས", u"བཞུགས", u"ཞུགས"},
        {u"བནུ", u"བཅུ", u"བུ"},
        {u"གཆིས", u"མཆིས", u"གིས"},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(model_->checkfont(c.run)) << Utf8(c.run);
        const auto noisy = context_->Suggest(*suggester_, c.run, u"", u"", 3, TextKind::Noisy);
        ASSERT_FALSE(noisy.empty()) << Utf8(c.run);
        EXPECT_EQ(Utf8(noisy.front()), Utf8(c.meant)) << Utf8(c.run);
        const auto clean = context_->Suggest(*suggester_, c.run, u"", u"", 3, TextKind::Clean);
        ASSERT_FALSE(clean.empty()) << Utf8(c.run);
        EXPECT_EQ(Utf8(clean.front()), Utf8(c.typist)) << Utf8(c.run);
    }
}

// The check passes over candidates that cannot reach the threshold; what it
// reports must be what weighing every candidate reports. Particles after
// every kind of ending are where agreement can lift a candidate that its
// slip and place alone would not.
TEST_F(ContextCheck, PassingOverCandidatesChangesNoFinding) {
    std::vector<std::u16string> lines;
    for (std::u16string_view before : {u"སངས", u"རྒྱས", u"ཁྱིམ", u"ཡིན", u"འདུག", u"བཞུགས", u"སྐད", u"ཆེན", u"བྱས", u"དེ", u"ལྟར", u"བཀའ", u"ཆོས", u"ལ"})
        for (std::u16string_view group : ParticleGroups())
            for (std::u16string_view form : SplitText(group, u' '))
                for (std::u16string_view after : {u"།", u"་སོང་།"})
                    lines.push_back(std::u16string(before) + u"་" + std::u16string(form) + std::u16string(after));
    struct Found {
        bool Reported;
        double Margin;
        std::vector<std::u16string> Corrections;
    };
    const auto judgeAll = [&](const ContextChecker& checker) {
        std::vector<Found> found;
        for (const std::u16string& text : lines)
            for (const TextKind kind : kEveryKind) {
                const auto line = Line(text);
                for (std::size_t i = 0; i < line.size(); ++i) {
                    const ContextFinding f = checker.Judge(line, i, 5, {}, kind);
                    found.push_back({!f.Corrections.empty() && f.Margin >= context_->Weights().Of(kind).Threshold, f.Margin, f.Corrections});
                }
            }
        return found;
    };
    ContextWeights open;
    for (const TextKind kind : kEveryKind) open.Of(kind).Threshold = 0;
    const std::vector<Found> pruned = judgeAll(*context_), every = judgeAll(ContextChecker(open));
    ASSERT_EQ(pruned.size(), every.size());
    std::size_t reported = 0;
    for (std::size_t k = 0; k < pruned.size(); ++k) {
        ASSERT_EQ(pruned[k].Reported, every[k].Reported) << "case " << k << ", margin " << every[k].Margin;
        if (!every[k].Reported) continue;
        ++reported;
        EXPECT_NEAR(pruned[k].Margin, every[k].Margin, 1e-9);
        EXPECT_EQ(pruned[k].Corrections, every[k].Corrections);
    }
    EXPECT_GT(reported, 100u);  // the cases are not all quiet
}

// Every correction is complete syllables joined by tshegs, never the
// syllable itself, at most the count asked, the same on a second asking.
TEST_F(ContextCheck, FindingsHoldTheirPropertiesOnMangledText) {
    const SyllableAutomaton& automaton = BuiltInAutomaton();
    const std::u16string base =
        u"དེ་ནས་བཅོམ་ལྡན་འདས་ཀྱིས་བཀའ་སྩལ་པ། རྒྱ་གར་སྐད་དུ། ཆོས་ཐམས་ཅད་སྟོང་པ་ཉིད་དོ། ཁོང་གིས་དཔེ་ཆ་ཀློག་གི་འདུག";
    std::mt19937 random(7);
    const std::u16string units = u"ཀཁགངཅཆཇཉཏཐདནཔཕབམཙཚཛཝཞཟའཡརལཤསཧཨིེོུྱྲླྒྐྟྡྣྤྦྨྩ་";
    for (int round = 0; round < 200; ++round) {
        std::u16string text = base;
        for (int edit = 0; edit < 3; ++edit) {
            const std::size_t at = random() % text.size();
            switch (random() % 3) {
            case 0: text.erase(at, 1); break;
            case 1: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), units[random() % units.size()]); break;
            default: text[at] = units[random() % units.size()];
            }
        }
        const auto line = Line(text);
        const std::size_t count = 1 + round % 4;
        const auto findings = context_->Check(line, count);
        EXPECT_EQ(context_->Check(line, count).size(), findings.size());
        for (const ContextFinding& f : findings) {
            ASSERT_LT(f.Index, line.size());
            EXPECT_TRUE(line[f.Index].Accepted);
            EXPECT_LE(f.Corrections.size(), count);
            EXPECT_GE(f.Margin, context_->Weights().Clean.Threshold);
            EXPECT_EQ(context_->Judge(line, f.Index, count).Corrections, f.Corrections);
            for (const std::u16string& correction : f.Corrections) {
                EXPECT_NE(correction, line[f.Index].Text);
                for (std::u16string_view part : SplitText(correction, u'\u0F0B'))
                    EXPECT_TRUE(automaton.IsComplete(part)) << Utf8(correction);
            }
        }
    }
}

// The OCR's channel adds the costs of the likeliest alignment, unit by unit.
TEST(OcrChannel, AddsTheCostsOfTheLikeliestAlignment) {
    std::vector<std::int16_t> read(kOcrSlots * kOcrSlots, -1000), dropped(kOcrSlots, -700), extra(kOcrSlots, -800);
    read[OcrSlot(u'པ') * kOcrSlots + OcrSlot(u'བ')] = -150;  // པ read as བ
    dropped[OcrSlot(u'ས')] = -300;
    const OcrUnitCosts costs{read, dropped, extra};
    const struct {
        std::u16string_view meant, read;
        double expected;
    } cases[] = {
        {u"བཅས", u"བཅས", 0.0},
        {u"པ", u"བ", -1.5},
        {u"པས", u"བ", -4.5},        // read as another, and one dropped
        {u"བ", u"པ", -10.0},        // not the other way round
        {u"ཡིན", u"ཡིནན", -8.0},    // an extra unit
        {u"ཀ", u"ཁ", -10.0},        // a substitution is likelier than drop and extra
        {u"ཀཀ", u"", -14.0},
        {u"", u"", 0.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(OcrChannel(costs, c.meant, c.read), c.expected) << Utf8(c.meant) << " " << Utf8(c.read);
}

}  // namespace

namespace {

// The typing channel that ranks the context check's candidates and places a
// split among the suggestions: the suggester's edit weights, two edits at most.
TEST(TypingChannel, WeighsEditsAsTheSuggesterDoes) {
    const quillem::SuggestWeights w;
    EXPECT_DOUBLE_EQ(quillem::TypingChannel(u"ཡིན", u"ཡིན"), 0.0);
    EXPECT_DOUBLE_EQ(quillem::TypingChannel(u"ཡིན", u"ཡན"), w.Missing);
    EXPECT_DOUBLE_EQ(quillem::TypingChannel(u"ཡིན", u"ཡེན"), w.VowelSwap);
    EXPECT_DOUBLE_EQ(quillem::TypingChannel(u"ཡིན", u"ཡནི"), w.Swap);
    EXPECT_DOUBLE_EQ(quillem::TypingChannel(u"ཡིན", u"ཡིནན"), w.Doubled);
    EXPECT_DOUBLE_EQ(quillem::TypingChannel(u"ཡིན", u"ཡ"), 2 * w.Missing);
    EXPECT_EQ(quillem::TypingChannel(u"ཡིན", u""), -std::numeric_limits<double>::infinity());
}

}  // namespace
