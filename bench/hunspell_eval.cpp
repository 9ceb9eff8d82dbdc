// How often Hunspell's suggestions hold the intended syllable, for lone
// typos made from running text that the counts never saw, with the
// generated pair and with any other (Debian's hunspell-bo).
//
//   hunspell_eval [--part tune|test] [--items N] [--seed S] [--slips P] DICT...
//
// DICT is a dictionary as hunspell -d takes it (build/hunspell/dict/bo,
// /usr/share/hunspell/bo). The text is the shared development text
// (QUILLEM_TEXT_DIR): the first half of each file's lines is the tuning
// part, the second half the test part. A typo is one syllable occurrence
// drawn at random from the part (so common syllables come often), among
// those the model derives in full or lists, with one random edit as
// bench/typo_maker.h makes it, kept when quillem-check would report it (the
// model and the built-in list reject it). The syllables before and after are
// not given: Hunspell asks for a word alone.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "checker/common_util.h"
#include "checker/listed_syllables.h"
#include "checker/syllable_counts.h"
#include "document/text_file.h"
#include "hunspell_answers.h"
#include "typo_maker.h"

namespace {

using namespace quillem;

struct Typo {
    std::u16string Intended, Typed;
};

std::vector<std::u16string> Syllables(const std::string& path, bool secondHalf) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const std::size_t half = lines.size() / 2;
    std::vector<std::u16string> out;
    for (std::size_t i = secondHalf ? half : 0; i < (secondHalf ? lines.size() : half); ++i) {
        std::u16string run;
        for (char16_t u : DecodeUtf8(lines[i]) + u' ') {
            if (u >= 0x0F40 && u <= 0x0FBC) {
                run += u;
            } else if (!run.empty()) {
                out.push_back(run);
                run.clear();
            }
        }
    }
    return out;
}

// The suggestions of hunspell -d dict -a for each typo, in order.
std::vector<std::vector<std::u16string>> Ask(const std::string& dict, const std::vector<Typo>& typos) {
    std::vector<std::u16string> words;
    for (const Typo& typo : typos) words.push_back(typo.Typed);
    return quillem::bench::AskHunspell(dict, words);
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t items = 5000;
    std::uint64_t seed = 11;
    double slips = 0.5;
    bool test = true;
    std::vector<std::string> dicts;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--items") items = std::stoul(value());
        else if (arg == "--seed") seed = std::stoull(value());
        else if (arg == "--slips") slips = std::stod(value());
        else if (arg == "--part") test = value() != "tune";
        else if (!arg.empty() && arg[0] != '-') dicts.push_back(arg);
        else dicts.clear(), argc = 0;
    }
    if (dicts.empty()) {
        std::fprintf(stderr, "usage: hunspell_eval [--part tune|test] [--items N] [--seed S] [--slips P] DICT...\n");
        return 2;
    }
    const CommonUtil model;
    const SyllableAutomaton& automaton = BuiltInAutomaton();
    const SyllableList& listed = BuiltInList();
    std::vector<std::u16string> text;
    for (const char* name : {"/kangyur-009-012.txt", "/nanhai-dev.txt"}) {
        // Both texts weigh alike, whatever their size.
        std::vector<std::u16string> part = Syllables(std::string(QUILLEM_TEXT_DIR) + name, test);
        std::erase_if(part, [&](const std::u16string& s) { return !automaton.IsComplete(s) && !listed.Contains(s); });
        std::mt19937_64 shuffle(seed);
        std::shuffle(part.begin(), part.end(), shuffle);
        part.resize(std::min(part.size(), items));
        text.insert(text.end(), part.begin(), part.end());
    }
    std::mt19937_64 random(seed);
    const bench::TypoMaker maker(model, automaton, slips);
    std::vector<Typo> typos;
    while (typos.size() < items) {
        const std::u16string& s = text[std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(random)];
        std::u16string typed = maker.Make(s, random);
        if (!typed.empty() && !IsBuiltInAccepted(typed)) typos.push_back({s, std::move(typed)});
    }
    std::printf("%zu lone typos from the %s part of the development text (seed %llu)\n", typos.size(),
                test ? "test" : "tuning", static_cast<unsigned long long>(seed));
    std::printf("%-40s %8s %8s %8s\n", "dictionary", "first", "top 3", "none");
    for (const std::string& dict : dicts) {
        const auto answers = Ask(dict, typos);
        if (answers.empty()) {
            std::printf("%-40s (hunspell gave no answer)\n", dict.c_str());
            continue;
        }
        std::size_t first = 0, three = 0, none = 0;
        for (std::size_t i = 0; i < typos.size(); ++i) {
            const auto& got = answers[i];
            none += got.empty();
            if (!got.empty() && got[0] == typos[i].Intended) ++first;
            if (std::find(got.begin(), got.begin() + std::min<std::ptrdiff_t>(3, static_cast<std::ptrdiff_t>(got.size())),
                          typos[i].Intended) != got.begin() + std::min<std::ptrdiff_t>(3, static_cast<std::ptrdiff_t>(got.size())))
                ++three;
        }
        const double n = static_cast<double>(typos.size());
        std::printf("%-40s %7.1f%% %7.1f%% %7.1f%%\n", dict.c_str(), 100.0 * first / n, 100.0 * three / n,
                    100.0 * none / n);
    }
    return 0;
}
