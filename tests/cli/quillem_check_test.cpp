// Runs the built quillem-check as a user would.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "checker/common_util.h"
#include "checker/listed_syllables.h"
#include "checker/context_check.h"
#include "checker/suggester.h"
#include "document/text_file.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    int status;
    std::string out;
    std::string err;
};

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The lines reporting file's runs, each line given without the file name.
std::string Reports(const std::string& file, const std::vector<const char*>& lines) {
    std::string out;
    for (const char* line : lines) out += file + line;
    return out;
}

// A run with these arguments before the file and what it reports.
struct OptionCase {
    std::string arguments;
    int status;
    std::vector<const char*> reported;
};

class QuillemCheck : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("quillem-check-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // The program reads the user's personal dictionary by default: every
        // run here looks for it in this folder instead, never in the real one.
        // (Under Wine, in the Wine prefix of the build folder: see below.)
        data_ = dir_ / "data";
        ::setenv("XDG_DATA_HOME", data_.c_str(), 1);
        ::setenv("HOME", (dir_ / "home").c_str(), 1);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Write(const std::string& name, std::string_view bytes) {
        const fs::path path = dir_ / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // Where the program looks for the personal dictionary, relative to dir_.
    static constexpr const char* kDefaultDictionary = "data/Quillem/personal.dic";

    Result RunCheck(const std::string& arguments) const {
        const fs::path errors = dir_ / "stderr";
        const std::string command = std::string(QUILLEM_CHECK_EXE) + " " + arguments + " 2>" + errors.string();
        std::FILE* pipe = ::popen(command.c_str(), "r");
        std::string out;
        std::array<char, 4096> buffer{};
        while (std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), got);
        const int status = ::pclose(pipe);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, Slurp(errors)};
    }

    // Runs each case on text; none says a word about a dictionary on
    // standard error.
    void ExpectReports(const std::string& text, const std::vector<OptionCase>& cases) const {
        for (const OptionCase& c : cases) {
            const Result r = RunCheck(c.arguments + " " + text);
            EXPECT_EQ(r.status, c.status) << c.arguments;
            EXPECT_EQ(r.out, Reports(text, c.reported)) << c.arguments;
            EXPECT_EQ(r.err.find("personal"), std::string::npos) << c.arguments << ": " << r.err;
        }
    }

    fs::path dir_;
    fs::path data_;
};

TEST_F(QuillemCheck, ReportsEachRejectedOccurrenceAndExitsOne) {
    const std::string file = Write("a.txt", "བསྒྲུབས་ཀཀ།\r\nཀཱི ཀཀ\n");
    const Result r = RunCheck("--strict " + file);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, file + ":1:9: ཀཀ\n" + file + ":2:1: ཀཱི\n" + file + ":2:5: ཀཀ\n");
    // By default the built-in list takes the Sanskrit ཀཱི.
    EXPECT_EQ(RunCheck(file).out, file + ":1:9: ཀཀ\n" + file + ":2:5: ཀཀ\n");
}

// Every counted syllable of the classical text, the model's thousands of
// rejected Sanskrit ones among them, one a line: --strict reports exactly
// those the model rejects, and the default run those of them that the
// built-in list and grammar do not take either.
TEST_F(QuillemCheck, StrictIsTheModelExactly) {
    std::ifstream counts(QUILLEM_DATA_DIR "/syllable-counts.tsv", std::ios::binary);
    ASSERT_TRUE(counts);
    std::string text, line;
    std::vector<std::u16string> syllables;
    while (std::getline(counts, line)) {
        const std::string syllable = line.substr(0, line.find('\t'));
        text += syllable + "\n";
        syllables.push_back(quillem::DecodeUtf8(syllable));
    }
    const std::string file = Write("counted.txt", text);
    const quillem::CommonUtil model;
    std::string strict, widened;
    for (std::size_t i = 0; i < syllables.size(); ++i) {
        if (model.checkfont(syllables[i])) continue;
        std::string report = file + ":" + std::to_string(i + 1) + ":1: ";
        quillem::AppendUtf8(report, syllables[i]);
        strict += report + "\n";
        if (!quillem::IsBuiltInAccepted(syllables[i])) widened += report + "\n";
    }
    ASSERT_GT(strict.size(), widened.size() * 4);  // the list takes most of them
    EXPECT_EQ(RunCheck("--strict --no-personal " + file).out, strict);
    EXPECT_EQ(RunCheck("--no-personal " + file).out, widened);
}

