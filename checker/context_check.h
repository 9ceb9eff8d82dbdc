// The context check: finds syllables that the model accepts but that are
// likely a slip for another syllable (a typing slip or an OCR misreading that
// happens to spell a real syllable, or two syllables run together without
// their tsheg), judged by the syllables around them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "checker/ocr_channel.h"
#include "checker/suggester.h"
#include "checker/text_memory.h"

namespace quillem {

// The context check's data, compiled from data/ at build time (see
// make_context_data.cpp). Syllables are numbered in code unit order; each
// corpus (0 classical, 1 modern) has its own counts.
struct ContextData {
    static constexpr std::size_t kCorpora = 2;
    static constexpr std::size_t kClasses = 128;  // see EndingClass

    std::span<const char16_t> Text;      // every syllable, one after the other
    std::span<const std::uint32_t> Ends;  // where syllable i ends in Text
    struct Corpus {
        std::span<const std::uint32_t> Counts;       // per syllable
        std::span<const std::uint32_t> PairStarts;   // pairs (i, ·): [PairStarts[i], PairStarts[i + 1])
        std::span<const std::uint16_t> PairSeconds;  // ascending per first syllable
        std::span<const std::uint8_t> PairCodes;     // as SyllableCounts::PairCodes
        // Per ending class of the first syllable, the syllables that follow
        // (ascending) and how often: how particles agree with the syllable
        // before them, learnt from the pairs.
        std::span<const std::uint32_t> ClassStarts;
        std::span<const std::uint16_t> ClassSeconds;
        std::span<const std::uint32_t> ClassCounts;
        std::uint64_t Total = 0;  // the sum of Counts
    };
    Corpus Corpora[kCorpora];
    // Per observed syllable, the syllables it may be a slip for:
    // [CandidateStarts[i], CandidateStarts[i + 1]) with each one's channel
    // log-probabilities in hundredths of a nat (kNoChannel when the model
    // does not give it): typing slips, letters the OCR confuses, and the
    // OCR's own syllable confusions.
    std::span<const std::uint32_t> CandidateStarts;
    std::span<const std::uint16_t> Candidates;
    std::span<const std::int16_t> Typing;
    std::span<const std::int16_t> OcrLetters;
    std::span<const std::int16_t> OcrTable;
    // Per syllable, the log of how often the OCR was right where it read
    // it (0 for a syllable it never read): what the OCR misreads as
    // another syllable is a suspect wherever it stands.
    std::span<const std::int16_t> OcrRight;
    // The OCR's confusions unit by unit, as the candidates' OcrLetters were
    // weighed: for runs that no syllable above is.
    OcrUnitCosts OcrUnits;
    static constexpr std::int16_t kNoChannel = INT16_MIN;

