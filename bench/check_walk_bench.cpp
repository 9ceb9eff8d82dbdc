// The document layer on a text of a million syllables, a few per cent of
// them misspelled: the check walk with the real checker, and the conversions
// that Open, Check and Save run over the whole text. With QUILLEM_REAL_TEXT
// naming a UTF-8 file of real running text (bench/open_check_bench.sh ...
// real makes one: build/bench-real-3MB.txt), also the walk with the context
// check as the window's Check runs it, on one thread and on two, and the
// kinds of text that Check works out before it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "checker/common_util.h"
#include "checker/context_check.h"
#include "document/check_text.h"
#include "document/page.h"
#include "document/save_text.h"
#include "document/strip_tags.h"
#include "document/text_file.h"

namespace {

using quillem::CommonTree;
using quillem::CommonUtil;

void Collect(const CommonTree& node, std::u16string& spelled, std::vector<std::u16string>& out) {
    spelled.push_back(node.FChar);
    if (spelled.size() >= 2) out.push_back(spelled);
    if (spelled.size() < 5)
        for (const CommonTree* child : node) Collect(*child, spelled, out);
    spelled.pop_back();
}

// A vocabulary of a few thousand accepted syllables used with a skewed
// frequency, as in running text; every 33rd syllable gets a letter too many
// and is rejected. Syllables are joined by U+0F0B, with a shad every tenth
// and a "<br>" every fortieth, as the stripped page body holds them.
std::u16string MakeText(const CommonUtil& checker, std::size_t syllables) {
    std::vector<std::u16string> all;
    std::u16string spelled;
    for (const CommonTree* tree : checker.Chars())
        for (const CommonTree* child : *tree) Collect(*child, spelled, all);
    std::mt19937 random(20261215);
    std::shuffle(all.begin(), all.end(), random);
    all.resize(std::min<std::size_t>(all.size(), 4000));

    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> letter(0x0F40, 0x0F6C);
    std::u16string text;
    text.reserve(syllables * 5);
    for (std::size_t i = 0; i < syllables; ++i) {
        const double u = unit(random);
        std::u16string syllable = all[static_cast<std::size_t>(u * u * u * static_cast<double>(all.size()))];
        if (i % 33 == 32)
            do syllable.push_back(static_cast<char16_t>(letter(random)));
            while (checker.checkfont(syllable));
        text += syllable;
        text += i % 40 == 39 ? u"<br>" : i % 10 == 9 ? u"། " : u"་";
    }
    return text;
}

struct Fixture {
    CommonUtil checker;
    std::u16string text = MakeText(checker, 1'000'000);
    std::u16string marked = quillem::CheckText(text, checker).Body;
    std::string file = quillem::BodyToSavedBytes(text);
};

const Fixture& Shared() {
    static const Fixture fixture;
    return fixture;
}

void BM_CheckText(benchmark::State& state) {
    const Fixture& f = Shared();
    std::size_t errors = 0;
    for (auto _ : state) errors = quillem::CheckText(f.text, f.checker).Errors.size();
    state.counters["errors"] = static_cast<double>(errors);
    state.counters["units"] = static_cast<double>(f.text.size());
}
BENCHMARK(BM_CheckText)->Unit(benchmark::kMillisecond);

// The page of real text that QUILLEM_REAL_TEXT names, with a context
// checker; none (the benchmark skipped) without it.
struct RealPage {
    explicit RealPage(const char* path) : Page(quillem::TextToBody(quillem::DecodeUtf8(quillem::ReadFileBytes(path)))) {}
    quillem::ContextChecker Context;
    std::u16string Page;
};

const RealPage* Real(benchmark::State& state) {
    static const std::unique_ptr<const RealPage> real = []() -> std::unique_ptr<const RealPage> {
        const char* path = std::getenv("QUILLEM_REAL_TEXT");
        if (path == nullptr) return nullptr;
        return std::make_unique<const RealPage>(path);
    }();
    if (!real) state.SkipWithError("QUILLEM_REAL_TEXT names no file");
    return real.get();
}

// The walk with the context check over real text, each syllable weighed as
// the kind of text around it, the page shared among threads.
void BM_CheckTextWithContext(benchmark::State& state) {
    const RealPage* real = Real(state);
    if (real == nullptr) return;
    const std::u16string& page = real->Page;
    const Fixture& f = Shared();
    const quillem::TextKinds kinds = quillem::TextKindsOf(page, f.checker, real->Context);
    const quillem::ContextPass pass = [&](std::span<const quillem::ContextSyllable> window, const quillem::TextMemory& memory) {
        const auto at = static_cast<std::size_t>(window[1].Text.data() - page.data());
        return real->Context.Judge(window, 1, 5, {}, kinds.At(at), &memory);
    };
    std::size_t errors = 0;
    for (auto _ : state)
        errors = quillem::CheckTextInParts(page, f.checker, &pass, static_cast<std::size_t>(state.range(0))).Errors.size();
    state.counters["errors"] = static_cast<double>(errors);
    state.counters["units"] = static_cast<double>(page.size());
}
BENCHMARK(BM_CheckTextWithContext)->Arg(1)->Arg(2)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

// What the window's Check works out before that walk: the kinds of text of
// the page, by place.
void BM_TextKindsOf(benchmark::State& state) {
    const RealPage* real = Real(state);
    if (real == nullptr) return;
    const Fixture& f = Shared();
    for (auto _ : state) benchmark::DoNotOptimize(quillem::TextKindsOf(real->Page, f.checker, real->Context));
}
BENCHMARK(BM_TextKindsOf)->Unit(benchmark::kMillisecond);

void BM_StripTagsOfMarkedBody(benchmark::State& state) {
    const Fixture& f = Shared();
    for (auto _ : state) benchmark::DoNotOptimize(quillem::StripTags(f.marked, false));
}
BENCHMARK(BM_StripTagsOfMarkedBody)->Unit(benchmark::kMillisecond);

void BM_TextToHtml(benchmark::State& state) {
    const Fixture& f = Shared();
    for (auto _ : state) benchmark::DoNotOptimize(quillem::TextToHtml(f.file, 32, u"Microsoft Himalaya"));
    state.counters["bytes"] = static_cast<double>(f.file.size());
}
BENCHMARK(BM_TextToHtml)->Unit(benchmark::kMillisecond);

void BM_BodyToSavedBytes(benchmark::State& state) {
    const Fixture& f = Shared();
    for (auto _ : state) benchmark::DoNotOptimize(quillem::BodyToSavedBytes(f.marked));
}
BENCHMARK(BM_BodyToSavedBytes)->Unit(benchmark::kMillisecond);

}  // namespace