// Names and Sanskrit pass by default, and slips near them are reported; with
// --strict, the model alone judges them, beside the personal dictionary.
TEST_F(QuillemCheck, NamesAndSanskritPassUnlessStrict) {
    const std::string text = Write("names.txt", "པདྨ་ཤཱཀྱ། ཧཱུྃ པདྨྨ ཤཀྱ བེེ ལོརྒྱུས\n");
    const std::string dictionary = Write("names.dic", "ཧཱུྃ\nབེེ\n");
    constexpr const char* kPadma = ":1:1: པདྨ\n";
    constexpr const char* kShakya = ":1:5: ཤཱཀྱ\n";
    constexpr const char* kHum = ":1:11: ཧཱུྃ\n";
    constexpr const char* kPadmaSlip = ":1:16: པདྨྨ\n";
    constexpr const char* kShakyaSlip = ":1:21: ཤཀྱ\n";
    constexpr const char* kBe = ":1:25: བེེ\n";
    constexpr const char* kLogyu = ":1:29: ལོརྒྱུས\n";
    ExpectReports(text, {
        {"--no-personal", 1, {kPadmaSlip, kShakyaSlip, kBe, kLogyu}},
        {"--strict --no-personal", 1, {kPadma, kShakya, kHum, kPadmaSlip, kShakyaSlip, kBe, kLogyu}},
        {"--no-personal --strict", 1, {kPadma, kShakya, kHum, kPadmaSlip, kShakyaSlip, kBe, kLogyu}},
        {"--strict --personal " + dictionary, 1, {kPadma, kShakya, kPadmaSlip, kShakyaSlip, kLogyu}},
        {"--personal " + dictionary, 1, {kPadmaSlip, kShakyaSlip, kLogyu}},
    });
    const Result help = RunCheck("--help");
    EXPECT_NE(help.out.find("--strict"), std::string::npos);
    EXPECT_NE(help.out.find("built-in list of names"), std::string::npos);
}