    std::size_t Size() const noexcept { return Ends.size(); }
    std::u16string_view Syllable(std::size_t i) const noexcept {
        const std::size_t begin = i == 0 ? 0 : Ends[i - 1];
        return {Text.data() + begin, Ends[i] - begin};
    }
};

// What decides which particle form follows a syllable: its last code unit,
// or 0 for a bare letter (a syllable of one unit).
inline std::size_t EndingClass(std::u16string_view syllable) noexcept {
    if (syllable.size() < 2) return 0;
    const char16_t last = syllable.back();
    return last >= 0x0F40 && last < 0x0F40 + ContextData::kClasses - 1 ? last - 0x0F40 + 1 : 0;
}

const ContextData& BuiltInContextData() noexcept;

// The context check's typing channel: every substitution as likely as
// another, and a unit typed twice as any other unit too many. Tibetan is
// typed on several keyboard layouts, and the check must not bet on one.
inline SuggestWeights AnyKeyboard() noexcept {
    SuggestWeights weights;
    weights.VowelSwap = weights.NeighbourKey = weights.SubjoinedSwap = weights.Substitute;
    weights.Doubled = weights.Extra;
    return weights;
}

// What kind of text a line comes from. In noisy text (OCR output, a draft
// never read over), where the model rejects many syllables, slips that spell
// another syllable are many times likelier too, and OCR confusions more than
// typing slips; in clean text a typist's slips are what is left. Clean text
// is classical or modern once enough of it tells which: the neighbours of a
// syllable then come from that corpus's counts, which tell a slip from a
// rare syllable better than both at once.
enum class TextKind : std::uint8_t { Clean, Classical, Modern, Noisy };
constexpr std::size_t kTextKinds = 4;

// The kind of a text in which the model rejects rejected of runs syllables
// and whose accepted syllables give modern nats of evidence for modern text
// against classical (ContextChecker::ModernEvidence, summed): modern once
// the evidence is clear (twice as clear where many runs are rejected);
// otherwise noisy from one in a hundred rejected, once there are enough to
// tell; classical once the evidence is clear.
TextKind KindOfText(std::size_t rejected, std::size_t runs, double modern = 0) noexcept;

// Whether text is classical or modern is weighed by stretches of this many
// runs, each by the accepted ones of its first few hundred: enough to tell,
// and the weighing costs a lookup per run.
constexpr std::size_t kKindStretch = 2000;
constexpr std::size_t kKindWeighed = 500;

// The check's parameters, natural logarithms. Chosen on the odd lines of the
// development sets (bench/context_eval --part tune). Each clean threshold is
// the lowest that keeps the check within 0.9 per mille of the syllables of
// its clean text (--calibrate 0.9; the unsure kind, both texts), the modern
// one within 0.7: with the syllables that the model rejects of modern prose
// (about 0.4 per mille with the names list), a writer of modern text must
// not see more marked than the model alone marked (1.3 per mille). The
// noisy one keeps the syllables that the OCR read right and the check
// reports within 0.126% (0.13% less what the halves differ by).
struct ContextWeights {
    struct Source {
        double Typing;     // added to the typing channel: how often a typist slips
        double Ocr;        // added to the OCR's letter confusions
        double OcrTable;   // added to the OCR's own syllable confusions
        double Particle;   // one form of a particle for another
        double Threshold;  // how much likelier a correction must be to be reported
        double Modern;     // the weight of the modern corpus against the classical, before the neighbours tell
        double OcrRight = 0;  // the weight of how often the OCR was right where it read the syllable
        // Added to the log-probability that a syllable is as written: per nat
        // of its modern evidence (ModernEvidence), and for one never counted.
        // In OCR output of classical prints, both are likelier misreadings.
        double WrittenModern = 0;
        double WrittenUncounted = 0;
        // Added to it where a neighbour joined by a tsheg is a run that the
        // model rejects: the fit there is poor evidence either way.
        double NextToRejected = 0;
    };
    Source Clean{1.0, -2.0, -2.0, 0.0, 7.9, 0.3};
    Source Classical{1.0, -2.0, -2.0, 0.0, 7.53, 0.02};
    Source Modern{1.0, -2.0, -2.0, 0.0, 7.70, 0.9};
    Source Noisy{-3.0, -1.0, 2.0, -0.5, 8.45, 0.08, 2.0, -0.5, -6.0, 3.0};
    double SplitTyping = -3.0;  // a typing slip, weighed against a rejected run's split
    double SplitNoisy = -4.0;   // the same for a misreading (either slip), in noisy text
    double Kept = -0.05;        // the log-probability that a syllable is as meant
    double MissingTsheg = -6.0; // two syllables run together
    double Agreement = 0.3;     // the weight of the form that the syllable before picks
    double PairPrior = 3.0;     // per follower of the syllable before: pulls a pair toward its class
    double ClassPrior = 300.0;  // per follower of an ending: pulls it toward the single count
    double Floor = 0.1;         // pseudo-count of a syllable never counted
    double Unigram = 1.2;       // the weight of a syllable's own frequency (1 as in the model)
    double OrderPrior = 1.0;    // the weight of a candidate's own frequency in the order weighed
    // Per log of one plus the times the text before has joined a syllable
    // to its neighbour here: the written syllable is likelier right, and
    // another reading likelier meant.
    double RecallWritten = 4.0;
    double RecallReading = 2.0;
    double SuggestFit = 0.75;   // the weight of a suggestion's fit in its place, against its slip

