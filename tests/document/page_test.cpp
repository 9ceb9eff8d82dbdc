/*
 * Pins down, byte for byte, the HTML page files built around a text. TextToHtml turns the bytes of
 * a text file into a page, either in memory or from file to file, and FontChangePage builds a page
 * again from existing body markup; the expected strings of both start with the same byte-order
 * mark and header. The remaining tests cover the header itself, what happens to an old page when
 * reading fails, the report of text cut off at a NUL, and the path of the working page.
 */
#include "document/page.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "document/text_file.h"
#include "temp_folder.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using quillem::DocumentError;
using quillem_test::TempFolder;

// The page starts with this mark whether or not the text file had one.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The header for "Microsoft Himalaya" at 32, spelled out byte for byte.
constexpr std::string_view kHimalayaHeader =
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\">"
    "<head><title>checker</title></head>"
    "<style>b{color:red} body {font-size:32px; font-family: \"Microsoft Himalaya\"}</style>"
    "<body>";

std::string Utf8(std::u16string_view text) {
    std::string out;
    quillem::AppendUtf8(out, text);
    return out;
}

TEST(PageHeader, IsTheXhtmlDoctypeHtmlHeadStyleAndBodyStart) {
    EXPECT_EQ(Utf8(quillem::PageHeader(32, u"Microsoft Himalaya")), kHimalayaHeader);
}

// The name holds spaces, apostrophes and Tibetan letters, and none of them may be escaped or
// dropped. The expected text gives the two Tibetan units as their six UTF-8 bytes.
TEST(PageHeader, WritesTheFontNameUnchangedAndTheSizeAsPixels) {
    const std::string header = Utf8(quillem::PageHeader(9, u"Jomolhari ID 'x' ཇོ"));
    EXPECT_NE(header.find("{font-size:9px; font-family: \"Jomolhari ID 'x' \xE0\xBD\x87\xE0\xBD\xBC\"}</style><body>"),
              std::string::npos)
        << header;
}

struct OpenCase {
    const char* name;
    std::string_view fileBytes;
    std::string_view body;
};
// GoogleTest finds this overload through the argument's namespace and prints the row's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class TextToHtmlTable : public testing::TestWithParam<OpenCase> {};

// The whole page file: byte-order mark, header, body, end, and nothing after.
TEST_P(TextToHtmlTable, WritesThePageAroundTheBody) {
    const std::string expected =
        std::string(kBom) + std::string(kHimalayaHeader) + std::string(GetParam().body) + "</body></html>";
    EXPECT_EQ(quillem::TextToHtml(GetParam().fileBytes, 32, u"Microsoft Himalaya"), expected);
}

// CR LF counts as one break, and a CR or LF outside such a pair as one each: in
// MixedBreaksEachCount the units CR, CR LF give two breaks after a, and LF, CR give two after b. A
// last line without a break gets one, but a text that already ends in a break gets no extra line.
// The row with a NUL passes its length, because a plain literal would end at the NUL.
const OpenCase kOpenCases[] = {
    {"CrLf", "a\r\nb", "a<br>b<br>"},
    {"BlankLinesKept", "a\r\n\r\n\r\nb\r\n", "a<br><br><br>b<br>"},
    {"LoneLfAndLoneCr", "a\nb\rc", "a<br>b<br>c<br>"},
    {"LeadingBlankLines", "\r\n\n\ra", "<br><br><br>a<br>"},
    {"MixedBreaksEachCount", "a\r\r\nb\n\rc", "a<br><br>b<br><br>c<br>"},
    {"EmptyFile", "", ""},
    {"OnlyByteOrderMark", "\xEF\xBB\xBF", ""},
    {"OnlyCrLf", "\r\n", "<br>"},
    {"ByteOrderMarkSkipped", "\xEF\xBB\xBF\xE0\xBD\x80\r\n", "\xE0\xBD\x80<br>"},
    {"MarkUpCopiedUnescaped", "x<b>y</b> & \"q\"", "x<b>y</b> & \"q\"<br>"},
    {"TextEndsAtNul", std::string_view("a\0b\r\nc", 6), "a<br>"},
    {"LineEndingInABreakTagStillGetsItsOwn", "x<br>\r\n\r\ny", "x<br><br><br>y<br>"},
    {"SpacesAndTabsKept", "  a \t b  ", "  a \t b  <br>"},
};
INSTANTIATE_TEST_SUITE_P(Cases, TextToHtmlTable, testing::ValuesIn(kOpenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextToHtml, RefusesUtf16WithTheDecodingMessage) {
    try {
        // The literal is split because a is a hexadecimal digit and would otherwise be read as
        // part of the escape before it. The length of 4 keeps the NUL.
        quillem::TextToHtml(std::string_view("\xFF\xFE" "a\0", 4), 32, u"Microsoft Himalaya");
        FAIL() << "decoded";
    } catch (const DocumentError& error) {
        EXPECT_STREQ(error.what(), "No mapping for the Unicode character exists in the target multi-byte code page");
    }
}

// Binary mode keeps CR LF and every other byte as written, so pages can be compared exactly.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(TextToHtml, FromFileToFileKeepsTheOldPageWhenTheTextCannotBeRead) {
    TempFolder folder;
    const fs::path page = folder / "temp.html";
    // The temporary streams are closed at the end of each statement, so the bytes are on file
    // before TextToHtml reads them.
    std::ofstream(folder / "good.txt", std::ios::binary) << "a\r\nb";
    std::ofstream(folder / "bad.txt", std::ios::binary) << "caf\xE9";

    quillem::TextToHtml(folder / "good.txt", page, 32, u"Microsoft Himalaya");
    const std::string written = Slurp(page);
    EXPECT_EQ(written, std::string(kBom) + std::string(kHimalayaHeader) + "a<br>b<br></body></html>");

    // The byte E9 opens a multi-byte sequence that the file never finishes, so the text is not
    // valid UTF-8. The error has to come before the page is replaced, which the last comparison
    // checks.
    EXPECT_THROW(quillem::TextToHtml(folder / "bad.txt", page, 32, u"X"), DocumentError);
    EXPECT_THROW(quillem::TextToHtml(folder / "missing.txt", page, 32, u"X"), DocumentError);
    EXPECT_EQ(Slurp(page), written);
}