TEST_F(QuillemCheck, CleanTextExitsZeroSilently) {
    const Result r = RunCheck(Write("clean.txt", "\xEF\xBB\xBFབཀྲ་ཤིས་བདེ་ལེགས།\n"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
}

TEST_F(QuillemCheck, RefusedFilesDoNotStopTheOthers) {
    const std::string bad = Write("bad.txt", "\xFF\xFE" "a\0b\0");
    const std::string good = Write("good.txt", "ཀཀ");
    const Result r = RunCheck(bad + " " + (dir_ / "missing.txt").string() + " " + dir_.string() + " " + good);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, good + ":1:1: ཀཀ\n");
}

TEST_F(QuillemCheck, ReadsStandardInputAndRefusesUnknownOptions) {
    const std::string file = Write("in.txt", "x ཀཀ");
    EXPECT_EQ(RunCheck("< " + file).out, "-:1:3: ཀཀ\n");
    EXPECT_EQ(RunCheck("- < " + file).out, "-:1:3: ཀཀ\n");
    EXPECT_EQ(RunCheck("--bogus").status, 2);
    const Result help = RunCheck("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("FILE:LINE:COLUMN"), std::string::npos);
}

// The line that --suggest=count should print for run with its context, from
// the engine itself; with no suggestion, the plain line.
std::string Suggested(const std::string& place, std::u16string_view run, std::u16string_view before,
                      std::u16string_view after, std::size_t count = 5) {
    static const quillem::Suggester suggester(quillem::BuiltInAutomaton(), quillem::BuiltInCounts(), {},
                                              &quillem::BuiltInList());
    static const quillem::ContextChecker context;
    std::string line = place;
    quillem::AppendUtf8(line, run);
    const auto suggestions = context.Suggest(suggester, run, before, after, count);
    for (std::size_t i = 0; i < suggestions.size(); ++i) {
        line += i == 0 ? " ==> " : ", ";
        quillem::AppendUtf8(line, suggestions[i]);
    }
    return line + "\n";
}

// The context is the run just before and just after on the same line,
// whatever stands between; a line end cuts it, and so does the end of a file.
TEST_F(QuillemCheck, SuggestAppendsRankedSyllablesWithTheirContext) {
    const std::string file = Write("s.txt", "སེམས་མཔའ་ཆེན། ཆསོ\r\nབོདད ཀཀཀཀཀ\nx དེ་ཡཞིན");
    const Result r = RunCheck("--suggest " + file);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, Suggested(file + ":1:6: ", u"མཔའ", u"སེམས", u"ཆེན") +
                         Suggested(file + ":1:15: ", u"ཆསོ", u"ཆེན", u"") +
                         Suggested(file + ":2:1: ", u"བོདད", u"", u"ཀཀཀཀཀ") +
                         file + ":2:6: ཀཀཀཀཀ\n" +  // nothing within two edits: the plain line
                         Suggested(file + ":3:6: ", u"ཡཞིན", u"དེ", u""));
    EXPECT_NE(r.out.find(":1:6: མཔའ ==> དཔའ, "), std::string::npos);
    EXPECT_NE(r.out.find(":3:6: ཡཞིན ==> བཞིན, "), std::string::npos);

    const Result two = RunCheck("--suggest=2 " + file);
    EXPECT_EQ(two.out.substr(0, two.out.find('\n') + 1), Suggested(file + ":1:6: ", u"མཔའ", u"སེམས", u"ཆེན", 2));
    const Result one = RunCheck("--suggest=1 - < " + file);
    EXPECT_EQ(one.out.substr(0, one.out.find('\n') + 1), "-:1:6: མཔའ ==> དཔའ\n");
}

TEST_F(QuillemCheck, SuggestKeepsExitStatusesAndReportsBeforeARefusal) {
    EXPECT_EQ(RunCheck("--suggest " + Write("clean.txt", "བཀྲ་ཤིས།")).status, 0);
    EXPECT_EQ(RunCheck("--suggest " + Write("clean.txt", "བཀྲ་ཤིས།")).out, "");
    // The waiting report is printed before the file is refused.
    const std::string bad = Write("bad.txt", "ཆསོ་ཀ \xFF");
    const Result r = RunCheck("--suggest " + bad);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, Suggested(bad + ":1:1: ", u"ཆསོ", u"", u"ཀ"));
    for (const char* wrong : {"--suggest=0", "--suggest=", "--suggest=x", "--suggest=3x", "--suggest=-1", "--suggestion"})
        EXPECT_EQ(RunCheck(std::string(wrong) + " " + bad).status, 2) << wrong;
    EXPECT_NE(RunCheck("--help").out.find("--suggest[=N]"), std::string::npos);
}

// A rejected run of syllables written without their tshegs gets the split
// among its suggestions, with or without the context check.
TEST_F(QuillemCheck, SuggestsTheSplitOfARunWithoutItsTsheg) {
    const std::string file = Write("m.txt", "ཞེས་བྱ་བ་ཡིནནམ། དེནས་བཅོམ་ལྡན་འདས།\n");
    const Result r = RunCheck("--no-personal --suggest=2 " + file);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, file + ":1:10: ཡིནནམ ==> ཡིན་ནམ, ཡིན\n" + file + ":1:17: དེནས ==> དེ་ནས, དེས\n");
    EXPECT_EQ(RunCheck("--no-personal --suggest=2 --context " + file).out, r.out);
    EXPECT_EQ(RunCheck("--no-personal " + file).out, file + ":1:10: ཡིནནམ\n" + file + ":1:17: དེནས\n");
}

