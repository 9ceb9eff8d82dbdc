// The check walk: cuts stripped page text into runs of Tibetan letters, asks
// the checker about each, and marks the rejected ones red; with the context
// check, the likely slips for another syllable too.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "checker/common_util.h"
#include "checker/context_check.h"
#include "document/status_text.h"

namespace quillem {

// Anything that answers checkfont like CommonUtil; tests pass counting fakes.
template <class T>
concept SyllableChecker = requires(const T& checker, std::u16string_view run) {
    { checker.checkfont(run) } -> std::convertible_to<bool>;
};

// A syllable that the context check found, by its entry in Errors.
struct ContextMark {
    std::size_t Entry = 0;
    std::vector<std::u16string> Corrections;  // likeliest first
};

struct CheckResult {
    std::u16string Body;                 // the text with each rejected run in a red mark
    std::vector<std::u16string> Errors;  // one entry per marked occurrence, in text order
    std::vector<ContextMark> Context;    // the entries of the context check's marks, ascending
    std::uint32_t WalkMilliseconds = 0;  // the walk with its checkfont calls, in ticks
};

// The context check's part in the walk, as ContextChecker::Judge with its
// count of corrections and what it spares: judges syllable 1 of two or three
// (the run before it, itself, the run after it), a finding or none.
using ContextPass = std::function<ContextFinding(std::span<const ContextSyllable> window, const TextMemory& memory)>;

// Feeds memory the last runs of Text (the text before a piece of a page),
// as a walk through Text would have left it.
void RememberEnd(TextMemory& memory, std::u16string_view Text);

// Walks Text (body mark-up already stripped to text and "<br>") once. Every
// maximal run goes to checker.checkfont unless the same run was accepted
// earlier in this walk; an accepted run is copied, a rejected one is written
// as "<font color=red>" run "</font>" and listed. Everything else is copied.
// Rejected runs are not remembered, so each occurrence is asked, marked and
// listed again. With context, an accepted run that the context check finds
// is written as "<font data-quillem-context color=red>" run "</font>" and
// listed among the others, in text order. Throws what checkfont or the
// context check throws, or std::bad_alloc.
template <SyllableChecker Checker>
CheckResult CheckText(std::u16string_view Text, const Checker& checker, const ContextPass* context = nullptr,
                      std::u16string_view before = {}) {
    constexpr std::u16string_view markOpen = u"<font color=red>";
    constexpr std::u16string_view contextOpen = u"<font data-quillem-context color=red>";
    constexpr std::u16string_view markClose = u"</font>";
    const std::uint32_t start = TickCount();
    CheckResult result;
    result.Body.reserve(Text.size() + Text.size() / 8);
    // Views into Text, which outlives the walk; the cache lives for this
    // walk only.
    std::unordered_set<std::u16string_view> accepted;
    accepted.reserve(4096);

    // A run is written once its verdict is known: at once without context,
    // with it when the run after it has been seen. Text up to written is in
    // Body.
    std::size_t written = 0;
    const auto write = [&](std::size_t begin, std::u16string_view run, std::u16string_view open) {
        result.Body.append(Text.substr(written, begin - written));
        if (open.empty()) {
            result.Body.append(run);
        } else {
            result.Body.append(open).append(run).append(markClose);
            result.Errors.emplace_back(run);
        }
        written = begin + run.size();
    };
    // The last three runs for the context check: before, the one waiting
    // for its verdict, and the newest.
    std::array<ContextSyllable, 3> window{};
    bool waiting = false;
    std::size_t waitingBegin = 0;
    // The text before the one waiting: the page before Text, then Text.
    std::unique_ptr<TextMemory> memory;
    if (context != nullptr) {
        memory = std::make_unique<TextMemory>();
        RememberEnd(*memory, before);
    }
    const auto judge = [&](std::size_t count) {
        const ContextSyllable& here = window[1];
        if (!here.Accepted) {
            write(waitingBegin, here.Text, markOpen);
            return;
        }
        ContextFinding finding = (*context)(std::span(window).first(count), *memory);
        if (finding.Corrections.empty()) {
            write(waitingBegin, here.Text, {});
        } else {
            write(waitingBegin, here.Text, contextOpen);
            result.Context.push_back({result.Errors.size() - 1, std::move(finding.Corrections)});
        }
    };
    const auto settle = [&](std::size_t count) {
        judge(count);
        memory->Add(window[1].Text, window[1].AfterTsheg);
    };

    ForEachRun(Text, [&](std::size_t pos, std::size_t end, bool afterTsheg) {
        const std::u16string_view run = Text.substr(pos, end - pos);
        bool good = accepted.contains(run);
        if (!good && checker.checkfont(run)) {
            good = true;
            accepted.insert(run);
        }
        if (context == nullptr) {
            write(pos, run, good ? std::u16string_view() : markOpen);
        } else {
            window[2] = {run, afterTsheg, good};
            if (waiting) settle(3);
            window[0] = window[1];
            window[1] = window[2];
            waitingBegin = pos;
            waiting = true;
        }
        return true;
    });
    if (waiting) settle(2);
    result.Body.append(Text.substr(written));
    result.WalkMilliseconds = TickDifference(start, TickCount());
    return result;
}

// Runs every task on up to threads threads and returns when all have run:
// the calling thread and threads kept for the purpose take the tasks in
// turn, so that what a task keeps per thread (the context check remembers
// the places it has weighed) is still there at the next call. Then rethrows
// the exception of the first task that threw, if any.
void RunTogether(std::span<const std::function<void()>> tasks, std::size_t threads);
// As RunTogether, on the kept threads alone, while the caller goes on: the
// future is ready once every task has run, with the first one's exception.
std::future<void> StartTogether(std::vector<std::function<void()>> tasks, std::size_t threads);

// The kinds of text of a page, by place: noisy throughout by the share of
// the page's runs that the check rejects (its first ten thousand tell well
// enough); clean text classical or modern by stretches, each by its own
// syllables, so that a page that is half classical, half modern is weighed
// as both.
struct TextKinds {
    std::vector<std::pair<std::size_t, TextKind>> Changes;  // (offset, the kind from there); none: clean throughout

