// The context check and the suggestions measured on the development sets
// (none of them counted in data/):
//
//   context_eval [--part tune|test|all] [--set NAME=VALUE]... [--suggest-set NAME=VALUE]...
//                [--calibrate PER_MILLE] [--items N] [--seed S] [--show]
//                [--kind clean|classical|modern|noisy]
//                [--ocr DIR] [--classical FILE] [--modern FILE] [--only ocr|clean|typos|particles|suggest]
//
// --set and --suggest-set change a weight of ContextWeights (Clean.Typing,
// Noisy.Threshold, Kept, ...) or SuggestWeights; --calibrate sets the clean
// threshold to the lowest that keeps the context check within PER_MILLE of
// the accepted syllables of each clean text (of the part measured); --show
// prints the clean text's findings, the typos missed, the OCR's substituted
// syllables missed (with the true one) and the syllables that the OCR read
// right and the context check reports; --kind judges every set as that kind
// of text, instead of each file by its own share of rejected runs and its
// syllables.
//
// Each set is halved by line: odd lines tune the weights, even lines give
// the figures (--part test, the default).
// - OCR (DIR holds dev.txt, dev.cases, dev.equal): of the substituted cases,
//   the share reported by the model or the context check; of the merged
//   cases, the share whose first suggestion is the two syllables with their
//   tsheg; of the syllables read right, the share reported anyway.
// - Clean text (classical and modern): the share of syllables the model
//   accepts that the context check reports.
// - Real-word typos from the classical and modern text: a syllable of a line
//   drawn by occurrence, one random edit (deletion, insertion, substitution
//   or swap of two neighbouring units, each as likely, over the units the
//   model uses) that spells another complete syllable; found when the context
//   check reports it in its line, and with the intended syllable first.
// - Particle slips in the same lines: a particle drawn by occurrence written
//   in another form of its group; found, and with the form meant first.
// - Suggestions for typos that the model rejects, made as the real-word ones
//   from the classical text and judged in their line: the intended syllable
//   first, and among the first three.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "checker/common_util.h"
#include "checker/context_check.h"
#include "checker/suggester.h"
#include "document/text_file.h"

namespace {

using namespace quillem;

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "context_eval: cannot read %s\n", path.c_str());
        std::exit(2);
    }
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line)) lines.push_back(line);
    return lines;
}

bool InPart(std::size_t lineNumber, const std::string& part) {  // lineNumber from 1
    return part == "all" || (part == "tune") == (lineNumber % 2 == 1);
}

// Code point columns from 1 to code unit offsets of a line.
std::vector<std::size_t> Columns(std::u16string_view line) {
    std::vector<std::size_t> offsetOf{0, 0};
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (i > 0 && line[i] >= 0xDC00 && line[i] <= 0xDFFF && line[i - 1] >= 0xD800 && line[i - 1] <= 0xDBFF) continue;
        offsetOf.push_back(i + 1);
    }
    offsetOf[1] = 0;
    return offsetOf;
}

struct Tools {
    const CommonUtil& Model;
    const Suggester& Suggest;
    const ContextChecker& Context;
    std::optional<TextKind> Kind;  // as the text's own runs tell, unless given
    TextKind Of(const std::vector<std::u16string>& lines) const {
        if (Kind) return *Kind;
        std::size_t runs = 0, rejected = 0;
        double modern = 0;
        for (const auto& line : lines)
            for (const ContextSyllable& syllable : Line(line)) {
                ++runs;
                rejected += !syllable.Accepted;
                if (syllable.Accepted) modern += Context.ModernEvidence(syllable.Text);
            }
        return KindOfText(rejected, runs, modern);
    }
    bool Accepts(std::u16string_view run) const { return Model.checkfont(run); }
    std::vector<ContextSyllable> Line(std::u16string_view line) const {
        return ContextLine(line, [&](std::u16string_view run) { return Accepts(run); });
    }
    std::u16string_view Before(const std::vector<ContextSyllable>& line, std::size_t i) const {
        return i > 0 && line[i].AfterTsheg ? line[i - 1].Text : std::u16string_view();
    }
    std::u16string_view After(const std::vector<ContextSyllable>& line, std::size_t i) const {
        return i + 1 < line.size() && line[i + 1].AfterTsheg ? line[i + 1].Text : std::u16string_view();
    }
    // What a check reports at syllable i: nothing, or its suggestions (the
    // run itself when there are none).
    std::vector<std::u16string> Report(const std::vector<ContextSyllable>& line, std::size_t i, TextKind kind,
                                       const TextMemory& memory, bool* context = nullptr) const {
        if (context) *context = false;
        if (!line[i].Accepted) {
            auto out = Context.Suggest(Suggest, line[i].Text, Before(line, i), After(line, i), 5, kind, &memory);
            if (out.empty()) out.emplace_back(line[i].Text);
            return out;
        }
        ContextFinding finding = Context.Judge(line, i, 5, {}, kind, &memory);
        if (context) *context = !finding.Corrections.empty();
        return std::move(finding.Corrections);
    }
};

