#include "document/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#else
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

std::string ReasonText(int error) { return std::generic_category().message(error); }

[[noreturn]] void FailOpen(const fs::path& path, int error) {
    throw DocumentError("Cannot open file \"" + PathText(path) + "\". " + ReasonText(error));
}

[[noreturn]] void FailOpenNotRegular(const fs::path& path) {
    throw DocumentError("Cannot open file \"" + PathText(path) + "\". Not a regular file");
}

[[noreturn]] void FailCreate(const fs::path& path, const std::string& reason) {
    throw DocumentError("Cannot create file \"" + PathText(path) + "\". " + reason);
}

[[noreturn]] void FailCreate(const fs::path& path, const std::error_code& error) { FailCreate(path, error.message()); }

[[noreturn]] void FailCreate(const fs::path& path, int error) { FailCreate(path, ReasonText(error)); }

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

// Creates a file that did not exist in folder, named prefix and six random
// letters: short, so that it fits wherever the file it stands for does. A
// private file (a copy of a text) is for its owner alone; any other gets what
// every new file gets (0666 less the umask, and the folder's default access
// lists). Gives no file, with errno set, when the folder takes none.
File CreateNew(const fs::path& folder, std::string_view prefix, bool isPrivate, fs::path& created) {
    static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name(prefix);
        for (int k = 0; k < 6; ++k) name += kLetters[pick(random)];
        fs::path candidate = folder / name;
        errno = 0;
#ifdef _WIN32
        (void)isPrivate;  // new files carry the folder's access list
        const int fd = _wopen(candidate.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                              _S_IREAD | _S_IWRITE);
        File file(fd >= 0 ? _fdopen(fd, "wb") : nullptr);
#else
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, isPrivate ? 0600 : 0666);
        File file(fd >= 0 ? ::fdopen(fd, "wb") : nullptr);
#endif
        if (file) {
            created = std::move(candidate);
            return file;
        }
        if (fd >= 0) {
            const int reason = ErrorOr(errno, EIO);
            std::error_code ignored;
            fs::remove(candidate, ignored);
            errno = reason;
            return nullptr;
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

// Where the file named path really is: every level of symbolic links
// followed, a relative link read from the link's folder.
fs::path FollowLinks(const fs::path& path) {
    fs::path current = path;
    for (int level = 0;; ++level) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error))) return current;
        if (level == 40) FailCreate(path, std::make_error_code(std::errc::too_many_symbolic_link_levels));
        const fs::path next = fs::read_symlink(current, error);
        if (error) FailCreate(path, error);
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
}

// How many names (hard links) the file at path has; 1 when that cannot be
// told. The C runtime's stat always says 1 on Windows, so there the system
// is asked.
std::uintmax_t NameCount(const fs::path& path) {
#ifdef _WIN32
    const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    return known ? information.nNumberOfLinks : 1;
#else
    std::error_code error;
    const std::uintmax_t count = fs::hard_link_count(path, error);
    return error ? 1 : count;
#endif
}

// Rewriting a file in place, through its descriptor (the C runtime's on
// Windows). Each step gives 0 or the system's reason.

class Descriptor {
public:
    explicit Descriptor(int fd) noexcept : FFd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
#ifdef _WIN32
        if (FFd >= 0) _close(FFd);
#else
        if (FFd >= 0) ::close(FFd);
#endif
    }
    int get() const noexcept { return FFd; }
    explicit operator bool() const noexcept { return FFd >= 0; }

private:
    int FFd;
};

int OpenForUpdate(const fs::path& path) {
    errno = 0;
#ifdef _WIN32
    return _wopen(path.c_str(), _O_RDWR | _O_BINARY | _O_NOINHERIT);
#else
    return ::open(path.c_str(), O_RDWR | O_CLOEXEC);
#endif
}

