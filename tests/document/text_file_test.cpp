#include "document/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "temp_folder.h"

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using quillem::DocumentError;

constexpr const char* kDecodingMessage = "No mapping for the Unicode character exists in the target multi-byte code page";

struct DecodeCase {
    const char* name;
    std::string_view bytes;
    std::u16string_view text;
};
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodesWellFormedUtf8 : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodesWellFormedUtf8, ToTheSameCodePoints) {
    EXPECT_EQ(quillem::DecodeUtf8(GetParam().bytes), GetParam().text);
}

const DecodeCase kWellFormed[] = {
    {"Empty", "", u""},
    {"OnlyByteOrderMark", "\xEF\xBB\xBF", u""},
    {"ByteOrderMarkSkippedOnce", "\xEF\xBB\xBF\xEF\xBB\xBF" "a", u"\uFEFFa"},
    {"Ascii", "a<b>&\r\n", u"a<b>&\r\n"},
    {"Tibetan", "\xE0\xBD\x96\xE0\xBD\xA6\xE0\xBE\x92\xE0\xBE\xB2\xE0\xBD\xB4\xE0\xBD\x96\xE0\xBD\xA6", u"བསྒྲུབས"},
    {"TwoByteBoundaries", "\xC2\x80\xDF\xBF", u"\u0080\u07FF"},
    {"ThreeByteBoundaries", "\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF", u"\u0800\uD7FF\uE000\uFFFF"},
    {"FourByteBecomesASurrogatePair", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", u"\U00010000\U0010FFFF"},
    {"NulIsKept", std::string_view("a\0b", 3), std::u16string_view(u"a\0b", 3)},
};
INSTANTIATE_TEST_SUITE_P(Cases, DecodesWellFormedUtf8, testing::ValuesIn(kWellFormed),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::string_view bytes;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class RefusesIllFormedUtf8 : public testing::TestWithParam<BadCase> {};

TEST_P(RefusesIllFormedUtf8, WithTheDecodingMessage) {
    try {
        quillem::DecodeUtf8(GetParam().bytes);
        FAIL() << "decoded";
    } catch (const DocumentError& error) {
        EXPECT_STREQ(error.what(), kDecodingMessage);
    }
}

const BadCase kIllFormed[] = {
    {"Utf16ByteOrderMark", "\xFF\xFE" "a\0", },
    {"Utf16BigEndianByteOrderMark", "\xFE\xFF\0a"},
    {"LegacyCodePageByte", "caf\xE9"},
    {"StrayContinuationByte", "a\x80"},
    {"OverlongTwoBytes", "\xC0\xAF"},
    {"OverlongTwoBytesC1", "\xC1\xBF"},
    {"OverlongThreeBytes", "\xE0\x80\xAF"},
    {"OverlongThreeBytesHighest", "\xE0\x9F\xBF"},
    {"OverlongFourBytes", "\xF0\x80\x80\xAF"},
    {"OverlongFourBytesHighest", "\xF0\x8F\xBF\xBF"},
    {"HighSurrogate", "\xED\xA0\x80"},
    {"LowSurrogate", "\xED\xBF\xBF"},
    {"AboveTheLastCodePoint", "\xF4\x90\x80\x80"},
    {"LeadByteF5", "\xF5\x80\x80\x80"},
    {"LeadByteFF", "\xFF"},
    {"TruncatedAtTheEnd", "ab\xE0\xBD"},
    {"TruncatedBeforeAscii", "\xE0\xBD" "a"},
    {"TruncatedFourBytes", "\xF0\x90\x80"},
    {"ContinuationMissing", "\xC3" "a"},
    {"ByteOrderMarkNotAtTheStartAndBroken", "a\xEF\xBB"},
};
INSTANTIATE_TEST_SUITE_P(Cases, RefusesIllFormedUtf8, testing::ValuesIn(kIllFormed),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EncodeUtf8, RoundTripsEveryLengthAndReplacesLoneSurrogates) {
    const std::u16string text = u"a\u00E9\u0F40\U0001F600z";
    std::string bytes;
    quillem::AppendUtf8(bytes, text);
    EXPECT_EQ(bytes, "a\xC3\xA9\xE0\xBD\x80\xF0\x9F\x98\x80z");
    EXPECT_EQ(quillem::DecodeUtf8(bytes), text);

    std::string lone;
    quillem::AppendUtf8(lone, std::u16string{u'a', char16_t(0xD800), u'b', char16_t(0xDC00)});
    EXPECT_EQ(lone, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

struct LinesCase {
    const char* name;
    std::u16string_view text;
    std::vector<std::u16string_view> lines;
};
void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class SplitLinesTable : public testing::TestWithParam<LinesCase> {};

TEST_P(SplitLinesTable, CutsAtEveryKindOfBreak) { EXPECT_EQ(quillem::SplitLines(GetParam().text), GetParam().lines); }

const LinesCase kLines[] = {
    {"Empty", u"", {}},
    {"NoBreak", u"a", {u"a"}},
    {"FinalBreakMakesNoEmptyLine", u"a\r\n", {u"a"}},
    {"OnlyCrLf", u"\r\n", {u""}},
    {"CrLfLoneCrLoneLf", u"a\r\nb\rc\nd", {u"a", u"b", u"c", u"d"}},
    {"LfCrIsTwoBreaks", u"a\n\rb", {u"a", u"", u"b"}},
    {"BlankLinesKept", u"a\r\n\r\n\nb\r\n", {u"a", u"", u"", u"b"}},
    {"EndsAtNul", std::u16string_view(u"a\r\nb\0c\r\nd", 9), {u"a", u"b"}},
    {"NulFirst", std::u16string_view(u"\0a", 2), {}},
};
INSTANTIATE_TEST_SUITE_P(Cases, SplitLinesTable, testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EncodeTextFile, WritesByteOrderMarkAndCrLfAfterEveryLine) {
    EXPECT_EQ(quillem::EncodeTextFile(u""), "\xEF\xBB\xBF");
    EXPECT_EQ(quillem::EncodeTextFile(u"a\nb\r\rཀ"), "\xEF\xBB\xBF" "a\r\nb\r\n\r\n\xE0\xBD\x80\r\n");
}

// Files

using quillem_test::TempFolder;

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Put(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const DocumentError& error) {
        return error.what();
    }
    return "(no error)";
}

TEST(ReadFileBytes, ReadsEveryByte) {
    TempFolder folder;
    const std::string bytes("\xEF\xBB\xBF\0\xFF\r\n", 7);
    Put(folder / "a.txt", bytes);
    EXPECT_EQ(quillem::ReadFileBytes(folder / "a.txt"), bytes);
}

TEST(ReadFileBytes, NamesThePathAndTheSystemReason) {
    TempFolder folder;
    const fs::path missing = folder / "missing.txt";
    EXPECT_EQ(MessageOf([&] { quillem::ReadFileBytes(missing); }),
              "Cannot open file \"" + missing.string() + "\". No such file or directory");
#ifndef _WIN32
    EXPECT_EQ(MessageOf([&] { quillem::ReadFileBytes(folder.path()); }),
              "Cannot open file \"" + folder.path().string() + "\". Is a directory");
#endif
}

#ifndef _WIN32
// A FIFO would block the reader until someone writes to it; a device may
// never end.
TEST(ReadFileBytes, RefusesWhatIsNotARegularFile) {
    TempFolder folder;
    const fs::path fifo = folder / "pipe.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const fs::path& path : {fifo, fs::path("/dev/zero")})
        EXPECT_EQ(MessageOf([&] { quillem::ReadFileBytes(path); }),
                  "Cannot open file \"" + path.string() + "\". Not a regular file");
}
#endif

TEST(WriteFileReplacing, CreatesAndReplacesLeavingNothingBeside) {
    TempFolder folder;
    const fs::path target = folder / "out.txt";
    quillem::WriteFileReplacing(target, "first, longer content");
    EXPECT_EQ(Slurp(target), "first, longer content");
    quillem::WriteFileReplacing(target, "second");
    EXPECT_EQ(Slurp(target), "second");
    quillem::WriteFileReplacing(target, "");
    EXPECT_EQ(Slurp(target), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(WriteFileReplacing, ReportsTargetsThatCannotBeCreated) {
    TempFolder folder;
    const fs::path inMissingFolder = folder / "no such folder" / "out.txt";
    EXPECT_EQ(MessageOf([&] { quillem::WriteFileReplacing(inMissingFolder, "x"); }),
              "Cannot create file \"" + inMissingFolder.string() + "\". No such file or directory");
    EXPECT_EQ(MessageOf([&] { quillem::WriteFileReplacing("", "x"); }),
              "Cannot create file \"\". No such file or directory");
#ifndef _WIN32
    EXPECT_EQ(MessageOf([&] { quillem::WriteFileReplacing(folder.path(), "x"); }),
              "Cannot create file \"" + folder.path().string() + "\". Is a directory");
#endif
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

#ifndef _WIN32
TEST(WriteFileReplacing, FollowsASymbolicLinkAndKeepsPermissions) {
    TempFolder folder;
    const fs::path real = folder / "real.txt";
    const fs::path link = folder / "link.txt";
    Put(real, "old");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(real, link);
    quillem::WriteFileReplacing(link, "new");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Slurp(real), "new");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A file without write bits is refused even for root, which the system
// would let write it; group and others' bits count as well as the owner's.
TEST(WriteFileReplacing, RefusesAReadOnlyFileAndLeavesIt) {
    TempFolder folder;
    const fs::path target = folder / "locked.txt";
    Put(target, "old");
    for (const fs::perms readOnly : {fs::perms::owner_read, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read}) {
        fs::permissions(target, readOnly);
        EXPECT_EQ(MessageOf([&] { quillem::WriteFileReplacing(target, "new"); }),
                  "Cannot create file \"" + target.string() + "\". Permission denied");
        EXPECT_EQ(Slurp(target), "old");
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, readOnly);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);

    // One write bit, even not the owner's, leaves it writable for whoever may.
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_write);
    if (::geteuid() == 0) {
        quillem::WriteFileReplacing(target, "new");
        EXPECT_EQ(Slurp(target), "new");
    }
}

// Runs action as the unprivileged user "nobody" when the test runs as root
// (root may create files in any folder), else as the test's own user.
// Returns the action's exit code, or -1 when it could not be run.
int RunUnprivileged(const std::function<int()>& action) {
    if (::geteuid() != 0) return action();
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
        ::_exit(action());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(WriteFileReplacing, RewritesInPlaceWhenTheFolderTakesNoNewFile) {
    TempFolder folder;
    const fs::path target = folder / "text.txt";
    const fs::path fresh = folder / "fresh.txt";
    Put(target, "old content that is longer than the new");
    fs::permissions(target, fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
    constexpr fs::perms readAndEnter = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(folder.path(), readAndEnter);
    const int exitCode = RunUnprivileged([&] {
        try {
            quillem::WriteFileReplacing(target, "new");
        } catch (const DocumentError&) {
            return 1;
        }
        // A new file there is still refused.
        return MessageOf([&] { quillem::WriteFileReplacing(fresh, "x"); }) ==
                       "Cannot create file \"" + fresh.string() + "\". Permission denied"
                   ? 0
                   : 2;
    });
    fs::permissions(folder.path(), fs::perms::owner_all);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(Slurp(target), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(WriteFileReplacing, KeepsOwnerAndGroupForRoot) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    TempFolder folder;
    const fs::path target = folder / "theirs.txt";
    Put(target, "old");
    ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    quillem::WriteFileReplacing(target, "new");
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, 65534u);
    EXPECT_EQ(after.st_gid, 65534u);
    EXPECT_EQ(after.st_mode & 07777, 0604u);
    EXPECT_EQ(Slurp(target), "new");
}

// A save that fails half-way, whoever runs the test: the file size limit
// stops the write after a few bytes.
TEST(WriteFileReplacing, AFailedWriteLeavesTheOldFileIntact) {
    TempFolder folder;
    const fs::path target = folder / "text.txt";
    Put(target, "old content");

    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string message = MessageOf([&] { quillem::WriteFileReplacing(target, std::string(100000, 'x')); });
    ::setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_EQ(message, "Cannot create file \"" + target.string() + "\". File too large");
    EXPECT_EQ(Slurp(target), "old content");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}
#endif

}  // namespace
