// Hunspell and nuspell with the generated pair against quillem-check
// --no-personal, over every string the model accepts, the listed syllables,
// the counted syllables and every single edit of them, and the same strings
// with precomposed long vowels.
//   hunspell_agreement DICT_DIR QUILLEM_CHECK DATA_DIR WORK_DIR
// Two differences are by design and are counted, not failed: the narrow
// grammar of long Sanskrit transliterations, which Hunspell cannot express,
// and ICONV, which makes Hunspell judge ཱི ཱུ ཱྀ as the pairs they stand for
// where quillem-check rejects the precomposed units. Anything else fails.
//   hunspell_agreement --text DICT_DIR QUILLEM_CHECK WORK_DIR FILE...
// counts the runs of the texts on which the two disagree.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "checker/common_util.h"
#include "checker/listed_syllables.h"
#include "checker/syllable_counts.h"
#include "checker/tsv_data.h"
#include "document/text_file.h"

using namespace quillem;

namespace {

std::string Utf8(std::u16string_view text) {
    std::string out;
    AppendUtf8(out, text);
    return out;
}

// Collects the command's standard output in blocks of up to 65536 bytes until fread returns 0. A
// nonzero exit status does not discard the output; pclose returning -1 does. The result is an
// empty string when the command prints nothing and also when the pipe cannot be opened.
std::string Run(const std::string& command) {
    std::string output;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[1 << 16];
        while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
        if (::pclose(pipe) == -1) output.clear();
    }
    return output;
}

// A newline ends a line rather than starting another, so "a\n" gives one line. Empty lines in
// between are kept: "a\n\nb" gives "a", "" and "b". The reading of nuspell's answers in main
// depends on those empty entries.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The runs quillem-check reports, as a set.
std::set<std::string> QuillemRejects(const std::string& program, const std::string& files) {
    std::set<std::string> rejected;
    for (const std::string& line : Lines(Run(program + " --no-personal " + files))) {
        // A report has the form FILE:LINE:COLUMN: RUN, so the first ": " ends the position and the
        // run starts two characters later. This holds as long as the file's path has no ": " in
        // it. Neither --suggest nor --context is passed, so nothing is expected after the run.
        const std::size_t at = line.find(": ");
        if (at != std::string::npos) rejected.insert(line.substr(at + 2));
    }
    return rejected;
}

// With -l Hunspell prints just the words it rejects, one a line, so a word missing from the set
// counts as accepted. The dictionary argument is a path without extension, which Hunspell
// completes to bo.aff and bo.dic.
std::set<std::string> HunspellRejects(const std::string& dict, const std::string& files) {
    const std::vector<std::string> lines = Lines(Run("hunspell -d " + dict + "/bo -l " + files));
    return {lines.begin(), lines.end()};
}

// Units Unicode assigns among U+0F40..U+0FBC, all of them word characters.
std::vector<char16_t> Units() {
    std::vector<char16_t> units;
    // The loop covers 125 code points and leaves out six, U+0F48, U+0F6D to U+0F70 and U+0F98,
    // which gives 119 units for the edits in main.
    for (char16_t u = 0x0F40; u <= 0x0FBC; ++u)
        if (u != 0x0F48 && !(u >= 0x0F6D && u <= 0x0F70) && u != 0x0F98 && u != 0x0FBD) units.push_back(u);
    return units;
}

// Splits three precomposed vowels into U+0F71 and the second sign, and copies everything else as
// it is. A result equal to the input therefore tells main that the run held none of the three.
std::u16string Decomposed(std::u16string_view run) {
    std::u16string out;
    for (char16_t u : run) {
        if (u == 0x0F73) out += u"\u0F71\u0F72";
        else if (u == 0x0F75) out += u"\u0F71\u0F74";
        else if (u == 0x0F81) out += u"\u0F71\u0F80";
        else out += u;
    }
    return out;
}

