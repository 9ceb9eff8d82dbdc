// Strict UTF-8 decoding, text to page body, and back to the saved text.
#include "document/page.h"
#include "document/save_text.h"
#include "document/text_file.h"
#include "fuzz_input.h"

using namespace quillem;

namespace {

// What the engine does to the text of a page without mark-up: ">" is written
// as a reference in the body's mark-up.
std::u16string AsEngineWrites(std::u16string_view body) {
    std::u16string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body.compare(i, 4, u"<br>") == 0) {
            out += u"<br>";
            i += 3;
        } else if (body[i] == u'>') {
            out += u"&gt;";
        } else {
            out += body[i];
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string text;
    try {
        text = DecodeUtf8(fuzz::Bytes(data, size));
    } catch (const DocumentError&) {
        return 0;
    }
    const std::u16string body = TextToBody(text);
    fuzz::Require(body.find_first_of(u"\r\n") == std::u16string::npos);
    fuzz::Require(body.empty() || body.ends_with(u"<br>"));

    // Text to body to saved text gives every line of the text back, blank
    // ones included. Not for text with mark-up or references in it: the page
    // renders those, by design.
    if (text.find_first_of(u"<&") != std::u16string::npos) return 0;
    fuzz::Require(EncodeTextFile(text) == BodyToSavedBytes(AsEngineWrites(body)));
    return 0;
}
