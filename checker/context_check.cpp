#include "checker/context_check.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <tuple>

namespace quillem {

namespace {

constexpr char16_t kTsheg = u'\u0F0B';
// The candidates weighed in context, likeliest first: further ones
// almost never win, and weighing them all would cost most of the time.
constexpr std::size_t kMostWeighed = 16;

std::uint64_t HashOf(std::u16string_view s) noexcept { return TextMemory::Key(s); }

// A bound on log(x) for x > 0 from its bits, a few times quicker than the
// log itself: log(m 2^e) = e log 2 + log m <= e log 2 + m - 1.
double LogAtMost(double x) noexcept {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const auto exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
    const double mantissa = std::bit_cast<double>((bits & 0xFFFFFFFFFFFFFu) | 0x3FF0000000000000u);
    return exponent * std::numbers::ln2 + (mantissa - 1);
}

// log(1 + n), looked up for the counts a memory of the text mostly holds.
double LogOnePlus(std::uint32_t n) noexcept {
    static const auto table = [] {
        std::array<double, 64> logs{};
        for (std::size_t i = 0; i < logs.size(); ++i) logs[i] = std::log1p(static_cast<double>(i));
        return logs;
    }();
    return n < table.size() ? table[n] : std::log1p(static_cast<double>(n));
}

// Pair counts come as bytes; decoded once.
struct PairCodeTable {
    float Counts[256];
    PairCodeTable() {
        for (int code = 0; code < 256; ++code) Counts[code] = static_cast<float>(std::exp2(code / 8.0));
    }
};
const PairCodeTable kPairCounts;

// The forms of each particle, which one the syllable before picks (learnt
// from the pairs, not written here): a writer or an OCR program that puts one
// for another slips within the group.
constexpr std::u16string_view kParticleForms[] = {
    u"ཀྱི གི གྱི འི ཡི",  // genitive
    u"ཀྱིས གིས གྱིས ཡིས",  // agentive
    u"ཏུ དུ སུ རུ",  // la-don
    u"གོ ངོ དོ ནོ བོ མོ འོ རོ ལོ སོ ཏོ",  // terminal
    u"ཏེ དེ སྟེ",  // continuative
    u"ཀྱང ཡང འང",  // concessive
    u"ཅིང ཞིང ཤིང",  // conjunctive
    u"ཅིག ཞིག ཤིག",  // indefinite and imperative
    u"ཅེས ཞེས ཤེས",  // quotative
    u"ཀྱིན གིན གྱིན",  // continuous
    u"གམ ངམ དམ ནམ བམ མམ འམ རམ ལམ སམ ཏམ",  // interrogative
    u"པ བ", u"པོ བོ", u"པར བར", u"པའི བའི", u"པས བས", u"པའོ བའོ", u"པོའི བོའི", u"པོས བོས", u"པོར བོར",  // nominalisers
};

}  // namespace

std::span<const std::u16string_view> ParticleGroups() noexcept { return kParticleForms; }

ContextChecker::ContextChecker(const ContextWeights& weights, const ContextData& data) : FData(data), FWeights(weights) {
    const std::size_t size = FData.Size();
    std::size_t buckets = 1;
    while (buckets < 2 * size + 2) buckets <<= 1;
    FHash.assign(buckets, 0);
    FClass.resize(size);
    FKeys.resize(size);
    for (std::size_t i = 0; i < size; ++i) {
        const std::u16string_view s = FData.Syllable(i);
        FLongest = std::max(FLongest, s.size());
        FClass[i] = static_cast<std::uint8_t>(EndingClass(s));
        FKeys[i] = TextMemory::Key(s);
        for (std::size_t b = HashOf(s) & (buckets - 1);; b = (b + 1) & (buckets - 1))
            if (FHash[b] == 0) {
                FHash[b] = static_cast<std::uint32_t>(i + 1);
                break;
            }
    }
    for (std::size_t k = 0; k < ContextData::kCorpora; ++k) {
        const ContextData::Corpus& corpus = FData.Corpora[k];
        FCorpusTotal[k] = static_cast<double>(corpus.Total) + FWeights.Floor * static_cast<double>(size);
        FClassTotals[k].assign(ContextData::kClasses, 0);
        for (std::size_t c = 0; c + 1 < corpus.ClassStarts.size() && c < ContextData::kClasses; ++c)
            for (std::uint32_t j = corpus.ClassStarts[c]; j < corpus.ClassStarts[c + 1]; ++j)
                FClassTotals[k][c] += static_cast<float>(corpus.ClassCounts[j]);
    }
    // Every syllable's place after every ending, worked out once: the
    // check asks for them in its inner loop.
    FClassRow.assign(ContextData::kClasses, 0);
    std::size_t rows = 1;  // row 0: an ending never counted, where the single count rules
    for (std::size_t c = 0; c < ContextData::kClasses; ++c)
        for (std::size_t k = 0; k < ContextData::kCorpora; ++k)
            if (FData.Corpora[k].ClassStarts[c + 1] > FData.Corpora[k].ClassStarts[c] && FClassRow[c] == 0) FClassRow[c] = static_cast<std::uint32_t>(rows++);
    FClassQ.assign(rows * size, Places{});
    for (std::size_t k = 0; k < ContextData::kCorpora; ++k) {
        const ContextData::Corpus& corpus = FData.Corpora[k];
        for (std::size_t c = 0; c < ContextData::kClasses; ++c) {
            const std::size_t row = FClassRow[c];
            if (row == 0 && c != 0) continue;
            const double prior = FWeights.ClassPrior * (corpus.ClassStarts[c + 1] - corpus.ClassStarts[c] + 1);
            Places* q = FClassQ.data() + row * size;
            for (std::size_t i = 0; i < size; ++i)
                q[i][k] = static_cast<float>(prior * Unigram(k, static_cast<std::uint32_t>(i)) / (FClassTotals[k][c] + prior));
            for (std::uint32_t j = corpus.ClassStarts[c]; j < corpus.ClassStarts[c + 1]; ++j)
                q[corpus.ClassSeconds[j]][k] = static_cast<float>((corpus.ClassCounts[j] + prior * Unigram(k, corpus.ClassSeconds[j])) / (FClassTotals[k][c] + prior));
        }
    }
    // Both corpora's pairs in one table, so that one search finds a pair's
    // count in each; and each syllable's back-off weights beside each other.
    FPairStarts.assign(1, 0);
    FFollowers.reserve(FData.Corpora[0].PairSeconds.size() + FData.Corpora[1].PairSeconds.size());
    FBackoff.resize(size);
    for (std::size_t i = 0; i < size; ++i) {
        std::array<std::uint32_t, ContextData::kCorpora> at{}, end{};
        for (std::size_t k = 0; k < ContextData::kCorpora; ++k) {
            const ContextData::Corpus& corpus = FData.Corpora[k];
            at[k] = corpus.PairStarts[i];
            end[k] = corpus.PairStarts[i + 1];
            FBackoff[i].Prior[k] = FWeights.PairPrior * (end[k] - at[k] + 1);
            FBackoff[i].Total[k] = corpus.Counts[i] + FBackoff[i].Prior[k];
        }
        for (;;) {
            std::uint32_t next = 0x10000;
            for (std::size_t k = 0; k < ContextData::kCorpora; ++k)
                if (at[k] < end[k]) next = std::min<std::uint32_t>(next, FData.Corpora[k].PairSeconds[at[k]]);
            if (next == 0x10000) break;
            Places n{};
            for (std::size_t k = 0; k < ContextData::kCorpora; ++k)
                if (at[k] < end[k] && FData.Corpora[k].PairSeconds[at[k]] == next)
                    n[k] = kPairCounts.Counts[FData.Corpora[k].PairCodes[at[k]++]];
            FFollowers.push_back(static_cast<std::uint16_t>(next));
            FFollowerCounts.push_back(n);
        }
        FPairStarts.push_back(static_cast<std::uint32_t>(FFollowers.size()));
    }
    // The particles' forms, and which others each may be a slip for.
    std::vector<std::vector<std::uint16_t>> particles(size);
    for (std::u16string_view group : kParticleForms) {
        std::vector<std::uint32_t> ids;
        for (std::size_t at = 0; at < group.size();) {
            const std::size_t space = std::min(group.find(u' ', at), group.size());
            if (const std::uint32_t id = Find(group.substr(at, space - at)); id != kUnknown) ids.push_back(id);
            at = space + 1;
        }
        for (std::uint32_t a = 0; a < ids.size(); ++a)
            for (std::uint32_t b = 0; b < ids.size(); ++b)
                if (a != b) {
                    particles[ids[a]].push_back(static_cast<std::uint16_t>(ids[b]));
                    FParticlePairs.push_back({ids[a] << 16 | ids[b], {static_cast<std::uint16_t>(FGroups.size()), static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)}});
                }
        FGroups.push_back(std::move(ids));
    }
    std::stable_sort(FParticlePairs.begin(), FParticlePairs.end(), ByKey);  // a pair in two groups: the first group's first
    FParticleRow.assign(size, kNoRow);
    for (std::size_t i = 0, rows = 0; i < size; ++i)
        if (!particles[i].empty()) FParticleRow[i] = static_cast<std::uint32_t>(rows++);
    for (std::size_t kind = 0; kind < kTextKinds; ++kind) MakeMix(static_cast<TextKind>(kind), particles);
    // The ways each syllable splits into two counted ones, found once.
    FSplitStarts.push_back(0);
    for (std::size_t i = 0; i < size; ++i) {
        for (const auto& split : TwoCounted(FData.Syllable(i))) FSplits.push_back(split);
        FSplitStarts.push_back(static_cast<std::uint32_t>(FSplits.size()));
    }
}

