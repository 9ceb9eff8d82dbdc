// Building the checker, and checkfont against a hash set holding the same
// accepted strings, asked the same questions.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "checker/common_util.h"

namespace {

using quillem::CommonTree;
using quillem::CommonUtil;

// Walks the tree depth first, with spelled holding the path down to the node. Every node is
// recorded, not just the leaves: a node a with a child b gives "a" and "ab". The final pop hands
// spelled back as it came.
void Collect(const CommonTree& node, std::u16string& spelled, std::vector<std::u16string>& out) {
    spelled.push_back(node.FChar);
    out.push_back(spelled);
    for (const CommonTree* child : node) Collect(*child, spelled, out);
    spelled.pop_back();
}

std::vector<std::u16string> AcceptedSet(const CommonUtil& checker) {
    std::vector<std::u16string> all;
    std::u16string spelled;
    for (const CommonTree* tree : checker.Chars())
        for (const CommonTree* child : *tree) Collect(*child, spelled, all);
    // Different trees may spell the same string, so duplicates are dropped here. The order that
    // results is the hash set's own.
    std::unordered_set<std::u16string> distinct(all.begin(), all.end());
    return {distinct.begin(), distinct.end()};
}

// A fixed mix: four accepted syllables to one rejected, the rejected ones
// made by changing or adding one code unit.
std::vector<std::u16string> QuestionMix(const std::vector<std::u16string>& accepted) {
    // A fixed seed, so that runs of the same build ask the same questions.
    std::mt19937 random(20261215);
    // Needs at least one accepted string, as size() - 1 would wrap around on none.
    std::uniform_int_distribution<std::size_t> pick(0, accepted.size() - 1);
    std::uniform_int_distribution<int> unit(0x0F40, 0x0FBC);
    std::vector<std::u16string> mix;
    for (int i = 0; i < 10'000; ++i) {
        std::u16string s = accepted[pick(random)];
        // Picks 4, 9, 14 and so on: the even ones change the middle unit, the odd ones and
        // one-unit strings get a unit added.
        if (i % 5 == 4) {
            if (s.size() > 1 && i % 2 == 0)
                s[s.size() / 2] = static_cast<char16_t>(unit(random));
            else
                s.push_back(static_cast<char16_t>(unit(random)));
        }
        mix.push_back(std::move(s));
    }
    return mix;
}

// The members are built in the order declared, and each needs those above it.
struct Fixture {
    CommonUtil checker;
    std::vector<std::u16string> accepted = AcceptedSet(checker);
    std::unordered_set<std::u16string> hashSet{accepted.begin(), accepted.end()};
    std::vector<std::u16string> mix = QuestionMix(accepted);
};

const Fixture& Shared() {
    static const Fixture fixture;
    return fixture;
}

void BM_BuildChecker(benchmark::State& state) {
    for (auto _ : state) {
        // The checker is also destroyed within the loop, so that time is counted too.
        CommonUtil checker;
        benchmark::DoNotOptimize(&checker);
    }
}
BENCHMARK(BM_BuildChecker)->Unit(benchmark::kMillisecond);

void BM_Checkfont(benchmark::State& state) {
    const Fixture& f = Shared();
    std::size_t yes = 0;
    for (auto _ : state)
        for (const auto& s : f.mix) yes += f.checker.checkfont(s);
    benchmark::DoNotOptimize(yes);
    // Counts questions, not passes over the mix, so the rate compares directly with the hash
    // set's.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * f.mix.size()));
}
BENCHMARK(BM_Checkfont);

void BM_HashSetYardstick(benchmark::State& state) {
    const Fixture& f = Shared();
    std::size_t yes = 0;
    for (auto _ : state)
        for (const auto& s : f.mix) yes += f.hashSet.contains(s);
    benchmark::DoNotOptimize(yes);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * f.mix.size()));
}
BENCHMARK(BM_HashSetYardstick);

}  // namespace
