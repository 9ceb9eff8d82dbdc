// How an OCR program misreads Tibetan, unit by unit: learnt at build time
// from what it read for what (make_context_data), used there to weigh each
// syllable's candidates and at run time to rank the suggestions for a run
// it misread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quillem {

// The units of syllables, U+0F40..U+0FBC, and one slot for any other.
constexpr std::size_t kOcrSlots = 0x0FBC - 0x0F40 + 2;
constexpr std::size_t OcrSlot(char16_t unit) noexcept {
    return unit >= 0x0F40 && unit <= 0x0FBC ? unit - 0x0F40 : kOcrSlots - 1;
}

// Log-probabilities in hundredths of a nat: Read[meant slot * kOcrSlots +
// read slot] that a unit was read as another, Dropped[meant slot] that it
// was not read, Extra[read slot] that a unit was read where there was none.
struct OcrUnitCosts {
    std::span<const std::int16_t> Read, Dropped, Extra;
};

// log P(read | meant) in nats, by the likeliest way to align them.
double OcrChannel(const OcrUnitCosts& costs, std::u16string_view meant, std::u16string_view read);

}  // namespace quillem