void ContextChecker::MakeMix(TextKind kind, const std::vector<std::vector<std::uint16_t>>& particles) {
    const ContextWeights::Source& source = FWeights.Of(kind);
    Mix& mix = FMixes[static_cast<std::size_t>(kind)];
    const std::size_t size = FData.Size();
    const double modern = std::clamp(source.Modern, 0.0, 1.0);
    mix.Lambda[0] = 1 - modern;
    mix.Lambda[1] = modern;
    mix.Lambdas = {static_cast<float>(mix.Lambda[0]), static_cast<float>(mix.Lambda[1])};
    // Per syllable, each corpus's weight for what follows it: its share
    // times how common the syllable is in it; and how far that tilts the
    // mixture, which the bounds below allow for.
    mix.CorpusWeights.resize(size);
    mix.Tilt.resize(size);
    for (std::size_t i = 0; i < size; ++i) {
        const double mixed = UnigramMix(mix, static_cast<std::uint32_t>(i));
        double tilt = 0;
        for (std::size_t k = 0; k < ContextData::kCorpora; ++k) {
            mix.CorpusWeights[i][k] = static_cast<float>(mix.Lambda[k] * Unigram(k, static_cast<std::uint32_t>(i)) / mixed);
            if (mix.Lambda[k] > 0) tilt = std::max(tilt, mix.CorpusWeights[i][k] / mix.Lambda[k]);
        }
        mix.Tilt[i] = static_cast<float>(std::log(tilt) + 1e-6);
    }
    // How much less a syllable's own frequency counts than its fit with its
    // neighbours: a rare syllable in a good place is seldom a slip.
    mix.UnigramWeight.resize(size);
    for (std::size_t i = 0; i < size; ++i) {
        mix.UnigramWeight[i] = static_cast<float>((FWeights.Unigram - 1) * std::log(UnigramMix(mix, static_cast<std::uint32_t>(i))));
        mix.MostBoost = std::max(mix.MostBoost, static_cast<double>(mix.UnigramWeight[i]));
    }
    mix.Kept.resize(size);
    for (std::size_t i = 0; i < size; ++i) {
        const auto id = static_cast<std::uint32_t>(i);
        mix.Kept[i] = static_cast<float>(FWeights.Kept + source.OcrRight * FData.OcrRight[i] / 100.0 +
                                         source.WrittenModern * std::max(0.0, ModernEvidence(id)) +
                                         (Counted(id) ? 0.0 : source.WrittenUncounted));
    }
    mix.UncountedKept = FWeights.Kept + source.WrittenUncounted;
    {
        double p = 0;
        for (std::size_t k = 0; k < ContextData::kCorpora; ++k) p += mix.Lambda[k] * FWeights.Floor / FCorpusTotal[k];
        mix.UnseenWeight = (FWeights.Unigram - 1) * std::log(p);
    }
    // Bounds on the fit of any syllable after a given one (or ending, or at
    // a line's start) and before a given one, so that a syllable that fits
    // its place nearly as well as anything could is passed at once.
    {
        std::vector<double> leftMost(size, 0), rightMost(size, 0), classMost(ContextData::kClasses + 1, 0);
        for (std::size_t k = 0; k < ContextData::kCorpora; ++k) {
            const ContextData::Corpus& corpus = FData.Corpora[k];
            double mostSingle = 0;
            for (std::size_t i = 0; i < size; ++i) mostSingle = std::max(mostSingle, Unigram(k, static_cast<std::uint32_t>(i)));
            std::vector<double> classRight(size, 0);  // per syllable, its likeliest place after an ending
            double classShare = 0;  // the most an ending leaves to syllables it is not counted with
            for (std::size_t c = 0; c < ContextData::kClasses; ++c) {
                const double prior = FWeights.ClassPrior * (corpus.ClassStarts[c + 1] - corpus.ClassStarts[c] + 1);
                const double total = FClassTotals[k][c] + prior;
                classShare = std::max(classShare, prior / total);
                double most = prior * mostSingle / total;
                for (std::uint32_t j = corpus.ClassStarts[c]; j < corpus.ClassStarts[c + 1]; ++j) {
                    const double q = (corpus.ClassCounts[j] + prior * Unigram(k, corpus.ClassSeconds[j])) / total;
                    most = std::max(most, q);
                    classRight[corpus.ClassSeconds[j]] = std::max(classRight[corpus.ClassSeconds[j]], q);
                }
                classMost[c] += mix.Lambda[k] * most;
            }
            classMost[ContextData::kClasses] += mix.Lambda[k] * mostSingle;
            for (std::size_t i = 0; i < size; ++i) {
                classRight[i] = std::max(classRight[i], classShare * Unigram(k, static_cast<std::uint32_t>(i)));
                const double prior = FWeights.PairPrior * (corpus.PairStarts[i + 1] - corpus.PairStarts[i] + 1);
                const double total = corpus.Counts[i] + prior;
                double most = prior / total;  // what the pairs leave to the class, at most all
                for (std::uint32_t j = corpus.PairStarts[i]; j < corpus.PairStarts[i + 1]; ++j) {
                    const double pair = (kPairCounts.Counts[corpus.PairCodes[j]] + prior) / total;
                    most = std::max(most, pair);
                    rightMost[corpus.PairSeconds[j]] = std::max(rightMost[corpus.PairSeconds[j]], pair);
                }
                leftMost[i] += mix.Lambda[k] * std::min(1.0, most);
            }
            // A syllable never counted here leaves its place to its class.
            for (std::size_t i = 0; i < size; ++i) rightMost[i] = std::max(rightMost[i], classRight[i]);
        }
        mix.LeftMost.resize(size);
        mix.RightMost.resize(size);
        mix.ClassMost.resize(ContextData::kClasses + 1);
        for (std::size_t i = 0; i < size; ++i) {
            mix.LeftMost[i] = static_cast<float>(std::log(std::min(1.0, leftMost[i])));
            mix.RightMost[i] = static_cast<float>(std::log(std::min(1.0, rightMost[i] * ContextData::kCorpora)));
        }
        for (std::size_t c = 0; c <= ContextData::kClasses; ++c)
            mix.ClassMost[c] = static_cast<float>(std::log(std::min(1.0, classMost[c])));
    }
    // How each particle group's occurrences after each ending share out
    // among its forms: the agreement itself, as the pairs show it.
    for (const std::vector<std::uint32_t>& ids : FGroups) {
        std::vector<float> shares(ContextData::kClasses * ids.size(), 0);
        for (std::size_t c = 0; c < ContextData::kClasses; ++c) {
            std::vector<double> mixed(ids.size(), 0);
            for (std::size_t k = 0; k < ContextData::kCorpora; ++k) {
                const ContextData::Corpus& corpus = FData.Corpora[k];
                const auto first = corpus.ClassSeconds.begin() + corpus.ClassStarts[c];
                const auto last = corpus.ClassSeconds.begin() + corpus.ClassStarts[c + 1];
                std::vector<double> n(ids.size(), 0);
                double sum = 0;
                for (std::size_t m = 0; m < ids.size(); ++m) {
                    const auto at = std::lower_bound(first, last, ids[m]);
                    if (at != last && *at == ids[m]) n[m] = corpus.ClassCounts[static_cast<std::size_t>(at - corpus.ClassSeconds.begin())];
                    sum += n[m];
                }
                for (std::size_t m = 0; m < ids.size(); ++m) mixed[m] += mix.Lambda[k] * (n[m] + 0.5) / (sum + 0.5 * static_cast<double>(ids.size()));
            }
            for (std::size_t m = 0; m < ids.size(); ++m) shares[c * ids.size() + m] = static_cast<float>(std::log(mixed[m]));
        }
        mix.Shares.push_back(std::move(shares));
    }
    // The pairs come by the form written, each with every other form of its
    // group: a form's row is the largest over its pairs.
    const auto forms = std::count_if(FParticleRow.begin(), FParticleRow.end(), [](std::uint32_t row) { return row != kNoRow; });
    mix.MostAgreement.assign(static_cast<std::size_t>(forms) * ContextData::kClasses, 0);
    // (A little more than that: a bound held as a float.)
    for (std::size_t pair = 0; pair < FParticlePairs.size(); ++pair) {
        float* row = mix.MostAgreement.data() + FParticleRow[FParticlePairs[pair].first >> 16] * ContextData::kClasses;
        for (std::size_t c = 0; c < ContextData::kClasses; ++c)
            row[c] = std::max(row[c], static_cast<float>(FWeights.Agreement * Agreement(mix, pair, c) + 1e-4));
    }
    // Each syllable's candidates with the channels weighed. Kinds that weigh
    // the channels alike share them, in the order of the first: the order
    // only picks the few weighed, and making them is most of the start.
    bool shared = false;
    for (std::size_t other = 0; other < static_cast<std::size_t>(kind) && !shared; ++other) {
        const ContextWeights::Source& its = FWeights.Of(static_cast<TextKind>(other));
        shared = std::tie(its.Typing, its.Ocr, its.OcrTable, its.Particle) ==
                 std::tie(source.Typing, source.Ocr, source.OcrTable, source.Particle);
        if (shared) mix.Candidates = FMixes[other].Candidates;  // the same list, not a copy
    }
    if (!shared) mix.Candidates = std::make_shared<const std::vector<Candidate>>(MakeCandidates(mix, source, particles));
}

