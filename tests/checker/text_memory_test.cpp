#include "checker/text_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using quillem::TextMemory;

TEST(TextMemory, CountsOnlyPairsJoinedByOneTsheg) {
    TextMemory memory;
    EXPECT_TRUE(memory.Empty());
    memory.Add(u"ཀ", false);
    EXPECT_TRUE(memory.Empty());
    memory.Add(u"ཁ", true);   // ཀ་ཁ
    memory.Add(u"ཀ", false);  // ཁ ཀ: a space or a line break between
    memory.Add(u"ཁ", true);   // ཀ་ཁ again
    EXPECT_FALSE(memory.Empty());
    EXPECT_EQ(memory.Pairs(u"ཀ", u"ཁ"), 2U);
    EXPECT_EQ(memory.Pairs(u"ཁ", u"ཀ"), 0U);
    EXPECT_EQ(memory.Pairs(u"ཁ", u"ཁ"), 0U);
}

// Against counting the last runs by hand, through many evictions: the
// tables must find every pair they hold and forget every pair they let go.
TEST(TextMemory, HoldsThePairsOfTheLastRunsOnly) {
    const std::vector<std::u16string> runs{u"ཀ", u"ཁ", u"ག", u"ང", u"ཅ", u"ཆ", u"ཇ", u"ཉ", u"ཏ", u"ཐ", u"ད", u"ན", u"པ", u"ཕ",
                                           u"བ", u"མ", u"ཙ", u"ཚ", u"ཛ", u"ཝ", u"ཞ", u"ཟ", u"འ", u"ཡ", u"ར", u"ལ", u"ཤ", u"ས",
                                           u"ཧ", u"ཨ", u"ཀྱི", u"ཀྱིས", u"དང", u"པ་", u"ལས", u"ནས", u"སྟེ", u"དུ"};
    std::mt19937 random(7);
    // Few kinds of runs, so that pairs repeat; many, so that the table fills.
    std::uniform_int_distribution<std::size_t> pick(0, runs.size() - 1);
    TextMemory memory;
    std::vector<std::pair<std::size_t, bool>> text;
    for (std::size_t n = 0; n < 6 * TextMemory::kRuns; ++n) {
        const std::size_t run = pick(random);
        const bool afterTsheg = random() % 4 != 0;
        memory.Add(runs[run], afterTsheg);
        text.emplace_back(run, afterTsheg);
        if (n % 97 != 0 && n + 1 != 6 * TextMemory::kRuns) continue;
        std::map<std::pair<std::size_t, std::size_t>, std::uint32_t> expected;
        const std::size_t first = text.size() > TextMemory::kRuns ? text.size() - TextMemory::kRuns : 0;
        for (std::size_t k = std::max<std::size_t>(first, 1); k < text.size(); ++k)
            if (text[k].second) ++expected[{text[k - 1].first, text[k].first}];
        for (std::size_t a = 0; a < runs.size(); ++a)
            for (std::size_t b = 0; b < runs.size(); ++b) {
                const auto found = expected.find({a, b});
                const std::uint32_t times = found == expected.end() ? 0U : found->second;
                ASSERT_EQ(memory.Pairs(runs[a], runs[b]), times) << n;
                // The bounds and the quick look never deny a pair held.
                ASSERT_GE(memory.MostFrom(TextMemory::Key(runs[a])), times) << n;
                ASSERT_GE(memory.MostTo(TextMemory::Key(runs[b])), times) << n;
                if (times != 0) {
                    ASSERT_TRUE(memory.MayHold(TextMemory::Key(runs[a])) && memory.MayHold(TextMemory::Key(runs[b]))) << n;
                }
            }
    }
}

}  // namespace
