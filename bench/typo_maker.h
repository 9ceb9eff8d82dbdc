// Typing slips that the model rejects, for the benchmarks that measure what
// happens to them (suggest_eval, names_eval).
#pragma once

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "checker/common_util.h"
#include "checker/suggester.h"
#include "checker/syllable_counts.h"

namespace quillem::bench {

class TypoMaker {
public:
    // slips: the share of put-in and put-for units that are a typist's
    // likely slip (a neighbouring key, the letter's subjoined twin, another
    // vowel) rather than any unit the model uses.
    TypoMaker(const CommonUtil& model, const SyllableAutomaton& automaton, double slips)
        : FModel(model), FSlips(slips) {
        for (std::size_t column = 0; column < automaton.Width; ++column)
            for (std::size_t state = 1; state < automaton.StateCount(); ++state)
                if (automaton.Next[state * automaton.Width + column] != 0) {
                    FUnits.push_back(static_cast<char16_t>(automaton.First + column));
                    break;
                }
    }
    std::size_t UnitCount() const { return FUnits.size(); }

    // One edit of s (a unit left out, put in or put for another, or two
    // swapped) that the model rejects, or an empty string after many tries.
    std::u16string Make(const std::u16string& s, std::mt19937_64& random) const {
        for (int attempt = 0; attempt < 50; ++attempt) {
            std::u16string t = s;
            const std::size_t at = std::uniform_int_distribution<std::size_t>(0, s.size() - 1)(random);
            switch (std::uniform_int_distribution<int>(0, 3)(random)) {
            case 0:
                t.erase(at, 1);
                break;
            case 1: {
                const std::size_t gap = std::uniform_int_distribution<std::size_t>(0, s.size())(random);
                t.insert(gap, 1, Unit(s[gap == s.size() ? gap - 1 : gap], true, random));
                break;
            }
            case 2:
                t[at] = Unit(s[at], false, random);
                break;
            default:
                if (at + 1 >= s.size()) continue;
                std::swap(t[at], t[at + 1]);
            }
            if (t != s && !t.empty() && !FModel.checkfont(t)) return t;
        }
        return {};
    }

private:
    char16_t Unit(char16_t near, bool inserting, std::mt19937_64& random) const {
        if (FSlips > 0 && std::bernoulli_distribution(FSlips)(random)) {
            std::vector<char16_t> slips;
            if (inserting) slips.push_back(near);
            for (char16_t u : FUnits)
                if (u != near && (AreNeighbourKeys(near, u) || AreSubjoinedTwins(near, u) || (IsVowelSign(near) && IsVowelSign(u))))
                    slips.push_back(u);
            if (!slips.empty()) return slips[std::uniform_int_distribution<std::size_t>(0, slips.size() - 1)(random)];
        }
        return FUnits[std::uniform_int_distribution<std::size_t>(0, FUnits.size() - 1)(random)];
    }

    const CommonUtil& FModel;
    double FSlips;
    std::vector<char16_t> FUnits;
};

}  // namespace quillem::bench