std::vector<ContextChecker::Candidate> ContextChecker::MakeCandidates(
    const Mix& mix, const ContextWeights::Source& source, const std::vector<std::vector<std::uint16_t>>& particles) {
    const std::size_t size = FData.Size();
    std::vector<float> logPrior(size);
    for (std::size_t i = 0; i < size; ++i) logPrior[i] = static_cast<float>(std::log(UnigramMix(mix, static_cast<std::uint32_t>(i))));
    std::vector<Candidate> candidates;
    candidates.reserve(size * kMostWeighed);
    // Every kind has the same candidates, so as many weighed: the first
    // list made gives where each syllable's begin.
    const bool first = FCandidateStarts.empty();
    if (first) FCandidateStarts.push_back(0);
    std::vector<std::pair<double, Candidate>> keyed;
    for (std::size_t i = 0; i < size; ++i) {
        const std::size_t begin = candidates.size();
        for (std::uint16_t b : particles[i]) candidates.push_back({b, 0, static_cast<float>(source.Particle)});
        for (std::size_t j = FData.CandidateStarts[i]; j < FData.CandidateStarts[i + 1]; ++j) {
            const auto channel = [](std::int16_t hundredths, double weight) {
                return hundredths == ContextData::kNoChannel ? -1e9 : hundredths / 100.0 + weight;
            };
            const double best = std::max({channel(FData.Typing[j], source.Typing), channel(FData.OcrLetters[j], source.Ocr),
                                          channel(FData.OcrTable[j], source.OcrTable)});
            candidates.push_back({FData.Candidates[j], 0, static_cast<float>(best)});
        }
        // The data's own are each once; a particle's other forms may be
        // among them too.
        if (!particles[i].empty()) {
            std::sort(candidates.begin() + static_cast<std::ptrdiff_t>(begin), candidates.end(),
                      [](const Candidate& a, const Candidate& b) { return a.Id != b.Id ? a.Id < b.Id : a.Channel > b.Channel; });
            candidates.erase(std::unique(candidates.begin() + static_cast<std::ptrdiff_t>(begin), candidates.end(),
                                         [](const Candidate& a, const Candidate& b) { return a.Id == b.Id; }),
                             candidates.end());
        }
        // The likeliest as a noisy channel sees them before the context (the
        // slip's probability times how common the syllable meant is) are
        // weighed; further ones almost never win.
        keyed.clear();
        for (auto c = candidates.begin() + static_cast<std::ptrdiff_t>(begin); c != candidates.end(); ++c)
            keyed.push_back({c->Channel + FWeights.OrderPrior * logPrior[c->Id], *c});
        const auto likelier = [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second.Id < b.second.Id;
        };
        const std::size_t weighed = std::min(keyed.size(), kMostWeighed);
        const auto last = keyed.begin() + static_cast<std::ptrdiff_t>(weighed);
        if (weighed < keyed.size()) std::nth_element(keyed.begin(), last, keyed.end(), likelier);
        // By their channel alone, so that a search through them stops at
        // the first whose slip is too unlikely to win anywhere.
        std::sort(keyed.begin(), last, [&](const auto& a, const auto& b) {
            return a.second.Channel != b.second.Channel ? a.second.Channel > b.second.Channel : likelier(a, b);
        });
        candidates.resize(begin + weighed);
        for (std::size_t j = 0; j < weighed; ++j) {
            Candidate& c = candidates[begin + j];
            c = keyed[j].second;
            // A particle's other forms know their pair, for the agreement.
            if (particles[i].empty()) continue;
            const std::uint32_t forms = static_cast<std::uint32_t>(i) << 16 | c.Id;
            const auto at = std::lower_bound(FParticlePairs.begin(), FParticlePairs.end(), ParticlePair{forms, {}}, ByKey);
            if (at != FParticlePairs.end() && at->first == forms) c.Pair = static_cast<std::uint16_t>(at - FParticlePairs.begin() + 1);
        }
        if (first) FCandidateStarts.push_back(static_cast<std::uint32_t>(candidates.size()));
    }
    return candidates;
}

