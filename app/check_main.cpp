// quillem-check: the syllable check of the window program, for batch work.
// Prints every rejected Tibetan run as FILE:LINE:COLUMN: RUN, and with
// --suggest the likely intended syllables after it, and with --context the
// syllables that the context check finds likely slips for another one. The
// built-in list of names and Sanskrit, and the syllables of the user's
// personal dictionary, which the window adds to, pass as they do there.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "checker/common_util.h"
#include "checker/context_check.h"
#include "checker/listed_syllables.h"
#include "checker/suggester.h"
#include "document/personal_dictionary.h"
#include "document/run_scanner.h"
#include "document/stream_check.h"
#include "document/text_file.h"

namespace {

#ifdef _WIN32
// A literal rather than a constant, so that the preprocessor can join it into kUsage. It is only
// the text shown to the user: the path that is read comes from DefaultPersonalDictionaryPath, and
// the two have to be changed together.
#define QUILLEM_PERSONAL_PLACE "%APPDATA%\\Quillem\\personal.dic"
#else
#define QUILLEM_PERSONAL_PLACE \
    "$XDG_DATA_HOME/Quillem/personal.dic, or ~/.local/share/Quillem/personal.dic\n" \
    "  when XDG_DATA_HOME is unset or relative"
#endif

constexpr std::string_view kUsage =
    "Usage: quillem-check [--suggest[=N]] [--context] [--strict] [--personal FILE|--no-personal] [FILE...]\n"
    "Checks the Tibetan syllables of UTF-8 text files and prints each one that\n"
    "the syllable model rejects and nothing else accepts (see below), in text\n"
    "order, one line per occurrence:\n"
    "\n"
    "  FILE:LINE:COLUMN: SYLLABLE\n"
    "\n"
    "Lines and columns count from 1; a line ends at CR LF, CR or LF, and the\n"
    "column counts characters. A syllable is a run of the code points\n"
    "U+0F40..U+0FBC. With no FILE, or when FILE is -, standard input is read.\n"
    "Files are read as strict UTF-8 (a leading byte-order mark is skipped, the\n"
    "text ends at its first NUL; text after it is not checked, and standard\n"
    "error says where it was left out). A file that is not UTF-8 or cannot be\n"
    "read is reported on standard error where the fault is found, and the\n"
    "other files are still checked.\n"
    "\n"
    "  --suggest[=N]  after each reported syllable, up to N (default 5) complete\n"
    "                 syllables that were likely meant, most likely first:\n"
    "                   FILE:LINE:COLUMN: SYLLABLE ==> S1, S2, S3\n"
    "                 They are one edit away (two when one gives too few),\n"
    "                 ranked by how easily the slip is made (in noisy text, see\n"
    "                 --context, also by an OCR program, which as often reads\n"
    "                 two units wrong as one), how well they fit\n"
    "                 the syllables just before and after on the same line in\n"
    "                 this kind of text, and whether the file has written them\n"
    "                 there before. A run of two or three syllables written\n"
    "                 without their tshegs is offered split, with its tshegs.\n"
    "                 A syllable with no suggestion keeps its plain line.\n"
    "  --context      report too the syllables that the model accepts but that\n"
    "                 are likely a slip for another syllable, judged by the\n"
    "                 syllables just before and after them (joined by a tsheg),\n"
    "                 how particles agree with the syllable before them, and how\n"
    "                 easily a typist or an OCR program makes the slip; among\n"
    "                 the others, in text order, marked (context):\n"
    "                   FILE:LINE:COLUMN: SYLLABLE (context) ==> S1, S2\n"
    "                 A correction may be two syllables that were run together,\n"
    "                 written with their tsheg. A file in which the model\n"
    "                 rejects one run in a hundred or more (OCR output) is\n"
    "                 weighed from there on as noisy text, where slips are\n"
    "                 likelier. Clean text is weighed as classical or modern\n"
    "                 by stretches, as its syllables show. What the file has\n"
    "                 written in the last thousand syllables weighs too: a\n"
    "                 syllable where the file has written it before is likelier\n"
    "                 right, a reading the file has used there likelier meant.\n"
    "  --personal FILE\n"
    "                 accept the syllables listed in FILE (UTF-8, one per line;\n"
    "                 other lines are ignored; a file that is not UTF-8 is read\n"
    "                 as far as it can be, with a warning) instead of those of\n"
    "                 the personal dictionary. A FILE that is missing or cannot\n"
    "                 be read stops the program with status 2 before any check.\n"
    "  --strict       leave out the built-in list of names and Sanskrit and its\n"
    "                 grammar: the syllable model's answers, widened only by the\n"
    "                 personal dictionary (unless --no-personal is given too).\n"
    "  --no-personal  read no personal dictionary; with --strict, the syllable\n"
    "                 model's answers alone.\n"
    "\n"
    "By default, beside the syllable model, these are accepted, and are neither\n"
    "reported nor suggested for: the built-in list of names, Sanskrit and mantras\n"
    "in Tibetan script (syllables seen in classical and modern Tibetan text that\n"
    "the model rejects), long transliterations well formed as Sanskrit that are\n"
    "not one slip away from a known syllable, and the syllables of the personal\n"
    "dictionary that the window program adds to:\n"
    "  " QUILLEM_PERSONAL_PLACE "\n"
    "None there is an empty one; one that cannot be read is reported on standard\n"
    "error and the check goes on with the model alone. Of --personal and\n"
    "--no-personal, the last one given counts.\n"
    "\n"
    "Exit status: 0 when nothing was reported, 1 when something was (context\n"
    "findings included), 2 when a file could not be read or the arguments are\n"
    "wrong.\n"
    "\n"
    "--version prints the program's version.\n";

// The numbers are the exit statuses that the usage text promises, and they rise with severity, so
// that main can keep the worst one by plain comparison. A new value has to keep that order.
enum Status { kClean = 0, kRejected = 1, kTrouble = 2 };

using Checker = quillem::AcceptingChecker<quillem::WithBuiltInList<quillem::CommonUtil>>;

// Gathers the report lines for standard output and writes them in large pieces. Whoever writes to
// standard error has to call Flush first, or the message overtakes findings still held here. It
// cannot be copied, because both copies would write the same held lines when destroyed.
class Output {
public:
    // The room above the limit takes the line that crosses it, so that the buffer rarely has to
    // grow.
    Output() { FBuffer.reserve(kFlushAt + 4096); }
    ~Output() { Flush(); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void Report(std::string_view name, quillem::TextPlace where, std::u16string_view run,
                const std::vector<std::u16string>& suggestions = {}, bool context = false) {
        FBuffer += name;
        FBuffer += ':';
        FBuffer += std::to_string(where.line);
        FBuffer += ':';
        FBuffer += std::to_string(where.column);
        FBuffer += ": ";
        quillem::AppendUtf8(FBuffer, run);
        if (context) FBuffer += " (context)";
        for (std::size_t i = 0; i < suggestions.size(); ++i) {
            FBuffer += i == 0 ? " ==> " : ", ";
            quillem::AppendUtf8(FBuffer, suggestions[i]);
        }
        FBuffer += '\n';
        // Tested only after the line's end is appended, so a flush made here never stops in the
        // middle of a line.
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

// What --suggest and --context need beyond the plain check. Main builds it once, if either option
// is given, and lends it to CheckFile for each file in turn; a null pointer there means the plain
// check.
struct Suggestions {
    // Strict, the built-in list is neither offered nor spared by the context
    // check.
    Suggestions(std::size_t count, bool context, bool strict)
        : Engine(quillem::BuiltInAutomaton(), quillem::BuiltInCounts(), {}, strict ? nullptr : &quillem::BuiltInList()),
          Count(count), Context(context), Strict(strict) {}
    quillem::Suggester Engine;
    quillem::ContextChecker Judge;
    std::size_t Count;  // 0 without --suggest
    bool Context;
    bool Strict;
};

// Checks one file; returns its status and reports its trouble on stderr.
Status CheckFile(const Checker& checker, const Suggestions* suggestions, const std::string& argument,
                 Output& out) {
    // Stands in when the checker holds no dictionary. It is static because the stream's callback
    // keeps a reference to it, which must stay good as long as the stream runs.
    static const quillem::PersonalDictionary kNoPersonal;
    const bool isStdin = argument == "-";
    const std::string name = isStdin ? std::string("-") : argument;
    std::FILE* file = isStdin ? stdin : std::fopen(argument.c_str(), "rb");
    // With suggestions or the context check, a run is reported once the run
    // after it is known; the check streams all the same, holding a bounded
    // stretch of the text (quillem::StreamCheck).
    std::optional<quillem::StreamCheck> stream;
    if (suggestions != nullptr) {
        const quillem::PersonalDictionary& personal = checker.personal ? *checker.personal : kNoPersonal;
        const bool strict = suggestions->Strict;
        stream.emplace(
            suggestions->Judge, suggestions->Engine,
            [&personal, strict](std::u16string_view syllable) {
                // Strict takes away only the built-in half of the test; the personal dictionary's
                // syllables count either way.
                return personal.Contains(syllable) || (!strict && quillem::IsBuiltInAccepted(syllable));
            },
            quillem::StreamCheck::Settings{suggestions->Count, suggestions->Context,
                                           std::max(1u, std::thread::hardware_concurrency())},
            [&](const quillem::StreamReport& report) {
                // With a stream, rejected runs and context findings both come out here and the
                // scanner's callback prints nothing itself. Printing rejected runs there would put
                // them ahead of earlier findings that the stream still holds.
                out.Report(name, report.Where, report.Run, report.Corrections, report.Context);
            });
    }
    Status status = kClean;
    // Makes the stream give out what it still holds, and only then asks whether there was a
    // context finding, since the last one may come out of Finish. Such a run was accepted by the
    // checker, so the scanner's callback has not set the status for it. Without a stream this does
    // nothing.
    const auto finish = [&] {
        if (stream) {
            stream->Finish();
            if (stream->ReportedContext()) status = kRejected;
        }
    };
    // Ends a file that cannot be read on. The findings before the fault are finished and flushed
    // first, so that they stand before the message when both outputs go to one terminal. The
    // result is kTrouble even if runs were rejected; closing the file is left to the caller.
    const auto refuse = [&](const std::string& message) {
        finish();
        out.Flush();
        std::fprintf(stderr, "quillem-check: %s\n", message.c_str());
        return kTrouble;
    };
    if (file == nullptr) return refuse("Cannot open file \"" + name + "\". " + std::strerror(errno));

    // Declared before it is filled, because the callback it is given asks the scanner itself
    // whether the run follows a single tsheg.
    std::optional<quillem::RunScanner> scanner;
    scanner.emplace([&](std::u16string_view run, quillem::TextPlace where) {
        const bool accepted = checker.checkfont(run);
        if (!accepted) status = kRejected;
        // The stream is given accepted runs too, because they are the neighbours by which
        // suggestions and context are judged. Without a stream only a rejected run matters, and it
        // is printed at once.
        if (stream)
            stream->Add(run, where, accepted, scanner->AfterOneTsheg());
        else if (!accepted)
            out.Report(name, where, run);
    });
    // Blocks of one mebibyte end wherever the count runs out, even inside a character or a
    // syllable, so a single scanner has to be fed all the blocks of a file in order.
    std::vector<char> block(std::size_t{1} << 20);
    try {
        for (;;) {
            const std::size_t got = std::fread(block.data(), 1, block.size(), file);
            if (got > 0) scanner->Feed(std::string_view(block.data(), got));
            // fread gives less than was asked only at the end or on an error, which ferror tells
            // apart below. A file of exactly one block takes a second read, which gives 0 bytes
            // and ends the loop.
            if (got < block.size()) break;
        }
        if (std::ferror(file)) {
            // Kept before fclose, which may set errno anew and so change the reason shown.
            const int error = errno;
            if (!isStdin) std::fclose(file);
            return refuse("Cannot open file \"" + name + "\". " + std::strerror(error));
        }
        // The scanner finishes before the stream: a run that reaches the end of the text may be
        // handed over only now, and the stream must have it before it is finished in turn.
        scanner->Finish();
        finish();
        // The notice does not change the status: a file cut short at a NUL still counts as clean
        // or rejected by the text before it.
        if (const std::optional<quillem::TextPlace> at = scanner->LeftOutFrom()) {
            // Said, so that a clean result is not taken for the whole file's.
            out.Flush();
            std::fprintf(stderr, "quillem-check: %s:%llu:%llu: the text after this NUL character was not checked\n",
                         name.c_str(), static_cast<unsigned long long>(at->line),
                         static_cast<unsigned long long>(at->column));
        }
    } catch (const quillem::DocumentError& error) {
        // Text that fails to decode ends up here from any Feed or from Finish. Standard input is
        // left open on every path, as it was not opened here.
        if (!isStdin) std::fclose(file);
        return refuse(name + ": " + error.what());
    }
    if (!isStdin) std::fclose(file);
    return status;
}

// A missing file is an empty dictionary unless the user named it, when a
// mistyped name would otherwise pass unnoticed. A folder that cannot be
// searched is a failure either way, not a missing file.
quillem::PersonalDictionary ReadPersonal(const std::filesystem::path& path, bool named) {
    std::error_code error;
    const bool there = std::filesystem::exists(path, error);
    if (error) throw quillem::DocumentError("Cannot open file \"" + path.string() + "\". " + error.message());
    // exists reports a missing file as false with no error set, so the reason is supplied here by
    // ENOENT. A missing file that the user did not name goes on to Load.
    if (!there && named)
        throw quillem::DocumentError("Cannot open file \"" + path.string() + "\". " + std::strerror(ENOENT));
    quillem::PersonalDictionary personal = quillem::PersonalDictionary::Load(path);
    // Its syllables count all the same, as far as they can be read; the
    // window leaves such a file alone, which its writer should know.
    if (personal.Encoding() == quillem::DictionaryEncoding::Utf16)
        std::fprintf(stderr,
                     "quillem-check: warning: personal dictionary \"%s\" is UTF-16 text, not UTF-8: its syllables "
                     "count, but Quillem will not add to it or remove from it\n",
                     path.string().c_str());
    else if (personal.Encoding() == quillem::DictionaryEncoding::Mixed)
        std::fprintf(stderr,
                     "quillem-check: warning: personal dictionary \"%s\" is not UTF-8 text: only the syllables "
                     "of its UTF-8 lines count, and Quillem will not add to it or remove from it\n",
                     path.string().c_str());
    return personal;
}

}  // namespace

// Takes the arguments from left to right, then reads the personal dictionary, then builds the
// model and checks the files in the order given. A wrong argument or an unreadable named
// dictionary returns before any text is checked.
int main(int argc, char** argv) {
#ifdef _WIN32
    // Bytes pass as they are, as elsewhere: no CR LF translation, and a
    // Ctrl-Z in standard input does not end it.
    _setmode(_fileno(stdin), _O_BINARY);
    // Keeps the line ends that Output writes as a bare LF.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::vector<std::string> files;
    std::optional<std::size_t> suggest;
    bool context = false;
    std::optional<std::filesystem::path> personalPath;
    // Counts only while personalPath is empty, and that makes the last option win. "--no-personal
    // --personal a.dic" reads a.dic although this is false by then; the other way round the path
    // is reset and nothing is read.
    bool readDefault = true;
    bool strict = false;
    bool onlyFiles = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Acts as soon as it is reached, so a wrong option before it still ends the program with
        // kTrouble, and whatever follows it is not looked at.
        if (!onlyFiles && (arg == "--help" || arg == "-h")) {
            std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
            return kClean;
        }
        if (!onlyFiles && arg == "--version") {
            std::printf("quillem-check %s\n", QUILLEM_VERSION);
            return kClean;
        }
        if (!onlyFiles && (arg == "--suggest" || arg.starts_with("--suggest="))) {
            // The usage text names this default too.
            std::size_t count = 5;
            if (arg != "--suggest") {
                const std::string_view number = arg.substr(std::string_view("--suggest=").size());
                const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), count);
                // The whole text after the equals sign has to be a number. "3" gives 3; "3x" stops
                // before the x, while an empty text, "-1" or a number too large is an error, and
                // all of these become 0, which is refused below together with a 0 that was typed.
                if (error != std::errc() || end != number.data() + number.size()) count = 0;
            }
            if (count == 0) {
                std::fprintf(stderr, "quillem-check: --suggest takes a count of 1 or more, as --suggest=3\n");
                return kTrouble;
            }
            suggest = count;
        } else if (!onlyFiles && (arg == "--personal" || arg.starts_with("--personal="))) {
            std::string_view name;
            if (arg != "--personal") {
                name = arg.substr(std::string_view("--personal=").size());
            } else if (i + 1 < argc) {
                // The next argument is taken whatever it looks like, so "--personal --strict"
                // names a file called --strict. With no argument left the name stays empty and is
                // refused.
                name = argv[++i];
            }
            if (name.empty()) {
                std::fprintf(stderr, "quillem-check: --personal takes a file name, as --personal words.dic\n");
                return kTrouble;
            }
            personalPath = std::filesystem::path(name);
        } else if (!onlyFiles && arg == "--strict") {
            strict = true;
        } else if (!onlyFiles && arg == "--context") {
            context = true;
        } else if (!onlyFiles && arg == "--no-personal") {
            personalPath.reset();
            readDefault = false;
        } else if (!onlyFiles && arg == "--") {
            // From here on every argument is a file name, even one that starts with a dash. A lone
            // "-" still means standard input, since CheckFile decides that by the name.
            onlyFiles = true;
        } else if (!onlyFiles && arg.size() > 1 && arg[0] == '-') {
            // kUsage views a whole string literal, so its data ends in a NUL and can be printed
            // with %s. As an argument, not the format, it may hold percent signs.
            std::fprintf(stderr, "quillem-check: unknown option %s\n%s", argv[i], kUsage.data());
            return kTrouble;
        } else {
            files.emplace_back(arg);
        }
    }
    if (files.empty()) files.emplace_back("-");

