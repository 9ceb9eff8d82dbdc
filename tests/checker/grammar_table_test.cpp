/*
 * Pins the grammar texts that GetGrammar returns for the numbers 1 to 36, by length in code units
 * and by hash, and checks that numbers outside that range give an empty text. Each row is checked
 * on its own and the lengths are then added up, so changing a text means changing its row and,
 * when its length changes, the total.
 */
#include "checker/grammar_table.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using quillem::GetGrammar;

// FNV-1a over the code units: one wrong code unit in a text changes the
// accepted set without changing any node count, so the texts are pinned.
std::uint32_t Fnv1a(std::u16string_view text) {
    std::uint32_t h = 0x811c9dc5u;
    for (char16_t c : text) {
        // The unit goes in whole, before the multiplication, and not as two bytes, so a bytewise
        // FNV-1a gives other values for the same text.
        h ^= c;
        h *= 0x01000193u;
    }
    return h;
}

struct Pinned {
    int n;
    std::size_t units;
    std::uint32_t fnv;
};

constexpr Pinned kPinned[] = {
    {1, 208, 0xa7c796b1}, {2, 205, 0x6fc631ba}, {3, 235, 0x9fc6f4d7}, {4, 92, 0xa4ffff6e},
    {5, 137, 0x502f037e}, {6, 156, 0x6bac9330}, {7, 64, 0x63c65f3a},  {8, 187, 0xd01f6d01},
    {9, 358, 0x0fb99fdf}, {10, 184, 0xffca4d9e}, {11, 193, 0xcdd27cb6}, {12, 94, 0x21043dc4},
    {13, 246, 0x9ae2479e}, {14, 156, 0x712da303}, {15, 195, 0x73963363}, {16, 117, 0x7432d253},
    {17, 226, 0xdddfa036}, {18, 256, 0xe22ed5a4}, {19, 244, 0xa419e070}, {20, 125, 0x7b8d4f14},
    {21, 181, 0xcbf34209}, {22, 189, 0x7af46d96}, {23, 216, 0xc33b8696}, {24, 141, 0xb16869e9},
    {25, 28, 0x78edd44a},  {26, 52, 0x1bc2ca6e},  {27, 197, 0x03572aed}, {28, 194, 0x77ddfebe},
    {29, 221, 0xc3c4836e}, {30, 146, 0x668209e4}, {31, 161, 0x129ab7ae}, {32, 200, 0xf395cc6a},
    {33, 122, 0x8d7f204b}, {34, 251, 0x77625804}, {35, 54, 0xfabd0a5a},  {36, 50, 0xc43c91ec},
};

TEST(GrammarTable, EveryTextIsPinnedCodeUnitForCodeUnit) {
    std::size_t total = 0;
    for (const Pinned& p : kPinned) {
        SCOPED_TRACE(p.n);
        const std::u16string text = GetGrammar(p.n);
        EXPECT_EQ(text.size(), p.units);
        EXPECT_EQ(Fnv1a(text), p.fnv);
        total += text.size();
    }
    EXPECT_EQ(total, 6081u);
}

TEST(GrammarTable, NumbersOutsideOneToThirtySixGiveEmptyText) {
    for (int n : {-1, 0, 37, 1000}) EXPECT_TRUE(GetGrammar(n).empty()) << n;
}

}  // namespace