std::u16string Precomposed(std::u16string_view run) {
    std::u16string out(run);
    // Each replacement puts one unit in place of two, and the new unit belongs to none of the
    // pairs, so the inner loop must end. For example U+0F40 U+0F71 U+0F72 becomes U+0F40 U+0F73. A
    // run without such a pair comes back unchanged, which main uses to skip it.
    for (const auto& [pair, one] : {std::pair{std::u16string(u"\u0F71\u0F72"), u'\u0F73'},
                                    std::pair{std::u16string(u"\u0F71\u0F74"), u'\u0F75'},
                                    std::pair{std::u16string(u"\u0F71\u0F80"), u'\u0F81'}})
        for (std::size_t at; (at = out.find(pair)) != std::u16string::npos;) out.replace(at, 2, 1, one);
    return out;
}

// Walks the automaton depth first and records the prefix at every step that leads to a nonzero
// state, so each such state is taken as accepting and state 0 as a dead end. The recursion has no
// depth limit and relies on the automaton having no cycles. The empty string is not recorded,
// because a unit is pushed before each insert.
void Enumerate(const SyllableAutomaton& automaton, std::uint16_t state, std::u16string& prefix,
               std::set<std::u16string>& out) {
    for (std::size_t column = 0; column < automaton.Width; ++column) {
        const auto unit = static_cast<char16_t>(automaton.First + column);
        const std::uint16_t next = automaton.Step(state, unit);
        if (next == 0) continue;
        prefix.push_back(unit);
        out.insert(prefix);
        Enumerate(automaton, next, prefix, out);
        // Undoes the push, so that the next column starts from the same prefix and the caller gets
        // its string back as it was.
        prefix.pop_back();
    }
}

// True for a run that passes by the grammar of long transliterations alone: the model and the list
// must both refuse it first. Without those two tests, a disagreement over an ordinary syllable
// could be counted as the expected kind. The model is built once, on the first call.
bool IsName(std::u16string_view run) {
    static const CommonUtil model;
    return !model.checkfont(run) && !BuiltInList().Contains(run) &&
           IsSanskritName(run, BuiltInAutomaton(), BuiltInList());
}