    TextKind At(std::size_t offset) const noexcept {
        const auto after = std::upper_bound(Changes.begin(), Changes.end(), offset,
                                            [](std::size_t o, const auto& change) { return o < change.first; });
        return after == Changes.begin() ? TextKind::Clean : std::prev(after)->second;
    }
    // The page's one kind, or clean text of either kind where it has two.
    TextKind Whole() const noexcept {
        for (const auto& change : Changes)
            if (change.second != Changes.front().second) return TextKind::Clean;
        return Changes.empty() ? TextKind::Clean : Changes.front().second;
    }
};

template <SyllableChecker Checker>
TextKinds TextKindsOf(std::u16string_view Text, const Checker& checker, const ContextChecker& context) {
    constexpr std::size_t kEnough = 10000;
    struct Stretch {
        std::size_t Start = 0;
        double Modern = 0;
    };
    std::vector<Stretch> stretches;
    std::size_t runs = 0, rejected = 0;
    ForEachRun(Text, [&](std::size_t start, std::size_t end, bool) {
        const std::u16string_view run = Text.substr(start, end - start);
        if (runs % kKindStretch == 0) stretches.push_back({start, 0});
        const bool accepted = checker.checkfont(run);
        if (runs < kEnough) rejected += accepted ? 0 : 1;
        if (accepted && runs % kKindStretch < kKindWeighed) stretches.back().Modern += context.ModernEvidence(run);
        ++runs;
        return true;
    });
    TextKinds kinds;
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        // A short last stretch leans on the one before it.
        double modern = stretches[i].Modern;
        if (i + 1 == stretches.size() && i > 0 && runs % kKindStretch != 0 && runs % kKindStretch < kKindWeighed)
            modern += stretches[i - 1].Modern;
        const TextKind kind = KindOfText(rejected, std::min(runs, kEnough), modern);
        if (kinds.Changes.empty() || kinds.Changes.back().second != kind) kinds.Changes.push_back({i == 0 ? 0 : stretches[i].Start, kind});
    }
    return kinds;
}