double ContextChecker::Agreement(const Mix& mix, std::size_t pair, std::size_t beforeClass) const noexcept {
    const ParticleForms& forms = FParticlePairs[pair].second;
    const std::vector<float>& shares = mix.Shares[forms.Group];
    const std::size_t row = beforeClass * FGroups[forms.Group].size();
    return shares[row + forms.Other] - shares[row + forms.Written];
}

std::uint32_t ContextChecker::Find(std::u16string_view syllable) const noexcept {
    return Find(syllable, HashOf(syllable));
}

std::uint32_t ContextChecker::Find(std::u16string_view syllable, std::uint64_t key) const noexcept {
    if (syllable.empty() || FHash.empty()) return kUnknown;
    const std::size_t mask = FHash.size() - 1;
    for (std::size_t b = key & mask;; b = (b + 1) & mask) {
        const std::uint32_t entry = FHash[b];
        if (entry == 0) return kUnknown;
        if (FData.Syllable(entry - 1) == syllable) return entry - 1;
    }
}

ContextChecker::Known ContextChecker::Look(std::u16string_view syllable) const noexcept {
    // A walk asks for each syllable three times, as the one after, the one
    // judged and the one before: the last few answers are kept per thread.
    struct Entry {
        std::uint64_t Key;
        std::uint32_t Id;
        std::uint16_t Size;  // 0: empty
        char16_t Units[9];
    };
    struct Recent {
        const ContextChecker* Owner;
        Entry Entries[4];
        unsigned Next;
    };
    thread_local Recent recent{};
    if (recent.Owner != this) recent = Recent{this, {}, 0};
    const bool keep = !syllable.empty() && syllable.size() <= std::size(Entry{}.Units);
    if (keep)
        for (unsigned age = 1; age <= std::size(recent.Entries); ++age) {
            const Entry& entry = recent.Entries[(recent.Next - age) % std::size(recent.Entries)];
            if (entry.Size != syllable.size()) continue;
            // By hand: a library compare calls out, which costs more than
            // these few units.
            std::size_t unit = 0;
            while (unit < syllable.size() && syllable[unit] == entry.Units[unit]) ++unit;
            if (unit == syllable.size()) return {entry.Id, entry.Key};
        }
    const std::uint64_t key = TextMemory::Key(syllable);
    const Known known{Find(syllable, key), key};
    if (keep) {
        Entry& entry = recent.Entries[recent.Next++ % std::size(recent.Entries)];
        entry = {known.Key, known.Id, static_cast<std::uint16_t>(syllable.size()), {}};
        std::copy(syllable.begin(), syllable.end(), entry.Units);
    }
    return known;
}

double ContextChecker::UnigramMix(const Mix& mix, std::uint32_t s) const noexcept {
    double p = 0;
    for (std::size_t k = 0; k < ContextData::kCorpora; ++k) p += mix.Lambda[k] * Unigram(k, s);
    return p;
}

double ContextChecker::Unigram(std::size_t k, std::uint32_t s) const noexcept {
    return (FData.Corpora[k].Counts[s] + FWeights.Floor) / FCorpusTotal[k];
}

// log P(s | before) over both corpora: the pair, backed off to how s follows
// syllables of before's ending, backed off to s's own count. before is
// kUnknown for a syllable not in the data, and beforeClass is then all that
// is known of it; a line's start has beforeClass past the classes.
double ContextChecker::Left(const Mix& mix, std::uint32_t before, std::size_t beforeClass, std::uint32_t s) const noexcept {
    const Places q = Place(before, beforeClass, s);
    double p = 0;
    for (std::size_t k = 0; k < ContextData::kCorpora; ++k) p += mix.Lambda[k] * q[k];
    return std::log(p);
}

