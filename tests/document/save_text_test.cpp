/*
 * Pins down how an edited HTML body becomes the bytes of a saved text file, and which path and
 * error a save gives. Two tables feed BodyToSavedBytes and SaveAsPath one input per row and
 * compare the exact result. Between them, a round trip takes text through TextToHtml, then
 * EngineBody, which stands in for the browser engine, then BodyToSavedBytes. The last test goes
 * through SaveBody to a real file in a temporary folder.
 */
#include "document/save_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "document/page.h"
#include "document/text_file.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using quillem::DocumentError;
using quillem_test::TempFolder;

// U+FEFF in UTF-8. The table test puts it before the expected bytes, so the rows leave it out; the
// EmptyBody row therefore expects a file of these three bytes and no line break.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

struct SaveCase {
    const char* name;
    std::u16string_view body;
    std::string_view fileAfterBom;
};
// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// place of a dump of its members.
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class BodyToSavedBytesTable : public testing::TestWithParam<SaveCase> {};

TEST_P(BodyToSavedBytesTable, WritesTheTextTheBodyStandsFor) {
    EXPECT_EQ(quillem::BodyToSavedBytes(GetParam().body), std::string(kBom) + std::string(GetParam().fileAfterBom));
}

// A final line break is added only where the body doesn't end in one: "a" and "a<br>" both give
// one line. References are decoded in a single pass, so "&amp;lt;" ends as "&lt;" and not as "<".
// An escaped break tag is literal text in ordinary content but a line break inside textarea and
// title. The NUL row passes its length, 13, because a view made from the bare literal would stop
// at the NUL and never show the cut.
const SaveCase kSaveCases[] = {
    {"UpperCaseBreaks", u"a<BR>b<BR>", "a\r\nb\r\n"},
    {"AdjacentBreaksGiveAnEmptyLine", u"a<br><br>b", "a\r\n\r\nb\r\n"},
    {"FinalBreakAlwaysAdded", u"a", "a\r\n"},
    {"EmptyBody", u"", ""},
    {"OnlyABreak", u"<br>", "\r\n"},
    {"SelfClosingBreakStays", u"x<br/>y<br />z", "x<br/>y<br />z\r\n"},
    {"FontTagsStay", u"<font color=red>ཀཀ</font>་ཁ<br>",
     "<font color=red>\xE0\xBD\x80\xE0\xBD\x80</font>\xE0\xBC\x8B\xE0\xBD\x81\r\n"},
    {"MarkUpBreaksCutLines", u"a\nb\rc\r\nd<br>", "a\r\nb\r\nc\r\nd\r\n"},
    {"TextEndsAtNul", std::u16string_view(u"a<br>b\0c<br>d", 13), "a\r\nb\r\n"},
    {"AmpersandReference", u"R&amp;D", "R&D\r\n"},
    {"LessAndGreaterThanReferences", u"&lt; a &gt;", "< a >\r\n"},
    {"TypedSpacesAreOrdinarySpaces", u"a&nbsp; b&nbsp; &nbsp;c", "a  b   c\r\n"},
    {"EscapedBreakTagIsTextNotABreak", u"&lt;br&gt;", "<br>\r\n"},
    {"ReferencesDecodedOnce", u"&amp;lt; &amp;amp;", "&lt; &amp;\r\n"},
    {"ReferencesInsideTagsStay", u"<span title=\"a&amp;b\">c&amp;d</span>", "<span title=\"a&amp;b\">c&d</span>\r\n"},
    {"ReferencesTheEngineDoesNotWriteStay", u"&quot;&#160;&copy;&AMP;", "&quot;&#160;&copy;&AMP;\r\n"},
    {"LoneAmpersandStays", u"a & b &", "a & b &\r\n"},
    {"CommentKeptWithItsGreaterThan", u"<!-- a&amp;b > c -->d&amp;", "<!-- a&amp;b > c -->d&\r\n"},
    {"RawTextElementKept", u"<style>p&amp;q{}</style>x&amp;y<SCRIPT>a&lt;b</SCRIPT>",
     "<style>p&amp;q{}</style>x&y<SCRIPT>a&lt;b</SCRIPT>\r\n"},
    {"BreaksInACommentAreLineBreaks", u"<!-- a<br>b<BR>c -->d<br>", "<!-- a\r\nb\r\nc -->d\r\n"},
    {"BreaksInRawTextAreLineBreaks", u"<style>a<br>b</style><xmp>c<br>d</xmp><plaintext>e<br>f",
     "<style>a\r\nb</style><xmp>c\r\nd</xmp><plaintext>e\r\nf\r\n"},
    {"EscapedBreaksInTextareaAndTitleAreLineBreaks",
     u"<textarea>a&lt;br&gt;b &amp;lt;br&amp;gt;</textarea><title>c&lt;br&gt;&lt;i&gt;</title>",
     "<textarea>a\r\nb &lt;br&gt;</textarea><title>c\r\n<i></title>\r\n"},
    {"UnclosedTagRunsToTheEnd", u"a&amp;<b c&amp;", "a&<b c&amp;\r\n"},
};
// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BodyToSavedBytesTable, testing::ValuesIn(kSaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What the engine does between Open and Save: it parses the page file
// (white space after "</html>" would join the body) and writes the body's
// text back with "&", "<", ">" and U+00A0 as references. The texts used here
// hold no tag but "<br>".
std::u16string EngineBody(std::string_view pageFile) {
    const std::u16string page = quillem::DecodeUtf8(pageFile);
    // Needs the body tag in lower case and without attributes; 6 is its length, so start is the
    // first character of the content.
    const std::size_t start = page.find(u"<body>") + 6;
    const std::size_t end = page.find(u"</body></html>");
    // 14 is the length of the two closing tags together. Whatever follows them is appended to the
    // body, so a page file with a trailing line break would show up as an extra line in the saved
    // text.
    const std::u16string parsed = page.substr(start, end - start) + page.substr(end + 14);
    std::u16string written;
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        const char16_t c = parsed[i];
        // Must come before the test for "<", or a break would be written as "&lt;br&gt;" and saved
        // as text. Near the end compare looks at fewer than four characters and simply doesn't
        // match. Adding 3 here and 1 in the loop steps over the whole tag.
        if (parsed.compare(i, 4, u"<br>") == 0) {
            written += u"<br>";
            i += 3;
        } else if (c == u'&') {
            written += u"&amp;";
        } else if (c == u'<') {
            written += u"&lt;";
        } else if (c == u'>') {
            written += u"&gt;";
        } else if (c == u'\u00A0') {
            written += u"&nbsp;";
        } else {
            written += c;
        }
    }
    return written;
}

