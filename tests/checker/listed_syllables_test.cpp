#include "checker/listed_syllables.h"

#include <gtest/gtest.h>

#include <set>

#include "checker/common_util.h"
#include "checker/suggester.h"

namespace {

using quillem::Corpus;
using quillem::IsBuiltInAccepted;
using quillem::IsSanskritForm;
using quillem::IsSanskritName;

std::string Show(std::u16string_view run) { return ::testing::PrintToString(std::u16string(run)); }

const quillem::CommonUtil& Model() {
    static const quillem::CommonUtil model;
    return model;
}

TEST(SanskritForm, TakesStacksWithTheirSignsInOrder) {
    const struct {
        std::u16string_view run;
        bool form;
    } cases[] = {
        {u"པདྨ", true},          {u"ཤཱཀྱ", true},          {u"ཧཱུྃ", true},   {u"ཨོཾ", true},
        {u"སཾསྐྲྀཏ", true},       {u"བྷྱཿ", true},           {u"མཿསརྦ", true},  {u"ཤ྄ལོཀ", true},
        {u"བཛྲ", true},          {u"ཀཿ", true},            {u"པདྨའི", true},  {u"ཀཱི", true},
        {u"བེེ", false},         {u"ཀྱིི", false},          {u"ི", false},      {u"ེ", false},
        {u"ྱང", false},          {u"མཱེ", false},           {u"ཧཱུཾྃ", false}, {u"ཀོ྅ཧཾ", false},
        {u"", false},            {u"ཀྐྐྐྐ", false},         {u"ཀཱཱ", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSanskritForm(c.run), c.form) << Show(c.run);
}

TEST(SanskritForm, MarksAreWhatNativeSpellingHasNoUseFor) {
    for (std::u16string_view run : {u"ཤཱཀྱ", u"ཨོཾ", u"བྷ", u"པཎ", u"ཀྲྀ", u"ཀཿ", u"ཪ", u"ཀྵ", u"བཻ", u"ཥ"})
        EXPECT_TRUE(quillem::HasSanskritMark(run)) << Show(run);
    for (std::u16string_view run : {u"ལོརྒྱུས", u"པདྨ", u"བཛྲ", u"སྙམའམ", u"ཀརྨ", u"ལྷ"})
        EXPECT_FALSE(quillem::HasSanskritMark(run)) << Show(run);
}

// A corpus of a few counted syllables and pairs: the model judges them.
Corpus Fixture() {
    Corpus corpus;
    corpus.Syllables = {
        {u"པ", 100000}, {u"ད", 50000}, {u"ལོ", 20000}, {u"རྒྱུས", 5000}, {u"ཀ", 30000},
        {u"པདྨ", 500},      // frequent and well formed: listed
        {u"བཛྲ", 2},        // just often enough, far from anything common
        {u"ཙནྡན", 1},       // seen once
        {u"ཀྱིི", 900},      // a doubled vowel sign, however frequent
        {u"ི", 900},         // a lone sign
        {u"ལོརྒྱུས", 40},    // two syllables without their tsheg
        {u"པྟ", 3},         // one slip from པ, which is far more common
    };
    corpus.Pairs = {{{u"ལོ", u"རྒྱུས"}, 4000}};
    return corpus;
}

std::set<std::u16string> Listed(const std::vector<Corpus>& corpora, const quillem::ListRule& rule = {}) {
    std::set<std::u16string> out;
    for (const auto& entry : quillem::PickListed(corpora, [](std::u16string_view s) { return Model().checkfont(s); }, rule))
        out.insert(entry.Syllable);
    return out;
}

TEST(PickListed, KeepsFrequentSanskritAndLeavesOutSlipsAndFragments) {
    EXPECT_EQ(Listed({Fixture()}), (std::set<std::u16string>{u"པདྨ", u"བཛྲ"}));
    // A margin of zero keeps a syllable next to a common one; a higher
    // minimum drops the rare.
    EXPECT_EQ(Listed({Fixture()}, {2, 0.0}), (std::set<std::u16string>{u"པདྨ", u"བཛྲ", u"པྟ"}));
    EXPECT_EQ(Listed({Fixture()}, {3, 0.1}), (std::set<std::u16string>{u"པདྨ"}));
}

TEST(PickListed, EitherCorpusMaySuffice) {
    Corpus modern;
    modern.Syllables = {{u"ཙནྡན", 4}, {u"པ", 10}};
    const auto listed = quillem::PickListed(std::vector<Corpus>{Fixture(), modern},
                                            [](std::u16string_view s) { return Model().checkfont(s); });
    ASSERT_EQ(listed.size(), 3u);
    // In code unit order; a count from the second corpus in the first one's scale.
    EXPECT_EQ(listed[0].Syllable, u"པདྨ");
    EXPECT_EQ(listed[0].Count, 500u);
    EXPECT_EQ(listed[2].Syllable, u"ཙནྡན");
    EXPECT_GT(listed[2].Count, 4u);
}

// The names and Sanskrit of real text that the model rejects, and slips
// near them, which must still be reported. (A slip in a long name that only
// the grammar knows is itself a name to the grammar: those are not here.)
TEST(BuiltInList, AcceptsNamesAndSanskritButNotSlipsNearThem) {
    const std::u16string_view accepted[] = {
        u"པདྨ", u"ཀརྨ", u"ཤཱཀྱ", u"པཎ", u"ཤྲཱི", u"ཀིརྟི", u"སེངྒེ", u"བྷ", u"དྷརྨ", u"ཧཱུྃ", u"ཨོཾ", u"ཧཱུཾ",
        u"བཛྲ", u"པདྨའི", u"ཙནྡན", u"བུདྡྷ", u"མཎྜལ", u"པཎྜི", u"སྭཱ", u"ཕཊ",
        // Long transliterations no count holds, through the grammar.
        u"སཾསྐྲྀཏ", u"མཧཱབྷཱརཏ", u"རཱམཱཡཎ",
    };
    for (std::u16string_view run : accepted) {
        ASSERT_FALSE(Model().checkfont(run)) << "the model takes it already";
        EXPECT_TRUE(IsBuiltInAccepted(run)) << Show(run);
    }
    const std::u16string_view reported[] = {
        u"བེེ", u"ཀྱིི", u"ི", u"ེ", u"ྱང", u"ལོརྒྱུས", u"མཐའར",  // slips of any frequency
        u"པདྨྨ", u"པདམ", u"ཀརམ", u"ཤཀྱ", u"ཤཱཀྱིི", u"ཀིརཏི", u"ཀིརྟིི", u"སེངགེ", u"སེངྒེེ",
        u"བྷྷ", u"དྷརམ", u"ཧཱུྃྃ", u"ཨོཾཾ", u"ཙནདན", u"པདྨཱེ", u"པདྨའིི", u"ཤྲཱིི",
    };
    for (std::u16string_view run : reported) {
        ASSERT_FALSE(Model().checkfont(run));
        EXPECT_FALSE(IsBuiltInAccepted(run)) << Show(run);
    }
}

TEST(BuiltInList, IsSortedAndHoldsOnlyWhatTheModelRejects) {
    const quillem::SyllableList& list = quillem::BuiltInList();
    ASSERT_GT(list.Size(), 1000u);
    for (std::size_t i = 0; i < list.Size(); ++i) {
        if (i > 0) {
            EXPECT_LT(list.Syllable(i - 1), list.Syllable(i));
        }
        EXPECT_FALSE(Model().checkfont(list.Syllable(i)));
        EXPECT_TRUE(IsSanskritForm(list.Syllable(i)));
        EXPECT_TRUE(list.Contains(list.Syllable(i)));
    }
    EXPECT_FALSE(list.Contains(u""));
}

// The grammar never takes a run one slip away from a syllable of the model:
// a typo of a native syllable stays reported, however Sanskrit it looks.
TEST(SanskritName, NothingOneEditFromAKnownSyllable) {
    const quillem::SyllableList none{};
    const auto& automaton = quillem::BuiltInAutomaton();
    EXPECT_TRUE(IsSanskritName(u"རཱམཱཡཎ", automaton, none));
    EXPECT_FALSE(IsSanskritName(u"བསྒྲུབཱས", automaton, none));  // བསྒྲུབས with a ཱ
    EXPECT_FALSE(IsSanskritName(u"སྒྲཱུབ", automaton, none));
    EXPECT_FALSE(IsSanskritName(u"ཤཱཀྱ", automaton, none));      // too short to judge
    // One edit from a listed syllable: a slip of that one.
    const std::u16string_view text = u"རཱམཱཡཎ";
    const std::uint32_t ends[] = {static_cast<std::uint32_t>(text.size())};
    const std::uint32_t counts[] = {10};
    const quillem::SyllableList one{std::span(text.data(), text.size()), ends, counts};
    EXPECT_FALSE(IsSanskritName(u"རཱམཱཡཎཾ", automaton, one));
}

TEST(WithBuiltInList, StrictIsTheModelAlone) {
    const quillem::WithBuiltInList<quillem::CommonUtil> widened{Model()};
    const quillem::WithBuiltInList<quillem::CommonUtil> strict{Model(), true};
    for (std::u16string_view run : {u"པདྨ", u"བསྒྲུབས", u"ཀཀ", u"བེེ"}) {
        EXPECT_EQ(strict.checkfont(run), Model().checkfont(run));
        EXPECT_EQ(widened.checkfont(run), Model().checkfont(run) || IsBuiltInAccepted(run));
    }
    EXPECT_TRUE(widened.checkfont(u"པདྨ"));
    EXPECT_FALSE(strict.checkfont(u"པདྨ"));
}

}  // namespace

namespace {

// A slip in a listed syllable gets that syllable among its suggestions when
// the suggester is given the list, and never without it.
TEST(SuggesterWithList, OffersTheListedSyllableThatWasMeant) {
    const quillem::Suggester plain;
    const quillem::Suggester listed(quillem::BuiltInAutomaton(), quillem::BuiltInCounts(), {}, &quillem::BuiltInList());
    const struct {
        std::u16string_view typed, meant;
    } cases[] = {
        {u"ཤཀྱ", u"ཤཱཀྱ"},      // a sign left out
        {u"ཀརམ", u"ཀརྨ"},       // a letter for its subjoined twin
        {u"ཧཱུྃྃ", u"ཧཱུྃ"},      // a sign typed twice
        {u"སེངགེ", u"སེངྒེ"},
        {u"ཀིརཏི", u"ཀིརྟི"},
        {u"པྨད", u"པདྨ"},        // two units swapped
        {u"བཛལྲ", u"བཛྲ"},       // a unit too many
    };
    for (const auto& c : cases) {
        const auto offered = listed.Suggest(c.typed, u"", u"", 5);
        ASSERT_FALSE(offered.empty()) << Show(c.typed);
        EXPECT_EQ(offered.front(), c.meant) << Show(c.typed);
        for (const std::u16string& s : plain.Suggest(c.typed, u"", u"", 5))
            EXPECT_FALSE(quillem::BuiltInList().Contains(s)) << Show(s);
    }
    // The model's syllables keep their ranks where no listed one is near.
    EXPECT_EQ(listed.Suggest(u"མཔའ", u"སེམས", u"ཆེན", 5), plain.Suggest(u"མཔའ", u"སེམས", u"ཆེན", 5));
}

}  // namespace
