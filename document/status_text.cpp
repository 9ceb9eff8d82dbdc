/*
 * Turns counts and clock ticks into the short texts of a status bar. The public functions turn
 * their numbers into decimal strings and pass them to Fill, which puts them into the sentence
 * given by the caller. Times arrive as one millisecond count and are split in TimeText on the way.
 * Nothing is kept between calls.
 */
#include "document/status_text.h"

#include <chrono>
#include <initializer_list>

namespace quillem {

namespace {

template <class Number>
std::u16string Decimal(Number value) {
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

// Sentence with each "%1" replaced by the first of numbers, "%2" by the
// second; any other "%" stays. One pass, so a number is never read as a mark.
std::u16string Fill(std::u16string_view sentence, std::initializer_list<std::u16string> numbers) {
    std::u16string text;
    text.reserve(sentence.size() + 16);
    for (std::size_t i = 0; i < sentence.size(); ++i) {
        // A "%" at the very end stays, as does a mark beyond the numbers given, such as "%2" when
        // there is one number. One digit is read, so "%12" gives the first number followed by "2".
        if (sentence[i] == u'%' && i + 1 < sentence.size() && sentence[i + 1] >= u'1' &&
            static_cast<std::size_t>(sentence[i + 1] - u'1') < numbers.size()) {
            text += numbers.begin()[sentence[i + 1] - u'1'];
            ++i;
        } else {
            text += sentence[i];
        }
    }
    return text;
}

std::u16string TimeText(std::u16string_view sentence, std::uint32_t milliseconds) {
    // The remainder is not padded with zeros: 61005 gives 61 and 5.
    return Fill(sentence, {Decimal(milliseconds / 1000), Decimal(milliseconds % 1000)});
}

}  // namespace

std::uint32_t TickCount() noexcept {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::u16string CheckTimeText(std::uint32_t Milliseconds, std::u16string_view Sentence) {
    return TimeText(Sentence, Milliseconds);
}

std::u16string TotalTimeText(std::uint32_t Milliseconds, std::u16string_view Sentence) {
    return TimeText(Sentence, Milliseconds);
}

std::u16string ErrorCountText(std::size_t Count, std::u16string_view Sentence) {
    return Fill(Sentence, {Decimal(Count)});
}

std::u16string ErrorCountText(std::size_t Count, std::size_t Suspect, std::u16string_view Sentence) {
    return Fill(Sentence, {Decimal(Count), Decimal(Suspect)});
}

}  // namespace quillem
