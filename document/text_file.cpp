#include "document/text_file.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillem {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

[[noreturn]] void FailDecoding() { throw DocumentError(kNoMappingMessage); }

std::string PathText(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

[[noreturn]] void FailOpen(const fs::path& path, int error) {
    throw DocumentError("Cannot open file \"" + PathText(path) + "\". " + std::generic_category().message(error));
}

[[noreturn]] void FailOpenNotRegular(const fs::path& path) {
    throw DocumentError("Cannot open file \"" + PathText(path) + "\". Not a regular file");
}

[[noreturn]] void FailCreate(const fs::path& path, const std::error_code& error) {
    throw DocumentError("Cannot create file \"" + PathText(path) + "\". " + error.message());
}

[[noreturn]] void FailCreate(const fs::path& path, int error) {
    FailCreate(path, std::error_code(error, std::generic_category()));
}

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Wide names on Windows, so that any path opens; errno tells why not.
File OpenFile(const fs::path& path, const char* mode) {
    errno = 0;
#ifdef _WIN32
    const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return File(_wfopen(path.c_str(), wideMode.c_str()));
#else
    return File(std::fopen(path.c_str(), mode));
#endif
}

int FlushToDisk(std::FILE* file) {
    if (std::fflush(file) != 0) return errno;
#ifdef _WIN32
    return _commit(_fileno(file)) == 0 ? 0 : errno;
#else
    return ::fsync(fileno(file)) == 0 ? 0 : errno;
#endif
}

int ErrorOr(int error, int fallback) { return error != 0 ? error : fallback; }

// Creates a file that did not exist, named after target, in target's folder.
// Gives no file, with errno set, when the folder takes none.
File CreateBeside(const fs::path& target, fs::path& created) {
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
        fs::path candidate = target;
        candidate += suffix;
        File file = OpenFile(candidate, "wbx");
        if (file) {
            created = std::move(candidate);
            return file;
        }
        if (errno != EEXIST) return nullptr;
    }
    errno = EEXIST;
    return nullptr;
}

// Gives the new file the mode of the one it replaces and, where the system
// allows it (always for root), its owner and group. The mode comes last:
// changing the owner clears the set-user-ID and set-group-ID bits.
void KeepOwnerAndMode(std::FILE* file, const fs::path& created, const fs::path& target, fs::perms mode) {
#ifndef _WIN32
    struct stat original {};
    if (::stat(target.c_str(), &original) == 0) {
        const int fd = fileno(file);
        if (::fchown(fd, original.st_uid, original.st_gid) != 0) {
            // Not ours to give away: keep at least the group where we may.
            [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), original.st_gid);
        }
        ::fchmod(fd, original.st_mode & 07777);
        return;
    }
#endif
    (void)file;
    (void)target;  // only the POSIX branch reads its owner
    std::error_code ignored;
    fs::permissions(created, mode, fs::perm_options::replace, ignored);
}

// Rewrites target from its first byte, then cuts it to the new length, so it
// is never left empty on the way; flushed to disk before returning.
void WriteInPlace(const fs::path& target, const fs::path& shown, std::string_view bytes) {
    File file = OpenFile(target, "r+b");
    if (!file) FailCreate(shown, ErrorOr(errno, EACCES));
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        FailCreate(shown, ErrorOr(errno, EIO));
    if (std::fflush(file.get()) != 0) FailCreate(shown, ErrorOr(errno, EIO));
#ifdef _WIN32
    if (_chsize_s(_fileno(file.get()), static_cast<long long>(bytes.size())) != 0) FailCreate(shown, ErrorOr(errno, EIO));
#else
    if (::ftruncate(fileno(file.get()), static_cast<off_t>(bytes.size())) != 0) FailCreate(shown, ErrorOr(errno, EIO));
#endif
    if (const int flushError = FlushToDisk(file.get()); flushError != 0) FailCreate(shown, flushError);
    if (std::fclose(file.release()) != 0) FailCreate(shown, ErrorOr(errno, EIO));
}

}  // namespace

Utf8Char DecodeUtf8Char(const unsigned char* p, const unsigned char* end) noexcept {
    const unsigned lead = *p;
    if (lead < 0x80) return {lead, 1};
    // The ranges of the first continuation byte rule out overlong forms,
    // surrogates and values above U+10FFFF.
    int length = 0;
    char32_t value = 0;
    unsigned low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {};
    }
    for (int k = 1; k < length; ++k) {
        if (p + k == end) return {0, -1};
        const unsigned next = p[k];
        if (next < low || next > high) return {};
        low = 0x80;
        high = 0xBF;
        value = (value << 6) | (next & 0x3F);
    }
    return {value, length};
}

