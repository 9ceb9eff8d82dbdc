// The working page: the HTML file through which every text reaches the view.
//
// Its file holds EF BB BF and the page text in UTF-8, its lines joined by
// CR LF, and nothing after "</body></html>": the engine moves white space
// that follows "</html>" into the body, where a later save would turn it
// into an extra empty line. So unlike a text file, the page file has no
// break after its last line. Savers can therefore take the body as it is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace quillem {

// The page's head and the opening of its body, with FontSize written as a
// decimal integer followed by "px" and FontName between double quotes,
// unchanged. Contains no CR or LF unless FontName does.
std::u16string PageHeader(int FontSize, std::u16string_view FontName);

// The body for a decoded text file: the text is cut into lines (see
// SplitLines, so it ends at its first U+0000) and each line is followed by
// one "<br>", an empty one included; every other code unit, "<", "&" and
// quotes included, is copied as it is. A non-empty result ends with "<br>".
std::u16string TextToBody(std::u16string_view Text);

// PageHeader, then Body, then "</body></html>".
std::u16string PageText(int FontSize, std::u16string_view FontName, std::u16string_view Body);

// The working page file for a page text: EF BB BF, then the lines of
// PageTextValue (cut as SplitLines cuts them) in UTF-8, separated by CR LF.
std::string PageFileBytes(std::u16string_view PageTextValue);

// The working page file for the bytes of a text file: its body in blocks of
// lines when it is large (see BlockBody).
// Throws DocumentError with the decoding message when the bytes are not
// UTF-8 (a leading byte-order mark is allowed).
std::string TextToHtml(std::string_view TextFileBytes, int FontSize, std::u16string_view FontName);

// Reads the text file at Source and replaces the working page file at Page
// with its page. Page is not touched when reading or decoding fails.
// Returns whether the text goes on after a U+0000 (HoldsTextAfterNul), which
// the page leaves out: saving the page over Source would lose it.
// Throws DocumentError: "Cannot open file ..." for Source, the decoding
// message, or "Cannot create file ..." for Page.
bool TextToHtml(const std::filesystem::path& Source, const std::filesystem::path& Page, int FontSize,
                std::u16string_view FontName);

// The working page file after a font change: BodyMarkup without its blocks
// and stripped of every tag but "<br>", in blocks again when it is large,
// put between a new header and "</body></html>".
// CR and LF left in the mark-up stay and become the file's line breaks.
std::string FontChangePage(std::u16string_view BodyMarkup, int FontSize, std::u16string_view FontName);

// The working page of one window: a file in Folder (the user's runtime or
// cache folder, created if missing) named for the process and the window,
// so that no two windows, in one process or in two, share a page. A failure
// to create Folder shows later, when the page is written. Never throws
// except std::bad_alloc.
std::filesystem::path WorkingPagePath(const std::filesystem::path& Folder, std::uint64_t ProcessId, unsigned Window);

}  // namespace quillem
