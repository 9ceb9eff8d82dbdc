// The context check on arbitrary UTF-16, as clean or as noisy text: every
// finding is at an accepted syllable, its corrections are complete syllables
// or such joined by tshegs, never the syllable itself, at most the count
// asked, and the same on a second asking; the suggestions of a rejected run
// hold the same; so do both with the memory of the text before.
#include "checker/common_util.h"
#include "checker/context_check.h"
#include "checker/suggester.h"
#include "fuzz_input.h"

using namespace quillem;

namespace {

bool CompleteSyllables(std::u16string_view text) {
    for (std::u16string_view part : SplitText(text, u'\u0F0B'))
        if (!BuiltInAutomaton().IsComplete(part)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const CommonUtil checker;
    static const Suggester suggester;
    static const ContextChecker context;
    const std::size_t count = 1 + size % 6;
    const std::u16string units = fuzz::Units(data, size);
    const auto line = ContextLine(units, [](std::u16string_view run) { return checker.checkfont(run); });
    // Any kind of text, as the input's length picks.
    const TextKind kind = static_cast<TextKind>(size % kTextKinds);
    const auto findings = context.Check(line, count, {}, kind);
    for (const ContextFinding& f : findings) {
        fuzz::Require(f.Index < line.size() && line[f.Index].Accepted);
        fuzz::Require(!f.Corrections.empty() && f.Corrections.size() <= count);
        for (const std::u16string& c : f.Corrections) fuzz::Require(c != line[f.Index].Text && CompleteSyllables(c));
        fuzz::Require(context.Judge(line, f.Index, count, {}, kind).Corrections == f.Corrections);
    }
    // The line read a second time, with the memory of the first reading and
    // of the second so far.
    TextMemory memory;
    for (const ContextSyllable& s : line) memory.Add(s.Text, s.AfterTsheg);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const ContextFinding f = context.Judge(line, i, count, {}, kind, &memory);
        fuzz::Require(f.Corrections.empty() || line[i].Accepted);
        fuzz::Require(f.Corrections.size() <= count);
        for (const std::u16string& c : f.Corrections) fuzz::Require(c != line[i].Text && CompleteSyllables(c));
        fuzz::Require(context.Judge(line, i, count, {}, kind, &memory).Corrections == f.Corrections);
        if (!line[i].Accepted && i < 4) {
            const auto before = i > 0 ? line[i - 1].Text : std::u16string_view();
            const auto after = i + 1 < line.size() ? line[i + 1].Text : std::u16string_view();
            const auto got = context.Suggest(suggester, line[i].Text, before, after, count, kind, &memory);
            fuzz::Require(got.size() <= count);
            for (const std::u16string& s : got) fuzz::Require(s != line[i].Text && CompleteSyllables(s));
            fuzz::Require(context.Suggest(suggester, line[i].Text, before, after, count, kind, &memory) == got);
        }
        memory.Add(line[i].Text, line[i].AfterTsheg);
    }
    return 0;
}