    // The weights of a kind of text, const or not as the weights are.
    template <class Self>
    static auto& Of(Self& weights, TextKind kind) noexcept {
        switch (kind) {
        case TextKind::Classical: return weights.Classical;
        case TextKind::Modern: return weights.Modern;
        case TextKind::Noisy: return weights.Noisy;
        default: return weights.Clean;
        }
    }
    const Source& Of(TextKind kind) const noexcept { return Of(*this, kind); }
    Source& Of(TextKind kind) noexcept { return Of(*this, kind); }
};

// The particles whose form the syllable before picks: per particle its
// forms, separated by spaces.
std::span<const std::u16string_view> ParticleGroups() noexcept;

// A run is made of code units in U+0F40..U+0FBC, by value alone.
constexpr bool IsRunUnit(char16_t unit) noexcept { return unit >= 0x0F40 && unit <= 0x0FBC; }

// Calls visit(start, end, afterTsheg) for every maximal run of Text, in
// order, as offsets in code units; afterTsheg: exactly one tsheg between it
// and the run before (the one pair of neighbours the context check weighs).
// Stops early when visit returns false.
template <class Visit>
void ForEachRun(std::u16string_view Text, Visit&& visit) {
    std::size_t lastEnd = 0;
    bool any = false;
    for (std::size_t pos = 0; pos < Text.size();) {
        if (!IsRunUnit(Text[pos])) {
            ++pos;
            continue;
        }
        std::size_t end = pos;
        while (end < Text.size() && IsRunUnit(Text[end])) ++end;
        if (!visit(pos, end, any && pos == lastEnd + 1 && Text[lastEnd] == u'\u0F0B')) return;
        lastEnd = pos = end;
        any = true;
    }
}

// One syllable of a line for the check.
struct ContextSyllable {
    std::u16string_view Text;
    bool AfterTsheg = false;  // exactly one tsheg between it and the one before
    bool Accepted = true;     // the model accepts it (only those are judged)
};

struct ContextFinding {
    std::size_t Index = 0;                 // of the syllable in the line
    std::vector<std::u16string> Corrections;  // likeliest first; a split with its tsheg
    double Margin = 0;                     // how much likelier the first is, in nats
};

// The runs of U+0F40..U+0FBC of a line as syllables, each a view into line;
// accepted tells whether the model accepts a run.
std::vector<ContextSyllable> ContextLine(std::u16string_view line,
                                         const std::function<bool(std::u16string_view)>& accepted);

class ContextChecker {
public:
    // Never reports a syllable for which skip is true (personal dictionary,
    // ignored syllables, names).
    using Skip = std::function<bool(std::u16string_view)>;

    explicit ContextChecker(const ContextWeights& weights = {}, const ContextData& data = BuiltInContextData());

    // Judges syllable i of line against its neighbours: a finding with at
    // most count corrections, or none (an empty Corrections). Looks at
    // i - 1, i and i + 1 only, so a stream can be judged with three
    // syllables at hand. Deterministic; safe to call from many threads.
    // memory, when given, holds the text before line[i] (a walker adds each
    // run once it has been judged): a reading whose pairs the text has
    // written before weighs more (RecallWritten, RecallReading).
    ContextFinding Judge(std::span<const ContextSyllable> line, std::size_t i, std::size_t count,
                         const Skip& skip = {}, TextKind kind = TextKind::Clean,
                         const TextMemory* memory = nullptr) const;
    // Every finding of a line, in order.
    std::vector<ContextFinding> Check(std::span<const ContextSyllable> line, std::size_t count,
                                      const Skip& skip = {}, TextKind kind = TextKind::Clean) const;

    // Ways to read run as two or three complete syllables with tshegs
    // between them, likeliest first, each with its score against the best
    // single reading; for the suggestions of a rejected run.
    struct Split {
        std::u16string Text;  // with its tshegs
        double Score = 0;     // log-probability in context, with the channel
    };
    std::vector<Split> Splits(std::u16string_view run, std::u16string_view before, std::u16string_view after,
                              std::size_t count, TextKind kind = TextKind::Clean) const;

    // The score of syllable s between before and after (empty when none or
    // not a pair), without channel: log P(s | before) + log P(after | s).
    double Fit(std::u16string_view before, std::u16string_view s, std::u16string_view after,
               TextKind kind = TextKind::Clean) const;