TEST(OpenThenSave, GivesBackTheTextWithByteOrderMarkAndCrLf) {
    // Mixes the three kinds of line break, LF, CRLF and a lone CR, and has none after the last
    // line. It also starts without a byte order mark.
    const std::string text =
        "R&D costs < 5 > 3\n"
        "\xE0\xBD\x96\xE0\xBD\xA6\xE0\xBE\x92\xE0\xBE\xB2\xE0\xBD\xB4\xE0\xBD\x96\xE0\xBD\xA6\xE0\xBC\x8B"
        "\xE0\xBD\xA2\xE0\xBE\x92\xE0\xBE\xB1\xE0\xBD\xA3\xE0\xBC\x8D\r\n"
        "a && b >> c <<\r"
        "  spaced  words  ";
    const std::string page = quillem::TextToHtml(text, 32, u"Microsoft Himalaya");
    const std::u16string body = EngineBody(page);
    // Guards the test itself: without escaped characters in the body, the comparison below would
    // pass without decoding anything. It stops the test here if they are absent.
    ASSERT_NE(body.find(u"R&amp;D costs &lt; 5 &gt; 3<br>"), std::u16string::npos) << "the simulation escapes";

    // Differs from the input just in the leading mark, the breaks, which are now CRLF throughout,
    // and the one added at the end. Double, leading and trailing spaces must survive.
    const std::string expected =
        std::string(kBom) + "R&D costs < 5 > 3\r\n" +
        "\xE0\xBD\x96\xE0\xBD\xA6\xE0\xBE\x92\xE0\xBE\xB2\xE0\xBD\xB4\xE0\xBD\x96\xE0\xBD\xA6\xE0\xBC\x8B"
        "\xE0\xBD\xA2\xE0\xBE\x92\xE0\xBE\xB1\xE0\xBD\xA3\xE0\xBC\x8D\r\n"
        "a && b >> c <<\r\n"
        "  spaced  words  \r\n";
    EXPECT_EQ(quillem::BodyToSavedBytes(body), expected);
}

