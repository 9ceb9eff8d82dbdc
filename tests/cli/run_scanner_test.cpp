/*
 * Checks a scanner that cuts runs of Tibetan letters out of UTF-8 text and hands each one to a
 * callback with its line and column. The texts go in through Feed, mostly both whole and in pieces
 * of a few bytes, since the cut must not change the outcome. Finish then closes the text, and
 * results are compared only after it.
 */
#include "document/run_scanner.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "document/text_file.h"

namespace {

using quillem::RunScanner;
using quillem::TextPlace;

struct Found {
    std::u16string run;
    TextPlace at;
    friend bool operator==(const Found&, const Found&) = default;
};

// GoogleTest picks this up by argument lookup, so a failed comparison shows the run and its place
// as readable text.
void PrintTo(const Found& f, std::ostream* os) {
    std::string utf8;
    quillem::AppendUtf8(utf8, f.run);
    *os << utf8 << "@" << f.at.line << ":" << f.at.column;
}

// Feeds text in pieces of the given size (0: all at once).
std::vector<Found> Scan(std::string_view text, std::size_t piece = 0) {
    std::vector<Found> found;
    // The view is copied into a string of its own, because the results are read after the callback
    // has returned.
    RunScanner scanner([&](std::u16string_view run, TextPlace at) { found.push_back({std::u16string(run), at}); });
    // A step of 0 would never end the loop; one more than the size takes the whole text in one
    // Feed.
    if (piece == 0) piece = text.size() + 1;
    for (std::size_t i = 0; i < text.size(); i += piece) scanner.Feed(text.substr(i, piece));
    scanner.Finish();
    return found;
}

TEST(RunScanner, CutsRunsAndPlacesThemByLineAndCharacter) {
    const struct {
        const char* name;
        std::string_view text;
        std::vector<Found> expected;
    } cases[] = {
        {"empty", "", {}},
        {"one run at the very end", "ཀ", {{u"ཀ", {1, 1}}}},
        {"tsheg splits", "ཀ་ཁ", {{u"ཀ", {1, 1}}, {u"ཁ", {1, 3}}}},
        {"digit and U+0FBE split", "ཀ༡ཁ\u0FBEག", {{u"ཀ", {1, 1}}, {u"ཁ", {1, 3}}, {u"ག", {1, 5}}}},
        {"CR LF is one break", "a\r\nཀ", {{u"ཀ", {2, 1}}}},
        {"lone CR and lone LF", "\rཀ\nཁ", {{u"ཀ", {2, 1}}, {u"ཁ", {3, 1}}}},
        {"CR then LF after a run", "\rཀ\nཁ\r\n\nག", {{u"ཀ", {2, 1}}, {u"ཁ", {3, 1}}, {u"ག", {5, 1}}}},
        {"columns count code points", "é😀ཀ", {{u"ཀ", {1, 3}}}},
        {"byte-order mark skipped", "\xEF\xBB\xBFཀ", {{u"ཀ", {1, 1}}}},
        {"a later U+FEFF is a character", "a\xEF\xBB\xBFཀ", {{u"ཀ", {1, 3}}}},
        {"text ends at NUL", std::string_view("ཀ\0ཁ", 7), {{u"ཀ", {1, 1}}}},
        {"mark-up is plain text here", "<br>ཀ", {{u"ཀ", {1, 5}}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(Scan(k.text), k.expected);
        // A Tibetan letter is three bytes long, so these sizes cut inside letters, and size 1 also
        // parts CR from LF.
        for (std::size_t piece : {1, 2, 5}) EXPECT_EQ(Scan(k.text, piece), k.expected) << "pieces of " << piece;
    }
}

// The context check pairs two runs only when one tsheg stands between them.
TEST(RunScanner, TellsWhetherOneTshegJoinsARunToTheOneBefore) {
    const struct {
        std::string_view text;
        std::vector<bool> joined;
    } cases[] = {
        {"ཀ་ཁ་ག", {false, true, true}},
        {"་ཀ", {false}},                  // a tsheg before the first run joins nothing
        {"ཀ་་ཁ ག། ང", {false, false, false, false}},
        {"ཀ་\nཁ ག\r\n་ང", {false, false, false, false}},
        {"ཀ༌ཁ", {false, false}},          // the non-breaking tsheg is another character
    };
    for (const auto& k : cases) {
        for (std::size_t piece : {0, 1, 2}) {
            std::vector<bool> joined;
            // The callback must ask the scanner that it is itself passed to, so it goes through a
            // pointer, set before the first Feed.
            RunScanner* self = nullptr;
            RunScanner scanner([&](std::u16string_view, TextPlace) { joined.push_back(self->AfterOneTsheg()); });
            self = &scanner;
            const std::size_t step = piece == 0 ? k.text.size() + 1 : piece;
            for (std::size_t i = 0; i < k.text.size(); i += step) scanner.Feed(k.text.substr(i, step));
            scanner.Finish();
            EXPECT_EQ(joined, k.joined) << k.text << " in pieces of " << piece;
        }
    }
}

// What comes after the first NUL is not checked: the place is told, unless
// only NULs follow.
TEST(RunScanner, TellsWhereTextAfterANulIsLeftOut) {
    // Lengths are explicit because a plain literal would end at its NUL: 3 + 2 + 3 + 1 + 3 bytes
    // make 12. The place told is that of the NUL itself, here 2:2.
    const struct {
        std::string_view text;
        std::optional<TextPlace> from;
    } cases[] = {
        {"ཀ\r\nཁ", std::nullopt},
        {std::string_view("ཀ\r\nཁ\0ག", 12), TextPlace{2, 2}},
        {std::string_view("\0\n", 2), TextPlace{1, 1}},
        {std::string_view("ཀ\n\0\0", 6), std::nullopt},
    };
    for (const auto& k : cases) {
        RunScanner scanner([](std::u16string_view, TextPlace) {});
        scanner.Feed(k.text);
        scanner.Finish();
        EXPECT_EQ(scanner.LeftOutFrom(), k.from) << testing::PrintToString(k.text);
    }
}

TEST(RunScanner, RefusesWhatIsNotUtf8WhereverItIsCut) {
    // Among these are overlong forms, a surrogate and a value above U+10FFFF. A sequence cut
    // short, such as E0 BD, is still a valid beginning until Finish says that no more bytes come.
    for (std::string_view bad : {"\xFF", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80",
                                 "\xE0\xBD", "ཀ\xE0\xBD", "\xFF\xFE" "a\0", "\xF0\x9F\x98"}) {
        for (std::size_t piece : {0, 1, 2}) {
            EXPECT_THROW(Scan(bad, piece), quillem::DocumentError) << piece;
        }
    }
    // The rest of a text after NUL must still be UTF-8.
    EXPECT_THROW(Scan(std::string_view("ཀ\0\xFF", 5)), quillem::DocumentError);
}

}  // namespace
