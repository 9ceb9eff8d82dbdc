// The command-line reader: the same runs and places however the bytes are
// cut into pieces, the same refusals as the whole-file decoder, and the runs
// that a simple walk over the decoded text finds.
#include <vector>

#include "document/check_text.h"
#include "document/run_scanner.h"
#include "document/text_file.h"
#include "fuzz_input.h"

using namespace quillem;

namespace {

struct Found {
    std::u16string run;
    TextPlace at;
    bool operator==(const Found&) const = default;
};

// Returns false when the scanner refused the bytes.
bool Scan(std::string_view bytes, std::size_t cut, std::vector<Found>& found) {
    RunScanner scanner([&](std::u16string_view run, TextPlace at) { found.push_back({std::u16string(run), at}); });
    try {
        scanner.Feed(bytes.substr(0, cut));
        scanner.Feed(bytes.substr(cut));
        scanner.Finish();
    } catch (const DocumentError&) {
        return false;
    }
    return true;
}

std::vector<Found> Reference(std::u16string_view text) {
    std::vector<Found> found;
    TextPlace here;
    for (std::size_t i = 0; i < text.size() && text[i] != 0;) {
        if (IsRunUnit(text[i])) {
            const std::size_t start = i;
            while (i < text.size() && IsRunUnit(text[i])) ++i;
            found.push_back({std::u16string(text.substr(start, i - start)), here});
            here.column += i - start;
            continue;
        }
        if (text[i] == u'\r' || text[i] == u'\n') {
            i += text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
            ++here.line;
            here.column = 1;
            continue;
        }
        i += (text[i] >= 0xD800 && text[i] <= 0xDBFF) ? 2 : 1;  // a pair is one character
        ++here.column;
    }
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes = fuzz::Bytes(data + 1, size - 1);
    const std::size_t cut = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);
    std::vector<Found> whole, pieces;
    const bool accepted = Scan(bytes, bytes.size(), whole);
    fuzz::Require(Scan(bytes, cut, pieces) == accepted);
    std::u16string text;
    bool decoded = true;
    try {
        text = DecodeUtf8(bytes);
    } catch (const DocumentError&) {
        decoded = false;
    }
    fuzz::Require(decoded == accepted);
    if (!accepted) return 0;
    fuzz::Require(whole == pieces);
    fuzz::Require(whole == Reference(text));
    return 0;
}