namespace {

// Real text repeats its pairs: the latest places are kept per thread. Big
// enough for a long text's pairs, so kept on the heap; small enough (2 MB)
// to stay in the processor's cache, which matters more.
struct PlaceSlot {
    std::uint64_t Key = 0;
    std::array<float, ContextData::kCorpora> Value{};
};
constexpr unsigned kPlaceBits = 17;

PlaceSlot& PlaceSlotOf(const void* owner, std::uint64_t key) {
    struct Known {
        const void* Owner = nullptr;
        std::vector<PlaceSlot> Slots;  // a key beside its value: one look at memory
    };
    thread_local Known known;
    if (known.Owner != owner) {
        known.Owner = owner;
        known.Slots.assign(std::size_t{1} << kPlaceBits, PlaceSlot{});
    }
    return known.Slots[(key * 0x9E3779B97F4A7C15u) >> (64 - kPlaceBits)];
}

}  // namespace

std::uint64_t ContextChecker::PlaceKey(std::uint32_t before, std::size_t beforeClass, std::uint32_t s) noexcept {
    return (std::uint64_t{before != kUnknown ? before : 0x10000u + static_cast<std::uint32_t>(beforeClass)} << 20 | s) + 1;
}

void ContextChecker::WillPlace(std::uint32_t before, std::size_t beforeClass, std::uint32_t s) const noexcept {
    __builtin_prefetch(&PlaceSlotOf(this, PlaceKey(before, beforeClass, s)));
}

ContextChecker::Places ContextChecker::Place(std::uint32_t before, std::size_t beforeClass, std::uint32_t s) const noexcept {
    if (s == kUnknown) return Estimate(before, beforeClass, s);
    const std::uint64_t key = PlaceKey(before, beforeClass, s);
    PlaceSlot& slot = PlaceSlotOf(this, key);
    if (slot.Key != key) {
        slot.Key = key;
        slot.Value = Estimate(before, beforeClass, s);
    }
    return slot.Value;
}

// P(s | before) in each corpus: the pair, backed off to how s follows
// syllables of before's ending, backed off to s's own count.
ContextChecker::Places ContextChecker::Estimate(std::uint32_t before, std::size_t beforeClass, std::uint32_t s) const noexcept {
    Places p{};
    if (s == kUnknown) {
        for (std::size_t k = 0; k < ContextData::kCorpora; ++k) {
            const ContextData::Corpus& corpus = FData.Corpora[k];
            double q = FWeights.Floor / FCorpusTotal[k];
            if (beforeClass < ContextData::kClasses) {
                const double prior = FWeights.ClassPrior * (corpus.ClassStarts[beforeClass + 1] - corpus.ClassStarts[beforeClass] + 1);
                q = prior * q / (FClassTotals[k][beforeClass] + prior);
            }
            // Never counted: after a known syllable only its pseudo-count.
            if (before != kUnknown) q = FBackoff[before].Prior[k] * q / FBackoff[before].Total[k];
            p[k] = static_cast<float>(q);
        }
        return p;
    }
    double q[ContextData::kCorpora];
    if (beforeClass < ContextData::kClasses) {
        const Places& byEnding = FClassQ[FClassRow[beforeClass] * FData.Size() + s];
        for (std::size_t k = 0; k < ContextData::kCorpora; ++k) q[k] = byEnding[k];
    } else {
        for (std::size_t k = 0; k < ContextData::kCorpora; ++k) q[k] = Unigram(k, s);
    }
    if (before != kUnknown) {
        const auto first = FFollowers.begin() + FPairStarts[before];
        const auto last = FFollowers.begin() + FPairStarts[before + 1];
        const auto at = std::lower_bound(first, last, s);
        const Places n = at != last && *at == s ? FFollowerCounts[static_cast<std::size_t>(at - FFollowers.begin())] : Places{};
        // Witten-Bell: a syllable followed by many others leaves more to
        // the ones not counted with it.
        const Backoff& backoff = FBackoff[before];
        for (std::size_t k = 0; k < ContextData::kCorpora; ++k) q[k] = (n[k] + backoff.Prior[k] * q[k]) / backoff.Total[k];
    }
    for (std::size_t k = 0; k < ContextData::kCorpora; ++k) p[k] = static_cast<float>(q[k]);
    return p;
}

double ContextChecker::FitIds(const Mix& mix, std::uint32_t before, std::size_t beforeClass, std::uint32_t s, std::uint32_t after,
                              std::size_t sClass, double atLeast) const noexcept {
    const double own = s == kUnknown ? mix.UnseenWeight : mix.UnigramWeight[s];
    if (after == kUnknown) return Left(mix, before, beforeClass, s) + own;
    // P(before, s, after) from one corpus at a time, weighed by how common
    // before is in each: text is classical or modern throughout, and a
    // reading that fits one neighbour in each corpus is unlikely.
    const Places left = Place(before, beforeClass, s);
    const Places& weights = before != kUnknown ? mix.CorpusWeights[before] : mix.Lambdas;
    if (atLeast > -kNever) {
        // In either corpus P(after | s) is at most e^RightMost[after].
        double leftMix = 0;
        for (std::size_t k = 0; k < ContextData::kCorpora; ++k) leftMix += weights[k] * left[k];
        const double needed = atLeast - own - mix.RightMost[after];
        if (LogAtMost(leftMix) < needed || std::log(leftMix) < needed) return -kNever;
    }
    const Places right = Place(s, s == kUnknown ? sClass : FClass[s], after);
    double p = 0;
    for (std::size_t k = 0; k < ContextData::kCorpora; ++k) p += weights[k] * left[k] * right[k];
    return std::log(p) + own;
}

