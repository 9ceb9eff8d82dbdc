// The C interface: what it finds is what quillem-check prints, in both
// encodings; its errors; the personal dictionary file; threads.
#include <gtest/gtest.h>

#include <quillem/quillem.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR LF as it is, which the comparisons of whole files need. A file that cannot
// be opened reads as an empty string.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole file. The stream is closed on return, so a program or checker started
// afterwards sees the full text.
void Spill(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Converts without using the library, so the UTF-16 checks do not rest on the code under test. The
// input must be well-formed UTF-8, as the bytes are not checked.
std::u16string Utf16(const std::string& utf8) {
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // The mask keeps the payload of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
        // for four. Each following byte then adds six bits.
        char32_t c = n == 1 ? b : b & (0x3F >> (n - 1));
        for (int k = 1; k < n; ++k) c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        // Characters beyond the BMP become a surrogate pair. U+1F600 leaves 0xF600, whose upper
        // ten bits give 0xD83D and whose lower ten give 0xDE00.
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += static_cast<std::size_t>(n);
    }
    return out;
}

// The way back from Utf16, needed to print UTF-16 runs as the program does. U+0F40, for example,
// becomes the bytes E0 BD 80.
std::string Utf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Joins a high surrogate with the unit after it and steps past that unit, so the pair is
        // written as one four-byte character.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Hands the checker back to the library that made it; a plain delete would not match its
// allocation. unique_ptr does not call this for a null pointer.
struct CheckerDeleter {
    void operator()(quillem_checker* checker) const { quillem_checker_free(checker); }
};
using Checker = std::unique_ptr<quillem_checker, CheckerDeleter>;

// The caller owns the result. A null personal stands for the user's own dictionary file, which the
// fixture has moved into its scratch directory. A failure is recorded with EXPECT because ASSERT
// cannot be used in a function that returns a value.
Checker Make(unsigned flags, const char* personal = nullptr) {
    quillem_checker* checker = nullptr;
    const int status = quillem_checker_new(flags, personal, 5, &checker);
    EXPECT_EQ(status, QUILLEM_OK) << quillem_errmsg();
    return Checker(checker);
}

// A text's findings as quillem-check prints them for a file named "t":
// t:LINE:COLUMN: RUN [(context)] [==> S1, S2].
template <class Unit>
std::string Print(const std::basic_string<Unit>& text, const quillem_finding* findings, std::size_t count) {
    std::string out;
    // The position carries on from one finding to the next, so the text is walked once. This needs
    // the findings in ascending order of start; one that lay behind the last would be printed with
    // the wrong line and column.
    std::size_t at = 0, line = 1, column = 1;
    for (std::size_t i = 0; i < count; ++i) {
        const quillem_finding& f = findings[i];
        for (; at < f.start; ++at) {
            // A char may be signed, and the byte 0xE0 would then widen to 0xFFFFFFE0. The mask
            // brings it back to its own value before the comparisons.
            const auto unit = static_cast<std::uint32_t>(text[at]) & (sizeof(Unit) == 1 ? 0xFF : 0xFFFF);
            // Columns count characters, not units: the trailing bytes of UTF-8 and the low
            // surrogates of UTF-16 add nothing. An emoji of 4 bytes or 2 units moves the column by
            // one in both encodings.
            const bool continuation = sizeof(Unit) == 1 ? (unit & 0xC0) == 0x80 : (unit >= 0xDC00 && unit < 0xE000);
            // A CR starts the new line at once, and an LF right after it changes neither line nor
            // column. In "a\r\nb" the b is therefore at 2:1, just as after a lone CR or a lone LF.
            if (unit == '\r' || (unit == '\n' && (at == 0 || text[at - 1] != '\r'))) {
                ++line;
                column = 1;
            } else if (unit != '\n' && !continuation) {
                ++column;
            }
        }
        const std::basic_string<Unit> run = text.substr(f.start, f.length);
        // The choice has to be made at compile time, since each assignment compiles for one unit
        // type and not for the other.
        std::string runText;
        if constexpr (sizeof(Unit) == 1)
            runText = run;
        else
            runText = Utf8(run);
        out += "t:" + std::to_string(line) + ":" + std::to_string(column) + ": " + runText;
        if (f.kind == QUILLEM_SUSPECT) out += " (context)";
        // The first correction follows an arrow and the others a comma, so two corrections A and B
        // print as " ==> A, B". Without corrections nothing is added.
        for (std::size_t c = 0; c < f.correction_count; ++c) out += std::string(c == 0 ? " ==> " : ", ") + f.corrections[c];
        out += "\n";
    }
    return out;
}

