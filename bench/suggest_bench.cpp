// Time per suggested syllable: Suggest on a fixed set of rejected typos of
// common syllables, as quillem-check --suggest asks (five suggestions, the
// syllables around it as context), and the start-up cost of the suggester.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "checker/common_util.h"
#include "checker/suggester.h"

namespace {

using quillem::BuiltInCounts;
using quillem::CommonUtil;
using quillem::Suggester;

struct Query {
    std::u16string Typed, Before, After;
};

// One random edit (deletion, insertion, substitution or swap, over the
// block's units) of syllables drawn by their counts, kept when rejected;
// the neighbours are drawn by count too.
std::vector<Query> Queries(const CommonUtil& checker) {
    const auto& counts = BuiltInCounts();
    std::vector<double> weights(counts.Counts.begin(), counts.Counts.end());
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    std::uniform_int_distribution<int> unit(0x0F40, 0x0FBC);
    std::mt19937 random(20261215);
    std::vector<Query> queries;
    while (queries.size() < 2000) {
        std::u16string s(counts.Syllable(pick(random)));
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, s.size() - 1)(random);
        switch (random() % 4) {
        case 0: s.erase(at, 1); break;
        case 1: s.insert(at, 1, static_cast<char16_t>(unit(random))); break;
        case 2: s[at] = static_cast<char16_t>(unit(random)); break;
        default:
            if (at + 1 < s.size()) std::swap(s[at], s[at + 1]);
        }
        if (s.empty() || checker.checkfont(s)) continue;
        queries.push_back({s, std::u16string(counts.Syllable(pick(random))), std::u16string(counts.Syllable(pick(random)))});
    }
    return queries;
}

void BM_Suggest(benchmark::State& state) {
    static const CommonUtil checker;
    static const std::vector<Query> queries = Queries(checker);
    const Suggester suggester;
    const auto count = static_cast<std::size_t>(state.range(0));
    const bool context = state.range(1) != 0;
    std::size_t given = 0;
    for (auto _ : state)
        for (const Query& q : queries) {
            const auto got = context ? suggester.Suggest(q.Typed, q.Before, q.After, count)
                                     : suggester.Suggest(q.Typed, {}, {}, count);
            given += got.size();
        }
    benchmark::DoNotOptimize(given);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * queries.size()));
    state.counters["per_syllable"] = benchmark::Counter(
        static_cast<double>(state.iterations() * queries.size()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_Suggest)->ArgsProduct({{1, 3, 5}, {0, 1}})->ArgNames({"count", "context"})->Unit(benchmark::kMillisecond);

// What --suggest adds to start-up: the suggester over the built-in data.
void BM_MakeSuggester(benchmark::State& state) {
    for (auto _ : state) {
        Suggester suggester;
        benchmark::DoNotOptimize(&suggester);
    }
}
BENCHMARK(BM_MakeSuggester)->Unit(benchmark::kMicrosecond);

}  // namespace
