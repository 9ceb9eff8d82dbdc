/*
 * Builds complete HTML pages from plain text or from the markup of an existing body, and encodes
 * them as UTF-8 file bytes. Text is decoded, given a "<br>" per line, grouped into blocks, set
 * between header and closing tags, and encoded last. A font change takes the same path from the
 * blocking step on, after the old body has been unblocked and stripped.
 */
#include "document/page.h"

#include <string>
#include <system_error>

#include "document/line_blocks.h"
#include "document/strip_tags.h"
#include "document/text_file.h"

namespace quillem {

namespace fs = std::filesystem;

namespace {

// Closes the body and html elements that PageHeader leaves open, so the two must be changed
// together.
constexpr std::u16string_view kPageEnd = u"</body></html>";

std::u16string Decimal(int value) {
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

}  // namespace

// The font size and name go into the style rule as given, the name between double quotes.
std::u16string PageHeader(int FontSize, std::u16string_view FontName) {
    std::u16string header =
        u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
        u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"
        u"<html xmlns=\"http://www.w3.org/1999/xhtml\">"
        u"<head><title>checker</title></head><style>b{color:red} body {font-size:";
    header += Decimal(FontSize);
    header += u"px; font-family: \"";
    header += FontName;
    header += u"\"}</style><body>";
    return header;
}

std::u16string TextToBody(std::u16string_view Text) {
    std::u16string body;
    body.reserve(Text.size() + Text.size() / 16);
    // Each line is followed by its own break, so blank lines stay blank.
    for (const std::u16string_view line : SplitLines(Text)) {
        body += line;
        body += u"<br>";
    }
    return body;
}

std::u16string PageText(int FontSize, std::u16string_view FontName, std::u16string_view Body) {
    std::u16string page = PageHeader(FontSize, FontName);
    page.reserve(page.size() + Body.size() + kPageEnd.size());
    page += Body;
    page += kPageEnd;
    return page;
}

std::string PageFileBytes(std::u16string_view PageTextValue) {
    // The file starts with the UTF-8 byte order mark, three bytes that the reserve below counts
    // too.
    std::string out = "\xEF\xBB\xBF";
    out.reserve(3 + PageTextValue.size() * 3 / 2 + 16);
    bool first = true;
    for (const std::u16string_view line : SplitLines(PageTextValue)) {
        // The separator goes before each line but the first, so lines are joined by CR LF and none
        // is added after the last.
        if (!first) out += "\r\n";
        first = false;
        AppendUtf8(out, line);
    }
    return out;
}

namespace {

std::string PageFileOf(std::u16string_view Text, int FontSize, std::u16string_view FontName) {
    // Blocking has to come before PageText: BlockBody returns a body unblocked when it meets tags
    // such as those of the page header.
    return PageFileBytes(PageText(FontSize, FontName, BlockBody(TextToBody(Text))));
}

}  // namespace

std::string TextToHtml(std::string_view TextFileBytes, int FontSize, std::u16string_view FontName) {
    return PageFileOf(DecodeUtf8(TextFileBytes), FontSize, FontName);
}

bool TextToHtml(const fs::path& Source, const fs::path& Page, int FontSize, std::u16string_view FontName) {
    const std::u16string text = DecodeUtf8(ReadFileBytes(Source));
    WriteFileReplacing(Page, PageFileOf(text, FontSize, FontName));
    // The page has been written by now whatever the answer; the result only tells the caller about
    // text after a NUL.
    return HoldsTextAfterNul(text);
}

std::string FontChangePage(std::u16string_view BodyMarkup, int FontSize, std::u16string_view FontName) {
    // Blocks come off before the tags are stripped, because UnblockBody needs the div tags to see
    // where a line lacks its break. The plain result is then blocked afresh.
    return PageFileBytes(PageText(FontSize, FontName, BlockBody(StripTags(UnblockBody(BodyMarkup), false))));
}

fs::path WorkingPagePath(const fs::path& Folder, std::uint64_t ProcessId, unsigned Window) {
    std::error_code ignored;
    // A failure to create the folder is not reported here; the path is returned all the same.
    fs::create_directories(Folder, ignored);
    // Process and window numbers together keep the names apart: process 4120, window 2 gives
    // "quillem-4120-2.html".
    return Folder / ("quillem-" + std::to_string(ProcessId) + "-" + std::to_string(Window) + ".html");
}

}  // namespace quillem