// A file in which the model rejects many runs (OCR output) is weighed as
// noisy text from there on: an OCR confusion that a clean file's check
// leaves alone is reported.
TEST_F(QuillemCheck, ContextWeighsANoisyFileAsNoisy) {
    const std::string slip = "ཁྱིམ་གཤན་ན།\n";
    const std::string clean = Write("clean.txt", slip);
    EXPECT_EQ(RunCheck("--no-personal --context " + clean).out, "");
    std::string garbled;
    for (int i = 0; i < 300; ++i) garbled += "ཀཀ\n";
    const std::string noisy = Write("noisy.txt", garbled + slip);
    const Result r = RunCheck("--no-personal --context --suggest=1 " + noisy);
    EXPECT_NE(r.out.find(noisy + ":301:6: གཤན (context) ==> གཞན\n"), std::string::npos) << r.out;
}

// Context findings come in text order among the rejected runs, marked, with
// their corrections under --suggest; they alone make the status 1; the
// personal dictionary silences them; a clean text stays quiet.
TEST_F(QuillemCheck, ContextReportsSlipsThatSpellAnotherSyllable) {
    const std::string file = Write("c.txt", "ཀཀ རྒྱ་གར་སྐད་ཏུ། ཆསོ\nདེ་ལྟར་ཡིན་དོ།\n");
    const Result plain = RunCheck("--no-personal --context " + file);
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(plain.out, file + ":1:1: ཀཀ\n" + file + ":1:15: ཏུ (context)\n" + file + ":1:19: ཆསོ\n" + file +
                             ":2:12: དོ (context)\n");
    const Result suggested = RunCheck("--no-personal --context --suggest=1 " + file);
    EXPECT_NE(suggested.out.find(":1:15: ཏུ (context) ==> དུ\n"), std::string::npos) << suggested.out;
    EXPECT_NE(suggested.out.find(":2:12: དོ (context) ==> ནོ\n"), std::string::npos) << suggested.out;

    const std::string only = Write("o.txt", "རྒྱ་གར་སྐད་ཏུ།");
    EXPECT_EQ(RunCheck("--no-personal --context " + only).status, 1);
    EXPECT_EQ(RunCheck("--no-personal " + only).status, 0);
    EXPECT_EQ(RunCheck("--no-personal --context - < " + only).out, "-:1:12: ཏུ (context)\n");
    const std::string dictionary = Write("p.dic", "ཏུ\n");
    EXPECT_EQ(RunCheck("--personal " + dictionary + " --context " + only).status, 0);

    const Result clean = RunCheck("--no-personal --context " + Write("clean.txt", "ཤིན་ཏུ་ལེགས་སོ། རྒྱ་གར་སྐད་དུ།\n"));
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.out, "");
    EXPECT_NE(RunCheck("--help").out.find("--context"), std::string::npos);
}

// Wine gives a Windows program its own %APPDATA%, in the Wine prefix that
// every run under Wine shares, whatever the environment says: there a test
// cannot give the default dictionary a content of its own.
#ifdef QUILLEM_CHECK_WINDOWS
constexpr bool kDefaultDictionaryReachable = false;
#else
constexpr bool kDefaultDictionaryReachable = true;
#endif
constexpr const char* kUnreachable = "Wine keeps %APPDATA% in its own prefix";

// Three syllables the model rejects, and what a run reports of them.
constexpr std::string_view kThreeRejected = "ཀཀ བོདད ཆསོ\n";
constexpr const char* kKaka = ":1:1: ཀཀ\n";
constexpr const char* kBodd = ":1:4: བོདད\n";
constexpr const char* kChaso = ":1:9: ཆསོ\n";

TEST_F(QuillemCheck, PersonalOptionsChooseWhichSyllablesPass) {
    const std::string text = Write("t.txt", kThreeRejected);
    const std::string other = Write("other.dic", "བོདད\n");
    const std::string all = Write("all.dic", "ཆསོ\nབོདད\nཀཀ\n");
    const std::string missing = (dir_ / "missing.dic").string();
    ExpectReports(text, {
        {"--no-personal", 1, {kKaka, kBodd, kChaso}},
        {"--personal " + other, 1, {kKaka, kChaso}},
        {"--personal=" + other, 1, {kKaka, kChaso}},
        {"--personal " + all, 0, {}},
        // The last of the two options counts; a file not read is no fault.
        {"--personal " + other + " --no-personal", 1, {kKaka, kBodd, kChaso}},
        {"--no-personal --personal " + other, 1, {kKaka, kChaso}},
        {"--personal " + missing + " --no-personal", 1, {kKaka, kBodd, kChaso}},
        // A dictionary syllable gets no suggestions either.
        {"--suggest=1 --personal " + all, 0, {}},
    });
    const Result help = RunCheck("--help");
    EXPECT_NE(help.out.find("--personal FILE"), std::string::npos);
    EXPECT_NE(help.out.find("--no-personal"), std::string::npos);
}