std::string CheckUtf8(quillem_checker* checker, const std::string& text) {
    quillem_finding* findings = nullptr;
    std::size_t count = 0;
    EXPECT_EQ(quillem_check_utf8(checker, text.data(), text.size(), &findings, &count), QUILLEM_OK) << quillem_errmsg();
    std::string out = Print(text, findings, count);
    // Print has copied all it needs into the string by now, so the findings can go back to the
    // library. They must be released with the count they came with.
    quillem_findings_free(findings, count);
    return out;
}

std::string CheckUtf16(quillem_checker* checker, const std::u16string& text) {
    quillem_finding* findings = nullptr;
    std::size_t count = 0;
    // The length is given in UTF-16 units, not bytes, and the start and length of each finding are
    // in the same units. The cast is needed because char16_t and uint16_t are distinct types of
    // the same width.
    EXPECT_EQ(quillem_check_utf16(checker, reinterpret_cast<const uint16_t*>(text.data()), text.size(), &findings,
                                  &count),
              QUILLEM_OK)
        << quillem_errmsg();
    std::string out = Print(text, findings, count);
    quillem_findings_free(findings, count);
    return out;
}

std::vector<std::string> Suggest(quillem_checker* checker, const std::string& syllable) {
    char** list = nullptr;
    std::size_t count = 0;
    EXPECT_EQ(quillem_suggest(checker, syllable.data(), syllable.size(), &list, &count), QUILLEM_OK);
    // Copies the strings before the list is released, so the result does not depend on the
    // library's memory.
    std::vector<std::string> out(list, list + count);
    quillem_list_free(list, count);
    return out;
}

bool Accepts(quillem_checker* checker, const std::string& syllable) {
    // Starts at a value that is neither answer, so a call that leaves it unset cannot pass for an
    // acceptance.
    int accepted = -1;
    EXPECT_EQ(quillem_accepts(checker, syllable.data(), syllable.size(), &accepted), QUILLEM_OK);
    return accepted == 1;
}

const std::string kMisspelt = "བོདད";   // the model rejects it
const std::string kSuspect = "འབེབ";    // accepted, a slip for འབེབས in its place
const std::string kSpelt = "བཀྲ";