// The page ends at the text's first U+0000: whether anything is left out
// after it, which saving over the file would lose.
TEST(TextToHtml, FromFileToFileTellsWhetherTextGoesOnAfterANul) {
    // Only NULs after the first one count as padding. A line break after it is already text that
    // would be lost, so NUL, CR, LF reports a cut.
    const struct {
        std::string_view bytes;
        bool cut;
    } cases[] = {
        {std::string_view("a\r\nb", 4), false},
        {std::string_view("a\0b", 3), true},
        {std::string_view("\0\r\n", 3), true},
        {std::string_view("a\r\n\0\0", 5), false},  // padding only
        {std::string_view("a\0\0b", 4), true},
    };
    TempFolder folder;
    const fs::path text = folder / "text.txt", page = folder / "temp.html";
    for (const auto& c : cases) {
        std::ofstream(text, std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_EQ(quillem::TextToHtml(text, page, 32, u"Microsoft Himalaya"), c.cut) << testing::PrintToString(c.bytes);
        // The page is cut at the same place in both overloads, whatever the returned flag says.
        EXPECT_EQ(Slurp(page), quillem::TextToHtml(c.bytes, 32, u"Microsoft Himalaya"));
    }
}

struct FontChangeCase {
    const char* name;
    std::u16string_view bodyMarkup;
    std::string_view fileAfterHeader;  // what follows the header in the page file
};
void PrintTo(const FontChangeCase& c, std::ostream* os) { *os << c.name; }

class FontChangePageTable : public testing::TestWithParam<FontChangeCase> {};

TEST_P(FontChangePageTable, StripsEveryTagButTheLineBreaks) {
    const std::string expected = std::string(kBom) + std::string(kHimalayaHeader) + std::string(GetParam().fileAfterHeader);
    EXPECT_EQ(quillem::FontChangePage(GetParam().bodyMarkup, 32, u"Microsoft Himalaya"), expected);
}

// Line breaks survive and are written in lower case, but the form with a slash is removed like
// other tags. No break is added at the end, unlike in TextToHtml. Raw line ends in the markup come
// out as CR LF, and character references are not decoded, so escaped text cannot turn into markup.
const FontChangeCase kFontChangeCases[] = {
    {"BreaksStay", u"a<BR>b<br><br>c", "a<br>b<br><br>c</body></html>"},
    {"RedMarksGo", u"<font color=red>ཀཀ</font>་ཁ<br>", "\xE0\xBD\x80\xE0\xBD\x80\xE0\xBC\x8B\xE0\xBD\x81<br></body></html>"},
    {"OtherTagsGo", u"<b>a</b><p>b</p><br/>c", "abc</body></html>"},
    {"EmptyBody", u"", "</body></html>"},
    {"MarkUpBreaksBecomeCrLfBetweenLines", u"a\nb\r\n", "a\r\nb\r\n</body></html>"},
    {"ReferencesStayReferences", u"R&amp;D &lt;", "R&amp;D &lt;</body></html>"},
};
INSTANTIATE_TEST_SUITE_P(Cases, FontChangePageTable, testing::ValuesIn(kFontChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FontChangePage, WritesTheChosenFont) {
    const std::string page = quillem::FontChangePage(u"x", 12, u"Noto Serif Tibetan");
    EXPECT_NE(page.find("font-size:12px; font-family: \"Noto Serif Tibetan\"}"), std::string::npos) << page;
}

TEST(WorkingPagePath, IsOnePagePerProcessAndWindowInAFolderMadeForIt) {
    // Neither the runtime folder nor the one inside it exists yet, so the call has to create both
    // levels.
    TempFolder user;
    const fs::path folder = user / "runtime" / "Quillem";
    const fs::path page = quillem::WorkingPagePath(folder, 4242, 1);
    EXPECT_EQ(page, folder / "quillem-4242-1.html");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_NE(quillem::WorkingPagePath(folder, 4242, 2), page);
    EXPECT_NE(quillem::WorkingPagePath(folder, 4243, 1), page);
}

}  // namespace
