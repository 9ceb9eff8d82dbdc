#include "checker/ocr_channel.h"

#include <algorithm>
#include <vector>

namespace quillem {

double OcrChannel(const OcrUnitCosts& costs, std::u16string_view meant, std::u16string_view read) {
    // One row of the alignment at a time, in hundredths: whole numbers add
    // exactly, so the build and the program agree to the last unit.
    const std::size_t m = read.size();
    thread_local std::vector<std::int64_t> rows;
    rows.resize(2 * (m + 1));  // every cell is written before it is read
    std::int64_t* previous = rows.data();
    std::int64_t* current = previous + m + 1;
    previous[0] = 0;
    for (std::size_t j = 1; j <= m; ++j) previous[j] = previous[j - 1] + costs.Extra[OcrSlot(read[j - 1])];
    for (std::size_t i = 1; i <= meant.size(); ++i) {
        const std::size_t from = OcrSlot(meant[i - 1]);
        current[0] = previous[0] + costs.Dropped[from];
        for (std::size_t j = 1; j <= m; ++j) {
            const std::size_t to = OcrSlot(read[j - 1]);
            current[j] = std::max({previous[j - 1] + (meant[i - 1] == read[j - 1] ? 0 : costs.Read[from * kOcrSlots + to]),
                                   previous[j] + costs.Dropped[from], current[j - 1] + costs.Extra[to]});
        }
        std::swap(previous, current);
    }
    return static_cast<double>(previous[m]) / 100.0;
}

}  // namespace quillem