int ReadWhole(int fd, std::string& bytes) {
    char buffer[1 << 16];
#ifdef _WIN32
    if (_lseeki64(fd, 0, SEEK_SET) != 0) return ErrorOr(errno, EIO);
    for (;;) {
        const int count = _read(fd, buffer, sizeof buffer);
        if (count < 0) return ErrorOr(errno, EIO);
        if (count == 0) return 0;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
#else
    for (;;) {
        const ssize_t count = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return ErrorOr(errno, EIO);
        if (count == 0) return 0;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
#endif
}

// Writes bytes from the file's first byte on; written counts those that
// reached the file, also when a later part fails.
int WriteFromStart(int fd, std::string_view bytes, std::size_t& written) {
    written = 0;
#ifdef _WIN32
    if (!bytes.empty() && _lseeki64(fd, 0, SEEK_SET) != 0) return ErrorOr(errno, EIO);
#endif
    while (written < bytes.size()) {
        const std::size_t part = std::min<std::size_t>(bytes.size() - written, std::size_t{1} << 30);
#ifdef _WIN32
        const int count = _write(fd, bytes.data() + written, static_cast<unsigned>(part));
#else
        const ssize_t count = ::pwrite(fd, bytes.data() + written, part, static_cast<off_t>(written));
        if (count < 0 && errno == EINTR) continue;
#endif
        if (count <= 0) return ErrorOr(errno, EIO);
        written += static_cast<std::size_t>(count);
    }
    return 0;
}

int Resize(int fd, std::size_t size) {
#ifdef _WIN32
    return _chsize_s(fd, static_cast<long long>(size));
#else
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0 ? 0 : ErrorOr(errno, EIO);
#endif
}

// Makes the file size long with its blocks allocated, so that writing the
// new text cannot run out of room. A file system that cannot reserve says
// so, and then the writing goes ahead unreserved.
int Reserve(int fd, std::size_t size) {
#ifdef _WIN32
    return Resize(fd, size);
#else
    const int error = ::posix_fallocate(fd, 0, static_cast<off_t>(size));
    return error == EOPNOTSUPP || error == ENOSYS || error == EINVAL ? 0 : error;
#endif
}

int SyncToDisk(int fd) {
#ifdef _WIN32
    return _commit(fd) == 0 ? 0 : ErrorOr(errno, EIO);
#else
    return ::fsync(fd) == 0 ? 0 : ErrorOr(errno, EIO);
#endif
}

std::optional<std::uint64_t> LengthOf(int fd) {
#ifdef _WIN32
    struct _stati64 status {};
    if (_fstati64(fd, &status) != 0) return std::nullopt;
#else
    struct stat status {};
    if (::fstat(fd, &status) != 0) return std::nullopt;
#endif
    return static_cast<std::uint64_t>(status.st_size);
}

// Makes the folder's latest change of names (a new file, a rename) last: a
// crash right after must not undo it.
void SyncFolder([[maybe_unused]] const fs::path& folder) {
#ifndef _WIN32
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#endif
}

// The user's cache folder for Quillem: $XDG_CACHE_HOME/Quillem or
// ~/.cache/Quillem (%LOCALAPPDATA%\Quillem on Windows); empty when the
// environment names none.
fs::path CacheFolder() {
#ifdef _WIN32
    if (const wchar_t* local = _wgetenv(L"LOCALAPPDATA"); local != nullptr && *local != 0)
        return fs::path(local) / "Quillem";
#else
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && *cache == '/')
        return fs::path(cache) / "Quillem";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != 0) return fs::path(home) / ".cache" / "Quillem";
#endif
    return {};
}

// Writes bytes to a new private file in folder, on disk when this returns.
std::error_code WriteCopy(const fs::path& folder, std::string_view prefix, std::string_view bytes, fs::path& copy) {
    fs::path created;
    File file = CreateNew(folder, prefix, true, created);
    if (!file) return {ErrorOr(errno, EIO), std::generic_category()};
    int error = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) error = ErrorOr(errno, EIO);
    if (error == 0) error = FlushToDisk(file.get());
    if (std::fclose(file.release()) != 0 && error == 0) error = ErrorOr(errno, EIO);
    if (error != 0) {
        std::error_code ignored;
        fs::remove(created, ignored);
        return {error, std::generic_category()};
    }
    SyncFolder(folder);
    copy = std::move(created);
    return {};
}