double ContextChecker::Fit(std::u16string_view before, std::u16string_view s, std::u16string_view after,
                           TextKind kind) const {
    const std::uint32_t id = Find(s);
    if (id == kUnknown) return -1e9;
    return FitIds(MixOf(kind), Find(before), before.empty() ? ContextData::kClasses : EndingClass(before), id, Find(after));
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> ContextChecker::TwoCounted(std::u16string_view text) const {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> splits;
    if (text.size() > 2 * FLongest) return splits;
    for (std::size_t cut = 1; cut < text.size() && cut <= FLongest; ++cut) {
        const std::uint32_t a = Find(text.substr(0, cut));
        if (!Counted(a)) continue;
        if (const std::uint32_t b = Find(text.substr(cut)); Counted(b)) splits.push_back({a, b});
    }
    return splits;
}

double ContextChecker::Recalled(const TextMemory* memory, std::uint64_t before, std::uint64_t s, std::uint64_t after,
                                double weight) noexcept {
    if (!memory->MayHold(s)) return 0;
    const std::uint32_t times = (before != 0 ? memory->Pairs(before, s) : 0) + (after != 0 ? memory->Pairs(s, after) : 0);
    return times == 0 ? 0.0 : weight * LogOnePlus(times);
}

ContextFinding ContextChecker::Judge(std::span<const ContextSyllable> line, std::size_t i, std::size_t count,
                                     const Skip& skip, TextKind kind, const TextMemory* memory) const {
    const ContextWeights::Source& source = FWeights.Of(kind);
    const Mix& mix = MixOf(kind);
    const std::vector<Candidate>& candidates = *mix.Candidates;
    ContextFinding finding;
    finding.Index = i;
    const ContextSyllable& here = line[i];
    if (!here.Accepted || count == 0) return finding;
    const Known written = Look(here.Text);
    const std::uint32_t s = written.Id;
    const bool hasBefore = i > 0 && here.AfterTsheg;
    const std::u16string_view beforeText = hasBefore ? line[i - 1].Text : std::u16string_view();
    const Known known = hasBefore ? Look(beforeText) : Known{};
    const std::uint32_t before = known.Id;
    const std::size_t beforeClass = hasBefore ? EndingClass(beforeText) : ContextData::kClasses;
    const bool hasAfter = i + 1 < line.size() && line[i + 1].AfterTsheg;
    const Known next = hasAfter ? Look(line[i + 1].Text) : Known{};
    const std::uint32_t after = next.Id;
    // Next to a run that the model rejects (in noisy text, a stretch that
    // the OCR misread), the place is poor evidence: the syllable written
    // counts for more.
    const bool rejectedBeside = (hasBefore && !line[i - 1].Accepted) || (hasAfter && !line[i + 1].Accepted);
    const double besideRejected = rejectedBeside ? source.NextToRejected : 0.0;
    // The place after is new to the walk, unlike the place before (the last
    // syllable's place after): fetched while the rest is looked at.
    if (s != kUnknown && after != kUnknown) WillPlace(s, FClass[s], after);
    // Real text repeats its syllables in the same places: the places already
    // passed on this thread are remembered, with the fit of the syllable
    // written there.
    constexpr unsigned kPassedBits = 14;
    struct PassedPlace {
        std::uint64_t Key;
        float Own;       // the fit of the syllable written
        float Recalled;  // what the memory added to it
    };
    struct Passed {
        const ContextChecker* Owner = nullptr;
        std::array<PassedPlace, 1 << kPassedBits> Places{};
    };
    thread_local Passed passed;
    if (passed.Owner != this) {
        passed.Owner = this;
        passed.Places.fill({});
    }
    std::uint64_t key = 0;
    PassedPlace* remembered = nullptr;
    if (s != kUnknown) {
        const std::uint64_t left = before != kUnknown ? before : 0x10000u + beforeClass;
        key = (std::uint64_t{rejectedBeside} << 62 | std::uint64_t{static_cast<std::uint8_t>(kind)} << 60 | left << 40 |
               std::uint64_t{s} << 20 | (after != kUnknown ? after : 0xFFFFFu)) + 1;
        remembered = &passed.Places[(key * 0x9E3779B97F4A7C15u) >> (64 - kPassedBits)];
        // Fetched while the memory is looked at.
        __builtin_prefetch(remembered);
    }
    // What the text before has written in this place: nothing, unless it
    // has joined something to the syllable before or to the one after.
    const bool remembering = memory != nullptr && !memory->Empty();
    const std::uint64_t beforeKey = remembering ? known.Key : 0;
    const std::uint64_t afterKey = remembering ? next.Key : 0;
    const std::uint32_t around = (beforeKey != 0 ? memory->MostFrom(beforeKey) : 0) + (afterKey != 0 ? memory->MostTo(afterKey) : 0);
    const bool recalling = around != 0;
    // The most the memory can add to any reading here.
    const double mostRecalled = recalling ? FWeights.RecallReading * LogOnePlus(around) : 0.0;
    const auto recalled = [&](std::uint64_t key) {
        return recalling ? Recalled(memory, beforeKey, key, afterKey, FWeights.RecallReading) : 0.0;
    };
    // A place passed without a finding is remembered only where the text
    // before recalled none of its candidates, so that it holds wherever the
    // memory recalls none of them and the syllable written at least as well.
    bool recalledAny = false;

    // The best fit any syllable could have here; with both neighbours one
    // corpus may weigh more than its share.
    const double slack = before != kUnknown && after != kUnknown ? mix.Tilt[before] : 0.0;
    const double most = mix.MostBoost + slack + (before != kUnknown ? mix.LeftMost[before] : mix.ClassMost[beforeClass]) +
                        (after != kUnknown ? mix.RightMost[after] : 0.0);
    // The best fit candidate c could have here.
    const auto bestPlace = [&](std::uint32_t c) {
        const double leftMost = std::min<double>(before != kUnknown ? mix.LeftMost[before] : mix.ClassMost[beforeClass], mix.RightMost[c]);
        const double rightMost = after != kUnknown ? std::min(mix.RightMost[after], mix.LeftMost[c]) : 0.0;
        return mix.MostBoost + slack + leftMost + rightMost;
    };
    // How much likelier the form that the syllable before picks makes a
    // particle's other form, weighed; and the most it makes any.
    const auto agreement = [&](const Candidate& c) {
        return c.Pair != 0 && hasBefore ? FWeights.Agreement * Agreement(mix, c.Pair - 1u, beforeClass) : 0.0;
    };
    const double mostAgreement = hasBefore && s != kUnknown && FParticleRow[s] != kNoRow
                                     ? mix.MostAgreement[FParticleRow[s] * ContextData::kClasses + beforeClass]
                                     : 0.0;
    // Whether the memory recalls a candidate that could win against a
    // syllable written with this fit.
    const auto candidatesRecalled = [&](double own) {
        if (!recalling) return false;
        for (std::size_t j = FCandidateStarts[s]; j < FCandidateStarts[s + 1]; ++j) {
            const Candidate& c = candidates[j];
            if (c.Channel + mostAgreement + mostRecalled + most - own < source.Threshold) break;
            if (c.Channel + agreement(c) + mostRecalled + bestPlace(c.Id) - own >= source.Threshold && recalled(FKeys[c.Id]) > 0)
                return true;
        }
        return false;
    };

    const double ownRecalled = recalling ? Recalled(memory, beforeKey, written.Key, afterKey, FWeights.RecallWritten) : 0.0;
    // Quiet then: quiet now, unless the memory vouches less for the syllable
    // written or recalls a reading that could win.
    // (Kept as floats: the recalled values are a few far apart, and the fit
    // bounds candidates with room to spare.)
    if (remembered != nullptr && remembered->Key == key && ownRecalled >= remembered->Recalled &&
        !candidatesRecalled(remembered->Own - 1e-3 + ownRecalled))
        return finding;
    const double kept = s == kUnknown ? mix.UncountedKept : mix.Kept[s];
    const double ownFit = FitIds(mix, before, beforeClass, s, after, EndingClass(here.Text)) + kept;
    const auto pass = [&] {
        if (remembered != nullptr && !recalledAny)
            *remembered = {key, static_cast<float>(ownFit), static_cast<float>(ownRecalled)};
        return finding;
    };
    const double own = ownFit + ownRecalled + besideRejected;
    struct Scored {
        double Score;
        std::uint32_t First, Second;  // Second is kUnknown for a single syllable
    };
    std::vector<Scored> scored;
    double best = own;
    if (s == kUnknown) {
        // Never counted: the syllables of the text a typist likeliest meant,
        // worked out now (such syllables are rare in real text).
        const std::u16string_view afterText = after == kUnknown ? std::u16string_view() : line[i + 1].Text;
        for (const Suggestion& suggestion : FSuggester.Rank(here.Text, beforeText, afterText, 8)) {
            const std::uint32_t c = Find(suggestion.Syllable);
            if (c == kUnknown) continue;
            const double score = TypingChannel(suggestion.Syllable, here.Text, FKeyboard) + source.Typing + FitIds(mix, before, beforeClass, c, after) +
                                 recalled(FKeys[c]);
            if (score > own) scored.push_back({score, c, kUnknown});
            best = std::max(best, score);
        }
    }
    const std::size_t begin = s == kUnknown ? 0 : FCandidateStarts[s];
    const std::size_t end = s == kUnknown ? begin : FCandidateStarts[s + 1];
    // Those that could win in the best place, whatever the memory recalls:
    // a prefix, since they come by their channel (often none). Their places
    // before are asked for at once, so that the processor fetches them side
    // by side rather than one after the other.
    std::size_t last = begin;
    while (last < end && candidates[last].Channel + mostAgreement + mostRecalled + most - own >= source.Threshold)
        WillPlace(before, beforeClass, candidates[last++].Id);
    for (std::size_t j = begin; j < last; ++j) {
        const Candidate& c = candidates[j];
        // This one cannot win wherever it stands.
        const double place = bestPlace(c.Id);
        const double agreed = c.Channel + agreement(c);
        if (agreed + mostRecalled + place - own < source.Threshold && best - own < source.Threshold) continue;
        const double channel = agreed + recalled(FKeys[c.Id]);
        recalledAny = recalledAny || channel != agreed;
        if (channel + place - own < source.Threshold && best - own < source.Threshold) continue;
        // Until a finding is certain, a candidate that cannot reach the
        // threshold is passed over as soon as its place before shows it.
        const double needed = best - own < source.Threshold ? source.Threshold + own - channel : -kNever;
        const double fit = FitIds(mix, before, beforeClass, c.Id, after, 0, needed);
        if (fit == -kNever) continue;
        const double score = channel + fit;
        if (score > own) scored.push_back({score, c.Id, kUnknown});
        best = std::max(best, score);
    }
    // Two syllables run together.
    const std::u16string_view text = here.Text;
    const auto scoreSplits = [&] {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> uncounted;
        if (s == kUnknown) uncounted = TwoCounted(text);
        const std::span<const std::pair<std::uint32_t, std::uint32_t>> splits =
            s == kUnknown ? std::span(uncounted) : std::span(FSplits).subspan(FSplitStarts[s], FSplitStarts[s + 1] - FSplitStarts[s]);
        for (const auto& [a, b] : splits) {
            const double score = FWeights.MissingTsheg + Left(mix, before, beforeClass, a) + mix.UnigramWeight[a] + FitIds(mix, a, FClass[a], b, after);
            if (score > own) scored.push_back({score, a, b});
            best = std::max(best, score);
        }
    };
    const bool splitsScored = text.size() >= 2 && FWeights.MissingTsheg + mix.MostBoost + most - own >= source.Threshold;
    if (splitsScored) scoreSplits();
    if (best - own < source.Threshold) return pass();
    if (skip && skip(here.Text)) return finding;
    // A finding: every reading likelier than the one written is among its
    // corrections, whichever the bounds passed over before it was certain
    // (a bound that the memory raises would otherwise change the list).
    if (s != kUnknown) {
        std::erase_if(scored, [](const Scored& c) { return c.Second == kUnknown; });
        for (std::size_t j = begin; j < end; ++j) {
            const Candidate& c = candidates[j];
            const double score = c.Channel + agreement(c) + recalled(FKeys[c.Id]) + FitIds(mix, before, beforeClass, c.Id, after);
            if (score > own) scored.push_back({score, c.Id, kUnknown});
            best = std::max(best, score);
        }
    }
    if (!splitsScored && text.size() >= 2) scoreSplits();
    std::sort(scored.begin(), scored.end(), [](const Scored& x, const Scored& y) {
        return x.Score != y.Score ? x.Score > y.Score : std::tie(x.First, x.Second) < std::tie(y.First, y.Second);
    });
    finding.Margin = best - own;
    for (const Scored& c : scored) {
        if (finding.Corrections.size() == count) break;
        std::u16string correction(FData.Syllable(c.First));
        if (c.Second != kUnknown) {
            correction.push_back(kTsheg);
            correction += FData.Syllable(c.Second);
        }
        finding.Corrections.push_back(std::move(correction));
    }
    return finding;
}

std::vector<ContextFinding> ContextChecker::Check(std::span<const ContextSyllable> line, std::size_t count,
                                                  const Skip& skip, TextKind kind) const {
    std::vector<ContextFinding> findings;
    for (std::size_t i = 0; i < line.size(); ++i)
        if (ContextFinding finding = Judge(line, i, count, skip, kind); !finding.Corrections.empty())
            findings.push_back(std::move(finding));
    return findings;
}

std::vector<ContextChecker::Split> ContextChecker::Splits(std::u16string_view run, std::u16string_view beforeText,
                                                          std::u16string_view afterText, std::size_t count,
                                                          TextKind kind) const {
    std::vector<Split> splits;
    // Parts are syllables of the data: a longer run has no split, and is
    // not looked at cut by cut (a run of many thousand units would take
    // seconds).
    if (run.size() < 2 || run.size() > 3 * FLongest || count == 0) return splits;
    const Mix& mix = MixOf(kind);
    const std::uint32_t before = Find(beforeText);
    const std::size_t beforeClass = beforeText.empty() ? ContextData::kClasses : EndingClass(beforeText);
    const std::uint32_t after = Find(afterText);
    const auto add = [&](std::initializer_list<std::uint32_t> parts) {
        double score = FWeights.MissingTsheg * static_cast<double>(parts.size() - 1);
        std::uint32_t previous = before;
        std::size_t previousClass = beforeClass;
        std::u16string text;
        for (std::uint32_t part : parts) {
            score += Left(mix, previous, previousClass, part) + mix.UnigramWeight[part];
            if (!text.empty()) text.push_back(kTsheg);
            text += FData.Syllable(part);
            previous = part;
            previousClass = FClass[part];
        }
        if (after != kUnknown) score += Left(mix, previous, previousClass, after);
        splits.push_back({std::move(text), score});
    };
    for (std::size_t cut = 1; cut < run.size() && cut <= FLongest; ++cut) {
        const std::uint32_t a = Find(run.substr(0, cut));
        if (!Counted(a)) continue;
        const std::u16string_view rest = run.substr(cut);
        if (const std::uint32_t b = Find(rest); Counted(b)) add({a, b});
        for (std::size_t cut2 = 1; cut2 < rest.size() && cut2 <= FLongest; ++cut2) {
            const std::uint32_t b = Find(rest.substr(0, cut2));
            const std::uint32_t c = Counted(b) ? Find(rest.substr(cut2)) : kUnknown;
            if (Counted(c)) add({a, b, c});
        }
    }
    std::sort(splits.begin(), splits.end(),
              [](const Split& x, const Split& y) { return x.Score != y.Score ? x.Score > y.Score : x.Text < y.Text; });
    if (splits.size() > count) splits.resize(count);
    return splits;
}

}  // namespace quillem

