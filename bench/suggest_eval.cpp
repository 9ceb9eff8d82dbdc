// How often the suggestions hold the intended syllable, on typos generated
// from the shipped counts, beside Hunspell with the Debian Tibetan
// dictionary asked the same typos.
//
//   suggest_eval [--items N] [--seed S] [--tune] [--min-pair N] [--slips P] [--no-hunspell] [--data DIR]
//
// Honest figures need text the model has not seen, so every count is split
// at random, occurrence by occurrence: 90% builds the model, 5% gives the
// typos that tune the weights (--tune), 5% the typos that are reported
// (the default weights come from the default seed's tuning share). Pairs
// seen fewer than --min-pair times can be left out of the model, to measure
// what a smaller table would cost.
// A typo is one random edit of a syllable drawn by its held-out count; with
// context, the syllable comes from a held-out pair (the one before it) and a
// held-out pair starting with it gives the one after, when there is one.
// An edit is a deletion, an insertion, a substitution or a swap of two
// neighbouring units, each as likely; an inserted or substituted unit is in
// half the cases (--slips) a typing slip (a neighbouring key, the letter's
// subjoined twin, another vowel sign, a unit typed twice) and otherwise any
// of the units the model uses. Only typos that the model rejects are kept:
// the others are never reported.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "checker/common_util.h"
#include "checker/suggester.h"
#include "document/text_file.h"
#include "hunspell_answers.h"
#include "typo_maker.h"

namespace {

using namespace quillem;
using bench::TypoMaker;

struct Split {
    std::uint64_t Model = 0, Tune = 0, Test = 0;
};

struct HeldOutCorpus {
    std::vector<std::u16string> Syllables;
    std::vector<Split> Counts;
    std::vector<std::tuple<std::size_t, std::size_t, Split>> Pairs;
};

HeldOutCorpus Read(const std::string& dir, std::uint64_t minPair, std::mt19937_64& random) {
    const auto split = [&](std::uint64_t n) {
        Split s;
        s.Model = std::binomial_distribution<std::uint64_t>(n, 0.9)(random);
        s.Tune = std::binomial_distribution<std::uint64_t>(n - s.Model, 0.5)(random);
        s.Test = n - s.Model - s.Tune;
        return s;
    };
    HeldOutCorpus corpus;
    std::map<std::u16string, std::size_t> number;
    std::ifstream counts(dir + "/syllable-counts.tsv");
    std::string line;
    while (std::getline(counts, line)) {
        const std::size_t tab = line.find('\t');
        number.emplace(DecodeUtf8(line.substr(0, tab)), corpus.Syllables.size());
        corpus.Syllables.push_back(DecodeUtf8(line.substr(0, tab)));
        corpus.Counts.push_back(split(std::stoull(line.substr(tab + 1))));
    }
    std::ifstream pairs(dir + "/syllable-pairs.tsv");
    while (std::getline(pairs, line)) {
        const std::size_t tab = line.find('\t');
        const std::size_t tab2 = line.find('\t', tab + 1);
        const std::uint64_t n = std::stoull(line.substr(tab2 + 1));
        const auto a = number.find(DecodeUtf8(line.substr(0, tab)));
        const auto b = number.find(DecodeUtf8(line.substr(tab + 1, tab2 - tab - 1)));
        if (a == number.end() || b == number.end()) continue;
        const Split s = split(n);
        // Pruning, when asked, is a property of the shipped table: held-out
        // pairs stay whatever their count.
        corpus.Pairs.emplace_back(a->second, b->second, n >= minPair ? s : Split{0, s.Tune, s.Test});
    }
    return corpus;
}

struct Typo {
    std::u16string Intended, Typed, Before, After;
};

// Typos from one held-out share (Tune or Test): alone, and with context.
std::pair<std::vector<Typo>, std::vector<Typo>> MakeTypos(const HeldOutCorpus& corpus, std::uint64_t Split::*share,
                                                          const TypoMaker& maker, std::size_t items,
                                                          std::mt19937_64& random) {
    std::vector<double> weights;
    for (const Split& s : corpus.Counts) weights.push_back(static_cast<double>(s.*share));
    std::discrete_distribution<std::size_t> pickSyllable(weights.begin(), weights.end());
    weights.clear();
    std::vector<std::vector<std::pair<std::size_t, double>>> following(corpus.Syllables.size());
    for (const auto& [a, b, s] : corpus.Pairs) {
        weights.push_back(static_cast<double>(s.*share));
        if (s.*share > 0) following[a].emplace_back(b, static_cast<double>(s.*share));
    }
    std::discrete_distribution<std::size_t> pickPair(weights.begin(), weights.end());

    std::vector<Typo> alone;
    std::vector<Typo> context;
    while (alone.size() < items) {
        const std::u16string& s = corpus.Syllables[pickSyllable(random)];
        std::u16string typed = maker.Make(s, random);
        if (!typed.empty()) alone.push_back({s, std::move(typed), {}, {}});
    }
    while (context.size() < items) {
        const auto& [a, b, split] = corpus.Pairs[pickPair(random)];
        std::u16string typed = maker.Make(corpus.Syllables[b], random);
        if (typed.empty()) continue;
        std::u16string after;
        if (!following[b].empty()) {
            std::vector<double> w;
            for (const auto& f : following[b]) w.push_back(f.second);
            after = corpus.Syllables[following[b][std::discrete_distribution<std::size_t>(w.begin(), w.end())(random)].first];
        }
        context.push_back({corpus.Syllables[b], std::move(typed), corpus.Syllables[a], std::move(after)});
    }
    return {alone, context};
}

struct Score {
    double First = 0, Three = 0, Microseconds = 0;
};

Score Evaluate(const Suggester& suggester, const std::vector<Typo>& typos) {
    std::size_t first = 0;
    std::size_t three = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const Typo& typo : typos) {
        const auto got = suggester.Suggest(typo.Typed, typo.Before, typo.After, 3);
        if (!got.empty() && got[0] == typo.Intended) ++first;
        if (std::find(got.begin(), got.end(), typo.Intended) != got.end()) ++three;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto n = static_cast<double>(typos.size());
    return {100.0 * first / n, 100.0 * three / n, 1e6 * seconds / n};
}

// Hunspell's suggestions for each typo, or nothing when it cannot be run.
std::vector<std::vector<std::u16string>> AskHunspell(const std::vector<Typo>& typos) {
    std::vector<std::u16string> words;
    for (const Typo& typo : typos) words.push_back(typo.Typed);
    return quillem::bench::AskHunspell("bo", words);
}

Score Evaluate(const std::vector<std::vector<std::u16string>>& answers, const std::vector<Typo>& typos) {
    std::size_t first = 0;
    std::size_t three = 0;
    for (std::size_t i = 0; i < typos.size(); ++i) {
        const auto& got = answers[i];
        if (!got.empty() && got[0] == typos[i].Intended) ++first;
        if (std::find(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(3, got.size())), typos[i].Intended) != got.end())
            ++three;
    }
    const auto n = static_cast<double>(typos.size());
    return {100.0 * first / n, 100.0 * three / n, 0};
}