// A file's lines and their syllables, so that any place can be judged with
// the text before it in memory, as a walker through the file holds it.
struct TextFile {
    std::vector<std::u16string> Lines;
    std::vector<std::vector<ContextSyllable>> Syllables;  // views into Lines
    TextKind Kind = TextKind::Clean;

    TextFile(const Tools& tools, const std::string& path) {
        for (const std::string& line : ReadLines(path)) Lines.push_back(DecodeUtf8(line));
        for (const std::u16string& line : Lines) Syllables.push_back(tools.Line(line));
        Kind = tools.Of(Lines);
    }
    TextFile(const TextFile&) = delete;
    void Remember(TextMemory& memory, std::size_t l, std::size_t i) const {
        memory.Add(Syllables[l][i].Text, Syllables[l][i].AfterTsheg);
    }
    // What a walk through the text holds when it reaches syllable i of line l.
    TextMemory MemoryAt(std::size_t l, std::size_t i) const {
        std::size_t first = l, runs = i;
        while (first > 0 && runs < TextMemory::kRuns) runs += Syllables[--first].size();
        TextMemory memory;
        for (std::size_t k = first; k <= l; ++k)
            for (std::size_t j = 0; j < (k == l ? i : Syllables[k].size()); ++j) Remember(memory, k, j);
        return memory;
    }
};

double Percent(std::size_t part, std::size_t whole) { return whole == 0 ? 0.0 : 100.0 * part / whole; }

