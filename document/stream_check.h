// The context check and the suggestions over a stream of runs, as
// quillem-check reads a file: each run judged with the runs just before and
// after it, the kind of text so far and the memory of the text before it,
// with the work shared among threads and what is held bounded.
#pragma once

#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "checker/context_check.h"
#include "checker/suggester.h"
#include "document/run_scanner.h"

namespace quillem {

// One reported run: rejected by the model (Context false), or found by the
// context check. Corrections: suggestions or the context check's
// corrections, likeliest first; empty when none were asked for.
struct StreamReport {
    TextPlace Where;
    std::u16string_view Run;
    const std::vector<std::u16string>& Corrections;
    bool Context = false;
};

class StreamCheck {
public:
    struct Settings {
        std::size_t Suggest = 0;  // suggestions or corrections per report; 0: none
        bool Context = false;     // judge accepted runs in context too
        std::size_t Threads = 1;
        // Runs are judged by stretches of this many, each with the memory of
        // the text before it rebuilt from the runs before the stretch, so
        // that any thread can judge any stretch. A few batches' worth of
        // runs are held at once.
        std::size_t Stretch = 16384;
        // Whether rejected runs get their suggestions too, or only the
        // context check's findings their corrections (a proofreader that
        // leaves the rejected runs to a spell checker).
        bool SuggestRejected = true;
    };
    using Report = std::function<void(const StreamReport&)>;

    // judge and suggester are shared by the threads; skip as for
    // ContextChecker::Judge. report is called on the caller's thread, in
    // text order.
    StreamCheck(const ContextChecker& judge, const Suggester& suggester, ContextChecker::Skip skip, Settings settings,
                Report report);
    ~StreamCheck();
    StreamCheck(const StreamCheck&) = delete;
    StreamCheck& operator=(const StreamCheck&) = delete;

    // The next run of the text, where it starts, the model's answer and
    // whether exactly one tsheg joins it to the run before.
    void Add(std::u16string_view run, TextPlace where, bool accepted, bool afterTsheg);
    // The text has ended (or can be read no further): judges and reports
    // every run held. Add may not be called after it.
    void Finish();
    // Whether the context check has reported anything so far.
    bool ReportedContext() const noexcept { return FReportedContext; }

private:
    struct Held {
        std::u16string Text;
        TextPlace Where;
        bool Accepted = true;
        bool AfterTsheg = false;
        TextKind Kind = TextKind::Clean;  // the kind of text when it is judged
    };
    struct Finding {
        std::size_t Index;  // into Batch::Runs
        std::vector<std::u16string> Corrections;
        bool Context;
    };
    // Runs to judge, [Begin, End) of Runs, with the runs before them that
    // the first stretch's memory is rebuilt from, and the run after them
    // unless the text has ended.
    struct Batch {
        std::vector<Held> Runs;
        std::size_t Begin = 0, End = 0;
        std::size_t First = 0;  // the number in the text of Runs[0]
        bool Ended = false;
        std::vector<std::vector<Finding>> Found;  // per stretch
    };
    // The tasks that judge batch, a stretch each; they report nothing.
    std::vector<std::function<void()>> Tasks(Batch& batch) const;
    void JudgeStretch(const Batch& batch, std::size_t begin, std::size_t end, std::vector<Finding>& found) const;
    // Reports what the batch judged on other threads found, once it is done.
    void ReportPending();
    void ReportBatch(const Batch& batch);
    // Hands the held runs up to end to the threads, and keeps those that
    // later runs need.
    Batch Take(std::size_t end, bool ended);

    const ContextChecker& FJudge;
    const Suggester& FSuggester;
    ContextChecker::Skip FSkip;
    Settings FSettings;
    Report FReport;
    TextKindTally FKind;
    // The runs not yet judged, and before them the last runs judged, which
    // the memory of the first stretch is rebuilt from.
    std::vector<Held> FHeld;
    std::size_t FJudged = 0;      // FHeld's runs before it have been handed on
    std::size_t FHeldFirst = 0;   // the number in the text of FHeld[0]
    std::vector<Held> FSpare;     // room for the next FHeld
    // The batch being judged while the next one is read.
    std::unique_ptr<Batch> FPending;
    std::future<void> FPendingDone;
    bool FReportedContext = false;
};

}  // namespace quillem
