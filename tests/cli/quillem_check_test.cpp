// Runs the built quillem-check as a user would.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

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

}  // namespace
