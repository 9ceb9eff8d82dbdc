/*
 * Checks that a large body can be cut into div blocks of sixteen lines and joined again without
 * changing it. Generated bodies go through BlockBody and then UnblockBody, which must give back
 * the original, while bodies that do not qualify must leave BlockBody untouched. A table then
 * gives UnblockBody block markup that differs from what BlockBody writes: attributes spelled with
 * an empty value, lost breaks, and text between blocks.
 */
#include "document/line_blocks.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using quillem::BlockBody;
using quillem::UnblockBody;

// n lines of Tibetan, each ended by "<br>", long enough to be put in blocks.
std::u16string Lines(int n, std::u16string_view mark = {}) {
    std::u16string body;
    for (int i = 0; i < n; ++i) {
        body += u"བཀྲ་ཤིས་བདེ་ལེགས། ཁྱེད་རང་སྐུ་གཟུགས་བདེ་པོ་ཡིན་པས།";
        // The mark goes inside the 71st line, before its break, so a body of 70 lines or fewer
        // never contains it.
        if (i == 70) body += mark;
        body += u"<br>";
    }
    return body;
}

TEST(BlockBody, PutsEverySixteenLinesOfALargeBodyInABlock) {
    // Either kind of the check's marks, as the check writes them and as the
    // engine writes them back.
    for (const std::u16string_view mark :
         {u"<font color=red>ཀཀ</font>", u"<font color=\"red\">ཀཀ</font>", u"<font data-quillem-context color=red>ཏུ</font>",
          u"<font data-quillem-context=\"\" color=\"red\">ཏུ</font>"}) {
        SCOPED_TRACE(std::string(mark.begin(), mark.end()));
        const std::u16string body = Lines(1000, mark);
        const std::u16string blocked = BlockBody(body);
        // Compared as a truth value: the body is no message.
        ASSERT_TRUE(blocked != body);
        EXPECT_TRUE(blocked.starts_with(u"<div data-quillem-lines>"));
        std::size_t blocks = 0;
        // The search text does not match closing tags, so the count is the number of blocks
        // opened.
        for (std::size_t at = blocked.find(u"<div"); at != std::u16string::npos; at = blocked.find(u"<div", at + 1))
            ++blocks;
        EXPECT_EQ(blocks, 63u);  // 62 of 16 lines and one of 8
        EXPECT_NE(blocked.find(u"<br></div><div data-quillem-lines>"), std::u16string::npos);
        EXPECT_EQ(UnblockBody(blocked), body);
    }
}

TEST(BlockBody, LeavesSmallBodiesOtherMarkUpAndOneBlockAlone) {
    // Each body has its own reason to stay whole: small size, a bold tag, 40000 units without a
    // single break, and a font element that is blue.
    for (const std::u16string& body : {Lines(100), Lines(1000, u"<b>x</b>"), std::u16string(40000, u'ཀ'),
                                       Lines(1000, u"<font color=\"blue\">x</font>")})
        EXPECT_EQ(BlockBody(body), body);
}

struct UnblockCase {
    const char* name;
    std::u16string_view body;
    std::u16string_view unblocked;
};
void PrintTo(const UnblockCase& c, std::ostream* os) { *os << c.name; }

class UnblockBodyTable : public testing::TestWithParam<UnblockCase> {};

TEST_P(UnblockBodyTable, GivesTheLinesThePageShows) {
    EXPECT_EQ(UnblockBody(GetParam().body), GetParam().unblocked);
}

// A block that does not finish with a break still ends its line when something follows it: a,
// break, b in one block and c, break in the next give three lines. A block that already ends in a
// break gains no second one. The closing tag of an ordinary inner div has to be paired with that
// div, or the wrong closing tag would be taken out.
const UnblockCase kUnblockCases[] = {
    {"AsTheEngineWritesThem", u"<div data-quillem-lines=\"\">a<br>b<br></div><div data-quillem-lines=\"\">c<br></div>",
     u"a<br>b<br>c<br>"},
    {"ABlockThatLostItsLastBreakStillEndsALine",
     u"<div data-quillem-lines=\"\">a<br>b</div><div data-quillem-lines=\"\">c<br></div>", u"a<br>b<br>c<br>"},
    {"TextBetweenBlocksEndsALine",
     u"<div data-quillem-lines=\"\">a<br>b</div>c<div data-quillem-lines=\"\"><br>d<br></div>e",
     u"a<br>b<br>c<br><br>d<br>e"},
    {"TheLastBlockGetsNoBreakOfItsOwn", u"<div data-quillem-lines=\"\">a<br></div><div data-quillem-lines=\"\">c</div>",
     u"a<br>c"},
    {"EmptyBlocksGo", u"<div data-quillem-lines=\"\"></div><div data-quillem-lines=\"\">a<br></div><div data-quillem-lines=\"\"></div>",
     u"a<br>"},
    {"OtherDivsAndMarksStay",
     u"<div data-quillem-lines=\"\"><div>x</div><font color=\"red\">ཀཀ</font><br></div>",
     u"<div>x</div><font color=\"red\">ཀཀ</font><br>"},
    {"NoBlocks", u"a<br><b>b</b>", u"a<br><b>b</b>"},
    {"Empty", u"", u""},
    {"ThreeUnitsOfText", u"abc", u"abc"},
};
INSTANTIATE_TEST_SUITE_P(Cases, UnblockBodyTable, testing::ValuesIn(kUnblockCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
