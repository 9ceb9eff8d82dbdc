#include "checker/text_memory.h"

namespace quillem {

std::uint64_t TextMemory::Key(std::u16string_view run) noexcept {
    std::uint64_t h = 0xcbf29ce484222325u;  // FNV-1a, folded
    for (char16_t unit : run) h = (h ^ unit) * 0x100000001b3u;
    h ^= h >> 29;
    return h == 0 ? 1 : h;
}

std::uint64_t TextMemory::PairKey(std::uint64_t first, std::uint64_t second) noexcept {
    std::uint64_t x = first * 0x9E3779B97F4A7C15u + second;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    x ^= x >> 31;
    return x == 0 ? 1 : x;
}

void TextMemory::Add(std::u16string_view run, bool afterTsheg) noexcept {
    const std::uint64_t key = Key(run);
    if (FRunsHeld == kRuns) {
        if (FRing[FNext] != 0) Count(FRing[FNext], -1);
    } else {
        ++FRunsHeld;
    }
    const std::uint64_t pair = afterTsheg && FLast != 0 ? PairKey(FLast, key) : 0;
    FRing[FNext] = pair;
    if (pair != 0) Count(pair, 1);
    FNext = (FNext + 1) % kRuns;
    FLast = key;
}

std::uint32_t TextMemory::Pairs(std::uint64_t first, std::uint64_t second) const noexcept {
    if (FHeld == 0) return 0;
    const std::uint64_t pair = PairKey(first, second);
    for (std::size_t b = pair & (kSlots - 1);; b = (b + 1) & (kSlots - 1)) {
        if (FKeys[b] == pair) return FCounts[b];
        if (FKeys[b] == 0) return 0;
    }
}

void TextMemory::Count(std::uint64_t pair, int change) noexcept {
    constexpr std::size_t mask = kSlots - 1;
    std::size_t b = pair & mask;
    while (FKeys[b] != 0 && FKeys[b] != pair) b = (b + 1) & mask;
    if (change > 0) {
        if (FKeys[b] == 0) {
            FKeys[b] = pair;
            ++FHeld;
        }
        ++FCounts[b];
        return;
    }
    if (FKeys[b] == 0 || --FCounts[b] != 0) return;
    // Emptied: the entries after it that belong before the hole move up,
    // so that every lookup still finds its key before an empty slot.
    --FHeld;
    std::size_t hole = b;
    for (std::size_t j = (b + 1) & mask; FKeys[j] != 0; j = (j + 1) & mask) {
        const std::size_t home = FKeys[j] & mask;
        if (((j - home) & mask) >= ((j - hole) & mask)) {
            FKeys[hole] = FKeys[j];
            FCounts[hole] = FCounts[j];
            hole = j;
        }
    }
    FKeys[hole] = 0;
    FCounts[hole] = 0;
}

}  // namespace quillem