// Gives each test a scratch directory and points the environment at it before any checker is made.
// Programs started by the test inherit those variables, so the library and quillem-check look for
// the personal dictionary in the same place.
class Library : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run side by side out of each other's
        // directories.
        dir_ = fs::temp_directory_path() /
               ("libquillem-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
        // The user's own personal dictionary is never read or written here.
        ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
        ::setenv("HOME", dir_.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // What quillem-check ARGUMENTS prints for a file t holding text.
    std::string Program(const std::string& arguments, const std::string& text) {
        Spill(dir_ / "t", text);
        // Runs inside the directory so that the file is called plain t, which makes the program's
        // lines begin with the same "t:" that Print writes.
        const std::string command =
            "cd '" + dir_.string() + "' && '" QUILLEM_CHECK_EXE "' " + arguments + " t > out 2> /dev/null";
        const int status = std::system(command.c_str());
        // Exit statuses 0 and 1 both pass, as a text with findings is a normal outcome here. A
        // higher status or an end by a signal fails the test.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << command;
        return Slurp(dir_ / "out");
    }

    fs::path dir_;
};

std::string DevText() { return Slurp(QUILLEM_SOURCE_DIR "/tests/data/dev-paragraphs.txt"); }

TEST_F(Library, FindsWhatTheProgramPrintsInEitherEncoding) {
    struct Case {
        const char* name;
        unsigned flags;
        std::string arguments;
        std::string text;
    };
    const std::string dev = DevText();
    // Both variants come from the same text, so the three kinds of line end are tried on the same
    // syllables.
    std::string crOnly = dev, crLf;
    for (char& c : crOnly)
        if (c == '\n') c = '\r';
    for (const char c : dev) crLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Each row pairs the library's flags with the program's arguments for the same settings; they
    // must be changed together, or the two sides answer different questions. The row with a NUL
    // builds a std::string, so the text after the NUL is written to the file and is counted in the
    // size passed to the library.
    const std::vector<Case> cases = {
        {"nominal: development text, context", QUILLEM_CONTEXT, "--context --suggest", dev},
        {"nominal: development text, no context", 0, "--suggest", dev},
        {"nominal: strict, no personal", QUILLEM_CONTEXT | QUILLEM_STRICT | QUILLEM_NO_PERSONAL,
         "--context --suggest --strict --no-personal", dev},
        {"nominal: sample", QUILLEM_CONTEXT, "--context --suggest", Slurp(QUILLEM_SOURCE_DIR "/samples/sample.txt")},
        {"robustness: CR line ends", QUILLEM_CONTEXT, "--context --suggest", crOnly},
        {"robustness: CR LF line ends", QUILLEM_CONTEXT, "--context --suggest", crLf},
        {"robustness: text beyond a NUL", QUILLEM_CONTEXT, "--context --suggest",
         "ཀཀ་" + kMisspelt + std::string(1, '\0') + kMisspelt},
        {"robustness: characters beyond the BMP", QUILLEM_CONTEXT, "--context --suggest",
         "\xF0\x9F\x98\x80" + kMisspelt + "\xF0\x9F\x98\x80\n" + kMisspelt},
        {"robustness: empty", QUILLEM_CONTEXT, "--context --suggest", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Checker checker = Make(c.flags);
        const std::string expected = Program(c.arguments, c.text);
        EXPECT_EQ(CheckUtf8(checker.get(), c.text), expected);
        // One expected text serves both encodings because Print turns the differing offsets into
        // the same lines and columns.
        EXPECT_EQ(CheckUtf16(checker.get(), Utf16(c.text)), expected);
    }
}

TEST_F(Library, GivesPlacesInTheUnitsOfTheText) {
    const Checker checker = Make(QUILLEM_CONTEXT);
    const std::string text = "\xF0\x9F\x98\x80 " + kMisspelt;  // 4 bytes, 2 UTF-16 units, then a space
    quillem_finding* findings = nullptr;
    std::size_t count = 0;
    ASSERT_EQ(quillem_check_utf8(checker.get(), text.data(), text.size(), &findings, &count), QUILLEM_OK);
    // Stops the test before findings[0] is read if there is none.
    ASSERT_EQ(count, 1u);
    // Four bytes for the emoji and one for the space. The same place is 3 in UTF-16, two
    // surrogates and the space.
    EXPECT_EQ(findings[0].start, 5u);
    EXPECT_EQ(findings[0].length, kMisspelt.size());
    EXPECT_EQ(findings[0].kind, QUILLEM_MISSPELLING);
    // Released before the next call reuses the pointer, which would otherwise lose the first
    // result.
    quillem_findings_free(findings, count);
    const std::u16string wide = Utf16(text);
    ASSERT_EQ(quillem_check_utf16(checker.get(), reinterpret_cast<const uint16_t*>(wide.data()), wide.size(),
                                  &findings, &count),
              QUILLEM_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(findings[0].start, 3u);
    // The syllable has four units, each of three bytes in UTF-8, so the length that is 4 here was
    // 12 above.
    EXPECT_EQ(findings[0].length, 4u);
    quillem_findings_free(findings, count);
}

TEST_F(Library, SuggestsForOneSyllableAsTheProgramDoesForItAlone) {
    const Checker checker = Make(QUILLEM_CONTEXT);
    for (const std::string& syllable : {kMisspelt, std::string("ཕནམིའདོགས"), std::string("རབྱུས")}) {
        SCOPED_TRACE(syllable);
        // The syllable is the whole text, so the program reports it at 1:1 and the expected line
        // can be put together from the library's suggestions.
        const std::string printed = Program("--suggest", syllable);
        std::string expected = "t:1:1: " + syllable;
        const std::vector<std::string> suggestions = Suggest(checker.get(), syllable);
        // With an empty list the loop below would add nothing, and the suggestions would not be
        // compared at all.
        ASSERT_FALSE(suggestions.empty());
        for (std::size_t i = 0; i < suggestions.size(); ++i) expected += (i == 0 ? " ==> " : ", ") + suggestions[i];
        EXPECT_EQ(expected + "\n", printed);
        EXPECT_FALSE(Accepts(checker.get(), syllable));
    }
    EXPECT_TRUE(Suggest(checker.get(), kSpelt).empty());
    EXPECT_TRUE(Accepts(checker.get(), kSpelt));
    // The single-syllable call has no neighbours to go by, so a syllable that is suspect just for
    // its place is accepted.
    EXPECT_TRUE(Accepts(checker.get(), kSuspect));
    // Names and Sanskrit of the built-in list pass unless strict.
    const Checker strict = Make(QUILLEM_STRICT);
    EXPECT_TRUE(Accepts(checker.get(), "ཧཱུྃ"));
    EXPECT_FALSE(Accepts(strict.get(), "ཧཱུྃ"));
}

// A proofreader's checker: the same findings, corrections for the suspects
// alone, and suggestions for one syllable all the same.
TEST_F(Library, LeavesMisspellingsWithoutCorrectionsWhenAsked) {
    const Checker full = Make(QUILLEM_CONTEXT);
    const Checker lean = Make(QUILLEM_CONTEXT | QUILLEM_NO_MISSPELLING_CORRECTIONS);
    std::string expected;
    const std::string text = CheckUtf8(full.get(), DevText());
    for (std::size_t at = 0;;) {  // the full check's lines, misspellings cut at " ==> "
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        std::string line = text.substr(at, end - at);
        // A misspelling's line such as "t:1:1: X ==> A, B" is cut to "t:1:1: X". Lines marked as
        // context keep their corrections, because the flag leaves those in.
        if (line.find(" (context)") == std::string::npos && line.find(" ==> ") != std::string::npos)
            line.erase(line.find(" ==> "));
        expected += line + "\n";
        at = end + 1;
    }
    EXPECT_EQ(CheckUtf8(lean.get(), DevText()), expected);
    // Makes sure that the text yields at least one suspect with a correction; without one, the
    // comparison above would not show that such corrections are kept.
    EXPECT_NE(expected.find("(context) ==> "), std::string::npos);
    EXPECT_EQ(Suggest(lean.get(), kMisspelt), Suggest(full.get(), kMisspelt));
}

TEST_F(Library, RefusesWrongArgumentsWithAMessage) {
    quillem_checker* made = nullptr;
    EXPECT_EQ(quillem_checker_new(64, nullptr, 0, &made), QUILLEM_ERROR_ARGUMENT);
    // A refused call leaves the caller's pointer null, so there is nothing to free.
    EXPECT_EQ(made, nullptr);
    EXPECT_NE(std::string(quillem_errmsg()), "");
    EXPECT_EQ(quillem_checker_new(0, nullptr, 0, nullptr), QUILLEM_ERROR_ARGUMENT);
    // A named file that is missing, as quillem-check --personal refuses it.
    EXPECT_EQ(quillem_checker_new(0, (dir_ / "missing.dic").c_str(), 0, &made), QUILLEM_ERROR_FILE);
    EXPECT_NE(std::string(quillem_errmsg()).find("missing.dic"), std::string::npos);

    const Checker checker = Make(QUILLEM_NO_PERSONAL);
    quillem_finding* findings = nullptr;
    std::size_t count = 7;
    // 0xC3 opens a two-byte sequence, and the text ends before its second byte.
    const std::string broken = kSpelt + "\xC3";
    EXPECT_EQ(quillem_check_utf8(checker.get(), broken.data(), broken.size(), &findings, &count),
              QUILLEM_ERROR_ARGUMENT);
    EXPECT_NE(std::string(quillem_errmsg()).find("UTF-8"), std::string::npos);
    // A null text is refused when its length is not zero.
    EXPECT_EQ(quillem_check_utf8(checker.get(), nullptr, 3, &findings, &count), QUILLEM_ERROR_ARGUMENT);
    int accepted = 0;
    EXPECT_EQ(quillem_accepts(checker.get(), "\xFF", 1, &accepted), QUILLEM_ERROR_ARGUMENT);
    // No personal dictionary to add to.
    EXPECT_EQ(quillem_personal_add(checker.get(), kMisspelt.data(), kMisspelt.size(), nullptr), QUILLEM_ERROR_FILE);
    // The message is the calling thread's, and a later success leaves it.
    std::string elsewhere = "unset";
    // The new thread has made no failing call, so it must read an empty message although this one
    // has just had errors. The join comes before the string is read, so the two threads do not
    // race for it.
    std::thread([&] { elsewhere = quillem_errmsg(); }).join();
    EXPECT_EQ(elsewhere, "");
    EXPECT_STREQ(quillem_version(), QUILLEM_VERSION);
}

TEST_F(Library, ChangesThePersonalDictionaryFileAsTheWindowDoes) {
    const fs::path file = dir_ / "data" / "Quillem" / "personal.dic";
    const Checker first = Make(QUILLEM_CONTEXT);  // the user's own file, not there yet
    const Checker second = Make(QUILLEM_CONTEXT);
    EXPECT_FALSE(Accepts(first.get(), kMisspelt));
    int changed = -1;
    ASSERT_EQ(quillem_personal_add(first.get(), kMisspelt.data(), kMisspelt.size(), &changed), QUILLEM_OK)
        << quillem_errmsg();
    EXPECT_EQ(changed, 1);
    // The file and its directory did not exist before, so the first addition creates both and
    // writes the word with a single LF.
    EXPECT_EQ(Slurp(file), kMisspelt + "\n");
    EXPECT_TRUE(Accepts(first.get(), kMisspelt));
    // Another checker of the same file sees the change at its next call, and
    // the check passes the word.
    EXPECT_TRUE(Accepts(second.get(), kMisspelt));
    EXPECT_EQ(CheckUtf8(second.get(), kSpelt + "་" + kMisspelt), "");
    ASSERT_EQ(quillem_personal_add(second.get(), kMisspelt.data(), kMisspelt.size(), &changed), QUILLEM_OK);
    // Adding a word that is already there succeeds and reports no change.
    EXPECT_EQ(changed, 0);

    // What others wrote meanwhile stays: comments, CR LF, other words.
    Spill(file, "# mine\r\n" + kMisspelt + "\r\nཀཀ\r\n");
    ASSERT_EQ(quillem_personal_remove(first.get(), kMisspelt.data(), kMisspelt.size(), &changed), QUILLEM_OK);
    EXPECT_EQ(changed, 1);
    // The word goes together with its own line end; the comment and the other word keep their
    // bytes, CR LF included.
    EXPECT_EQ(Slurp(file), "# mine\r\nཀཀ\r\n");
    EXPECT_FALSE(Accepts(first.get(), kMisspelt));
    // This word came from the file as rewritten by Spill, so the checker has taken in the outside
    // change as well as its own removal.
    EXPECT_TRUE(Accepts(first.get(), "ཀཀ"));
    EXPECT_FALSE(Accepts(second.get(), kMisspelt));

    // Not one syllable; a file that is not UTF-8 is left alone.
    EXPECT_EQ(quillem_personal_add(first.get(), "ཀཀ་ཀཀ", std::strlen("ཀཀ་ཀཀ"), nullptr), QUILLEM_ERROR_ARGUMENT);
    const fs::path latin1 = dir_ / "latin1.dic";
    // 0xE9 would have to be followed by two continuation bytes in UTF-8, and here a newline
    // follows.
    Spill(latin1, "caf\xE9\n");
    // Making a checker on such a file succeeds; it is the addition that is refused, and the file
    // must keep its bytes.
    const Checker named = Make(0, latin1.c_str());
    EXPECT_EQ(quillem_personal_add(named.get(), kMisspelt.data(), kMisspelt.size(), nullptr), QUILLEM_ERROR_FILE);
    EXPECT_EQ(Slurp(latin1), "caf\xE9\n");
}

// Every call but quillem_checker_free may run at once on one checker: checks
// from several threads while another adds and removes a word that the text
// does not hold give the answer of one thread alone; several checkers in
// threads do not disturb one another.
TEST_F(Library, ChecksFromManyThreadsAtOnce) {
    const std::string dev = DevText();
    const Checker shared = Make(QUILLEM_CONTEXT);
    // Taken before the writer starts, so it is the answer of one thread working alone.
    const std::string expected = CheckUtf8(shared.get(), dev);
    const std::u16string wide = Utf16(dev);
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    // Keeps changing the shared checker's dictionary for as long as the readers run.
    std::thread writer([&] {
        while (!done) {
            quillem_personal_add(shared.get(), "ཀཀཀ", std::strlen("ཀཀཀ"), nullptr);
            quillem_personal_remove(shared.get(), "ཀཀཀ", std::strlen("ཀཀཀ"), nullptr);
        }
    });
    std::vector<std::thread> readers;
    for (int t = 0; t < 6; ++t)
        readers.emplace_back([&, t] {
            // Half of the threads with a checker of their own.
            const Checker own = t % 2 ? Make(QUILLEM_CONTEXT) : nullptr;
            // Threads 1, 3 and 5 use their own checker, and threads 0, 2 and 4 share one with the
            // writer.
            quillem_checker* checker = own ? own.get() : shared.get();
            for (int round = 0; round < 4; ++round) {
                // Rounds 0 and 2 check the UTF-8 text, rounds 1 and 3 the UTF-16 one; both must
                // print the same expected lines.
                if ((round % 2 ? CheckUtf16(checker, wide) : CheckUtf8(checker, dev)) != expected) ++wrong;
                if (Suggest(checker, kMisspelt).empty() || !Accepts(checker, kSpelt)) ++wrong;
            }
        });
    for (std::thread& reader : readers) reader.join();
    // Set after the readers have been joined, so the writer stays active through every check. It
    // must be joined in turn before the test ends: destroying a joinable std::thread ends the
    // process, and the shared checker may not be freed while calls on it are running.
    done = true;
    writer.join();
    EXPECT_EQ(wrong, 0);
}

}  // namespace
