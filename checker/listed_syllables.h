// Syllables that are right though the syllable model rejects them: Sanskrit
// in Tibetan script, mantras and names. A list chosen from the shipped
// counts by a measured rule (make_names_data.cpp compiles it in at build
// time), and beside it a narrow grammar for the long transliterations that
// no count holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "checker/syllable_counts.h"

namespace quillem {

// Well formed as Tibetan-script Sanskrit: one or more letters, each with at
// most three letters subjoined, then at most one long vowel sign ཱ, one vowel
// sign (ི ུ ེ ཻ ོ ཽ ྀ or a precomposed long one), one anusvara (ཾ ྃ ྂ), a
// visarga ཿ and a virama ྄, in that order. So no doubled vowel sign, no lone
// sign or subjoined letter at the start, and no ཱ before ེ ཻ ོ ཽ.
bool IsSanskritForm(std::u16string_view run) noexcept;

// True when the run holds what native Tibetan spelling has no use for: the
// long vowel sign, ྀ, anusvara, visarga, virama, ཻ ཽ, the retroflex and
// aspirated letters (also as a letter with ྷ under it, but ལྷ), ཀྵ, the
// fixed forms ཪ ཫ ཬ.
bool HasSanskritMark(std::u16string_view run) noexcept;

// Calls visit with every string one edit away from run: a unit of
// U+0F40..U+0FBC left out, put in or put for another, or two neighbouring
// units swapped. A string may come more than once.
void ForEachEdit(std::u16string_view run, const std::function<void(std::u16string_view)>& visit);

// The rule that picks the list. Candidates are the syllables of either
// count that the model rejects; a candidate is listed when it
//  - is of Sanskrit form,
//  - is not two syllables of the model run together: with no Sanskrit mark,
//    split into two syllables the model accepts that are counted as a pair
//    at least as often as the run itself (ལོརྒྱུས, མཐའར),
//  - is counted at least MinCount times in one corpus and there at least
//    Margin times as often as single-edit typos of that corpus' accepted
//    syllables would make it: the sum over its neighbours one edit away of
//    their counts, each divided by its own number of edits (a short run
//    next to a common syllable needs many sightings).
struct ListRule {
    std::uint64_t MinCount = 2;
    double Margin = 0.1;
};

using CountMap = std::map<std::u16string, std::uint64_t, std::less<>>;
using PairMap = std::map<std::pair<std::u16string, std::u16string>, std::uint64_t>;

struct Corpus {
    CountMap Syllables;
    PairMap Pairs;
};

struct ListedSyllable {
    std::u16string Syllable;
    std::uint64_t Count = 0;  // in the first corpus' scale: the others' counts scaled by size
};

// The listed syllables in code unit order. accepts is the model.
std::vector<ListedSyllable> PickListed(std::span<const Corpus> corpora,
                                       const std::function<bool(std::u16string_view)>& accepts,
                                       const ListRule& rule = {});

// A sorted list of syllables with their counts.
struct SyllableList {
    std::span<const char16_t> Text;
    std::span<const std::uint32_t> Ends;
    std::span<const std::uint32_t> Counts;

    std::size_t Size() const noexcept { return Ends.size(); }
    std::u16string_view Syllable(std::size_t i) const noexcept {
        const std::size_t begin = i == 0 ? 0 : Ends[i - 1];
        return {Text.data() + begin, Ends[i] - begin};
    }
    bool Contains(std::u16string_view syllable) const noexcept;
};

// The list compiled in from data/ (make_names_data.cpp).
const SyllableList& BuiltInList() noexcept;

// The grammar beside the list: a run of Sanskrit form with a Sanskrit mark,
// of at least five units, none of whose single-edit neighbours is a complete
// syllable of the model or a listed one, so that a slip in a known syllable
// never passes for a name.
bool IsSanskritName(std::u16string_view run, const SyllableAutomaton& automaton, const SyllableList& list);

// The built-in acceptance: the list, then the grammar.
bool IsBuiltInAccepted(std::u16string_view run);

// A model widened by the built-in acceptance, unless strict. Satisfies the
// check walk's checker concept.
template <class Model>
struct WithBuiltInList {
    const Model& model;
    bool strict = false;

    bool checkfont(std::u16string_view run) const {
        return model.checkfont(run) || (!strict && IsBuiltInAccepted(run));
    }
};

}  // namespace quillem