namespace quillem {

TextKind KindOfText(std::size_t rejected, std::size_t runs, double modern) noexcept {
    // A few hundred runs tell one from the other: clean text has a few
    // rejected in ten thousand, OCR output a few in a hundred or more.
    constexpr std::size_t kEnough = 200;
    // On the development text, 20 nats either way are wrong for fewer than
    // one in a hundred stretches of 50 to 500 syllables, and are reached by
    // nearly all of 200.
    constexpr double kSure = 20;
    // What noisy text expects (the OCR's confusions, and what it misread as
    // what) was learnt from prints of classical text: modern text full of
    // rejected runs (a draft, a transcript) is weighed as modern text. The
    // OCR's misreadings spell modern syllables too (ཚོ for ཚེ), so such text
    // needs twice the evidence.
    const bool noisy = runs >= kEnough && rejected * 100 >= runs;
    if (modern >= (noisy ? 2 * kSure : kSure)) return TextKind::Modern;
    if (noisy) return TextKind::Noisy;
    if (modern <= -kSure) return TextKind::Classical;
    return TextKind::Clean;
}

void TextKindTally::Add(std::u16string_view run, bool accepted) noexcept {
    ++FRuns;
    FRejected += accepted ? 0 : 1;
    if (FInStretch == kKindStretch) {
        FBefore = FHere;
        FHere = 0;
        FInStretch = 0;
    }
    if (accepted && FInStretch < kKindWeighed) FHere += FContext.ModernEvidence(run);
    ++FInStretch;
}

double ContextChecker::ModernEvidence(std::u16string_view syllable) const noexcept {
    return ModernEvidence(Find(syllable));
}

double ContextChecker::ModernEvidence(std::uint32_t s) const noexcept {
    // Bounded, so that a few syllables common in one corpus and never
    // counted in the other (a name, a term) do not decide alone.
    constexpr double kMost = 4;
    if (!Counted(s)) return 0;
    return std::clamp(std::log(Unigram(1, s) / Unigram(0, s)), -kMost, kMost);
}

std::vector<ContextSyllable> ContextLine(std::u16string_view line, const std::function<bool(std::u16string_view)>& accepted) {
    std::vector<ContextSyllable> syllables;
    ForEachRun(line, [&](std::size_t start, std::size_t end, bool afterTsheg) {
        const std::u16string_view run = line.substr(start, end - start);
        syllables.push_back({run, afterTsheg, accepted(run)});
        return true;
    });
    return syllables;
}

std::vector<std::u16string> ContextChecker::Suggest(const Suggester& suggester, std::u16string_view run,
                                                    std::u16string_view before, std::u16string_view after,
                                                    std::size_t count, TextKind kind, const TextMemory* memory) const {
    // The suggester's likeliest syllables, weighed again as the context
    // check weighs a typing slip: both neighbours, the kind of text, what
    // the text before has written. Those one edit away stay first, as the
    // suggester orders them, except in noisy text.
    constexpr std::size_t kWeighed = 10;
    // In noisy text the OCR's misreadings are weighed too, which are often
    // two units off: more of the suggester's are weighed, and by the
    // likelier slip alone.
    constexpr std::size_t kNoisyWeighed = 20;
    const bool noisy = kind == TextKind::Noisy;
    const ContextWeights::Source& source = FWeights.Of(kind);
    const auto slip = [&](std::u16string_view c) {
        const double typed = TypingChannel(c, run, FKeyboard);
        return noisy ? std::max(typed + source.Typing, OcrChannel(FData.OcrUnits, c, run) + source.Ocr) : typed;
    };
    std::vector<Suggestion> ranked = suggester.Rank(run, before, after, std::max(count, noisy ? kNoisyWeighed : kWeighed));
    const Mix& mix = MixOf(kind);
    const std::uint32_t beforeId = Find(before), afterId = Find(after);
    const std::size_t beforeClass = before.empty() ? ContextData::kClasses : EndingClass(before);
    const bool recalling = memory != nullptr && !memory->Empty();
    const std::uint64_t beforeKey = recalling && !before.empty() ? TextMemory::Key(before) : 0;
    const std::uint64_t afterKey = recalling && !after.empty() ? TextMemory::Key(after) : 0;
    for (Suggestion& suggestion : ranked) {
        const std::u16string_view c = suggestion.Syllable;
        suggestion.Score = slip(c) + FWeights.SuggestFit * FitIds(mix, beforeId, beforeClass, Find(c), afterId, EndingClass(c));
        if (recalling) suggestion.Score += Recalled(memory, beforeKey, TextMemory::Key(c), afterKey, FWeights.RecallReading);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [&](const Suggestion& x, const Suggestion& y) {
        return x.Edits != y.Edits && !noisy ? x.Edits < y.Edits : x.Score > y.Score;
    });
    if (ranked.size() > count) ranked.resize(count);
    std::vector<std::u16string> out;
    for (Suggestion& suggestion : ranked) out.push_back(std::move(suggestion.Syllable));
    // A split goes before the first suggestion that fits worse, weighed as
    // the context check weighs a typing slip; one that beats none of the
    // first three comes after them, so as not to push a likelier slip out of
    // sight.
    const auto againstSplit = [&](std::u16string_view c) {
        return noisy ? slip(c) + FWeights.SplitNoisy : TypingChannel(c, run) + FWeights.SplitTyping;
    };
    std::size_t at = 0;
    for (Split& split : Splits(run, before, after, 2, kind)) {
        while (at < out.size() && Fit(before, out[at], after, kind) + againstSplit(out[at]) >= split.Score) ++at;
        if (at > 0) at = std::max<std::size_t>(at, std::min<std::size_t>(3, out.size()));
        if (at >= count) break;
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), std::move(split.Text));
        ++at;
    }
    if (out.size() > count) out.resize(count);
    return out;
}

}  // namespace quillem
