#include "document/run_scanner.h"

#include <algorithm>

#include "document/check_text.h"
#include "document/text_file.h"

namespace quillem {

namespace {

// Length of the sequence that lead begins, 0 when lead cannot begin one.
int SequenceLength(unsigned char lead) noexcept {
    if (lead < 0x80) return 1;
    if (lead < 0xC2) return 0;  // continuation byte, or an overlong two-byte form
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF5) return 4;
    return 0;
}

// Decodes one complete sequence of length n, or returns a value above
// U+10FFFF when it is ill-formed (overlong, surrogate, out of range, or a
// byte that is not a continuation byte).
char32_t Decode(const unsigned char* s, int n) noexcept {
    constexpr char32_t kBad = 0x110000;
    const auto continuation = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    switch (n) {
        case 1:
            return s[0];
        case 2:
            return continuation(s[1]) ? ((char32_t{s[0]} & 0x1F) << 6) | (s[1] & 0x3F) : kBad;
        case 3: {
            if (!continuation(s[1]) || !continuation(s[2])) return kBad;
            const char32_t c = ((char32_t{s[0]} & 0x0F) << 12) | ((char32_t{s[1]} & 0x3F) << 6) | (s[2] & 0x3F);
            return c < 0x800 || (c >= 0xD800 && c <= 0xDFFF) ? kBad : c;
        }
        default: {
            if (!continuation(s[1]) || !continuation(s[2]) || !continuation(s[3])) return kBad;
            const char32_t c = ((char32_t{s[0]} & 0x07) << 18) | ((char32_t{s[1]} & 0x3F) << 12) |
                               ((char32_t{s[2]} & 0x3F) << 6) | (s[3] & 0x3F);
            return c < 0x10000 || c > 0x10FFFF ? kBad : c;
        }
    }
}

}  // namespace

void RunScanner::Refuse() {
    throw DocumentError("No mapping for the Unicode character exists in the target multi-byte code page");
}

void RunScanner::Feed(std::string_view bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = s + bytes.size();

    // Complete a character split off the previous piece.
    while (!FPending.empty() && s < end) {
        FPending.push_back(static_cast<char>(*s++));
        const int n = SequenceLength(static_cast<unsigned char>(FPending[0]));
        if (static_cast<int>(FPending.size()) < n) continue;
        const char32_t c = Decode(reinterpret_cast<const unsigned char*>(FPending.data()), n);
        if (c > 0x10FFFF) Refuse();
        FPending.clear();
        Take(c);
    }

    while (s < end) {
        const int n = SequenceLength(*s);
        if (n == 0) Refuse();
        if (end - s < n) {
            // Refuse at once what can never become a character.
            for (const unsigned char* b = s + 1; b < end; ++b)
                if ((*b & 0xC0) != 0x80) Refuse();
            FPending.assign(reinterpret_cast<const char*>(s), static_cast<std::size_t>(end - s));
            return;
        }
        const char32_t c = Decode(s, n);
        if (c > 0x10FFFF) Refuse();
        s += n;
        Take(c);
    }
}

void RunScanner::Finish() {
    if (!FPending.empty()) Refuse();
    Settle();
}

void RunScanner::Take(char32_t c) {
    if (!FStarted) {
        FStarted = true;
        if (c == 0xFEFF) return;
    }
    if (FEnded) return;
    if (c <= 0xFFFF && IsRunUnit(static_cast<char16_t>(c))) {
        if (FRun.empty()) FRunStart = FHere;
        FRun.push_back(static_cast<char16_t>(c));
        ++FHere.column;
        FAfterCr = false;
        return;
    }
    Settle();
    if (c == 0) {
        FEnded = true;
    } else if (c == U'\r' || (c == U'\n' && !FAfterCr)) {
        ++FHere.line;
        FHere.column = 1;
    } else if (c != U'\n') {
        ++FHere.column;
    }
    FAfterCr = c == U'\r';
}

void RunScanner::Settle() {
    if (FRun.empty()) return;
    FOnRun(FRun, FRunStart);
    FRun.clear();
}

}  // namespace quillem
