// The command-line checker's reader: cuts a UTF-8 text into the runs that
// the check pass would put to the checker, as the bytes arrive, and tells
// where each run starts.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillem {

// Where a run starts: line and column counted from 1; a line ends at CR LF,
// a lone CR or a lone LF, and the column counts characters (code points).
struct TextPlace {
    std::uint64_t line = 1;
    std::uint64_t column = 1;
    friend bool operator==(const TextPlace&, const TextPlace&) = default;
};

// Reads text as the Open command does: strict UTF-8, one leading byte-order
// mark skipped, and the text ends at its first U+0000 (what follows is still
// checked for UTF-8 but yields no runs). Memory stays at one run, whatever
// the size of the text.
class RunScanner {
public:
    using RunHandler = std::function<void(std::u16string_view run, TextPlace start)>;

    explicit RunScanner(RunHandler onRun) : FOnRun(std::move(onRun)) {}

    // Takes the next piece of the text; a character may be split between
    // pieces. Calls onRun for every run that the piece completes.
    // Throws DocumentError(kNoMappingMessage) at the first ill-formed
    // sequence; the scanner is then spent.
    void Feed(std::string_view bytes);
    // Ends the text: settles a run at its very end.
    // Throws DocumentError as Feed does when the text ends inside a character.
    void Finish();
    // During onRun: true when exactly one tsheg stands between the previous
    // run and this one (on the same line), so that the two form a pair.
    bool AfterOneTsheg() const noexcept { return FRunAfterTsheg; }
    // Where the first U+0000 stands when anything but U+0000 follows it:
    // text that the check leaves out.
    std::optional<TextPlace> LeftOutFrom() const noexcept {
        return FLeftOut ? std::optional<TextPlace>(FNulAt) : std::nullopt;
    }

private:
    void Take(char32_t c);
    void Settle();
    [[noreturn]] static void Refuse();

    RunHandler FOnRun;
    TextPlace FHere;
    TextPlace FRunStart;
    std::u16string FRun;
    std::string FPending;  // the first bytes of a character split between pieces
    bool FStarted = false;  // past the place where a byte-order mark may stand
    bool FAfterCr = false;
    bool FEnded = false;    // a U+0000 was met
    TextPlace FNulAt;       // where
    bool FLeftOut = false;  // something else came after it
    // The characters since the last run, and whether the last was a tsheg.
    std::uint64_t FGap = 2;
    bool FGapTsheg = false;
    bool FRunAfterTsheg = false;
};

}  // namespace quillem
