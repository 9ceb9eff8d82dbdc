// Build tool: compiles the context check's data (see context_check.h) into
// one C++ source: the syllables of both corpora with their counts and pairs,
// how each syllable follows each ending, and per syllable the syllables it
// may be a slip for with the channel's log-probabilities, worked out here
// once rather than per occurrence.
//   make_context_data DATA_DIR OUT.cpp
// DATA_DIR holds the files that data/README.md describes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "checker/common_util.h"
#include "checker/context_check.h"
#include "checker/suggester.h"
#include "checker/syllable_counts.h"
#include "checker/tsv_data.h"

namespace {

using namespace quillem;

constexpr double kNone = -std::numeric_limits<double>::infinity();
constexpr double kLowest = -14.0;  // channels below this are not kept
constexpr std::size_t kMostCandidates = 64;  // per syllable, the likeliest slips

// The OCR's channel per unit, learnt from its confusions: how often a true
// unit was read as another, dropped, or an extra unit read.
class OcrLetters {
public:
    void Learn(std::u16string_view read, std::u16string_view truth, double count) {
        const std::size_t n = truth.size(), m = read.size();
        std::vector<int> d((n + 1) * (m + 1));
        const auto at = [&](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
        for (std::size_t i = 0; i <= n; ++i)
            for (std::size_t j = 0; j <= m; ++j) {
                if (i == 0 || j == 0) {
                    d[at(i, j)] = static_cast<int>(i + j);
                    continue;
                }
                d[at(i, j)] = std::min({d[at(i - 1, j - 1)] + (truth[i - 1] == read[j - 1] ? 0 : 1), d[at(i - 1, j)] + 1,
                                        d[at(i, j - 1)] + 1});
            }
        for (std::size_t i = n, j = m; i > 0 || j > 0;) {
            if (i > 0 && j > 0 && d[at(i, j)] == d[at(i - 1, j - 1)] + (truth[i - 1] == read[j - 1] ? 0 : 1)) {
                if (truth[i - 1] != read[j - 1]) FSub[OcrSlot(truth[i - 1])][OcrSlot(read[j - 1])] += count;
                --i, --j;
            } else if (i > 0 && d[at(i, j)] == d[at(i - 1, j)] + 1) {
                FDropped[OcrSlot(truth[i - 1])] += count;
                --i;
            } else {
                FExtra[OcrSlot(read[j - 1])] += count;
                --j;
            }
        }
        Seen(truth, count);
    }
    void Seen(std::u16string_view truth, double count) {
        for (char16_t unit : truth) FUnits[OcrSlot(unit)] += count;
        FAll += count * static_cast<double>(truth.size());
    }
    // The log-probabilities in hundredths, once everything is learnt.
    void Settle() {
        const auto hundredths = [](double p) { return static_cast<std::int16_t>(std::lround(std::log(p) * 100)); };
        for (std::size_t a = 0; a < kOcrSlots; ++a) {
            const double units = FUnits[a] + 1.0;
            for (std::size_t b = 0; b < kOcrSlots; ++b) FRead.push_back(hundredths((FSub[a][b] + 0.01) / units));
            FDroppedCost.push_back(hundredths((FDropped[a] + 0.01) / units));
            FExtraCost.push_back(hundredths((FExtra[a] + 0.01) / (FAll + 1.0)));
        }
    }
    OcrUnitCosts Costs() const { return {FRead, FDroppedCost, FExtraCost}; }

private:
    double FSub[kOcrSlots][kOcrSlots] = {};
    double FDropped[kOcrSlots] = {}, FExtra[kOcrSlots] = {}, FUnits[kOcrSlots] = {};
    double FAll = 0;
    std::vector<std::int16_t> FRead, FDroppedCost, FExtraCost;
};

std::int16_t Hundredths(double logp) {
    if (logp < kLowest) return ContextData::kNoChannel;
    return static_cast<std::int16_t>(std::lround(logp * 100));
}

// Every string that drops at most two units of s.
void Deletions(const std::u16string& s, std::vector<std::u16string>& out) {
    out.clear();
    out.push_back(s);
    for (std::size_t i = 0; i < s.size(); ++i) {
        std::u16string one = s.substr(0, i) + s.substr(i + 1);
        for (std::size_t j = i; j < one.size(); ++j) out.push_back(one.substr(0, j) + one.substr(j + 1));
        out.push_back(std::move(one));
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_context_data DATA_DIR OUT.cpp\n");
        return 2;
    }
    try {
        const std::string dir = argv[1];
        const CommonUtil checker;
        const SyllableAutomatonTable automaton = CompileAutomaton(checker.Chars());
        const SyllableAutomaton model = automaton.View();

        const char* countFiles[ContextData::kCorpora] = {"/syllable-counts.tsv", "/modern-syllable-counts.tsv"};
        const char* pairFiles[ContextData::kCorpora] = {"/syllable-pairs.tsv", "/modern-syllable-pairs.tsv"};
        std::map<std::u16string, std::uint64_t> counted[ContextData::kCorpora];
        std::map<std::u16string, bool> known;  // the syllables; true for those counted (candidates)
        for (std::size_t k = 0; k < ContextData::kCorpora; ++k)
            for (const auto& row : ReadTsv(dir + countFiles[k], 2)) {
                std::u16string syllable = Utf8ToUtf16(row[0]);
                if (!model.IsComplete(syllable)) continue;
                counted[k][syllable] = std::stoull(row[1]);
                known[syllable] = true;
            }
        const auto confusions = ReadTsv(dir + "/ocr-confusions.tsv", 4);
        const auto readRight = ReadTsv(dir + "/ocr-read-right.tsv", 2);
        auto held = std::make_unique<OcrLetters>();
        OcrLetters& letters = *held;
        std::map<std::u16string, double> truths;  // how often the OCR met each true syllable
        std::map<std::u16string, double> readRightly, readWrongly;  // per syllable the OCR read
        for (const auto& row : readRight) {
            const std::u16string syllable = Utf8ToUtf16(row[0]);
            letters.Seen(syllable, std::stod(row[1]));
            truths[syllable] += std::stod(row[1]);
            readRightly[syllable] += std::stod(row[1]);
            if (model.IsComplete(syllable)) known.try_emplace(syllable, false);
        }
        std::map<std::pair<std::u16string, std::u16string>, double> table;  // (read, true) substituted
        for (const auto& row : confusions) {
            readWrongly[Utf8ToUtf16(row[0])] += std::stod(row[3]);
            if (row[2] != "substituted") continue;
            const std::u16string read = Utf8ToUtf16(row[0]), truth = Utf8ToUtf16(row[1]);
            letters.Learn(read, truth, std::stod(row[3]));
            truths[truth] += std::stod(row[3]);
            table[{read, truth}] += std::stod(row[3]);
            if (model.IsComplete(read)) known.try_emplace(read, false);
        }
        letters.Settle();
        const OcrUnitCosts costs = letters.Costs();
        if (known.size() >= 0xFFFF) throw std::length_error("make_context_data: too many syllables");

        std::vector<std::u16string> syllables;
        std::unordered_map<std::u16string, std::uint16_t> number;
        for (const auto& [syllable, isCounted] : known) {
            number.emplace(syllable, static_cast<std::uint16_t>(syllables.size()));
            syllables.push_back(syllable);
        }
        const std::size_t size = syllables.size();

        std::ostringstream out;
        out << "// Generated by make_context_data from data/; do not edit.\n"
            << "#include \"checker/context_check.h\"\n\nnamespace quillem {\n\nnamespace {\n\n";
        std::vector<char16_t> text;
        std::vector<std::uint32_t> ends;
        for (const auto& s : syllables) {
            text.insert(text.end(), s.begin(), s.end());
            ends.push_back(static_cast<std::uint32_t>(text.size()));
        }
        WriteArray(out, "char16_t", "kText", text);
        WriteArray(out, "std::uint32_t", "kEnds", ends);

        std::uint64_t totals[ContextData::kCorpora] = {};
        for (std::size_t k = 0; k < ContextData::kCorpora; ++k) {
            std::vector<std::uint32_t> counts(size, 0);
            for (const auto& [syllable, n] : counted[k]) {
                counts[number.at(syllable)] = static_cast<std::uint32_t>(n);
                totals[k] += n;
            }
            std::vector<std::map<std::uint16_t, std::uint64_t>> pairs(size);
            std::vector<std::map<std::uint16_t, std::uint64_t>> classes(ContextData::kClasses);
            for (const auto& row : ReadTsv(dir + pairFiles[k], 3)) {
                const std::u16string first = Utf8ToUtf16(row[0]), second = Utf8ToUtf16(row[1]);
                const auto to = number.find(second);
                if (to == number.end() || counts[to->second] == 0) continue;
                const std::uint64_t n = std::stoull(row[2]);
                classes[EndingClass(first)][to->second] += n;
                if (const auto from = number.find(first); from != number.end()) pairs[from->second][to->second] += n;
            }
            std::vector<std::uint32_t> pairStarts{0}, classStarts{0}, classCounts;
            std::vector<std::uint16_t> pairSeconds, classSeconds;
            std::vector<std::uint8_t> pairCodes;
            for (const auto& followers : pairs) {
                for (const auto& [second, n] : followers) {
                    pairSeconds.push_back(second);
                    pairCodes.push_back(PairCode(n));
                }
                pairStarts.push_back(static_cast<std::uint32_t>(pairSeconds.size()));
            }
            for (const auto& followers : classes) {
                for (const auto& [second, n] : followers) {
                    classSeconds.push_back(second);
                    classCounts.push_back(static_cast<std::uint32_t>(n));
                }
                classStarts.push_back(static_cast<std::uint32_t>(classSeconds.size()));
            }
            const std::string p = "k" + std::to_string(k);
            WriteArray(out, "std::uint32_t", p + "Counts", counts);
            WriteArray(out, "std::uint32_t", p + "PairStarts", pairStarts);
            WriteArray(out, "std::uint16_t", p + "PairSeconds", pairSeconds);
            WriteArray(out, "std::uint8_t", p + "PairCodes", pairCodes);
            WriteArray(out, "std::uint32_t", p + "ClassStarts", classStarts);
            WriteArray(out, "std::uint16_t", p + "ClassSeconds", classSeconds);
            WriteArray(out, "std::uint32_t", p + "ClassCounts", classCounts);
        }

        // Candidates: counted syllables that share a string with the
        // observed one after at most two deletions from each (every pair
        // within two edits, and many further apart), and the OCR's table.
        std::unordered_map<std::u16string, std::vector<std::uint16_t>> byDeletion;
        std::vector<std::u16string> deletions;
        for (std::size_t i = 0; i < size; ++i) {
            if (!known.at(syllables[i])) continue;
            Deletions(syllables[i], deletions);
            for (const auto& d : deletions) byDeletion[d].push_back(static_cast<std::uint16_t>(i));
        }
        // The slips kept are the likeliest as a noisy channel sees them
        // before the context: the slip's probability times how common the
        // syllable meant is (in both corpora alike), so that a common
        // syllable a little further off is not pushed out by rare ones.
        std::vector<double> logPrior(size);
        for (std::size_t i = 0; i < size; ++i) {
            double p = 0;
            for (std::size_t k = 0; k < ContextData::kCorpora; ++k) {
                const auto found = counted[k].find(syllables[i]);
                p += 0.5 * ((found == counted[k].end() ? 0.0 : static_cast<double>(found->second)) + 0.1) / static_cast<double>(totals[k]);
            }
            logPrior[i] = std::log(p);
        }
        std::vector<std::uint32_t> candidateStarts{0};
        std::vector<std::uint16_t> candidates;
        std::vector<std::int16_t> typing, ocrLetters, ocrTable;
        std::size_t kept = 0;
        const SuggestWeights keyboard = AnyKeyboard();
        for (std::size_t o = 0; o < size; ++o) {
            const std::u16string& read = syllables[o];
            std::vector<std::uint16_t> near;
            Deletions(read, deletions);
            for (const auto& d : deletions)
                if (const auto found = byDeletion.find(d); found != byDeletion.end())
                    near.insert(near.end(), found->second.begin(), found->second.end());
            for (auto entry = table.lower_bound({read, u""}); entry != table.end() && entry->first.first == read; ++entry)
                if (const auto found = number.find(entry->first.second); found != number.end() && known.at(found->first))
                    near.push_back(found->second);
            std::sort(near.begin(), near.end());
            near.erase(std::unique(near.begin(), near.end()), near.end());
            struct Near {
                double Best, Typed, Ocr, Table;
                std::uint16_t Id;
            };
            std::vector<Near> channels;
            for (std::uint16_t c : near) {
                if (c == o) continue;
                const std::u16string& meant = syllables[c];
                const double typed = TypingChannel(meant, read, keyboard);
                const double ocr = OcrChannel(costs, meant, read);
                double fromTable = kNone;
                if (const auto found = table.find({read, meant}); found != table.end())
                    fromTable = std::log(found->second / truths.at(meant));
                const double best = std::max({typed, ocr, fromTable});
                if (best >= kLowest) channels.push_back({best, typed, ocr, fromTable, c});
            }
            std::sort(channels.begin(), channels.end(), [&](const Near& a, const Near& b) {
                const double x = a.Best + logPrior[a.Id], y = b.Best + logPrior[b.Id];
                return x != y ? x > y : a.Id < b.Id;
            });
            if (channels.size() > kMostCandidates) channels.resize(kMostCandidates);
            std::sort(channels.begin(), channels.end(), [](const Near& a, const Near& b) { return a.Id < b.Id; });
            for (const Near& c : channels) {
                candidates.push_back(c.Id);
                typing.push_back(Hundredths(c.Typed));
                ocrLetters.push_back(Hundredths(c.Ocr));
                ocrTable.push_back(Hundredths(c.Table));
                ++kept;
            }
            candidateStarts.push_back(static_cast<std::uint32_t>(candidates.size()));
        }
        // How often the OCR was right where it read each syllable, as a log
        // with one reading right added: 0 for a syllable the OCR never read.
        const auto times = [](const std::map<std::u16string, double>& counts, const std::u16string& s) {
            const auto found = counts.find(s);
            return found == counts.end() ? 0.0 : found->second;
        };
        std::vector<std::int16_t> ocrRight;
        for (const auto& s : syllables) {
            const double right = times(readRightly, s), wrong = times(readWrongly, s);
            ocrRight.push_back(Hundredths(std::max(kLowest, std::log((right + 1) / (right + wrong + 1)))));
        }
        WriteArray(out, "std::int16_t", "kOcrRight", ocrRight);
        WriteArray(out, "std::uint32_t", "kCandidateStarts", candidateStarts);
        WriteArray(out, "std::uint16_t", "kCandidates", candidates);
        WriteArray(out, "std::int16_t", "kTyping", typing);
        WriteArray(out, "std::int16_t", "kOcrLetters", ocrLetters);
        WriteArray(out, "std::int16_t", "kOcrTable", ocrTable);
        WriteArray(out, "std::int16_t", "kOcrRead", costs.Read);
        WriteArray(out, "std::int16_t", "kOcrDropped", costs.Dropped);
        WriteArray(out, "std::int16_t", "kOcrExtra", costs.Extra);

        const auto span = [](const std::string& name) { return "std::span(" + name + ")"; };
        out << "\n}  // namespace\n\nconst ContextData& BuiltInContextData() noexcept {\n"
            << "    static const ContextData data{" << span("kText") << ", " << span("kEnds") << ", {";
        for (std::size_t k = 0; k < ContextData::kCorpora; ++k) {
            const std::string p = "k" + std::to_string(k);
            out << "{" << span(p + "Counts") << ", " << span(p + "PairStarts") << ", " << span(p + "PairSeconds") << ", "
                << span(p + "PairCodes") << ", " << span(p + "ClassStarts") << ", " << span(p + "ClassSeconds") << ", "
                << span(p + "ClassCounts") << ", " << totals[k] << "u}" << (k + 1 < ContextData::kCorpora ? ", " : "");
        }
        out << "}, " << span("kCandidateStarts") << ", " << span("kCandidates") << ", " << span("kTyping") << ", "
            << span("kOcrLetters") << ", " << span("kOcrTable") << ", " << span("kOcrRight") << ", {" << span("kOcrRead") << ", "
            << span("kOcrDropped") << ", " << span("kOcrExtra") << "}};\n    return data;\n}\n\n}  // namespace quillem\n";

        std::ifstream old(argv[2], std::ios::binary);
        std::ostringstream oldText;
        oldText << old.rdbuf();
        if (!old || oldText.str() != out.str()) std::ofstream(argv[2], std::ios::binary) << out.str();
        std::printf("make_context_data: %zu syllables, %zu candidates\n", size, kept);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_context_data: %s\n", error.what());
        return 1;
    }
    return 0;
}
