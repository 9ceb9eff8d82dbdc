#include "document/text_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "temp_folder.h"

#ifndef _WIN32
#include <csignal>
#include <cstdlib>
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

// A stamp tells a file written since apart from one left alone, also when
// the new text is as long as the old.
TEST(StampOf, ChangesWhenTheFileIsWrittenAndIsNoneWithoutOne) {
    TempFolder folder;
    const fs::path file = folder / "text.txt";
    EXPECT_EQ(quillem::StampOf(file), std::nullopt);
    EXPECT_EQ(quillem::StampOf(folder.path()), std::nullopt);
    quillem::WriteFileReplacing(file, "first");
    const std::optional<quillem::FileStamp> first = quillem::StampOf(file);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Size, 5u);
    EXPECT_EQ(quillem::StampOf(file), first);
    std::ofstream(file, std::ios::binary) << "other";
    // Some file systems keep whole seconds only: the write is dated later.
    fs::last_write_time(file, first->Written + std::chrono::seconds(2));
    EXPECT_NE(quillem::StampOf(file), first);
    std::ofstream(file, std::ios::binary | std::ios::app) << "!";
    EXPECT_EQ(quillem::StampOf(file)->Size, 6u);
#ifndef _WIN32
    fs::create_symlink(file, folder / "link.txt");
    EXPECT_EQ(quillem::StampOf(folder / "link.txt"), quillem::StampOf(file));
#endif
}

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
std::size_t EntriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

unsigned ModeOf(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0u;
}

constexpr fs::perms kReadAndEnter = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
constexpr fs::perms kReadAndWrite = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                    fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;

// A folder that takes no new file (not even from the test's own user) for as
// long as it lives.
class ClosedFolder {
public:
    explicit ClosedFolder(const fs::path& folder) : FFolder(folder) { fs::permissions(FFolder, kReadAndEnter); }
    ClosedFolder(const ClosedFolder&) = delete;
    ClosedFolder& operator=(const ClosedFolder&) = delete;
    ~ClosedFolder() { fs::permissions(FFolder, fs::perms::owner_all); }

private:
    fs::path FFolder;
};

// The user's cache folder, where an in-place rewrite keeps its copy of the old
// text when the file's folder takes none: a fresh folder named by
// XDG_CACHE_HOME while this lives, open to everyone or to nobody.
class CacheFolder {
public:
    explicit CacheFolder(bool writable) {
        fs::permissions(FFolder.path(), writable ? fs::perms::all : kReadAndEnter);
        if (const char* old = std::getenv("XDG_CACHE_HOME")) FOld = old;
        ::setenv("XDG_CACHE_HOME", FFolder.path().c_str(), 1);
    }
    CacheFolder(const CacheFolder&) = delete;
    CacheFolder& operator=(const CacheFolder&) = delete;
    ~CacheFolder() {
        if (FOld) ::setenv("XDG_CACHE_HOME", FOld->c_str(), 1);
        else ::unsetenv("XDG_CACHE_HOME");
    }

    fs::path Quillem() const { return FFolder / "Quillem"; }
    // Copies left behind.
    std::size_t Leftovers() const { return fs::is_directory(Quillem()) ? EntriesIn(Quillem()) : 0; }

private:
    TempFolder FFolder;
    std::optional<std::string> FOld;
};