constexpr const char* kKindNames[kTextKinds] = {"clean", "classical", "modern", "noisy"};
const char* NameOf(TextKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

// A syllable between its neighbours, and what the check would put there.
std::string Shown(const Tools& tools, const std::vector<ContextSyllable>& syllables, std::size_t i,
                  std::u16string_view correction) {
    std::string out;
    AppendUtf8(out, tools.Before(syllables, i));
    out += " [";
    AppendUtf8(out, syllables[i].Text);
    out += "] ";
    AppendUtf8(out, tools.After(syllables, i));
    out += " ==> ";
    AppendUtf8(out, correction);
    return out;
}

void EvaluateOcr(const Tools& tools, const std::string& dir, const std::string& part, bool show) {
    const TextFile file(tools, dir + "/dev.txt");
    // Every case and every syllable read right, in text order, so that one
    // walk through the file gives each its memory of the text before.
    struct Query {
        std::size_t Line, Index;
        std::string Kind;  // substituted, merged, or empty: read right
        std::u16string Truth;
    };
    std::vector<Query> queries;
    const auto add = [&](const std::string& path, bool cases) {
        for (const auto& row : ReadLines(path)) {
            std::istringstream cells(row);
            std::string lineText, columnText, read, truth, kind;
            std::getline(cells, lineText, '\t');
            std::getline(cells, columnText, '\t');
            std::getline(cells, read, '\t');
            if (cases) {
                std::getline(cells, truth, '\t');
                std::getline(cells, kind, '\t');
            }
            const std::size_t lineNumber = std::stoul(lineText);
            if (!InPart(lineNumber, part) || lineNumber > file.Lines.size()) continue;
            const std::size_t l = lineNumber - 1;
            const std::vector<std::size_t> columns = Columns(file.Lines[l]);
            const std::size_t column = std::stoul(columnText);
            if (column >= columns.size()) continue;
            const auto& syllables = file.Syllables[l];
            for (std::size_t i = 0; i < syllables.size(); ++i)
                if (static_cast<std::size_t>(syllables[i].Text.data() - file.Lines[l].data()) == columns[column]) {
                    if (syllables[i].Text == DecodeUtf8(read)) queries.push_back({l, i, kind, DecodeUtf8(truth)});
                    break;
                }
        }
    };
    add(dir + "/dev.cases", true);
    add(dir + "/dev.equal", false);
    std::stable_sort(queries.begin(), queries.end(),
                     [](const Query& a, const Query& b) { return std::tie(a.Line, a.Index) < std::tie(b.Line, b.Index); });
    std::size_t substituted = 0, substitutedFound = 0, substitutedFirst = 0, byContext = 0, modelFound = 0;
    std::size_t rejectedFirst = 0, rejectedInThree = 0;  // of those the model rejects, the truth among the suggestions
    std::size_t merged = 0, mergedFound = 0, mergedFirst = 0, mergedRejected = 0, mergedRejectedFirst = 0;
    std::size_t right = 0, rightReported = 0, rightByContext = 0;
    TextMemory memory;
    std::size_t walkedLine = 0, walkedIndex = 0;  // the next syllable the memory has not taken
    for (const Query& query : queries) {
        while (walkedLine < query.Line || (walkedLine == query.Line && walkedIndex < query.Index)) {
            if (walkedIndex < file.Syllables[walkedLine].size()) {
                file.Remember(memory, walkedLine, walkedIndex++);
            } else {
                ++walkedLine;
                walkedIndex = 0;
            }
        }
        const auto& line = file.Syllables[query.Line];
        bool context = false;
        const std::vector<std::u16string> report = tools.Report(line, query.Index, file.Kind, memory, &context);
        const bool first = !report.empty() && report.front() == query.Truth;
        if (query.Kind.empty()) {
            ++right;
            rightReported += !report.empty();
            rightByContext += context;
            if (context && show)
                std::printf("  read right: %s\n", Shown(tools, line, query.Index, report.front()).c_str());
        } else if (query.Kind == "substituted") {
            ++substituted;
            substitutedFound += !report.empty();
            substitutedFirst += first;
            byContext += context;
            modelFound += !line[query.Index].Accepted;
            if (!line[query.Index].Accepted) {
                rejectedFirst += first;
                const auto three = report.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(3, report.size()));
                rejectedInThree += std::find(report.begin(), three, query.Truth) != three;
            }
            if (show && report.empty())
                std::printf("  missed: %s\n", Shown(tools, line, query.Index, query.Truth).c_str());
        } else {
            ++merged;
            mergedFound += !report.empty();
            mergedFirst += first;
            if (!line[query.Index].Accepted) {
                ++mergedRejected;
                mergedRejectedFirst += first;
            }
        }
    }
    std::printf("OCR text: %s\n", NameOf(file.Kind));
    std::printf("OCR substituted: %zu cases, found %.1f%% (model alone %.1f%%, context %.1f%%), true first %.1f%%\n",
                substituted, Percent(substitutedFound, substituted), Percent(modelFound, substituted),
                Percent(byContext, substituted), Percent(substitutedFirst, substituted));
    std::printf("OCR substituted, of those the model rejects: true first %.1f%%, in the first three %.1f%%\n",
                Percent(rejectedFirst, modelFound), Percent(rejectedInThree, modelFound));
    std::printf("OCR merged: %zu cases, found %.1f%%, split first %.1f%% (of the %zu the model rejects: %.1f%%)\n", merged,
                Percent(mergedFound, merged), Percent(mergedFirst, merged), mergedRejected,
                Percent(mergedRejectedFirst, mergedRejected));
    std::printf("OCR read right: %zu syllables, reported %.3f%% (by the context check %.3f%%)\n", right,
                Percent(rightReported, right), Percent(rightByContext, right));
}

