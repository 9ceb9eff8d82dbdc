// Body mark-up to the saved file: always a well-formed text file.
#include "document/save_text.h"
#include "document/text_file.h"
#include "fuzz_input.h"

using namespace quillem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string saved = BodyToSavedBytes(fuzz::Units(data, size));
    fuzz::Require(saved.starts_with("\xEF\xBB\xBF"));
    fuzz::Require(saved.size() == 3 || saved.ends_with("\r\n"));
    const std::u16string text = DecodeUtf8(saved);  // throws, and so crashes, on bad UTF-8
    // Every CR is followed by LF and every LF preceded by CR.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') fuzz::Require(i + 1 < text.size() && text[i + 1] == u'\n');
        if (text[i] == u'\n') fuzz::Require(i > 0 && text[i - 1] == u'\r');
        fuzz::Require(text[i] != 0);
    }
    return 0;
}