int Texts(int argc, char** argv) {
    const std::string dict = argv[2], program = argv[3], work = argv[4];
    int failures = 0;
    for (int i = 5; i < argc; ++i) {
        // One run a line, as programs hand them over.
        std::ifstream in(argv[i], std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as the
        // declaration of a function.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::map<std::u16string, std::size_t> runs;
        std::u16string run;
        for (char16_t u : DecodeUtf8(text)) {
            // Units outside this range end a run. The tsheg, U+0F0B, lies below it, so a text is
            // cut into single syllables.
            if (u >= 0x0F40 && u <= 0x0FBC) {
                run += u;
            } else if (!run.empty()) {
                ++runs[run];
                run.clear();
            }
        }
        // A text that ends in the middle of a run has no separator after it to store the last one.
        if (!run.empty()) ++runs[run];
        const std::string file = work + "/runs.txt";
        std::ofstream out(file, std::ios::binary);
        for (const auto& [r, n] : runs) out << Utf8(r) << '\n';
        // The file must be closed before the two programs are started, or they could read it while
        // its end is still in the stream's buffer.
        out.close();
        const auto q = QuillemRejects(program, file), h = HunspellRejects(dict, file);
        std::size_t names = 0, nameRuns = 0, other = 0;
        for (const auto& [r, n] : runs) {
            const std::string s = Utf8(r);
            // Each count is 0 or 1 because these are sets, so equal counts mean that both programs
            // accept the run or both reject it.
            if (q.count(s) == h.count(s)) continue;
            // The counts differ here, so a run that Hunspell rejects is one that quillem-check
            // accepts. The opposite case falls to the other branch even for a name.
            if (IsName(r) && h.count(s)) {
                ++names;
                nameRuns += n;
            } else {
                ++other;
                std::printf("  differs: %s\n", s.c_str());
            }
        }
        std::printf("%s: %zu runs (%zu distinct); long transliterations accepted by quillem-check only: %zu runs "
                    "(%zu distinct); other differences: %zu\n",
                    argv[i], [&] { std::size_t t = 0; for (const auto& [r, n] : runs) t += n; return t; }(),
                    runs.size(), nameRuns, names, other);
        // Adds at most 1 for each file, however many runs differ. Long transliterations do not
        // count as a failure.
        failures += other > 0;
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Six arguments are the program's name, --text, the three paths and at least one text file.
    if (argc >= 6 && std::string(argv[1]) == "--text") return Texts(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: hunspell_agreement DICT_DIR QUILLEM_CHECK DATA_DIR WORK_DIR\n");
        return 2;
    }
    const std::string dict = argv[1], program = argv[2], data = argv[3], work = argv[4];

    std::set<std::u16string> accepted;
    std::u16string prefix;
    // The walk starts at state 1 with an empty prefix, and state 0 is the one that means no way
    // on.
    Enumerate(BuiltInAutomaton(), 1, prefix, accepted);
    const SyllableList& listed = BuiltInList();
    for (std::size_t i = 0; i < listed.Size(); ++i) accepted.emplace(listed.Syllable(i));
    std::set<std::u16string> counted;
    for (const char* name : {"/syllable-counts.tsv", "/modern-syllable-counts.tsv"})
        for (const auto& row : ReadTsv(data + name, 2)) counted.insert(Utf8ToUtf16(row[0]));

    std::set<std::u16string> words = accepted;
    words.insert(counted.begin(), counted.end());
    const std::vector<char16_t> units = Units();
    // Builds every insertion, deletion, replacement and swap of neighbours. A syllable of 3 units
    // gives 4 x 119 insertions, 3 deletions, 3 x 119 replacements and 2 swaps, 838 strings before
    // the set drops duplicates.
    for (const std::u16string& s : counted)
        for (std::size_t at = 0; at <= s.size(); ++at) {
            for (char16_t u : units) words.insert(s.substr(0, at) + u + s.substr(at));
            // Past the last unit there is only room for an insertion; substr(at + 1) would throw
            // std::out_of_range here.
            if (at == s.size()) break;
            words.insert(s.substr(0, at) + s.substr(at + 1));
            for (char16_t u : units) words.insert(s.substr(0, at) + u + s.substr(at + 1));
            if (at + 1 < s.size()) words.insert(s.substr(0, at) + s[at + 1] + s[at] + s.substr(at + 2));
        }
    // Deleting the unit of a one-unit syllable leaves an empty string, which would be a blank line
    // in the word file and not a word to judge.
    words.erase(u"");
    for (const std::u16string& s : accepted)
        if (const std::u16string p = Precomposed(s); p != s) words.insert(p);

    const std::string file = work + "/words.txt";
    {
        // The inner block ends the stream's life, and so writes out its buffer, before the
        // checkers open the file.
        std::ofstream out(file, std::ios::binary);
        for (const std::u16string& w : words) out << Utf8(w) << '\n';
    }
    const std::set<std::string> quillem = QuillemRejects(program, file);
    const std::set<std::string> hunspell = HunspellRejects(dict, file);

    std::size_t names = 0, iconv = 0, wrong = 0;
    for (const std::u16string& w : words) {
        const std::string s = Utf8(w);
        // Both programs report rejections, so absence from a set means accepted.
        const bool q = quillem.count(s) == 0, h = hunspell.count(s) == 0;
        if (q == h) continue;
        if (q && !h && IsName(w)) {
            ++names;
        } else if (!q && h && Decomposed(w) != w && !quillem.count(Utf8(Decomposed(w))) && accepted.count(Decomposed(w))) {
            // Counted here when Hunspell alone accepts a string with a precomposed vowel whose
            // decomposed form is in the accepted set and also passes quillem-check. If the
            // decomposed form fails too, the difference is counted as wrong.
            ++iconv;
        } else if (++wrong <= 20) {
            // The first 20 are printed, while the counter in the condition goes on for the summary
            // and the exit status.
            std::printf("hunspell %s, quillem-check %s: %s\n", h ? "accepts" : "rejects", q ? "accepts" : "rejects",
                        s.c_str());
        }
    }
    std::printf("hunspell: %zu strings, %zu rejected by quillem-check; differences: %zu long transliterations "
                "(left out), %zu precomposed vowels (ICONV), %zu others\n",
                words.size(), quillem.size(), names, iconv, wrong);

    // nuspell suggests for every word it rejects, so it is asked every
    // accepted string and a share of the rest. Its own word splitter (ICU's)
    // cuts at the paluta ྅, a punctuation mark among the syllable units, and
    // sets a sign that opens a string apart from the letters after it:
    // such strings are asked of Hunspell only.
    const auto cutByIcu = [](const std::u16string& w) {
        // Besides any string with U+0F85, this leaves out one whose first unit is outside U+0F40
        // to U+0F6C, such as a string that opens with the vowel sign U+0F71.
        return w.find(u'\u0F85') != std::u16string::npos || w[0] < 0x0F40 || w[0] > 0x0F6C;
    };
    std::vector<std::u16string> sample;
    for (const std::u16string& w : accepted)
        if (!cutByIcu(w)) sample.push_back(w);
    std::size_t step = 0;
    // The counter comes last in the condition, so it moves only for strings that pass the first
    // two tests; 10000 of them give 5 samples. The set is ordered, so the same words give the same
    // sample on each run.
    for (const std::u16string& w : words)
        if (!accepted.count(w) && !cutByIcu(w) && ++step % 2000 == 0) sample.push_back(w);
    // nuspell ends its answers to each line with an empty line.
    const std::string sampleFile = work + "/nuspell-words.txt";
    {
        std::ofstream out(sampleFile, std::ios::binary);
        for (const std::u16string& w : sample) out << Utf8(w) << '\n';
    }
    const std::vector<std::string> answers = Lines(Run("nuspell -d " + dict + "/bo.aff " + sampleFile + " 2>/dev/null"));
    std::size_t nuspellWrong = 0, cut = 0, next = 0;
    for (const std::u16string& w : sample) {
        std::vector<std::string> mine;
        while (next < answers.size() && !answers[next].empty()) mine.push_back(answers[next++]);
        // Steps over the empty line that closes this word's answers. Words and answers are matched
        // by position alone, so the sample must be read in the order it was written. When the
        // answers run out early, mine stays empty and the word is counted as cut.
        ++next;
        const std::string s = Utf8(w);
        // Calling rfind with position 0 tests for a prefix. The full stop after the word keeps an
        // answer about a longer word that begins the same way from matching.
        const bool rejected = mine.size() == 1 && (mine[0].rfind("& Wrong: " + s + ".", 0) == 0 ||
                                                   mine[0].rfind("# Wrong: " + s + ".", 0) == 0);
        if (!rejected && !(mine.size() == 1 && mine[0] == "* OK")) {
            // nuspell's splitter did not hand the word over whole.
            if (++cut <= 5) std::printf("nuspell cuts otherwise: %s\n", s.c_str());
            continue;
        }
        const bool h = hunspell.count(s) == 0;
        // One flag says rejected and the other accepted, so equal values are the disagreement.
        if (rejected == h && ++nuspellWrong <= 20)
            std::printf("nuspell %s, hunspell not: %s\n", rejected ? "rejects" : "accepts", s.c_str());
    }
    // Lines left over mean that answers and words did not pair up one to one, so the comparison
    // above cannot be relied on and the run fails.
    if (next < answers.size()) {
        std::printf("nuspell: %zu answer lines left over\n", answers.size() - next);
        return 1;
    }
    std::printf("nuspell: %zu strings, %zu not handed over whole by its own word splitter, %zu others differ from "
                "hunspell\n", sample.size(), cut, nuspellWrong);
    // Long transliterations and ICONV differences leave the exit status at 0; a single word cut by
    // nuspell is enough to make it 1.
    return wrong == 0 && nuspellWrong == 0 && cut == 0 ? 0 : 1;
}