// Judges every syllable of the part's lines that the model accepts, in text
// order, with the memory of a walk through the whole file:
// visit(line, i, finding). Returns the number of runs of the part that the
// model rejects.
template <class Visit>
std::size_t JudgeClean(const Tools& tools, const TextFile& file, const std::string& part, std::size_t count, Visit visit) {
    TextMemory memory;
    std::size_t rejected = 0;
    for (std::size_t l = 0; l < file.Lines.size(); ++l) {
        const auto& syllables = file.Syllables[l];
        for (std::size_t i = 0; i < syllables.size(); ++i) {
            if (InPart(l + 1, part)) {
                if (syllables[i].Accepted)
                    visit(syllables, i, tools.Context.Judge(syllables, i, count, {}, file.Kind, &memory));
                else
                    ++rejected;
            }
            file.Remember(memory, l, i);
        }
    }
    return rejected;
}

// The margins of the syllables of clean text that the context check would
// report at threshold 0, the others 0; sorted.
std::vector<double> CleanMargins(const Tools& tools, const std::string& path, const std::string& part) {
    std::vector<double> margins;
    JudgeClean(tools, TextFile(tools, path), part, 1, [&](const auto&, std::size_t, const ContextFinding& finding) {
        margins.push_back(finding.Corrections.empty() ? 0.0 : finding.Margin);
    });
    std::sort(margins.begin(), margins.end());
    return margins;
}

void EvaluateClean(const Tools& tools, const std::string& path, const std::string& part, const char* name, bool show) {
    const TextFile file(tools, path);
    std::size_t accepted = 0, reported = 0;
    const std::size_t rejected = JudgeClean(tools, file, part, 3, [&](const std::vector<ContextSyllable>& syllables, std::size_t i,
                                                                      const ContextFinding& finding) {
        ++accepted;
        if (finding.Corrections.empty()) return;
        ++reported;
        if (show) std::printf("  %s (%.1f)\n", Shown(tools, syllables, i, finding.Corrections.front()).c_str(), finding.Margin);
    });
    std::printf("Clean %s (%s): %zu syllables accepted, the context check reports %.3f%%; the model rejects %.3f%% of all\n", name,
                NameOf(file.Kind), accepted, Percent(reported, accepted), Percent(rejected, accepted + rejected));
}

// The units the model uses, for random edits.
std::vector<char16_t> ModelUnits() {
    const SyllableAutomaton& automaton = BuiltInAutomaton();
    std::vector<char16_t> units;
    for (std::size_t column = 0; column < automaton.Width; ++column)
        for (std::size_t state = 1; state < automaton.StateCount(); ++state)
            if (automaton.Next[state * automaton.Width + column] != 0) {
                units.push_back(static_cast<char16_t>(automaton.First + column));
                break;
            }
    return units;
}

std::u16string RandomEdit(std::u16string s, const std::vector<char16_t>& units, std::mt19937_64& random) {
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    switch (pick(4)) {
    case 0:
        if (s.size() > 1) s.erase(pick(s.size()), 1);
        break;
    case 1:
        s.insert(s.begin() + static_cast<std::ptrdiff_t>(pick(s.size() + 1)), units[pick(units.size())]);
        break;
    case 2:
        s[pick(s.size())] = units[pick(units.size())];
        break;
    default:
        if (s.size() > 1) {
            const std::size_t i = pick(s.size() - 1);
            std::swap(s[i], s[i + 1]);
        }
    }
    return s;
}

// The lines of the part of the files that hold text, each with the kind of
// its file.
struct PartLine {
    const TextFile* File;
    std::size_t Line;
    TextKind Kind() const { return File->Kind; }
    TextMemory Memory(std::size_t i) const { return File->MemoryAt(Line, i); }
};
std::vector<PartLine> PartLines(const std::vector<std::unique_ptr<TextFile>>& files, const std::string& part) {
    std::vector<PartLine> lines;
    for (const auto& file : files)
        for (std::size_t l = 0; l < file->Lines.size(); ++l)
            if (InPart(l + 1, part) && !file->Lines[l].empty()) lines.push_back({file.get(), l});
    return lines;
}
std::vector<std::unique_ptr<TextFile>> Load(const Tools& tools, const std::vector<std::string>& paths) {
    std::vector<std::unique_ptr<TextFile>> files;
    for (const auto& path : paths) files.push_back(std::make_unique<TextFile>(tools, path));
    return files;
}

