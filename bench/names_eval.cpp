// What the built-in list of names and Sanskrit (checker/listed_syllables.h)
// stops reporting on clean text, and what it lets through among typos.
//
//   names_eval [--data DIR] [--half 0|1] [--typos N] [--seed S] [--slips P]
//              [--margin X] [--tune] TEXT... [--equal DEV.equal]
//
// Each TEXT is running text that was not counted (the Nanhai and Kangyur
// development texts), DEV.equal the OCR development set's right syllables
// (LINE<TAB>COLUMN<TAB>SYLLABLE). Only one half of the lines is used:
// --half 0 the even lines (from 0), 1 the odd ones; tune on one, report on
// the other. Clean text: the share of its syllables reported by the model
// alone (--strict), with the list, and with the list and the grammar.
// Typos: --typos single edits (a unit of the model's left out, put in, put
// for another, or two neighbouring units swapped, each as likely) of
// syllables drawn from the same lines, those the model rejects; the share
// that the list and the grammar accept. With --slips P, a put-in or put-for
// unit is in a share P of the cases a slip of the keyboard (a neighbouring
// key, the subjoined twin, another vowel sign, a unit typed twice).
// --margin rebuilds the list from DIR with that margin instead of using the
// built-in one; --tune tries several margins.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "checker/common_util.h"
#include "checker/listed_syllables.h"
#include "checker/suggester.h"
#include "checker/tsv_data.h"
#include "typo_maker.h"

namespace {

using namespace quillem;
using bench::TypoMaker;

struct Text {
    std::string Name;
    std::vector<std::u16string> Syllables;
};

void AddRuns(std::u16string_view line, std::vector<std::u16string>& out) {
    for (std::size_t at = 0; at < line.size();) {
        if (line[at] < 0x0F40 || line[at] > 0x0FBC) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < line.size() && line[end] >= 0x0F40 && line[end] <= 0x0FBC) ++end;
        out.emplace_back(line.substr(at, end - at));
        at = end;
    }
}

Text ReadText(const std::string& path, int half, bool equal) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    Text text{path.substr(path.find_last_of('/') + 1), {}};
    std::string line;
    for (std::size_t number = 0; std::getline(file, line); ++number) {
        if (static_cast<int>(number % 2) != half) continue;
        if (equal) line = line.substr(line.find_last_of('\t') + 1);
        AddRuns(Utf8ToUtf16(line), text.Syllables);
    }
    return text;
}

// A list with its own storage.
struct OwnList {
    explicit OwnList(const std::vector<ListedSyllable>& listed) {
        for (const ListedSyllable& entry : listed) {
            Text.insert(Text.end(), entry.Syllable.begin(), entry.Syllable.end());
            Ends.push_back(static_cast<std::uint32_t>(Text.size()));
            Counts.push_back(static_cast<std::uint32_t>(entry.Count));
        }
    }
    SyllableList View() const { return {Text, Ends, Counts}; }
    std::vector<char16_t> Text;
    std::vector<std::uint32_t> Ends, Counts;
};

double Percent(std::size_t part, std::size_t whole) { return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole); }

void Measure(const CommonUtil& model, const SyllableList& list, const std::vector<Text>& texts, std::size_t typoCount,
             std::uint64_t seed, double slips) {
    const SyllableAutomaton& automaton = BuiltInAutomaton();
    std::printf("list of %zu syllables\n", list.Size());
    std::printf("%-22s %10s %9s %9s %9s\n", "clean text", "syllables", "model", "+list", "+grammar");
    for (const Text& text : texts) {
        std::size_t rejected = 0, unlisted = 0, left = 0;
        for (const std::u16string& s : text.Syllables) {
            if (model.checkfont(s)) continue;
            ++rejected;
            if (list.Contains(s)) continue;
            ++unlisted;
            if (!IsSanskritName(s, automaton, list)) ++left;
        }
        std::printf("%-22s %10zu %8.3f%% %8.3f%% %8.3f%%\n", text.Name.c_str(), text.Syllables.size(),
                    Percent(rejected, text.Syllables.size()), Percent(unlisted, text.Syllables.size()),
                    Percent(left, text.Syllables.size()));
    }
    if (typoCount == 0) return;
    const TypoMaker maker(model, automaton, slips);
    std::printf("%-22s %10s %9s %9s %9s\n", "typos", "rejected", "listed", "grammar", "reported");
    for (const Text& text : texts) {
        if (text.Syllables.empty()) continue;
        std::mt19937_64 random(seed);
        std::size_t made = 0, listed = 0, named = 0;
        while (made < typoCount) {
            const std::u16string& s = text.Syllables[std::uniform_int_distribution<std::size_t>(0, text.Syllables.size() - 1)(random)];
            const std::u16string typo = maker.Make(s, random);
            if (typo.empty()) continue;
            ++made;
            if (list.Contains(typo))
                ++listed;
            else if (IsSanskritName(typo, automaton, list))
                ++named;
        }
        std::printf("%-22s %10zu %8.3f%% %8.3f%% %8.3f%%\n", text.Name.c_str(), made, Percent(listed, made),
                    Percent(named, made), Percent(made - listed - named, made));
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = QUILLEM_DATA_DIR;
    int half = 1;
    std::size_t typos = 50000;
    std::uint64_t seed = 1;
    double slips = 0;
    double margin = -1;
    bool tune = false;
    std::vector<std::pair<std::string, bool>> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error(arg + " needs a value");
            return argv[++i];
        };
        try {
            if (arg == "--data") dir = value();
            else if (arg == "--half") half = std::stoi(value());
            else if (arg == "--typos") typos = std::stoull(value());
            else if (arg == "--seed") seed = std::stoull(value());
            else if (arg == "--slips") slips = std::stod(value());
            else if (arg == "--margin") margin = std::stod(value());
            else if (arg == "--tune") tune = true;
            else if (arg == "--equal") paths.emplace_back(value(), true);
            else if (arg.starts_with("-")) throw std::runtime_error("unknown option " + arg);
            else paths.emplace_back(arg, false);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "names_eval: %s\n", error.what());
            return 2;
        }
    }
    try {
        std::vector<Text> texts;
        for (const auto& [path, equal] : paths) texts.push_back(ReadText(path, half, equal));
        const CommonUtil model;
        const auto accepts = [&](std::u16string_view s) { return model.checkfont(s); };
        if (!tune && margin < 0) {
            Measure(model, BuiltInList(), texts, typos, seed, slips);
            return 0;
        }
        const std::vector<Corpus> corpora{ReadCorpus(dir + "/syllable-counts.tsv", dir + "/syllable-pairs.tsv"),
                                          ReadCorpus(dir + "/modern-syllable-counts.tsv", dir + "/modern-syllable-pairs.tsv")};
        const std::vector<double> margins = tune ? std::vector<double>{0, 0.03, 0.1, 0.3, 1, 3} : std::vector<double>{margin};
        for (double m : margins) {
            std::printf("\nmargin %g: ", m);
            const OwnList list(PickListed(corpora, accepts, {2, m}));
            Measure(model, list.View(), texts, typos, seed, slips);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "names_eval: %s\n", error.what());
        return 1;
    }
    return 0;
}
