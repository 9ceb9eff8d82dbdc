/*
 * Decodes UTF-8 arriving in pieces and hands each run of IsRunUnit characters to the handler with
 * its starting place. Feed rebuilds whole characters and passes them to Take, which extends the
 * run or settles it and moves the place on. Finish has to come last, because a run at the very end
 * is reported only there.
 */
#include "document/run_scanner.h"

#include "document/check_text.h"
#include "document/text_file.h"

namespace quillem {

void RunScanner::Refuse() { throw DocumentError(kNoMappingMessage); }

void RunScanner::Feed(std::string_view bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = s + bytes.size();

    // Complete a character split off the previous piece, a byte at a time.
    while (!FPending.empty() && s < end) {
        // One byte at a time, so that no byte of the next character is drawn in.
        FPending.push_back(static_cast<char>(*s++));
        const auto* pending = reinterpret_cast<const unsigned char*>(FPending.data());
        const Utf8Char c = DecodeUtf8Char(pending, pending + FPending.size());
        if (c.Length == 0) Refuse();
        if (c.Length < 0) continue;
        FPending.clear();
        Take(c.Value);
    }

    while (s < end) {
        const Utf8Char c = DecodeUtf8Char(s, end);
        if (c.Length == 0) Refuse();
        if (c.Length < 0) {
            FPending.assign(reinterpret_cast<const char*>(s), static_cast<std::size_t>(end - s));
            return;
        }
        s += c.Length;
        Take(c.Value);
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
    if (FEnded) {
        FLeftOut = FLeftOut || c != 0;
        return;
    }
    if (c <= 0xFFFF && IsRunUnit(static_cast<char16_t>(c))) {
        if (FRun.empty()) {
            FRunStart = FHere;
            FRunAfterTsheg = FGap == 1 && FGapTsheg;
        }
        FRun.push_back(static_cast<char16_t>(c));
        ++FHere.column;
        FAfterCr = false;
        return;
    }
    // Settling a run sets the gap back to 0, so it must precede the count: a lone tsheg then gives
    // 1.
    Settle();
    ++FGap;
    FGapTsheg = c == 0x0F0B;
    if (c == 0) {
        FEnded = true;
        FNulAt = FHere;
    } else if (c == U'\r' || (c == U'\n' && !FAfterCr)) {
        // The CR of a CR LF has already moved the line on, so its LF changes nothing.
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
    FGap = 0;
}

}  // namespace quillem