// Typos made in lines of text: realWord keeps those that spell another
// complete syllable, otherwise those that the model rejects.
void EvaluateTypos(const Tools& tools, const std::vector<std::string>& paths, const std::string& part, bool realWord,
                   std::size_t items, std::uint64_t seed, bool show) {
    std::mt19937_64 random(seed);
    const std::vector<char16_t> units = ModelUnits();
    const SyllableAutomaton& automaton = BuiltInAutomaton();
    const auto files = Load(tools, paths);
    const std::vector<PartLine> lines = PartLines(files, part);
    // Syllables drawn by occurrence: a random line by its syllables, then one
    // of them.
    std::vector<std::size_t> weights;
    for (const auto& line : lines) weights.push_back(line.File->Syllables[line.Line].size());
    std::discrete_distribution<std::size_t> drawLine(weights.begin(), weights.end());
    std::size_t made = 0, found = 0, first = 0, three = 0, tries = 0;
    while (made < items && tries < items * 1000) {
        ++tries;
        const std::size_t l = drawLine(random);
        auto syllables = lines[l].File->Syllables[lines[l].Line];
        const std::size_t i = std::uniform_int_distribution<std::size_t>(0, syllables.size() - 1)(random);
        if (!syllables[i].Accepted || !automaton.IsComplete(syllables[i].Text)) continue;
        const std::u16string intended(syllables[i].Text);
        const std::u16string typo = RandomEdit(intended, units, random);
        if (typo == intended) continue;
        if (realWord ? !automaton.IsComplete(typo) : tools.Accepts(typo)) continue;
        ++made;
        syllables[i].Text = typo;
        syllables[i].Accepted = tools.Accepts(typo);
        const std::vector<std::u16string> report = tools.Report(syllables, i, lines[l].Kind(), lines[l].Memory(i));
        found += !report.empty();
        if (show && (report.empty() || report[0] != intended)) {
            std::string out;
            AppendUtf8(out, tools.Before(syllables, i));
            out += " [";
            AppendUtf8(out, typo);
            out += " for ";
            AppendUtf8(out, intended);
            out += "] ";
            AppendUtf8(out, tools.After(syllables, i));
            out += " ==> ";
            for (std::size_t k = 0; k < std::min<std::size_t>(5, report.size()); ++k) {
                if (k > 0) out += ", ";
                AppendUtf8(out, report[k]);
            }
            std::printf("  %s%s\n", out.c_str(), tools.Context.Fit({}, typo, {}) < -1e8 ? " (never counted)" : "");
        }
        first += !report.empty() && report[0] == intended;
        for (std::size_t k = 0; k < std::min<std::size_t>(3, report.size()); ++k) three += report[k] == intended;
    }
    if (realWord)
        std::printf("Real-word typos: %zu, found %.1f%%, intended first %.1f%%\n", made, Percent(found, made), Percent(first, made));
    else
        std::printf("Rejected typos in their lines: %zu, intended first %.2f%%, in the first three %.2f%%\n", made,
                    Percent(first, made), Percent(three, made));
}