    // Read before the model is built, so that a wrong name fails at once.
    quillem::PersonalDictionary personal;
    if (personalPath) {
        try {
            personal = ReadPersonal(*personalPath, true);
        } catch (const quillem::DocumentError& failure) {
            std::fprintf(stderr, "quillem-check: personal dictionary: %s\n", failure.what());
            return kTrouble;
        }
    } else if (readDefault) {
        if (const std::filesystem::path path = quillem::DefaultPersonalDictionaryPath(); !path.empty()) {
            try {
                // If this throws, personal keeps its empty state and the exit status is not
                // affected, unlike the named file above.
                personal = ReadPersonal(path, false);
            } catch (const quillem::DocumentError& failure) {
                // The user did not name this file: the check still runs.
                std::fprintf(stderr, "quillem-check: personal dictionary: %s; checking without it\n",
                             failure.what());
            }
        }
    }

    const quillem::CommonUtil model;
    const quillem::WithBuiltInList<quillem::CommonUtil> widened{model, strict};
    // The checker holds only a pointer, so personal has to outlive it. An empty dictionary is
    // passed as null, for which CheckFile puts its own empty one.
    const Checker checker{widened, personal.Empty() ? nullptr : &personal};
    std::optional<Suggestions> suggestions;
    // Either option needs the stream. --context alone gives a count of 0, and --suggest alone
    // leaves the context check off.
    if (suggest || context) suggestions.emplace(suggest.value_or(0), context, strict);
    // Shared by all the files; its destructor writes the lines still held when main returns.
    Output out;
    Status worst = kClean;
    for (const std::string& file : files) {
        const Status status = CheckFile(checker, suggestions ? &*suggestions : nullptr, file, out);
        // Trouble with one file does not stop the others. Files that end with 1, 2 and 0 make the
        // program return 2.
        if (status > worst) worst = status;
    }
    return worst;
}