// As CheckText, with the walk shared among up to threads threads: Text is
// cut at line breaks ("<br>"), which no syllable's neighbours reach across,
// into pieces of 64 Ki code units at least, a few per thread, since some
// text costs more than other (a page may be half classical, half modern);
// each piece's walk starts with the memory of the text before it, and their
// results are joined in order, the same as one walk gives. checker and context are
// called from several threads at once. Throws what CheckText throws.
template <SyllableChecker Checker>
CheckResult CheckTextInParts(std::u16string_view Text, const Checker& checker, const ContextPass* context,
                             std::size_t threads) {
    constexpr std::size_t kLeastPiece = 65536, kPiecesPerThread = 4;
    const std::uint32_t start = TickCount();
    threads = std::max<std::size_t>(threads, 1);
    const std::size_t parts = std::clamp<std::size_t>(Text.size() / kLeastPiece, 1, threads * kPiecesPerThread);
    std::vector<std::u16string_view> pieces;
    std::size_t from = 0;
    for (std::size_t i = 1; i < parts; ++i) {
        const std::size_t cut = Text.find(u"<br>", std::max(from, Text.size() / parts * i));
        if (cut == std::u16string_view::npos) break;
        pieces.push_back(Text.substr(from, cut + 4 - from));
        from = cut + 4;
    }
    pieces.push_back(Text.substr(from));
    std::vector<CheckResult> results(pieces.size());
    std::vector<std::function<void()>> tasks;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        tasks.push_back([&, i] {
            results[i] = CheckText(pieces[i], checker, context, Text.substr(0, static_cast<std::size_t>(pieces[i].data() - Text.data())));
        });
    RunTogether(tasks, threads);
    CheckResult result = std::move(results[0]);
    for (std::size_t i = 1; i < results.size(); ++i) {
        CheckResult& part = results[i];
        result.Body.append(part.Body);
        for (ContextMark& mark : part.Context) {
            mark.Entry += result.Errors.size();
            result.Context.push_back(std::move(mark));
        }
        result.Errors.insert(result.Errors.end(), std::make_move_iterator(part.Errors.begin()),
                             std::make_move_iterator(part.Errors.end()));
    }
    result.WalkMilliseconds = TickDifference(start, TickCount());
    return result;
}

// A run of one line that a check as the writer types marks, as [Start, End)
// offsets in code units: rejected by the model (no corrections), or found
// by the context check (its corrections, likeliest first).
struct LineFinding {
    std::size_t Start = 0;
    std::size_t End = 0;
    std::vector<std::u16string> Corrections;

    bool operator==(const LineFinding&) const = default;
};

// The runs of one line that CheckText would mark, in order, each judged with
// the same neighbours as there (none reaches across a line break) and with
// the memory of the text before it: before (the page up to the line, lines
// apart), then the line.
template <SyllableChecker Checker>
std::vector<LineFinding> LineFindings(std::u16string_view Line, const Checker& checker,
                                      const ContextPass* context = nullptr, std::u16string_view before = {}) {
    struct Run {
        std::size_t start, end;
        bool afterTsheg, accepted;
    };
    std::vector<Run> runs;
    ForEachRun(Line, [&](std::size_t start, std::size_t end, bool afterTsheg) {
        runs.push_back({start, end, afterTsheg, static_cast<bool>(checker.checkfont(Line.substr(start, end - start)))});
        return true;
    });
    const auto syllable = [&](const Run& run) {
        return ContextSyllable{Line.substr(run.start, run.end - run.start), run.afterTsheg, run.accepted};
    };
    std::vector<LineFinding> found;
    const std::unique_ptr<TextMemory> memory = context != nullptr ? std::make_unique<TextMemory>() : nullptr;
    if (memory) RememberEnd(*memory, before);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (!runs[i].accepted) {
            found.push_back({runs[i].start, runs[i].end, {}});
        } else if (context != nullptr) {
            std::array<ContextSyllable, 3> window{};
            if (i > 0) window[0] = syllable(runs[i - 1]);
            window[1] = syllable(runs[i]);
            const bool last = i + 1 == runs.size();
            if (!last) window[2] = syllable(runs[i + 1]);
            ContextFinding finding = (*context)(std::span(window).first(last ? 2 : 3), *memory);
            if (!finding.Corrections.empty()) found.push_back({runs[i].start, runs[i].end, std::move(finding.Corrections)});
        }
        if (memory) memory->Add(Line.substr(runs[i].start, runs[i].end - runs[i].start), runs[i].afterTsheg);
    }
    return found;
}

// Body without the check's red marks: every font element whose color
// attribute is "red" (as the engine writes CheckText's marks back, a frame's
// style attribute included) loses its start and end tag and keeps its
// content. Other mark-up, comments and text are copied as they are. After
// a check the body holds nothing else but text and "<br>", unless edits put
// it there.
std::u16string RemoveCheckMarks(std::u16string_view Body);

extern template CheckResult CheckText<CommonUtil>(std::u16string_view Text, const CommonUtil& checker,
                                                 const ContextPass* context, std::u16string_view before);

}  // namespace quillem