// A copy of the old text of a file rewritten in place, for as long as a crash
// would leave the file part new, part old: beside the file, or in the cache
// folder when the file's folder takes no new file. cache is where the second
// attempt went.
std::error_code KeepCopy(const fs::path& target, std::string_view old, fs::path& copy, fs::path& cache) {
    if (!WriteCopy(target.parent_path(), ".quillem-old-", old, copy)) return {};
    cache = CacheFolder();
    if (cache.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
    std::error_code error;
    fs::create_directories(cache, error);
    if (error) return error;
    return WriteCopy(cache, "old-", old, copy);
}

// Where the bytes of a file come from when putting its old text back failed:
// the first restored are the old text's again, the rest of the first written
// the new text's, the rest up to the old length the old text's, and beyond
// both, space reserved for the new text (zero bytes).
std::string DescribeMix(std::uint64_t restored, std::uint64_t written, std::uint64_t oldSize,
                        std::optional<std::uint64_t> length) {
    const std::uint64_t end = length.value_or(std::max(written, oldSize));
    struct Part {
        std::uint64_t From, To;
        const char* What;
    };
    const Part parts[] = {{0, restored, "the old text's"},
                          {restored, written, "the new text's"},
                          {written, oldSize, "the old text's"},
                          {std::max(written, oldSize), end, "zero"}};
    std::string out = "the file is now " + std::to_string(end) + " bytes long";
    const char* separator = ": ";
    for (const Part& part : parts) {
        const std::uint64_t to = std::min(part.To, end);
        if (part.From >= to) continue;
        out += separator;
        separator = ", ";
        out += "bytes " + std::to_string(part.From + 1) + " to " + std::to_string(to) + " are " + part.What;
    }
    return out + ".";
}

// Rewrites target where it stands. The old bytes are read first and kept on
// disk as a copy until the new text is on disk; a file with other names must
// have that copy, a file whose folder takes no new file does without when
// neither place takes one. The new length is reserved before a byte
// changes, and a failure on the way puts back the old bytes.
void RewriteInPlace(const fs::path& target, const fs::path& shown, std::string_view bytes, bool copyRequired) {
    const Descriptor fd(OpenForUpdate(target));
    if (!fd) FailCreate(shown, ErrorOr(errno, EACCES));
    std::string old;
    if (const int error = ReadWhole(fd.get(), old); error != 0) FailCreate(shown, error);

    fs::path copy, cache;
    if (const std::error_code error = KeepCopy(target, old, copy, cache); error && copyRequired) {
        std::string reason = error.message() + ". No copy of the old text could be kept beside the file or in ";
        reason += cache.empty() ? std::string("a cache folder") : '"' + PathText(cache) + '"';
        FailCreate(shown, reason + ", so the file was not changed.");
    }
    const auto dropCopy = [&copy] {
        std::error_code ignored;
        if (!copy.empty()) fs::remove(copy, ignored);
    };

    // How far the old bytes may have changed: those written over, or all of
    // them once the file was cut.
    std::size_t written = 0, changed = 0;
    int error = bytes.size() > old.size() ? Reserve(fd.get(), bytes.size()) : 0;
    if (error == 0) {
        error = WriteFromStart(fd.get(), bytes, written);
        changed = written;
    }
    if (error == 0) error = Resize(fd.get(), bytes.size());
    if (error == 0 && bytes.size() < old.size()) changed = old.size();
    if (error == 0) error = SyncToDisk(fd.get());
    if (error == 0) return dropCopy();

    std::size_t restored = 0;
    int restoreError = WriteFromStart(fd.get(), std::string_view(old).substr(0, changed), restored);
    if (restoreError == 0) restoreError = Resize(fd.get(), old.size());
    if (restoreError == 0) restoreError = SyncToDisk(fd.get());
    if (restoreError == 0) {
        dropCopy();
        if (written == 0) FailCreate(shown, error);
        FailCreate(shown, ReasonText(error) + ". The file's old text was put back.");
    }
    FailCreate(shown, ReasonText(error) + ". Putting the old text back failed too (" + ReasonText(restoreError) +
                          "): " + DescribeMix(restored, written, old.size(), LengthOf(fd.get())) +
                          (copy.empty() ? " No copy of the old text could be kept."
                                        : " A copy of the old text is in \"" + PathText(copy) + "\"."));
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

bool HoldsTextAfterNul(std::u16string_view Text) noexcept {
    const std::size_t nul = Text.find(u'\0');
    return nul != std::u16string_view::npos && Text.find_first_not_of(u'\0', nul) != std::u16string_view::npos;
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

std::optional<FileStamp> StampOf(const fs::path& Path) noexcept {
    std::error_code error;
    FileStamp stamp;
    stamp.Size = fs::file_size(Path, error);
    if (error) return std::nullopt;
    stamp.Written = fs::last_write_time(Path, error);
    if (error) return std::nullopt;
    return stamp;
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
    const fs::path target = FollowLinks(Path);
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    const bool replacing = fs::exists(status);
    // A link to a file on a drive not mounted yet must not become a file of
    // its own.
    if (target != Path && status.type() == fs::file_type::not_found)
        FailCreate(Path, "The link points to \"" + PathText(target) + "\", which does not exist");
    if (replacing) {
        // A file without any write permission has been marked read-only by
        // its user; that holds even for a user the system lets write to it
        // (root, or the owner of the folder, which renaming would need).
        constexpr fs::perms anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        if ((status.permissions() & anyWrite) == fs::perms::none) FailCreate(Path, EACCES);
        // Opening for update changes nothing, but fails as a direct write would.
        if (!OpenFile(target, "r+b")) FailCreate(Path, ErrorOr(errno, EACCES));
        // A new file renamed over one name would leave the other names with
        // the old text.
        if (fs::is_regular_file(status) && NameCount(target) > 1) return RewriteInPlace(target, Path, Bytes, true);
    }

    fs::path temporary;
    File file = CreateNew(target.parent_path(), ".quillem-", false, temporary);
    if (!file) {
        const int reason = errno;
        // A folder closed to new files may still hold a file its user may
        // write: then the file is rewritten where it is.
        if (replacing && (reason == EACCES || reason == EPERM)) return RewriteInPlace(target, Path, Bytes, false);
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
    SyncFolder(target.parent_path());
}

}  // namespace quillem