    // The suggestions for a rejected run: the suggester's syllables weighed
    // again in their place (in noisy text with what the OCR misreads, too),
    // with the likeliest ways to split the run among them where they fit
    // better. memory as for Judge.
    std::vector<std::u16string> Suggest(const Suggester& suggester, std::u16string_view run, std::u16string_view before,
                                        std::u16string_view after, std::size_t count,
                                        TextKind kind = TextKind::Clean, const TextMemory* memory = nullptr) const;

    // How much likelier syllable is in modern text than in classical, in
    // nats and within a few either way; 0 for a syllable never counted.
    double ModernEvidence(std::u16string_view syllable) const noexcept;

    const ContextWeights& Weights() const noexcept { return FWeights; }

private:
    static constexpr std::uint32_t kUnknown = 0xFFFFFFFF;
    static constexpr double kNever = std::numeric_limits<double>::infinity();
    using Places = std::array<float, ContextData::kCorpora>;
    struct Candidate {
        std::uint16_t Id;
        std::uint16_t Pair;  // its FParticlePairs index + 1 with the syllable written, 0 for none
        float Channel;
    };
    // What depends on the kind of text: how much each corpus weighs, and
    // what follows from that.
    struct Mix {
        double Lambda[ContextData::kCorpora] = {};
        Places Lambdas{};                    // the same as floats
        std::vector<Places> CorpusWeights;   // per syllable, the corpora's weights for what follows it
        std::vector<float> Tilt;             // per syllable, the log of the most any corpus gains by it
        std::vector<float> UnigramWeight;    // per syllable
        std::vector<float> Kept;             // per syllable, the log-probability that it is as written
        double UncountedKept = 0;            // the same for a syllable not in the data
        double MostBoost = 0;                // the largest of them
        double UnseenWeight = 0;             // the same for a syllable never counted
        std::vector<float> LeftMost;         // per syllable, the best log P(s | it) of any s
        std::vector<float> RightMost;        // per syllable, the best log P(it | s) of any s
        std::vector<float> ClassMost;        // the same per ending class, and at a line's start
        // Per syllable, the few weighed, by their channel; every kind has
        // the same candidates, so the same starts.
        std::shared_ptr<const std::vector<Candidate>> Candidates;
        // Per particle group, per ending class and form, the log share.
        std::vector<std::vector<float>> Shares;
        // Per form of a particle (FParticleRow) and ending class, the most
        // that agreement adds to any of its other forms, weighed.
        std::vector<float> MostAgreement;
    };
    const Mix& MixOf(TextKind kind) const noexcept { return FMixes[static_cast<std::size_t>(kind)]; }
    void MakeMix(TextKind kind, const std::vector<std::vector<std::uint16_t>>& particles);
    std::vector<Candidate> MakeCandidates(const Mix& mix, const ContextWeights::Source& source,
                                          const std::vector<std::vector<std::uint16_t>>& particles);

    std::uint32_t Find(std::u16string_view syllable) const noexcept;
    std::uint32_t Find(std::u16string_view syllable, std::uint64_t key) const noexcept;  // key: its TextMemory::Key
    // A syllable's number (kUnknown for none) and its TextMemory::Key
    // (0 for no syllable).
    struct Known {
        std::uint32_t Id = kUnknown;
        std::uint64_t Key = 0;
    };
    Known Look(std::u16string_view syllable) const noexcept;
    double Left(const Mix& mix, std::uint32_t before, std::size_t beforeClass, std::uint32_t s) const noexcept;
    Places Place(std::uint32_t before, std::size_t beforeClass, std::uint32_t s) const noexcept;
    static std::uint64_t PlaceKey(std::uint32_t before, std::size_t beforeClass, std::uint32_t s) noexcept;
    // Place will soon be asked for this: its answer is fetched ahead.
    void WillPlace(std::uint32_t before, std::size_t beforeClass, std::uint32_t s) const noexcept;
    Places Estimate(std::uint32_t before, std::size_t beforeClass, std::uint32_t s) const noexcept;
    // The fit of s between before and after; when atLeast is given and the
    // place before already shows that the fit stays below it, -infinity,
    // without the place after being looked up.
    double FitIds(const Mix& mix, std::uint32_t before, std::size_t beforeClass, std::uint32_t s, std::uint32_t after,
                  std::size_t sClass = 0, double atLeast = -kNever) const noexcept;
    double Unigram(std::size_t corpus, std::uint32_t s) const noexcept;
    double ModernEvidence(std::uint32_t s) const noexcept;
    // Whether either corpus counts syllable s (false for kUnknown).
    bool Counted(std::uint32_t s) const noexcept {
        return s != kUnknown && FData.Corpora[0].Counts[s] + FData.Corpora[1].Counts[s] != 0;
    }
    double UnigramMix(const Mix& mix, std::uint32_t s) const noexcept;
    // How much likelier the ending before (a class below kClasses) makes the
    // other form of particle pair (an FParticlePairs index) than the form
    // written, in nats.
    double Agreement(const Mix& mix, std::size_t pair, std::size_t beforeClass) const noexcept;
    // weight times the log of one plus how often memory joins the syllable
    // keyed s to the one before or after (keys 0: none).
    static double Recalled(const TextMemory* memory, std::uint64_t before, std::uint64_t s, std::uint64_t after,
                           double weight) noexcept;

