// quillem-check: the syllable check of the window program, for batch work.
// Prints every rejected Tibetan run as FILE:LINE:COLUMN: RUN.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "checker/common_util.h"
#include "document/run_scanner.h"
#include "document/text_file.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: quillem-check [FILE...]\n"
    "Checks the Tibetan syllables of UTF-8 text files and prints each one that\n"
    "the syllable model rejects, in text order, one line per occurrence:\n"
    "\n"
    "  FILE:LINE:COLUMN: SYLLABLE\n"
    "\n"
    "Lines and columns count from 1; a line ends at CR LF, CR or LF, and the\n"
    "column counts characters. A syllable is a run of the code points\n"
    "U+0F40..U+0FBC. With no FILE, or when FILE is -, standard input is read.\n"
    "Files are read as strict UTF-8 (a leading byte-order mark is skipped, the\n"
    "text ends at its first NUL). A file that is not UTF-8 or cannot be read is\n"
    "reported on standard error where the fault is found, and the other files\n"
    "are still checked.\n"
    "\n"
    "Exit status: 0 when nothing was rejected, 1 when something was, 2 when a\n"
    "file could not be read or the arguments are wrong.\n"
    "\n"
    "--version prints the program's version.\n";

enum Status { kClean = 0, kRejected = 1, kTrouble = 2 };

class Output {
public:
    Output() { FBuffer.reserve(kFlushAt + 4096); }
    ~Output() { Flush(); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void Report(std::string_view name, quillem::TextPlace where, std::u16string_view run) {
        FBuffer += name;
        FBuffer += ':';
        FBuffer += std::to_string(where.line);
        FBuffer += ':';
        FBuffer += std::to_string(where.column);
        FBuffer += ": ";
        quillem::AppendUtf8(FBuffer, run);
        FBuffer += '\n';
        if (FBuffer.size() >= kFlushAt) Flush();
    }
    void Flush() {
        std::fwrite(FBuffer.data(), 1, FBuffer.size(), stdout);
        std::fflush(stdout);
        FBuffer.clear();
    }

private:
    static constexpr std::size_t kFlushAt = std::size_t{1} << 16;
    std::string FBuffer;
};

// Checks one file; returns its status and reports its trouble on stderr.
Status CheckFile(const quillem::CommonUtil& checker, const std::string& argument, Output& out) {
    const bool isStdin = argument == "-";
    const std::string name = isStdin ? std::string("-") : argument;
    std::FILE* file = isStdin ? stdin : std::fopen(argument.c_str(), "rb");
    const auto refuse = [&](const std::string& message) {
        out.Flush();
        std::fprintf(stderr, "quillem-check: %s\n", message.c_str());
        return kTrouble;
    };
    if (file == nullptr) return refuse("Cannot open file \"" + name + "\". " + std::strerror(errno));

    Status status = kClean;
    quillem::RunScanner scanner([&](std::u16string_view run, quillem::TextPlace where) {
        if (checker.checkfont(run)) return;
        status = kRejected;
        out.Report(name, where, run);
    });
    std::vector<char> block(std::size_t{1} << 20);
    try {
        for (;;) {
            const std::size_t got = std::fread(block.data(), 1, block.size(), file);
            if (got > 0) scanner.Feed(std::string_view(block.data(), got));
            if (got < block.size()) break;
        }
        if (std::ferror(file)) {
            const int error = errno;
            if (!isStdin) std::fclose(file);
            return refuse("Cannot open file \"" + name + "\". " + std::strerror(error));
        }
        scanner.Finish();
    } catch (const quillem::DocumentError& error) {
        if (!isStdin) std::fclose(file);
        return refuse(name + ": " + error.what());
    }
    if (!isStdin) std::fclose(file);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // Bytes pass as they are, as elsewhere: no CR LF translation, and a
    // Ctrl-Z in standard input does not end it.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::vector<std::string> files;
    bool onlyFiles = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!onlyFiles && (arg == "--help" || arg == "-h")) {
            std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
            return kClean;
        }
        if (!onlyFiles && arg == "--version") {
            std::printf("quillem-check %s\n", QUILLEM_VERSION);
            return kClean;
        }
        if (!onlyFiles && arg == "--") {
            onlyFiles = true;
        } else if (!onlyFiles && arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "quillem-check: unknown option %s\n%s", argv[i], kUsage.data());
            return kTrouble;
        } else {
            files.emplace_back(arg);
        }
    }
    if (files.empty()) files.emplace_back("-");

    const quillem::CommonUtil checker;
    Output out;
    Status worst = kClean;
    for (const std::string& file : files) {
        const Status status = CheckFile(checker, file, out);
        if (status > worst) worst = status;
    }
    return worst;
}