// Particle slips made in lines of text: a particle drawn by occurrence
// written in another form of its group; found when the context check
// reports it, and with the form meant first.
void EvaluateParticles(const Tools& tools, const std::vector<std::string>& paths, const std::string& part,
                       std::size_t items, std::uint64_t seed) {
    std::map<std::u16string, std::vector<std::u16string>> others;
    for (std::u16string_view group : ParticleGroups()) {
        std::vector<std::u16string> forms;
        for (std::u16string_view form : SplitText(group, u' ')) forms.emplace_back(form);
        for (const std::u16string& form : forms)
            for (const std::u16string& other : forms)
                if (other != form) others[form].push_back(other);
    }
    const auto files = Load(tools, paths);
    const std::vector<PartLine> lines = PartLines(files, part);
    struct Place {
        std::size_t line, index;
    };
    std::vector<Place> places;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const auto& syllables = lines[l].File->Syllables[lines[l].Line];
        for (std::size_t i = 1; i < syllables.size(); ++i)
            if (syllables[i].AfterTsheg && others.contains(std::u16string(syllables[i].Text))) places.push_back({l, i});
    }
    std::mt19937_64 random(seed);
    std::size_t made = 0, found = 0, first = 0;
    for (; made < items && !places.empty(); ++made) {
        const Place place = places[std::uniform_int_distribution<std::size_t>(0, places.size() - 1)(random)];
        auto syllables = lines[place.line].File->Syllables[lines[place.line].Line];
        const std::u16string intended(syllables[place.index].Text);
        const std::vector<std::u16string>& choices = others.at(intended);
        const std::u16string slip = choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random)];
        syllables[place.index].Text = slip;
        syllables[place.index].Accepted = tools.Accepts(slip);
        const std::vector<std::u16string> report =
            tools.Report(syllables, place.index, lines[place.line].Kind(), lines[place.line].Memory(place.index));
        found += !report.empty();
        first += !report.empty() && report[0] == intended;
    }
    std::printf("Particle slips: %zu, found %.1f%%, the form meant first %.1f%%\n", made, Percent(found, made),
                Percent(first, made));
}