    const ContextData& FData;
    ContextWeights FWeights;
    std::vector<std::uint32_t> FHash;  // open addressing: syllable number + 1, 0 empty
    std::vector<std::uint64_t> FKeys;  // per syllable, its TextMemory::Key
    std::vector<std::uint32_t> FCandidateStarts;
    std::array<Mix, kTextKinds> FMixes;
    // Particle forms: per pair (form written << 16 | other form) its group
    // and where each form stands in it; per group its forms.
    struct ParticleForms {
        std::uint16_t Group;
        std::uint8_t Written, Other;
    };
    using ParticlePair = std::pair<std::uint32_t, ParticleForms>;
    static bool ByKey(const ParticlePair& a, const ParticlePair& b) noexcept { return a.first < b.first; }
    std::vector<ParticlePair> FParticlePairs;
    std::vector<std::vector<std::uint32_t>> FGroups;
    static constexpr std::uint32_t kNoRow = 0xFFFFFFFF;
    std::vector<std::uint32_t> FParticleRow;  // per syllable, its row in Mix::MostAgreement, kNoRow for no particle form
    std::vector<std::uint8_t> FClass;    // per syllable
    Suggester FSuggester;
    SuggestWeights FKeyboard = AnyKeyboard();  // the typing channel
    std::vector<float> FClassTotals[ContextData::kCorpora];
    std::vector<std::uint32_t> FClassRow;  // per ending class, its row below
    std::vector<Places> FClassQ;           // per row and syllable, P(syllable | ending)
    // Pairs of either corpus: syllable i's followers, ascending, in
    // [FPairStarts[i], FPairStarts[i + 1]), with their count in each.
    std::vector<std::uint32_t> FPairStarts;
    std::vector<std::uint16_t> FFollowers;
    std::vector<Places> FFollowerCounts;
    struct Backoff {
        double Prior[ContextData::kCorpora];  // what a syllable's pairs leave to its ending
        double Total[ContextData::kCorpora];  // its count plus that
    };
    std::vector<Backoff> FBackoff;  // per syllable
    // The ways text splits into two syllables counted in either corpus.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> TwoCounted(std::u16string_view text) const;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> FSplits;  // per syllable, its TwoCounted
    std::vector<std::uint32_t> FSplitStarts;
    double FCorpusTotal[ContextData::kCorpora] = {};
    std::size_t FLongest = 0;  // the longest syllable of the data, in code units
};

// Follows the kind of a text through its runs in order: noisy by the share
// of rejected runs so far; classical or modern by the syllables of the last
// few thousand runs, so that a text that changes register (an anthology, a
// commentary on a classical text) is followed.
class TextKindTally {
public:
    explicit TextKindTally(const ContextChecker& context) noexcept : FContext(context) {}
    void Add(std::u16string_view run, bool accepted) noexcept;
    // Once a stretch's first runs are weighed they speak for it alone; until
    // then, with the stretch before.
    TextKind Kind() const noexcept { return KindOfText(FRejected, FRuns, FInStretch >= kKindWeighed ? FHere : FBefore + FHere); }

private:
    const ContextChecker& FContext;
    std::size_t FRuns = 0, FRejected = 0, FInStretch = 0;
    double FBefore = 0, FHere = 0;  // the evidence of the stretch before and of this one
};

}  // namespace quillem
