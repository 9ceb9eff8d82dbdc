/*
 * Decides which syllables that the model rejects may pass as Sanskrit in Tibetan script.
 * PickListed works from corpus counts: it gathers the rejected syllables, drops those of the wrong
 * form or that split into two accepted ones, and weighs the rest against the typos that accepted
 * neighbours would yield. IsSanskritName judges a single run without counts, by form, mark and
 * distance from known syllables. Both explore neighbours through ForEachEdit, and nothing is kept
 * between calls.
 */
#include "checker/listed_syllables.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace quillem {

namespace {

// Both ends are included, 125 units in all. ForEachEdit and EditCount must use the same range, or
// the typo estimate drifts from the edits tried.
constexpr char16_t kFirstUnit = 0x0F40;
constexpr char16_t kLastUnit = 0x0FBC;

bool IsLetter(char16_t unit) noexcept { return unit >= 0x0F40 && unit <= 0x0F6C; }
bool IsSubjoined(char16_t unit) noexcept { return unit >= 0x0F90 && unit <= 0x0FBC; }
// The long vowel sign 0x0F71 is left out because IsSanskritForm takes it in a step of its own,
// before the vowel.
bool IsVowel(char16_t unit) noexcept {
    switch (unit) {
    case 0x0F72: case 0x0F73: case 0x0F74: case 0x0F75: case 0x0F7A: case 0x0F7B:
    case 0x0F7C: case 0x0F7D: case 0x0F80: case 0x0F81:
        return true;
    default:
        return false;
    }
}
bool IsAnusvara(char16_t unit) noexcept { return unit == 0x0F7E || unit == 0x0F82 || unit == 0x0F83; }

}  // namespace

// One greedy pass without backtracking. Each round must open with a letter, so a unit left over
// from the round before fails there: in 0x0F40 0x0F72 0x0F72 the second vowel sign starts a round
// and the run is refused.
bool IsSanskritForm(std::u16string_view run) noexcept {
    std::size_t at = 0;
    const auto take = [&](auto&& is) {
        if (at < run.size() && is(run[at])) {
            ++at;
            return true;
        }
        return false;
    };
    if (run.empty()) return false;
    while (at < run.size()) {
        if (!take(IsLetter)) return false;
        // A fourth subjoined letter stays unread and fails the letter test of the next round.
        for (int i = 0; i < 3 && take(IsSubjoined);) ++i;
        const bool longA = take([](char16_t u) { return u == 0x0F71; });
        if (at < run.size() && IsVowel(run[at])) {
            // ā before e, ai, o, au is no Sanskrit vowel.
            const char16_t vowel = run[at];
            if (longA && (vowel == 0x0F7A || vowel == 0x0F7B || vowel == 0x0F7C || vowel == 0x0F7D)) return false;
            ++at;
        }
        take(IsAnusvara);
        take([](char16_t u) { return u == 0x0F7F; });
        take([](char16_t u) { return u == 0x0F84; });
    }
    return true;
}

bool HasSanskritMark(std::u16string_view run) noexcept {
    for (std::size_t at = 0; at < run.size(); ++at) {
        const char16_t unit = run[at];
        // An aspirate spelt with subjoined ha (བྷ as བ and ྷ); native
        // spelling puts ha under la alone.
        if (unit == 0x0FB7 && at > 0 && run[at - 1] != 0x0F63) return true;
        switch (unit) {
        case 0x0F71: case 0x0F73: case 0x0F75: case 0x0F80: case 0x0F81:  // long vowels, vocalic r
        case 0x0F7E: case 0x0F82: case 0x0F83: case 0x0F7F: case 0x0F84:  // anusvara, visarga, virama
        case 0x0F7B: case 0x0F7D:                                          // ai, au
        case 0x0F43: case 0x0F52: case 0x0F57: case 0x0F5C: case 0x0F69:  // gha dha bha dzha kṣa
        case 0x0F93: case 0x0FA2: case 0x0FA7: case 0x0FAC: case 0x0FB9:
        case 0x0F6A: case 0x0F6B: case 0x0F6C: case 0x0FBA: case 0x0FBB: case 0x0FBC:
            return true;
        default:
            // Retroflex ṭa ṭha ḍa ḍha ṇa and ṣa, and their subjoined forms.
            if ((unit >= 0x0F4A && unit <= 0x0F4E) || unit == 0x0F65 || (unit >= 0x0F9A && unit <= 0x0F9E) ||
                unit == 0x0FB5)
                return true;
        }
    }
    return false;
}