// The user's dictionary accepts ཀཀ, another file བོདད: that file replaces it.
TEST_F(QuillemCheck, TheUsersDictionaryIsReadByDefault) {
    if (!kDefaultDictionaryReachable) GTEST_SKIP() << kUnreachable;
    const std::string text = Write("t.txt", kThreeRejected);
    Write(kDefaultDictionary, "ཀཀ\n");
    const std::string other = Write("other.dic", "བོདད\n");
    ExpectReports(text, {
        {"", 1, {kBodd, kChaso}},
        {"--no-personal", 1, {kKaka, kBodd, kChaso}},
        {"--personal " + other, 1, {kKaka, kChaso}},
        {"--personal " + other + " --no-personal", 1, {kKaka, kBodd, kChaso}},
    });
}

// The other rejected syllables keep their suggestions.
TEST_F(QuillemCheck, SuggestSkipsDictionarySyllables) {
    const std::string file = Write("s.txt", "སེམས་མཔའ་ཆེན། ཆསོ\n");
    const std::string dictionary = Write("words.dic", "མཔའ\n");
    const Result r = RunCheck("--suggest --personal " + dictionary + " " + file);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, Suggested(file + ":1:15: ", u"ཆསོ", u"ཆེན", u""));
    EXPECT_EQ(RunCheck("--suggest --no-personal " + file).out,
              Suggested(file + ":1:6: ", u"མཔའ", u"སེམས", u"ཆེན") + r.out);
}

// Only a whole line that is one run of Tibetan letters counts; a byte-order
// mark, CR LF and a last line without its break are taken.
TEST_F(QuillemCheck, DictionaryLinesThatAreNotSyllablesAreIgnored) {
    const std::string text = Write("t.txt", "ཀཀ བོདད ཆསོ ཀཀཀཀཀ མཔའ\n");
    const std::string dictionary =
        Write("words.dic", "\xEF\xBB\xBFཀཀཀཀཀ\r\nཀཀ་བོདད\n ཆསོ\nཆསོ།\nabc\n\nམཔའ");
    const Result r = RunCheck("--personal " + dictionary + " " + text);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, Reports(text, {kKaka, kBodd, kChaso}));
    // The program's own messages only: Wine may add its own.
    EXPECT_EQ(r.err.find("quillem-check"), std::string::npos) << r.err;
}

// How many messages of the program's own err holds (Wine may add its own).
std::size_t MessageCount(const std::string& err) {
    std::size_t count = 0;
    for (std::size_t at = err.find("quillem-check:"); at != std::string::npos; at = err.find("quillem-check:", at + 1))
        ++count;
    return count;
}

// The text ends at a NUL; what it leaves unchecked is said, not passed over.
TEST_F(QuillemCheck, SaysWhereTextAfterANulWasNotChecked) {
    const std::string cut = Write("cut.txt", std::string("ཀཀ\n\0ཁཁ\n", 15));
    Result r = RunCheck(cut);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, cut + ":1:1: ཀཀ\n");
    EXPECT_NE(r.err.find("quillem-check: " + cut + ":2:1: the text after this NUL character was not checked"),
              std::string::npos)
        << r.err;
    r = RunCheck(Write("padded.txt", std::string("བོད\n\0\0", 12)));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(MessageCount(r.err), 0u) << r.err;
}

