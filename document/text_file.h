// Text files: strict UTF-8 in, UTF-8 with a byte-order mark and CR LF out,
// and file reading and replacing that report failures with the program's
// messages.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quillem {

// The one failure of the document layer: a file that cannot be read or
// written, or bytes that are not UTF-8. what() is the message the user sees,
// UTF-8 encoded; paths in it are written as given.
class DocumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The message of every refused decoding.
inline constexpr const char* kNoMappingMessage =
    "No mapping for the Unicode character exists in the target multi-byte code page";

// One step of strict UTF-8 decoding at p (p < end): the code point and the
// number of bytes it took. Length is 0 when the bytes at p are ill-formed
// (stray continuation byte, overlong form, surrogate, value above U+10FFFF),
// and -1 when they are a well-formed beginning that end cuts short.
struct Utf8Char {
    char32_t Value = 0;
    int Length = 0;
};
Utf8Char DecodeUtf8Char(const unsigned char* p, const unsigned char* end) noexcept;

// Decodes Bytes as UTF-8 after skipping one leading EF BB BF. Every ill-formed
// sequence (stray continuation byte, overlong form, surrogate, value above
// U+10FFFF, truncated sequence) is refused.
// Throws DocumentError("No mapping for the Unicode character exists in the
// target multi-byte code page").
std::u16string DecodeUtf8(std::string_view Bytes);

// Appends Text to Out as UTF-8. A lone surrogate, which the page can hold but
// UTF-8 cannot, is written as U+FFFD. Never throws except std::bad_alloc.
void AppendUtf8(std::string& Out, std::u16string_view Text);

// Cuts Text into lines at CR LF, a lone CR or a lone LF. Text ends at its
// first U+0000; a break at the very end makes no extra empty line, so an
// empty text has no lines and "\r\n" has one empty line. The views point
// into Text.
std::vector<std::u16string_view> SplitLines(std::u16string_view Text);

// Whether Text holds anything but U+0000 after its first U+0000: what
// SplitLines, and so a page of Text, leaves out.
bool HoldsTextAfterNul(std::u16string_view Text) noexcept;

// The saved text file format: EF BB BF, then each line of Text (as
// SplitLines cuts it) in UTF-8 followed by CR LF, the last one included.
std::string EncodeTextFile(std::u16string_view Text);

// Reads the whole file.
// Throws DocumentError("Cannot open file \"PATH\". REASON") with the
// operating system's reason (missing, a directory, no access, read error),
// or "Not a regular file" for a FIFO, device or socket, which is not read.
std::string ReadFileBytes(const std::filesystem::path& Path);

// What a file is as far as telling that something wrote it since: its size
// and when it was last written.
struct FileStamp {
    std::uintmax_t Size = 0;
    std::filesystem::file_time_type Written{};
    bool operator==(const FileStamp&) const = default;
};

// The file's stamp now (through symbolic links); none when there is no file
// there or it cannot be looked at.
std::optional<FileStamp> StampOf(const std::filesystem::path& Path) noexcept;

// Replaces the file at Path with Bytes so that a failure leaves whatever was
// there as it was: the bytes go to a new file in the same folder (a short
// hidden name, ".quillem-" and six letters), which is flushed to disk and
// then renamed over the target. A new file gets the mode of any new file
// (0666 less the umask). An existing target must be writable as it stands (a
// read-only or locked file is refused, not replaced behind its back; a file
// without any write permission bit counts as read-only whoever runs the
// program); its permissions carry over, its owner and group too where the
// system allows (always for root). Symbolic links are followed, every level,
// so that the links stay; a link to nothing is refused ("The link points to
// "TARGET", which does not exist"), not replaced by a file. A missing folder
// is not created.
//
// The file is rewritten in place instead when it has other names (hard
// links), which must all see the new text, and when the folder takes no new
// file but the file itself is writable. Then the old bytes are read first and
// copied to a private file beside it (".quillem-old-" and six letters) or,
// when the folder takes none, in the cache folder ($XDG_CACHE_HOME/Quillem
// or ~/.cache/Quillem, %LOCALAPPDATA%\Quillem on Windows; "old-" and six
// letters), which is removed once the new text is on disk. A file with other
// names is not touched without that copy; a file in a closed folder goes
// ahead without it when neither place takes one. The new length is
// reserved before a byte changes, and a failure after that puts the old
// bytes back (the message then ends "The file's old text was put back.");
// when even that fails, the message says which bytes of the file are the old
// text's and which the new one's, and where the copy is.
// Throws DocumentError("Cannot create file \"PATH\". REASON") with the
// operating system's reason.
void WriteFileReplacing(const std::filesystem::path& Path, std::string_view Bytes);

}  // namespace quillem