std::u16string DecodeUtf8(std::string_view Bytes) {
    if (Bytes.starts_with(kBom)) Bytes.remove_prefix(kBom.size());
    std::u16string out;
    out.reserve(Bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(Bytes.data());
    const auto* const end = p + Bytes.size();
    while (p < end) {
        if (*p < 0x80) {
            out.push_back(static_cast<char16_t>(*p++));
            continue;
        }
        const Utf8Char c = DecodeUtf8Char(p, end);
        if (c.Length <= 0) FailDecoding();
        p += c.Length;
        if (c.Value < 0x10000) {
            out.push_back(static_cast<char16_t>(c.Value));
        } else {
            const char32_t value = c.Value - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
        }
    }
    return out;
}

void AppendUtf8(std::string& Out, std::u16string_view Text) {
    const auto put = [&Out](unsigned byte) { Out.push_back(static_cast<char>(byte)); };
    for (std::size_t i = 0; i < Text.size(); ++i) {
        char32_t value = Text[i];
        if (value < 0x80) {
            put(value);
            continue;
        }
        if (value >= 0xD800 && value <= 0xDFFF) {
            const bool paired = value <= 0xDBFF && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 && Text[i + 1] <= 0xDFFF;
            if (paired) {
                value = 0x10000 + ((value - 0xD800) << 10) + (Text[i + 1] - 0xDC00);
                ++i;
            } else {
                value = 0xFFFD;
            }
        }
        if (value < 0x800) {
            put(0xC0 | (value >> 6));
        } else if (value < 0x10000) {
            put(0xE0 | (value >> 12));
            put(0x80 | ((value >> 6) & 0x3F));
        } else {
            put(0xF0 | (value >> 18));
            put(0x80 | ((value >> 12) & 0x3F));
            put(0x80 | ((value >> 6) & 0x3F));
        }
        put(0x80 | (value & 0x3F));
    }
}

std::vector<std::u16string_view> SplitLines(std::u16string_view Text) {
    Text = Text.substr(0, Text.find(u'\0'));
    std::vector<std::u16string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char16_t c = Text[i];
        if (c != u'\r' && c != u'\n') continue;
        lines.push_back(Text.substr(start, i - start));
        if (c == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < Text.size()) lines.push_back(Text.substr(start));
    return lines;
}

std::string EncodeTextFile(std::u16string_view Text) {
    std::string out(kBom);
    out.reserve(kBom.size() + Text.size() * 3 / 2 + 16);
    for (const std::u16string_view line : SplitLines(Text)) {
        AppendUtf8(out, line);
        out.append("\r\n");
    }
    return out;
}

std::string ReadFileBytes(const fs::path& Path) {
    // A FIFO or a device would block the reader or never end.
    std::error_code statusError;
    const fs::file_status status = fs::status(Path, statusError);
    if (fs::is_directory(status)) FailOpen(Path, EISDIR);
    if (fs::exists(status) && !fs::is_regular_file(status)) FailOpenNotRegular(Path);
    const File file = OpenFile(Path, "rb");
    if (!file) FailOpen(Path, ErrorOr(errno, ENOENT));
    std::string bytes;
    std::error_code sizeError;
    if (const auto size = fs::file_size(Path, sizeError); !sizeError) bytes.reserve(size);
    char buffer[1 << 16];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, count);
    // A directory opens on some systems and fails only here.
    if (std::ferror(file.get())) FailOpen(Path, ErrorOr(errno, EIO));
    return bytes;
}

void WriteFileReplacing(const fs::path& Path, std::string_view Bytes) {
    if (Path.empty()) FailCreate(Path, ENOENT);
    fs::path target = Path;
    std::error_code error;
    if (fs::is_symlink(target, error)) {
        if (fs::path resolved = fs::canonical(target, error); !error) target = std::move(resolved);
    }
    const fs::file_status status = fs::status(target, error);
    const bool replacing = fs::exists(status);
    if (replacing) {
        // A file without any write permission has been marked read-only by
        // its user; that holds even for a user the system lets write to it
        // (root, or the owner of the folder, which renaming would need).
        constexpr fs::perms anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        if ((status.permissions() & anyWrite) == fs::perms::none) FailCreate(Path, EACCES);
        // Opening for update changes nothing, but fails as a direct write would.
        if (!OpenFile(target, "r+b")) FailCreate(Path, ErrorOr(errno, EACCES));
    }

    fs::path temporary;
    File file = CreateBeside(target, temporary);
    if (!file) {
        const int reason = errno;
        // A folder closed to new files may still hold a file its user may
        // write: then the file is rewritten where it is.
        if (replacing && (reason == EACCES || reason == EPERM)) return WriteInPlace(target, Path, Bytes);
        FailCreate(Path, ErrorOr(reason, EIO));
    }
    const auto fail = [&](const auto& reason) {
        file.reset();
        std::error_code ignored;
        fs::remove(temporary, ignored);
        FailCreate(Path, reason);
    };
    if (replacing) KeepOwnerAndMode(file.get(), temporary, target, status.permissions());
    if (!Bytes.empty() && std::fwrite(Bytes.data(), 1, Bytes.size(), file.get()) != Bytes.size())
        fail(ErrorOr(errno, EIO));
    if (const int flushError = FlushToDisk(file.get()); flushError != 0) fail(flushError);
    if (std::fclose(file.release()) != 0) fail(ErrorOr(errno, EIO));
    fs::rename(temporary, target, error);
    if (error) fail(error);
}

}  // namespace quillem
