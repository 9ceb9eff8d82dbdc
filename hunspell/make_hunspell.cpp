// Build tool: writes the Hunspell pair bo.dic and bo.aff from the syllable
// model and the built-in list, so that every program that reads Hunspell
// dictionaries accepts what quillem-check --no-personal accepts.
//   make_hunspell DATA_DIR OUT_DIR
// DATA_DIR is the project's data/ (the counts decide which syllables are
// offered as suggestions, and the order of TRY and REP).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "checker/common_util.h"
#include "checker/listed_syllables.h"
#include "checker/suggester.h"
#include "checker/syllable_counts.h"
#include "checker/tsv_data.h"

using namespace quillem;

namespace {

// Tuned with bench/hunspell_eval on the tuning half of the development text
// (docs/hunspell.md has the table): 60,000 typos of the 4,000 commonest
// syllables gave 72.5% first and 89.6% in the first three, 150,000 of 9,500
// gave 75.2% and 91.3% for 2.5 times the .aff and twice the load time.
constexpr std::size_t kRepLines = 60;           // unit slips
constexpr std::size_t kSyllableTypos = 60000;   // typos given whole-syllable REP lines
constexpr std::size_t kSyllableSources = 4000;  // the commonest syllables, whose typos they are
constexpr std::size_t kPerTypo = 3;             // meant syllables per typo
// The OCR's one-unit misreadings among the unit slips: neutral on typing
// typos (72.5% / 89.5%), kept for text that an OCR program read.
constexpr double kOcrWeight = 0.05;
constexpr double kOcrMinCount = 20;

// Every string the automaton keeps alive: the model's accepted strings,
// complete or a beginning of one.
void Enumerate(const SyllableAutomaton& automaton, std::uint16_t state, std::u16string& prefix,
               std::vector<std::u16string>& out) {
    for (std::size_t column = 0; column < automaton.Width; ++column) {
        const auto unit = static_cast<char16_t>(automaton.First + column);
        const std::uint16_t next = automaton.Step(state, unit);
        if (next == 0) continue;
        prefix.push_back(unit);
        out.push_back(prefix);
        Enumerate(automaton, next, prefix, out);
        prefix.pop_back();
    }
}

// Units Unicode assigns in the block of syllable units U+0F40..U+0FBC.
bool IsAssigned(char16_t unit) {
    return unit != 0x0F48 && !(unit >= 0x0F6D && unit <= 0x0F70) && unit != 0x0F98 && unit != 0x0FBD;
}

struct Rep {
    std::u16string Typed, Meant;
    double Weight;
};

// The commonest slips as REP lines, likeliest first: Hunspell tries REP
// before its own edits and keeps the order, so these rank first. A slip's
// weight is how often its meant unit is written times how likely the slip
// is for it: typing slips by the suggester's channel, OCR misreadings by
// how often the OCR read one unit for another in single-substitution cases.
std::vector<Rep> Slips(const std::map<char16_t, double>& unitShare, const std::string& ocrConfusions,
                       const std::vector<char16_t>& units) {
    const SuggestWeights w;
    std::map<std::pair<char16_t, char16_t>, double> slips;  // (typed, meant)
    for (char16_t meant : units)
        for (char16_t typed : units) {
            if (meant == typed) continue;
            double channel = 0;
            if (IsVowelSign(meant) && IsVowelSign(typed)) channel = std::exp(w.VowelSwap);
            else if (AreNeighbourKeys(meant, typed)) channel = std::exp(w.NeighbourKey);
            else if (AreSubjoinedTwins(meant, typed)) channel = std::exp(w.SubjoinedSwap);
            if (channel > 0) slips[{typed, meant}] += channel * unitShare.at(meant);
        }
    // OCR: one syllable read for another of the same length, one unit apart.
    std::map<std::pair<char16_t, char16_t>, double> read;
    double total = 0;
    for (const auto& row : ReadTsv(ocrConfusions, 4)) {
        if (row[2] != "substituted") continue;
        const std::u16string ocr = Utf8ToUtf16(row[0]), truth = Utf8ToUtf16(row[1]);
        if (ocr.size() != truth.size()) continue;
        std::size_t differ = 0, at = 0;
        for (std::size_t i = 0; i < ocr.size(); ++i)
            if (ocr[i] != truth[i]) ++differ, at = i;
        if (differ != 1) continue;
        const double n = std::stod(row[3]);
        read[{ocr[at], truth[at]}] += n;
        total += n;
    }
    for (const auto& [key, n] : read)
        if (n >= kOcrMinCount && unitShare.count(key.second) && unitShare.count(key.first))
            slips[key] += kOcrWeight * n / total;
    std::vector<Rep> reps;
    for (const auto& [key, weight] : slips) reps.push_back({std::u16string(1, key.first), std::u16string(1, key.second), weight});
    std::sort(reps.begin(), reps.end(), [](const Rep& a, const Rep& b) {
        return a.Weight != b.Weight ? a.Weight > b.Weight : std::tie(a.Typed, a.Meant) < std::tie(b.Typed, b.Meant);
    });
    if (reps.size() > kRepLines) reps.resize(kRepLines);
    return reps;
}

// Whole-syllable REP lines (^typed$ meant) for the likeliest typos of the
// commonest syllables. Hunspell knows no word frequencies: its own edits
// come out in the order it tries them, so the head of the distribution,
// where particles and common syllables make most typos, is ranked here by
// how often the syllable is written times the typing channel's likelihood
// of the slip (the suggester's weights), best three per typo.
std::vector<Rep> SyllableSlips(const std::map<std::u16string, double>& offered, const CommonUtil& model) {
    std::vector<std::pair<double, std::u16string>> common;
    for (const auto& [syllable, share] : offered) common.emplace_back(share, syllable);
    std::sort(common.begin(), common.end(), std::greater<>());
    if (common.size() > kSyllableSources) common.resize(kSyllableSources);
    std::map<std::u16string, std::map<std::u16string, double>> byTypo;
    for (const auto& entry : common) {
        // Named, not bound: clang 14 lets no lambda capture a structured
        // binding.
        const double share = entry.first;
        const std::u16string& syllable = entry.second;
        ForEachEdit(syllable, [&](std::u16string_view typed) {
            if (typed.empty() || model.checkfont(typed) || IsBuiltInAccepted(typed)) return;
            auto& meant = byTypo[std::u16string(typed)];
            if (!meant.count(syllable)) meant[syllable] = share * std::exp(TypingChannel(syllable, typed));
        });
    }
    std::vector<std::pair<double, const std::u16string*>> typos;
    for (const auto& [typed, meant] : byTypo) {
        double total = 0;
        for (const auto& [syllable, p] : meant) total += p;
        typos.emplace_back(total, &typed);
    }
    std::sort(typos.begin(), typos.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : *a.second < *b.second;
    });
    if (typos.size() > kSyllableTypos) typos.resize(kSyllableTypos);
    std::vector<Rep> reps;
    for (const auto& [total, typed] : typos) {
        std::vector<std::pair<double, std::u16string>> meant;
        for (const auto& [syllable, p] : byTypo[*typed]) meant.emplace_back(p, syllable);
        std::sort(meant.begin(), meant.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        for (std::size_t i = 0; i < meant.size() && i < kPerTypo; ++i)
            reps.push_back({u"^" + *typed + u"$", meant[i].second, meant[i].first});
    }
    return reps;
}

void WriteIfChanged(const std::string& path, const std::string& text) {
    std::ifstream old(path, std::ios::binary);
    std::ostringstream oldText;
    oldText << old.rdbuf();
    if (old && oldText.str() == text) return;
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_hunspell DATA_DIR OUT_DIR\n");
        return 2;
    }
    try {
        const std::string data = argv[1];
        const std::string outDir = argv[2];
        const CommonUtil model;
        const SyllableAutomaton& automaton = BuiltInAutomaton();
        const SyllableList& listed = BuiltInList();

        std::vector<std::u16string> words;
        std::u16string prefix;
        Enumerate(automaton, 1, prefix, words);
        // The automaton is compiled from the forest; the forest has the last word.
        for (const std::u16string& word : words)
            if (!model.checkfont(word)) throw std::runtime_error("the automaton and the forest disagree");
        for (std::size_t i = 0; i < listed.Size(); ++i) words.emplace_back(listed.Syllable(i));
        std::sort(words.begin(), words.end());
        words.erase(std::unique(words.begin(), words.end()), words.end());

        // Counts of both corpora, the classical scaled to the modern size so
        // that neither drowns the other in TRY and REP.
        std::map<std::u16string, double> seen;
        for (const char* name : {"syllable-counts.tsv", "modern-syllable-counts.tsv"}) {
            const auto rows = ReadTsv(data + "/" + name, 2);
            double total = 0;
            for (const auto& row : rows) total += std::stod(row[1]);
            for (const auto& row : rows) seen[Utf8ToUtf16(row[0])] += std::stod(row[1]) / total;
        }

        // How often each unit is written, for TRY (Hunspell inserts and
        // substitutes in TRY's order, so likelier units are offered first).
        std::map<char16_t, double> unitShare;
        for (const std::u16string& word : words)
            for (char16_t unit : word) unitShare[unit] += 0;
        for (const auto& [syllable, share] : seen)
            for (char16_t unit : syllable)
                if (unitShare.count(unit)) unitShare[unit] += share;
        std::vector<char16_t> units;
        for (const auto& [unit, share] : unitShare) units.push_back(unit);
        std::stable_sort(units.begin(), units.end(),
                         [&](char16_t a, char16_t b) { return unitShare[a] > unitShare[b]; });

        std::string dic = std::to_string(words.size()) + "\n";
        std::size_t offered = 0;
        for (const std::u16string& word : words) {
            dic += Utf16ToUtf8(word);
            // Every accepted string is accepted, but only syllables seen in
            // text or listed are offered: the mere beginnings and the rare
            // shapes the grammars allow would crowd out the likely ones.
            if (seen.count(word) || listed.Contains(word))
                ++offered;
            else
                dic += "/!";
            dic += '\n';
        }

        std::u16string wordChars;
        for (char16_t unit = 0x0F40; unit <= 0x0FBC; ++unit)
            if (IsAssigned(unit)) wordChars += unit;
        std::string aff =
            "# Generated by make_hunspell from Quillem's syllable model and its data; do not edit.\n"
            "# Tibetan (bo): one syllable is one word. See docs/hunspell.md.\n"
            "SET UTF-8\nLANG bo\n\n"
            "# A syllable from beginning to end; the tsheg and the shad are never part of a word.\n"
            "WORDCHARS " + Utf16ToUtf8(wordChars) + "\n\n"
            "# A program that hands over several syllables at once gets each one checked.\n"
            "BREAK 6\nBREAK \u0F0B\nBREAK ^\u0F0B\nBREAK \u0F0B$\nBREAK \u0F0C\nBREAK ^\u0F0C\nBREAK \u0F0C$\n\n"
            "# Precomposed long vowels are judged as the pairs they stand for.\n"
            "ICONV 3\nICONV \u0F73 \u0F71\u0F72\nICONV \u0F75 \u0F71\u0F74\nICONV \u0F81 \u0F71\u0F80\n\n"
            "# Accepted but never suggested: beginnings of syllables and shapes not seen in text.\n"
            "NOSUGGEST !\n"
            "# Syllables are parted by a tsheg, never by a space.\n"
            "NOSPLITSUGS\n\n";
        aff += "TRY " + Utf16ToUtf8(std::u16string(units.begin(), units.end())) + "\n\n";
        std::map<std::u16string, double> offeredShare;
        for (const auto& [syllable, share] : seen)
            if (std::binary_search(words.begin(), words.end(), syllable)) offeredShare[syllable] = share;
        std::vector<Rep> reps = SyllableSlips(offeredShare, model);
        for (Rep& rep : Slips(unitShare, data + "/ocr-confusions.tsv", units)) reps.push_back(std::move(rep));
        aff += "# The commonest slips, likeliest first: typed, then meant.\nREP " + std::to_string(reps.size()) + "\n";
        for (const Rep& rep : reps) aff += "REP " + Utf16ToUtf8(rep.Typed) + " " + Utf16ToUtf8(rep.Meant) + "\n";
        WriteIfChanged(outDir + "/bo.dic", dic);
        WriteIfChanged(outDir + "/bo.aff", aff);
        std::printf("make_hunspell: %zu words, %zu of them offered as suggestions\n", words.size(), offered);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_hunspell: %s\n", error.what());
        return 1;
    }
    return 0;
}
