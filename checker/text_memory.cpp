#include "checker/text_memory.h"

namespace quillem {

std::uint64_t TextMemory::Key(std::u16string_view run) noexcept {
    std::uint64_t h = 0xcbf29ce484222325u;  // FNV-1a, folded
    for (char16_t unit : run) h = (h ^ unit) * 0x100000001b3u;
    h ^= h >> 29;
    return h == 0 ? 1 : h;
}

std::uint64_t TextMemory::PairKey(std::uint64_t first, std::uint64_t second) noexcept {
    // The keys are hashes already: one multiply mixes them, and the fold
    // brings the high bits down to the table's slots.
    std::uint64_t x = (first ^ (second * 0x9E3779B97F4A7C15u)) * 0xBF58476D1CE4E5B9u;
    x ^= x >> 32;
    return x == 0 ? 1 : x;
}

void TextMemory::Add(std::u16string_view run, bool afterTsheg) noexcept {
    const std::uint64_t key = Key(run);
    Pair& slot = FRing[FNext];
    if (FRunsHeld == kRuns && slot.First != 0) {
        FPairs.Remove(PairKey(slot.First, slot.Second));
        FFirsts.Remove(slot.First);
        FSeconds.Remove(slot.Second);
        --Seen(slot.First);
        --Seen(slot.Second);
    }
    FRunsHeld += FRunsHeld < kRuns ? 1 : 0;
    slot = afterTsheg && FLast != 0 ? Pair{FLast, key} : Pair{};
    if (slot.First != 0) {
        const std::uint32_t times = FPairs.Add(PairKey(slot.First, slot.Second));
        FFirsts.Add(slot.First, times);
        FSeconds.Add(slot.Second, times);
        ++Seen(slot.First);
        ++Seen(slot.Second);
    }
    FNext = (FNext + 1) % kRuns;
    FLast = key;
}

std::uint32_t TextMemory::Counts::Add(std::uint64_t key, std::uint32_t most) noexcept {
    const std::size_t b = Slot(key);
    if (FKeys[b] == 0) {
        FKeys[b] = key;
        FMost[b] = 0;
        ++FHeld;
    }
    if (FMost[b] < most) FMost[b] = static_cast<std::uint16_t>(most);
    return ++FCounts[b];
}

void TextMemory::Counts::Remove(std::uint64_t key) noexcept {
    const std::size_t b = Slot(key);
    if (FKeys[b] == 0 || --FCounts[b] != 0) return;
    // Emptied: the entries after it that belong before the hole move up,
    // so that every lookup still finds its key before an empty slot.
    --FHeld;
    std::size_t hole = b;
    for (std::size_t j = (b + 1) & kMask; FKeys[j] != 0; j = (j + 1) & kMask) {
        const std::size_t home = FKeys[j] & kMask;
        if (((j - home) & kMask) >= ((j - hole) & kMask)) {
            FKeys[hole] = FKeys[j];
            FCounts[hole] = FCounts[j];
            FMost[hole] = FMost[j];
            hole = j;
        }
    }
    FKeys[hole] = 0;
    FCounts[hole] = 0;
    FMost[hole] = 0;
}

}  // namespace quillem
