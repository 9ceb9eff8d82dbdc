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
    std::uint32_t Pairs(std::uint64_t first, std::uint64_t second) const noexcept;
    bool Empty() const noexcept { return FHeld == 0; }
    static std::uint64_t Key(std::u16string_view run) noexcept;

private:
    static constexpr std::size_t kSlots = 4096;  // a power of two, four times the pairs held at most
    static std::uint64_t PairKey(std::uint64_t first, std::uint64_t second) noexcept;
    void Count(std::uint64_t pair, int change) noexcept;

    std::array<std::uint64_t, kRuns> FRing{};  // per run held, the pair it ends, or 0
    std::size_t FNext = 0, FRunsHeld = 0;
    std::uint64_t FLast = 0;       // the key of the last run
    std::size_t FHeld = 0;         // pairs held
    std::array<std::uint64_t, kSlots> FKeys{};  // open addressing, 0 empty
    std::array<std::uint16_t, kSlots> FCounts{};
};

}  // namespace quillem