// Runs action in a child process: as the unprivileged user "nobody" when the
// test runs as root (root may create files in any folder), with the file size
// limit given (0 for none) and SIGXFSZ ignored, so that the limit fails a
// write instead of killing the child. Gives what MessageOf gives, or
// "(child failed)".
std::string MessageInChild(const std::function<void()>& action, rlim_t fileSizeLimit = 0) {
    int ends[2];
    if (::pipe(ends) != 0) return "(child failed)";
    const pid_t child = ::fork();
    if (child < 0) return "(child failed)";
    if (child == 0) {
        ::close(ends[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        if (fileSizeLimit != 0 && ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(98);
        const std::string message = MessageOf(action);
        for (std::size_t done = 0; done < message.size();) {
            const ssize_t count = ::write(ends[1], message.data() + done, message.size() - done);
            if (count <= 0) ::_exit(97);
            done += static_cast<std::size_t>(count);
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string message;
    char buffer[512];
    ssize_t count;
    while ((count = ::read(ends[0], buffer, sizeof buffer)) > 0) message.append(buffer, static_cast<std::size_t>(count));
    ::close(ends[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return "(child failed)";
    return message;
}

// Every level of links is followed, relative ones from the link's folder.
TEST(WriteFileReplacing, FollowsSymbolicLinksAndKeepsPermissions) {
    TempFolder folder;
    fs::create_directory(folder / "sub");
    const fs::path real = folder / "sub" / "real.txt";
    const fs::path hop = folder / "hop.txt";
    const fs::path link = folder / "link.txt";
    Put(real, "old");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("sub/real.txt", hop);
    fs::create_symlink(hop, link);
    quillem::WriteFileReplacing(link, "new");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(hop));
    EXPECT_EQ(Slurp(real), "new");
    EXPECT_EQ(ModeOf(real), 0640u);
    EXPECT_EQ(EntriesIn(folder / "sub"), 1u);
}

// A link into a folder that is not there (a synchronised folder not mounted
// yet, say) must not become a file of its own.
TEST(WriteFileReplacing, RefusesABrokenSymbolicLinkNamingWhatIsMissing) {
    TempFolder folder;
    const fs::path link = folder / "link.txt";
    const fs::path hop = folder / "hop.txt";
    struct Case {
        const char* name;
        std::vector<std::pair<fs::path, fs::path>> links;  // name, what it points to
        std::string reason;
    };
    const Case cases[] = {
        {"MissingFile", {{link, "gone.txt"}}, "The link points to \"" + (folder / "gone.txt").string() + "\", which does not exist"},
        {"MissingFolder",
         {{link, folder / "not mounted" / "words.txt"}},
         "The link points to \"" + (folder / "not mounted" / "words.txt").string() + "\", which does not exist"},
        {"ThroughASecondLink", {{link, hop}, {hop, "gone.txt"}}, "The link points to \"" + (folder / "gone.txt").string() + "\", which does not exist"},
        {"Loop", {{link, hop}, {hop, link}}, "Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [name, target] : c.links) fs::create_symlink(target, name);
        EXPECT_EQ(MessageOf([&] { quillem::WriteFileReplacing(link, "new"); }),
                  "Cannot create file \"" + link.string() + "\". " + c.reason);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(EntriesIn(folder.path()), c.links.size());
        for (const auto& [name, target] : c.links) fs::remove(name);
    }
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

TEST(WriteFileReplacing, RewritesInPlaceWhenTheFolderTakesNoNewFile) {
    TempFolder folder;
    const fs::path target = folder / "text.txt";
    const fs::path fresh = folder / "fresh.txt";
    Put(target, "old content that is longer than the new");
    fs::permissions(target, kReadAndWrite);
    const CacheFolder cache(true);
    const ClosedFolder closed(folder.path());
    EXPECT_EQ(MessageInChild([&] { quillem::WriteFileReplacing(target, "new"); }), "(no error)");
    // A new file there is still refused.
    EXPECT_EQ(MessageInChild([&] { quillem::WriteFileReplacing(fresh, "x"); }),
              "Cannot create file \"" + fresh.string() + "\". Permission denied");
    EXPECT_EQ(Slurp(target), "new");
    EXPECT_EQ(EntriesIn(folder.path()), 1u);
    EXPECT_EQ(cache.Leftovers(), 0u);
}

// A file with a second name is rewritten where it is, so the other name sees
// the new text too; the copy of the old text kept on the way is gone after.
TEST(WriteFileReplacing, RewritesAFileWithSeveralNamesSoThatEveryNameSeesTheNewText) {
    TempFolder folder;
    const fs::path first = folder / "a.txt";
    const fs::path second = folder / "b.txt";
    Put(first, "old text");
    fs::create_hard_link(first, second);
    fs::permissions(first, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    for (const std::string text : {"a new text longer than the old", "short", ""}) {
        quillem::WriteFileReplacing(first, text);
        EXPECT_EQ(Slurp(first), text);
        EXPECT_EQ(Slurp(second), text);
    }
    EXPECT_EQ(fs::hard_link_count(first), 2u);
    EXPECT_EQ(ModeOf(second), 0640u);
    EXPECT_EQ(EntriesIn(folder.path()), 2u);
}

// When the folder takes no file, the copy goes to the cache folder; when that
// takes none either, the file is not touched.
TEST(WriteFileReplacing, KeepsTheCopyForAFileWithSeveralNamesInTheCacheFolder) {
    TempFolder folder;
    const fs::path first = folder / "a.txt";
    const fs::path second = folder / "b.txt";
    Put(first, "old text");
    fs::create_hard_link(first, second);
    fs::permissions(first, kReadAndWrite);
    const ClosedFolder closed(folder.path());
    {
        const CacheFolder cache(true);
        EXPECT_EQ(MessageInChild([&] { quillem::WriteFileReplacing(first, "new text"); }), "(no error)");
        EXPECT_EQ(Slurp(second), "new text");
        EXPECT_TRUE(fs::is_directory(cache.Quillem()));
        EXPECT_EQ(cache.Leftovers(), 0u);
    }
    {
        const CacheFolder cache(false);
        EXPECT_EQ(MessageInChild([&] { quillem::WriteFileReplacing(first, "newer"); }),
                  "Cannot create file \"" + first.string() +
                      "\". Permission denied. No copy of the old text could be kept beside the file or in \"" +
                      cache.Quillem().string() + "\", so the file was not changed.");
        EXPECT_EQ(Slurp(second), "new text");
    }
    EXPECT_EQ(EntriesIn(folder.path()), 2u);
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

// An in-place rewrite that fails part-way, the file size limit standing for a
// full disk: the old text must be whole again afterwards. A longer new text
// is refused before a byte changes; a shorter one (nothing to reserve) gets
// its first KiB written before the limit stops it, and the old bytes go back.
// With a second name the copy of the old text is required, and with a 1 KiB
// limit it cannot be made.
struct FailedRewriteCase {
    const char* name;
    std::size_t oldSize;
    std::size_t newSize;
    rlim_t limit;
    bool secondName;
    const char* reason;
};
void PrintTo(const FailedRewriteCase& c, std::ostream* os) { *os << c.name; }

class InPlaceRewriteThatFails : public testing::TestWithParam<FailedRewriteCase> {};

TEST_P(InPlaceRewriteThatFails, LeavesTheOldText) {
    const FailedRewriteCase& c = GetParam();
    TempFolder folder;
    const fs::path target = folder / "text.txt";
    std::string old;
    while (old.size() < c.oldSize) old += "old line " + std::to_string(old.size()) + "\r\n";
    old.resize(c.oldSize);
    Put(target, old);
    fs::permissions(target, kReadAndWrite);
    if (c.secondName) fs::create_hard_link(target, folder / "second.txt");
    const CacheFolder cache(true);
    const ClosedFolder closed(folder.path());
    const std::string message =
        MessageInChild([&] { quillem::WriteFileReplacing(target, std::string(c.newSize, 'n')); }, c.limit);
    std::string reason = c.reason;
    if (const auto at = reason.find("CACHE"); at != std::string::npos) reason.replace(at, 5, cache.Quillem().string());
    EXPECT_EQ(message, "Cannot create file \"" + target.string() + "\". " + reason);
    const std::string after = Slurp(target);
    EXPECT_TRUE(after == old) << "the file's first bytes: " << after.substr(0, 40);
    EXPECT_EQ(EntriesIn(folder.path()), c.secondName ? 2u : 1u);
    EXPECT_EQ(cache.Leftovers(), 0u);
}

const FailedRewriteCase kFailedRewrites[] = {
    {"LongerTextDoesNotFit", 3000, 10000, 4096, false, "File too large"},
    {"ShorterTextStoppedPartWay", 3000, 2000, 1024, false, "File too large. The file's old text was put back."},
    {"SecondNameLongerTextDoesNotFit", 3000, 10000, 4096, true, "File too large"},
    {"SecondNameNoRoomForTheCopy", 3000, 2000, 1024, true,
     "File too large. No copy of the old text could be kept beside the file or in \"CACHE\", so the file was not "
     "changed."},
};
INSTANTIATE_TEST_SUITE_P(Cases, InPlaceRewriteThatFails, testing::ValuesIn(kFailedRewrites),
                         [](const auto& info) { return std::string(info.param.name); });

// 82 Tibetan letters and ".txt": 250 bytes, near the 255 that most file
// systems allow, so a temporary name made longer than the file's fails.
TEST(WriteFileReplacing, SavesAFileWhoseNameIsNearlyAsLongAsAllowed) {
    TempFolder folder;
    std::string name;
    for (int i = 0; i < 82; ++i) name += "\xE0\xBD\x80";
    name += ".txt";
    ASSERT_EQ(name.size(), 250u);
    const fs::path target = folder / name;
    quillem::WriteFileReplacing(target, "first");
    quillem::WriteFileReplacing(target, "second");
    EXPECT_EQ(Slurp(target), "second");
    EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

// A new file gets the mode of any new file (0666 less the umask), not that of
// a private temporary file; a replaced one keeps its own whatever the umask.
TEST(WriteFileReplacing, GivesANewFileTheUsualModeAndAReplacedOneItsOwn) {
    TempFolder folder;
    const fs::path replaced = folder / "replaced.txt";
    Put(replaced, "old");
    fs::permissions(replaced, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    for (const mode_t mask : {mode_t{022}, mode_t{002}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        const fs::path fresh = folder / ("new" + std::to_string(mask) + ".txt");
        const mode_t before = ::umask(mask);
        quillem::WriteFileReplacing(fresh, "x");
        quillem::WriteFileReplacing(replaced, "new");
        ::umask(before);
        EXPECT_EQ(ModeOf(fresh), 0666u & ~mask);
        EXPECT_EQ(ModeOf(replaced), 0604u);
    }
}
#endif

}  // namespace