struct ExtensionCase {
    const char* name;
    std::u16string_view chosen;
    std::u16string_view saved;
};
void PrintTo(const ExtensionCase& c, std::ostream* os) { *os << c.name; }

class SaveAsPathTable : public testing::TestWithParam<ExtensionCase> {};

TEST_P(SaveAsPathTable, AppendsTxtWhenThereIsNoExtension) {
    EXPECT_EQ(quillem::SaveAsPath(GetParam().chosen), GetParam().saved);
}

// A name has an extension when a dot stands after the last slash, backslash or colon, even if
// nothing follows the dot or nothing precedes it. In "a.b:c" the colon comes later than the dot,
// so the dot doesn't count and ".txt" is added.
const ExtensionCase kExtensionCases[] = {
    {"WindowsNameWithout", u"C:\\docs\\text", u"C:\\docs\\text.txt"},
    {"WindowsNameWith", u"C:\\docs\\text.md", u"C:\\docs\\text.md"},
    {"DotInAWindowsFolderOnly", u"C:\\my.docs\\text", u"C:\\my.docs\\text.txt"},
    {"EndsInADot", u"C:\\docs\\text.", u"C:\\docs\\text."},
    {"DriveRelativeName", u"C:text", u"C:text.txt"},
    {"ColonAfterTheDot", u"a.b:c", u"a.b:c.txt"},
    {"SlashPathWithout", u"/home/u/text", u"/home/u/text.txt"},
    {"SlashPathWith", u"/home/u/text.txt", u"/home/u/text.txt"},
    {"DotInASlashFolderOnly", u"/home/u/my.docs/text", u"/home/u/my.docs/text.txt"},
    {"HiddenFileCountsAsHavingOne", u"/home/u/.notes", u"/home/u/.notes"},
    {"ForwardSlashesOnWindows", u"C:/my.docs/text", u"C:/my.docs/text.txt"},
};
INSTANTIATE_TEST_SUITE_P(Cases, SaveAsPathTable, testing::ValuesIn(kExtensionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Binary mode keeps CRLF as two bytes on Windows, where text mode would hide a wrong line ending.
// A file that can't be opened reads as an empty string.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(SaveBody, ReplacesTheFileOrReportsThatItCannotBeCreated) {
    TempFolder folder;
    const fs::path target = folder / "text.txt";
    // The unnamed stream closes at the end of this statement, so the old text is on disk before
    // the save. At 26 bytes it is longer than the 9 that replace it, so a save that didn't
    // truncate would leave a visible tail.
    std::ofstream(target, std::ios::binary) << "old content that is longer";
    quillem::SaveBody(u"a<br>b", target);
    EXPECT_EQ(Slurp(target), std::string(kBom) + "a\r\nb\r\n");

    // Save before any Open: no file name yet.
    try {
        quillem::SaveBody(u"a", "");
        // Reached only if no exception came; an exception of another type isn't caught below and
        // fails the test too.
        FAIL() << "saved";
    } catch (const DocumentError& error) {
        EXPECT_STREQ(error.what(), "Cannot create file \"\". No such file or directory");
    }
}

}  // namespace
