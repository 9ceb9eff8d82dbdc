// Runs the built quillem-check as a user would.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "checker/suggester.h"
#include "document/text_file.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    int status;
    std::string out;
};

Result RunCheck(const std::string& arguments) {
    const std::string command = std::string(QUILLEM_CHECK_EXE) + " " + arguments + " 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buffer{};
    while (std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), got);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class QuillemCheck : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("quillem-check-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Write(const std::string& name, std::string_view bytes) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    fs::path dir_;
};

TEST_F(QuillemCheck, ReportsEachRejectedOccurrenceAndExitsOne) {
    const std::string file = Write("a.txt", "བསྒྲུབས་ཀཀ།\r\nཀཱི ཀཀ\n");
    const Result r = RunCheck(file);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, file + ":1:9: ཀཀ\n" + file + ":2:1: ཀཱི\n" + file + ":2:5: ཀཀ\n");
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
    static const quillem::Suggester suggester;
    std::string line = place;
    quillem::AppendUtf8(line, run);
    const auto suggestions = suggester.Suggest(run, before, after, count);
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

}  // namespace
