/*
 * Runs StripTags over a table of HTML snippets, twice per row, once keeping line breaks and once
 * removing them. The flag affects nothing but plain break tags; other tags go either way, and text
 * outside tags, character references included, stays untouched.
 */
#include "document/strip_tags.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using quillem::StripTags;

struct StripCase {
    const char* name;
    std::u16string_view text;
    // A kept break comes out in lower case, however it was written.
    std::u16string_view keepingBreaks;   // RemoveBreaks false
    std::u16string_view removingBreaks;  // RemoveBreaks true
};

void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }

class StripTagsTable : public testing::TestWithParam<StripCase> {};

TEST_P(StripTagsTable, GivesTheTextWithAndWithoutBreaks) {
    const StripCase& c = GetParam();
    EXPECT_EQ(StripTags(c.text, false), c.keepingBreaks);
    EXPECT_EQ(StripTags(c.text, true), c.removingBreaks);
}

// A tag runs from the first "<" to the next ">", with no regard for quotes or comments, or to the
// end of the text if none follows. So "<<br>" is one tag and not a break, and a ">" inside a title
// attribute ends the tag early, leaving the rest of the value as text.
const StripCase kStripCases[] = {
    {"EmptyText", u"", u"", u""},
    {"UpperCaseBreakBecomesLowerCase", u"a<BR>b", u"a<br>b", u"ab"},
    {"MixedCaseBreaks", u"<Br>x<bR>", u"<br>x<br>", u"x"},
    {"RedMarksGoWithEitherSetting", u"<FONT color=red>ཀ</FONT>ཁ", u"ཀཁ", u"ཀཁ"},
    {"AdjacentBreaksStaySeparate", u"<br><br>", u"<br><br>", u""},
    {"SelfClosingBreakIsNotALineBreak", u"x<br/>y", u"xy", u"xy"},
    {"BreakWithSpaceIsNotALineBreak", u"x<br >y<br />z", u"xyz", u"xyz"},
    {"BreakWithAttributeIsNotALineBreak", u"x<br class=a>y", u"xy", u"xy"},
    {"GreaterThanOutsideATagIsText", u"a > b", u"a > b", u"a > b"},
    {"TagStartsAtTheFirstLessThan", u"<<br>", u"", u""},
    {"UnclosedTagRunsToTheEnd", u"a<b", u"a", u"a"},
    {"UnclosedTagSwallowsALaterLessThan", u"a<b c<br", u"a", u"a"},
    {"QuotesDoNotProtectAGreaterThan", u"<span title=\"a>b\">c</span>", u"b\">c", u"b\">c"},
    {"CommentEndsAtItsFirstGreaterThan", u"<!-- a > b -->c", u" b -->c", u" b -->c"},
    {"CharacterReferencesAreText", u"&lt;br&gt;&amp;&nbsp;", u"&lt;br&gt;&amp;&nbsp;", u"&lt;br&gt;&amp;&nbsp;"},
    {"LineBreakCharactersAreText", u"a\r\nb<br>\n", u"a\r\nb<br>\n", u"a\r\nb\n"},
    {"FullWidthLettersAreNotFolded", u"x<\uFF42r>y", u"xy", u"xy"},
};

INSTANTIATE_TEST_SUITE_P(Cases, StripTagsTable, testing::ValuesIn(kStripCases),
                         [](const testing::TestParamInfo<StripCase>& info) { return std::string(info.param.name); });

}  // namespace