// The view handed to visit points into one reused buffer, so it holds only during that call and
// must be copied to be kept. The run itself is never visited.
void ForEachEdit(std::u16string_view run, const std::function<void(std::u16string_view)>& visit) {
    std::u16string edited;
    for (std::size_t at = 0; at <= run.size(); ++at) {
        for (char16_t unit = kFirstUnit; unit <= kLastUnit; ++unit) {
            edited.assign(run.substr(0, at)).push_back(unit);
            edited.append(run.substr(at));
            visit(edited);
        }
        // Past the last unit there is only room to insert.
        if (at == run.size()) break;
        edited.assign(run.substr(0, at)).append(run.substr(at + 1));
        visit(edited);
        for (char16_t unit = kFirstUnit; unit <= kLastUnit; ++unit) {
            if (unit == run[at]) continue;
            edited.assign(run);
            edited[at] = unit;
            visit(edited);
        }
        if (at + 1 < run.size() && run[at] != run[at + 1]) {
            edited.assign(run);
            std::swap(edited[at], edited[at + 1]);
            visit(edited);
        }
    }
}

namespace {

// The number of single edits of a string of size units, as ForEachEdit
// makes them.
double EditCount(std::size_t size) {
    // A position offers one deletion and 124 substitutions, hence units again in the second term.
    // Size 3 gives 4 * 125 + 3 * 125 = 875.
    const double units = kLastUnit - kFirstUnit + 1;
    return static_cast<double>(size + 1) * units + static_cast<double>(size) * units;
}

bool RunTogether(std::u16string_view run, const Corpus& corpus, const std::function<bool(std::u16string_view)>& accepts) {
    if (HasSanskritMark(run)) return false;
    const auto found = corpus.Syllables.find(run);
    // Zero when this corpus lacks the run, in which case a recorded pair of any count is enough.
    const std::uint64_t alone = found == corpus.Syllables.end() ? 0 : found->second;
    for (std::size_t at = 1; at < run.size(); ++at) {
        const std::u16string first(run.substr(0, at));
        const std::u16string second(run.substr(at));
        if (!IsLetter(second.front()) || !accepts(first) || !accepts(second)) continue;
        const auto pair = corpus.Pairs.find({first, second});
        if (pair != corpus.Pairs.end() && pair->second >= alone) return true;
    }
    return false;
}

}  // namespace

std::vector<ListedSyllable> PickListed(std::span<const Corpus> corpora,
                                       const std::function<bool(std::u16string_view)>& accepts, const ListRule& rule) {
    // Counts are listed in the first corpus' scale.
    std::vector<double> totals;
    for (const Corpus& corpus : corpora) {
        double total = 0;
        for (const auto& [syllable, count] : corpus.Syllables) total += static_cast<double>(count);
        // The floor of 1 keeps the scaling below from dividing by zero when a corpus' counts sum
        // to zero.
        totals.push_back(std::max(total, 1.0));
    }

    std::set<std::u16string> candidates;  // in code unit order
    for (const Corpus& corpus : corpora)
        for (const auto& [syllable, count] : corpus.Syllables)
            if (!accepts(syllable)) candidates.insert(syllable);

    std::vector<ListedSyllable> listed;
    for (const std::u16string& syllable : candidates) {
        if (!IsSanskritForm(syllable)) continue;
        bool together = false;
        // A split found in one corpus drops the candidate for all of them.
        for (const Corpus& corpus : corpora) together = together || RunTogether(syllable, corpus, accepts);
        if (together) continue;
        double best = 0;
        bool keep = false;
        for (std::size_t c = 0; c < corpora.size(); ++c) {
            const Corpus& corpus = corpora[c];
            const auto found = corpus.Syllables.find(syllable);
            if (found == corpus.Syllables.end() || found->second < rule.MinCount) continue;
            // An accepted neighbour of 3 units counted 87500 and reached by one edit adds 87500 /
            // 875 = 100, so at Margin 0.1 the candidate needs 10 sightings. A neighbour reached by
            // two edits is added twice.
            double typos = 0;
            ForEachEdit(syllable, [&](std::u16string_view neighbour) {
                const auto near = corpus.Syllables.find(neighbour);
                if (near != corpus.Syllables.end() && accepts(neighbour))
                    typos += static_cast<double>(near->second) / EditCount(neighbour.size());
            });
            const double count = static_cast<double>(found->second);
            if (count >= rule.Margin * typos) keep = true;
            // Taken even where the margin failed, since another corpus may set keep. A count of 30
            // in a corpus twice the size of the first becomes 15.
            best = std::max(best, count * totals.front() / totals[c]);
        }
        if (keep) listed.push_back({syllable, static_cast<std::uint64_t>(std::llround(best))});
    }
    return listed;
}

bool SyllableList::Contains(std::u16string_view syllable) const noexcept { return FindSorted(*this, syllable) >= 0; }

// The cheap tests come first because the walk is long: five units already give 1375 neighbours
// before swaps.
bool IsSanskritName(std::u16string_view run, const SyllableAutomaton& automaton, const SyllableList& list) {
    if (run.size() < 5 || !IsSanskritForm(run) || !HasSanskritMark(run)) return false;
    bool near = false;
    ForEachEdit(run, [&](std::u16string_view neighbour) {
        // ForEachEdit cannot be stopped early, but once near is set the lookups are skipped.
        near = near || automaton.IsComplete(neighbour) || list.Contains(neighbour);
    });
    return !near;
}

}  // namespace quillem
