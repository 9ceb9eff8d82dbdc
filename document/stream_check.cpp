#include "document/stream_check.h"

#include <algorithm>
#include <array>
#include <span>

#include "checker/text_memory.h"
#include "document/check_text.h"

namespace quillem {

namespace {

// The runs before a stretch that its memory is rebuilt from: as many as the
// memory holds, and one more that gives the first of them its pair.
constexpr std::size_t kRemembered = TextMemory::kRuns + 1;
// Stretches judged together: a few per thread, since some text costs more
// than other, and few enough that what is held stays small.
constexpr std::size_t kStretchesTogether = 8;

}  // namespace

StreamCheck::StreamCheck(const ContextChecker& judge, const Suggester& suggester, ContextChecker::Skip skip,
                         Settings settings, Report report)
    : FJudge(judge), FSuggester(suggester), FSkip(std::move(skip)), FSettings(settings), FReport(std::move(report)),
      FKind(judge) {
    FSettings.Stretch = std::max<std::size_t>(FSettings.Stretch, 1);
}

StreamCheck::~StreamCheck() {
    // The threads refer to this; what they found is dropped with it.
    if (FPendingDone.valid()) FPendingDone.wait();
}

void StreamCheck::Add(std::u16string_view run, TextPlace where, bool accepted, bool afterTsheg) {
    FKind.Add(run, accepted);
    // The run before is judged with the kind of text that this one leaves.
    if (FHeld.size() > FJudged) FHeld.back().Kind = FKind.Kind();
    // The first run of the text follows nothing.
    FHeld.push_back({std::u16string(run), where, accepted, afterTsheg && (FHeldFirst + FHeld.size() > 0), TextKind::Clean});
    // Whole stretches, each with the run after its last, are judged on other
    // threads while the next ones are read.
    if (FHeld.size() - FJudged > kStretchesTogether * FSettings.Stretch) {
        ReportPending();
        FPending = std::make_unique<Batch>(Take(FHeld.size() - 1, false));
        FPendingDone = StartTogether(Tasks(*FPending), FSettings.Threads);
    }
}

void StreamCheck::Finish() {
    if (FHeld.size() > FJudged) FHeld.back().Kind = FKind.Kind();
    ReportPending();
    Batch batch = Take(FHeld.size(), true);
    RunTogether(Tasks(batch), FSettings.Threads);
    ReportBatch(batch);
}

StreamCheck::Batch StreamCheck::Take(std::size_t end, bool ended) {
    Batch batch;
    batch.Begin = FJudged;
    batch.End = end;
    batch.First = FHeldFirst;
    batch.Ended = ended;
    // The next batch needs the runs that its first memory is rebuilt from,
    // the run before its first, and its first.
    const std::size_t keep = std::min(FHeld.size(), end < FHeld.size() ? kRemembered + 1 : kRemembered);
    const std::size_t from = FHeld.size() - keep;
    // Copies, which the batch still judges. The spare's room is reused: a
    // batch's worth of fresh memory for each batch would cost more.
    FSpare.assign(FHeld.begin() + static_cast<std::ptrdiff_t>(from), FHeld.end());
    FSpare.reserve(FHeld.capacity());
    batch.Runs = std::move(FHeld);
    FHeld = std::move(FSpare);
    FSpare.clear();
    FHeldFirst += from;
    FJudged = end - from;
    return batch;
}

std::vector<std::function<void()>> StreamCheck::Tasks(Batch& batch) const {
    // Stretches start at whole multiples of the stretch in the text.
    std::vector<std::pair<std::size_t, std::size_t>> stretches;
    for (std::size_t begin = batch.Begin; begin < batch.End;) {
        const std::size_t number = batch.First + begin;
        const std::size_t stop = std::min(batch.End, begin + (FSettings.Stretch - number % FSettings.Stretch));
        stretches.push_back({begin, stop});
        begin = stop;
    }
    batch.Found.assign(stretches.size(), {});
    std::vector<std::function<void()>> tasks;
    for (std::size_t i = 0; i < stretches.size(); ++i)
        tasks.push_back([this, &batch, stretch = stretches[i], &found = batch.Found[i]] {
            JudgeStretch(batch, stretch.first, stretch.second, found);
        });
    return tasks;
}

void StreamCheck::ReportPending() {
    if (!FPending) return;
    FPendingDone.get();  // rethrows what the threads threw
    ReportBatch(*FPending);
    FSpare = std::move(FPending->Runs);
    FSpare.clear();
    FPending.reset();
}

void StreamCheck::ReportBatch(const Batch& batch) {
    for (const std::vector<Finding>& part : batch.Found)
        for (const Finding& f : part) {
            const Held& held = batch.Runs[f.Index];
            FReportedContext = FReportedContext || f.Context;
            FReport({held.Where, held.Text, f.Corrections, f.Context});
        }
}

void StreamCheck::JudgeStretch(const Batch& batch, std::size_t begin, std::size_t end, std::vector<Finding>& found) const {
    const std::vector<Held>& runs = batch.Runs;
    const bool remembering = FSettings.Context || FSettings.Suggest > 0;
    std::unique_ptr<TextMemory> memory;
    if (remembering) {
        memory = std::make_unique<TextMemory>();
        for (std::size_t j = begin - std::min(begin, kRemembered); j < begin; ++j) memory->Add(runs[j].Text, runs[j].AfterTsheg);
    }
    static const Held kNothing{{}, {0, 0}, true, false, TextKind::Clean};
    const std::size_t count = std::max<std::size_t>(FSettings.Suggest, 1);
    for (std::size_t j = begin; j < end; ++j) {
        const Held& here = runs[j];
        const Held& previous = batch.First + j > 0 ? runs[j - 1] : kNothing;
        const bool last = batch.Ended && j + 1 == runs.size();
        const Held& next = last ? kNothing : runs[j + 1];
        if (!here.Accepted) {
            std::vector<std::u16string> suggestions;
            if (FSettings.Suggest > 0 && FSettings.SuggestRejected) {
                const bool before = previous.Where.line == here.Where.line && previous.Where.column != 0;
                suggestions = FJudge.Suggest(FSuggester, here.Text, before ? std::u16string_view(previous.Text) : std::u16string_view(),
                                             next.Where.line == here.Where.line ? std::u16string_view(next.Text) : std::u16string_view(),
                                             FSettings.Suggest, here.Kind, memory.get());
            }
            found.push_back({j, std::move(suggestions), false});
        } else if (FSettings.Context) {
            const std::array<ContextSyllable, 3> window = {ContextSyllable{previous.Text, false, previous.Accepted},
                                                           ContextSyllable{here.Text, here.AfterTsheg, true},
                                                           ContextSyllable{next.Text, next.AfterTsheg, next.Accepted}};
            ContextFinding finding = FJudge.Judge(std::span(window).first(last ? 2 : 3), 1, count, FSkip, here.Kind, memory.get());
            if (!finding.Corrections.empty()) {
                if (FSettings.Suggest == 0) finding.Corrections.clear();
                found.push_back({j, std::move(finding.Corrections), true});
            }
        }
        if (memory) memory->Add(here.Text, here.AfterTsheg);
    }
}

}  // namespace quillem