// A dictionary that is not UTF-8 gives the syllables it can, with one
// warning naming the file: the window will not change it.
TEST_F(QuillemCheck, ADictionaryThatIsNotUtf8IsReadWithOneWarning) {
    const std::string text = Write("t.txt", kThreeRejected);
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
        std::vector<const char*> reported;
    } cases[] = {
        {"utf16.dic", std::string("\xFF\xFE\x40\x0F\x40\x0F\r\0\n\0\x56\x0F\x7C\x0F\x51\x0F\x51\x0F\r\0\n\0", 22),
         "UTF-16", {kChaso}},
        {"latin1.dic", "ཀཀ\ncaf\xE9\nབོདད\n", "not UTF-8", {kChaso}},
    };
    for (const auto& c : cases) {
        const std::string dictionary = Write(c.name, c.bytes);
        const Result r = RunCheck("--personal " + dictionary + " " + text);
        EXPECT_EQ(r.out, Reports(text, c.reported)) << c.name;
        EXPECT_EQ(MessageCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find("warning: personal dictionary \"" + dictionary + "\""), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
    }
    if (!kDefaultDictionaryReachable) GTEST_SKIP() << kUnreachable;
    Write(kDefaultDictionary, cases[1].bytes);
    const Result r = RunCheck(text);
    EXPECT_EQ(r.out, Reports(text, {kChaso}));
    EXPECT_NE(r.err.find(std::string(kDefaultDictionary) + "\" is not UTF-8"), std::string::npos) << r.err;
}

// A named file that cannot be read stops the program before any check: its
// user asked for those syllables to pass.
TEST_F(QuillemCheck, AnUnreadablePersonalFileIsAnError) {
    const std::string text = Write("t.txt", kThreeRejected);
    const struct {
        std::string arguments;
        const char* message;
    } cases[] = {
        {"--personal " + (dir_ / "missing.dic").string() + " " + text, "Cannot open file"},
        {"--personal " + dir_.string() + " " + text, "Cannot open file"},
        {"--personal= " + text, "--personal takes a file name"},
        {text + " --personal", "--personal takes a file name"},
    };
    for (const auto& c : cases) {
        const Result r = RunCheck(c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments;
        EXPECT_EQ(r.out, "") << c.arguments;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.arguments << ": " << r.err;
    }
}

// The user's own file is optional: none is an empty one, and one that cannot
// be read is reported while the check goes on with the model alone.
TEST_F(QuillemCheck, TheDefaultDictionaryIsOptional) {
    if (!kDefaultDictionaryReachable) GTEST_SKIP() << kUnreachable;
    const std::string text = Write("t.txt", kThreeRejected);
    Result r = RunCheck(text);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, Reports(text, {kKaka, kBodd, kChaso}));
    EXPECT_EQ(r.err.find("personal"), std::string::npos) << r.err;

    fs::create_directories(dir_ / kDefaultDictionary);  // a folder: it cannot be read
    r = RunCheck(text);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, Reports(text, {kKaka, kBodd, kChaso}));
    EXPECT_NE(r.err.find("personal dictionary: Cannot open file"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("checking without it"), std::string::npos) << r.err;
    EXPECT_EQ(RunCheck("--no-personal " + text).err.find("personal"), std::string::npos);
}

// The data folder of the freedesktop conventions; a relative one does not
// count.
TEST_F(QuillemCheck, FindsTheDefaultDictionaryInTheUsersDataFolder) {
    if (!kDefaultDictionaryReachable) GTEST_SKIP() << kUnreachable;
    const std::string text = Write("t.txt", kThreeRejected);
    Write(kDefaultDictionary, "ཀཀ\n");
    Write("home/.local/share/Quillem/personal.dic", "བོདད\n");
    const struct {
        std::optional<std::string> xdgDataHome;  // none: not set
        std::vector<const char*> reported;
    } cases[] = {
        {data_.string(), {kBodd, kChaso}},
        {std::nullopt, {kKaka, kChaso}},
        {"", {kKaka, kChaso}},
        {"data", {kKaka, kChaso}},
        // Set and absolute: no fall back to the home folder.
        {(dir_ / "elsewhere").string(), {kKaka, kBodd, kChaso}},
    };
    for (const auto& c : cases) {
        if (c.xdgDataHome)
            ::setenv("XDG_DATA_HOME", c.xdgDataHome->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(RunCheck(text).out, Reports(text, c.reported)) << c.xdgDataHome.value_or("(not set)");
    }
}
}  // namespace
