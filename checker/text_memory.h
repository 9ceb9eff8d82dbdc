// What a text has written lately, for the context check.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillem {

// The pairs of syllables joined by a tsheg among the last runs of a text:
// what a text has written once it is likely to write again (a name, a
// term, a phrase of its own), so a reading that uses them is likelier. Fed
// the runs of a text in order, line breaks and all; its size is bounded.
class TextMemory {
public:
    static constexpr std::size_t kRuns = 1024;

    // The next run of the text; afterTsheg: exactly one tsheg between it and
    // the run before.
    void Add(std::u16string_view run, bool afterTsheg) noexcept;
    // How often the runs held show first and second joined by a tsheg.
    std::uint32_t Pairs(std::u16string_view first, std::u16string_view second) const noexcept {
        return Pairs(Key(first), Key(second));
    }
    std::uint32_t Pairs(std::uint64_t first, std::uint64_t second) const noexcept {
        return FPairs.Find(PairKey(first, second));
    }
    // At least as often as any one pair held that begins with first, or
    // ends with second: what Pairs can give with them at most.
    std::uint32_t MostFrom(std::uint64_t first) const noexcept { return FFirsts.Most(first); }
    std::uint32_t MostTo(std::uint64_t second) const noexcept { return FSeconds.Most(second); }
    bool Empty() const noexcept { return FPairs.Empty(); }
    // False when no pair held has the run keyed so; true mostly when one
    // does. One look, for the many runs in no pair.
    bool MayHold(std::uint64_t run) const noexcept { return FSeen[run & (FSeen.size() - 1)] != 0; }
    // A run's key (never 0).
    static std::uint64_t Key(std::u16string_view run) noexcept;

private:
    // Counts by key in open addressing: a power of two slots, twice the
    // keys held at most, so that a lookup ends within a few slots.
    // Each key also keeps the most it has been raised to since it came in:
    // never below what it was last raised to, so a bound.
    class Counts {
    public:
        std::uint32_t Find(std::uint64_t key) const noexcept {
            const std::size_t b = Slot(key);
            return FKeys[b] == key ? FCounts[b] : 0;
        }
        std::uint32_t Most(std::uint64_t key) const noexcept {
            const std::size_t b = Slot(key);
            return FKeys[b] == key ? FMost[b] : 0;
        }
        // Counts key once more and raises its most to most; the count now.
        std::uint32_t Add(std::uint64_t key, std::uint32_t most = 0) noexcept;
        void Remove(std::uint64_t key) noexcept;
        bool Empty() const noexcept { return FHeld == 0; }

    private:
        static constexpr std::size_t kSlots = 2 * kRuns, kMask = kSlots - 1;
        // The key's slot, or the empty one where it would go.
        std::size_t Slot(std::uint64_t key) const noexcept {
            std::size_t b = key & kMask;
            while (FKeys[b] != 0 && FKeys[b] != key) b = (b + 1) & kMask;
            return b;
        }
        std::array<std::uint64_t, kSlots> FKeys{};  // 0 empty
        std::array<std::uint16_t, kSlots> FCounts{};
        std::array<std::uint16_t, kSlots> FMost{};
        std::size_t FHeld = 0;
    };
    static std::uint64_t PairKey(std::uint64_t first, std::uint64_t second) noexcept;

    struct Pair {
        std::uint64_t First = 0, Second = 0;  // First 0: the run ends no pair
    };
    std::array<Pair, kRuns> FRing{};  // per run held, the pair it ends
    std::size_t FNext = 0, FRunsHeld = 0;
    std::uint64_t FLast = 0;  // the key of the last run, 0 before the first
    Counts FPairs, FFirsts, FSeconds;
    std::array<std::uint16_t, 8192> FSeen{};  // per slot of run keys, the pairs held with them
    std::uint16_t& Seen(std::uint64_t run) noexcept { return FSeen[run & (FSeen.size() - 1)]; }
};

}  // namespace quillem