bool SetWeight(ContextWeights& w, const std::string& assignment) {
    const std::size_t eq = assignment.find('=');
    if (eq == std::string::npos) return false;
    const std::string name = assignment.substr(0, eq);
    const double value = std::stod(assignment.substr(eq + 1));
    std::map<std::string, double*> fields = {
        {"SplitTyping", &w.SplitTyping}, {"Kept", &w.Kept},   {"MissingTsheg", &w.MissingTsheg},
        {"OrderPrior", &w.OrderPrior}, {"RecallWritten", &w.RecallWritten}, {"RecallReading", &w.RecallReading}, {"SplitNoisy", &w.SplitNoisy}, {"SuggestFit", &w.SuggestFit},   {"PairPrior", &w.PairPrior}, {"ClassPrior", &w.ClassPrior},
        {"Floor", &w.Floor},             {"Unigram", &w.Unigram},     {"Agreement", &w.Agreement}};
    for (std::size_t k = 0; k < kTextKinds; ++k) {
        std::string kind = kKindNames[k];
        kind[0] = static_cast<char>(kind[0] - 'a' + 'A');
        ContextWeights::Source& source = w.Of(static_cast<TextKind>(k));
        for (const auto& [field, at] : {std::pair{"Typing", &source.Typing}, {"Ocr", &source.Ocr}, {"OcrTable", &source.OcrTable},
                                        {"Particle", &source.Particle}, {"Threshold", &source.Threshold}, {"Modern", &source.Modern},
                                        {"OcrRight", &source.OcrRight}, {"WrittenModern", &source.WrittenModern},
                                        {"WrittenUncounted", &source.WrittenUncounted}, {"NextToRejected", &source.NextToRejected}})
            fields[kind + "." + field] = at;
    }
    const auto found = fields.find(name);
    if (found == fields.end()) return false;
    *found->second = value;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string part = "test", only, ocr = "/work/shared/data/ocr";
    std::string classical = "/work/shared/data/text/kangyur-009-012.txt", modern = "/work/shared/data/text/nanhai-dev.txt";
    std::size_t items = 4000;
    std::uint64_t seed = 1;
    bool show = false;
    std::optional<TextKind> kind;
    double budget = -1;  // per mille of clean syllables
    ContextWeights weights;
    SuggestWeights suggestWeights;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "context_eval: %s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--part") part = value();
        else if (arg == "--only") only = value();
        else if (arg == "--ocr") ocr = value();
        else if (arg == "--classical") classical = value();
        else if (arg == "--modern") modern = value();
        else if (arg == "--items") items = std::stoul(value());
        else if (arg == "--seed") seed = std::stoull(value());
        else if (arg == "--show") show = true;
        else if (arg == "--kind") {
            const std::string name = value();
            const auto known = std::find(std::begin(kKindNames), std::end(kKindNames), name);
            if (known == std::end(kKindNames)) {
                std::fprintf(stderr, "context_eval: --kind is clean, classical, modern or noisy\n");
                return 2;
            }
            kind = static_cast<TextKind>(known - std::begin(kKindNames));
        }
        else if (arg == "--calibrate") budget = std::stod(value());
        else if (arg == "--suggest-set") {
            const std::string assignment = value();
            const std::size_t eq = assignment.find('=');
            const std::string name = assignment.substr(0, eq);
            const double number = std::stod(assignment.substr(eq + 1));
            const std::map<std::string, double*> fields = {
                {"SubjoinedSwap", &suggestWeights.SubjoinedSwap}, {"VowelSwap", &suggestWeights.VowelSwap},
                {"NeighbourKey", &suggestWeights.NeighbourKey},   {"Substitute", &suggestWeights.Substitute},
                {"Doubled", &suggestWeights.Doubled},             {"Extra", &suggestWeights.Extra},
                {"Missing", &suggestWeights.Missing},             {"Swap", &suggestWeights.Swap},
                {"Floor", &suggestWeights.Floor},                 {"Context", &suggestWeights.Context},
                {"ContextPrior", &suggestWeights.ContextPrior}};
            if (eq == std::string::npos || !fields.contains(name)) {
                std::fprintf(stderr, "context_eval: unknown suggester weight\n");
                return 2;
            }
            *fields.at(name) = number;
        } else if (arg == "--set") {
            if (!SetWeight(weights, value())) {
                std::fprintf(stderr, "context_eval: unknown weight\n");
                return 2;
            }
        } else {
            std::fprintf(stderr, "usage: context_eval [--part tune|test|all] [--set NAME=VALUE]... [--items N] [--seed S] "
                                 "[--ocr DIR] [--classical FILE] [--modern FILE] [--only ocr|clean|typos|particles|suggest] [--show] "
                                 "[--kind clean|classical|modern|noisy] [--calibrate PER_MILLE] [--suggest-set NAME=VALUE]...\n");
            return 2;
        }
    }
    const CommonUtil model;
    const Suggester suggester(BuiltInAutomaton(), BuiltInCounts(), suggestWeights);
    if (budget >= 0) {
        // Per kind of clean text, the lowest threshold that keeps its text
        // within budget; the unsure kind, both texts.
        ContextWeights open = weights;
        for (const TextKind k : {TextKind::Clean, TextKind::Classical, TextKind::Modern}) open.Of(k).Threshold = 0;
        const ContextChecker loose(open);
        const auto lowest = [&](TextKind k, const std::vector<std::string>& paths) {
            const Tools probe{model, suggester, loose, k};
            double threshold = 0;
            for (const std::string& path : paths) {
                const std::vector<double> margins = CleanMargins(probe, path, part);
                const std::size_t allowed = static_cast<std::size_t>(budget / 1000 * static_cast<double>(margins.size()));
                threshold = std::max(threshold, margins[margins.size() - 1 - allowed] + 1e-6);
            }
            weights.Of(k).Threshold = threshold;
            std::printf("Threshold for %.2f per mille, %s: %.3f\n", budget, NameOf(k), threshold);
        };
        lowest(TextKind::Clean, {classical, modern});
        lowest(TextKind::Classical, {classical});
        lowest(TextKind::Modern, {modern});
    }
    const ContextChecker context(weights);
    const Tools tools{model, suggester, context, kind};
    if (only.empty() || only == "ocr") EvaluateOcr(tools, ocr, part, show);
    if (only.empty() || only == "clean") {
        EvaluateClean(tools, classical, part, "classical", show);
        EvaluateClean(tools, modern, part, "modern", show);
    }
    if (only.empty() || only == "typos") EvaluateTypos(tools, {classical, modern}, part, true, items, seed, show);
    if (only.empty() || only == "particles") EvaluateParticles(tools, {classical, modern}, part, items, seed);
    if (only.empty() || only == "suggest") EvaluateTypos(tools, {classical}, part, false, items, seed, show);
    return 0;
}