std::vector<std::pair<const char*, double SuggestWeights::*>> Parameters() {
    return {{"SubjoinedSwap", &SuggestWeights::SubjoinedSwap}, {"VowelSwap", &SuggestWeights::VowelSwap},
            {"NeighbourKey", &SuggestWeights::NeighbourKey},   {"Substitute", &SuggestWeights::Substitute},
            {"Doubled", &SuggestWeights::Doubled},             {"Extra", &SuggestWeights::Extra},
            {"Missing", &SuggestWeights::Missing},             {"Swap", &SuggestWeights::Swap},
            {"Floor", &SuggestWeights::Floor},                 {"Context", &SuggestWeights::Context},
            {"ContextPrior", &SuggestWeights::ContextPrior}};
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t items = 5000;
    std::uint64_t seed = 7;  // the split whose tuning share set the default weights
    std::uint64_t minPair = 0;
    bool tune = false;
    bool hunspell = true;
    double slips = 0.5;
    std::string data = QUILLEM_DATA_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--items") items = std::stoul(value());
        else if (arg == "--seed") seed = std::stoull(value());
        else if (arg == "--min-pair") minPair = std::stoull(value());
        else if (arg == "--data") data = value();
        else if (arg == "--slips") slips = std::stod(value());
        else if (arg == "--tune") tune = true;
        else if (arg == "--no-hunspell") hunspell = false;
        else {
            std::fprintf(stderr, "usage: suggest_eval [--items N] [--seed S] [--tune] [--min-pair N] [--slips P] [--no-hunspell] [--data DIR]\n");
            return 2;
        }
    }

    std::mt19937_64 random(seed);
    const HeldOutCorpus corpus = Read(data, minPair, random);
    if (corpus.Syllables.empty()) {
        std::fprintf(stderr, "suggest_eval: no counts in %s\n", data.c_str());
        return 1;
    }
    std::vector<std::pair<std::u16string, std::uint64_t>> modelCounts;
    for (std::size_t i = 0; i < corpus.Syllables.size(); ++i)
        if (corpus.Counts[i].Model > 0) modelCounts.emplace_back(corpus.Syllables[i], corpus.Counts[i].Model);
    std::vector<std::tuple<std::u16string, std::u16string, std::uint64_t>> modelPairs;
    std::size_t keptPairs = 0;
    for (const auto& [a, b, s] : corpus.Pairs)
        if (s.Model > 0) {
            modelPairs.emplace_back(corpus.Syllables[a], corpus.Syllables[b], s.Model);
            ++keptPairs;
        }
    const SyllableCountTable model(std::move(modelCounts), modelPairs);

    const CommonUtil checker;
    const SyllableAutomaton& automaton = BuiltInAutomaton();
    const TypoMaker maker(checker, automaton, slips);
    const auto [tuneAlone, tuneContext] = MakeTypos(corpus, &Split::Tune, maker, items, random);
    const auto [testAlone, testContext] = MakeTypos(corpus, &Split::Test, maker, items, random);
    std::printf("model: 90%% of the counts (%zu syllables, %zu pairs); %zu units; %zu typos per set\n",
                model.View().Size(), keptPairs, maker.UnitCount(), items);

    SuggestWeights weights;
    if (tune) {
        // Coordinate search on the tuning typos: first place, alone and with
        // context counted alike.
        const auto objective = [&](const SuggestWeights& w) {
            const Suggester suggester(automaton, model.View(), w);
            const Score a = Evaluate(suggester, tuneAlone);
            const Score c = Evaluate(suggester, tuneContext);
            return a.First + c.First + 0.25 * (a.Three + c.Three);
        };
        double best = objective(weights);
        for (double step : {1.0, 0.5, 0.25}) {
            for (bool improved = true; improved;) {
                improved = false;
                for (const auto& [name, member] : Parameters()) {
                    for (double direction : {1.0, -1.0}) {
                        SuggestWeights trial = weights;
                        const bool scale = member == &SuggestWeights::Floor || member == &SuggestWeights::ContextPrior ||
                                           member == &SuggestWeights::Context;
                        trial.*member = scale ? weights.*member * std::exp2(direction * step) : weights.*member + direction * step;
                        const double value = objective(trial);
                        if (value > best + 1e-9) {
                            best = value;
                            weights = trial;
                            improved = true;
                            std::printf("  tuned %s = %g (objective %.2f)\n", name, weights.*member, best);
                        }
                    }
                }
            }
        }
        std::printf("tuned weights:");
        for (const auto& [name, member] : Parameters()) std::printf(" %s=%g", name, weights.*member);
        std::printf("\n");
    }

    const Suggester suggester(automaton, model.View(), weights);
    const Score alone = Evaluate(suggester, testAlone);
    const Score context = Evaluate(suggester, testContext);
    std::printf("\n%-34s %8s %8s %8s %8s\n", "held-out typos", "alone 1st", "top 3", "context 1st", "top 3");
    std::printf("%-34s %7.1f%% %7.1f%% %10.1f%% %7.1f%%   (%.1f us a typo)\n", "Quillem", alone.First, alone.Three,
                context.First, context.Three, (alone.Microseconds + context.Microseconds) / 2);
    if (hunspell) {
        const auto answersAlone = AskHunspell(testAlone);
        const auto answersContext = AskHunspell(testContext);
        if (answersAlone.empty() || answersContext.empty()) {
            std::printf("%-34s (not run: install hunspell and hunspell-bo)\n", "hunspell -d bo");
        } else {
            const Score a = Evaluate(answersAlone, testAlone);
            const Score c = Evaluate(answersContext, testContext);
            std::printf("%-34s %7.1f%% %7.1f%% %10.1f%% %7.1f%%   (no context used)\n", "hunspell -d bo", a.First,
                        a.Three, c.First, c.Three);
        }
    }
    return 0;
}
