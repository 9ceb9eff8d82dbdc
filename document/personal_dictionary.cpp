#include "document/personal_dictionary.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "document/check_text.h"
#include "document/text_file.h"

namespace quillem {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string PathText(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

[[noreturn]] void FailCreate(const fs::path& path, const std::error_code& error) {
    throw DocumentError("Cannot create file \"" + PathText(path) + "\". " + error.message());
}

// An exclusive lock on the lock file beside a dictionary, held for the
// object's life. The lock is not on the dictionary itself: the safe replace
// puts a new file in its place, and a lock on the old one would exclude no
// one. The lock file stays, so that no one locks a file already unlinked.
class DictionaryLock {
public:
    explicit DictionaryLock(const fs::path& dictionary) {
        fs::path lockPath = dictionary;
        lockPath += ".lock";
#ifdef _WIN32
        FHandle = ::CreateFileW(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
        if (FHandle == INVALID_HANDLE_VALUE)
            FailCreate(lockPath, std::error_code(static_cast<int>(::GetLastError()), std::system_category()));
        OVERLAPPED whole{};
        if (!::LockFileEx(FHandle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole)) {
            const std::error_code error(static_cast<int>(::GetLastError()), std::system_category());
            ::CloseHandle(FHandle);
            FailCreate(lockPath, error);
        }
#else
        FFile = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // Another user's lock file, or a folder that takes no new file.
        if (FFile < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
            FFile = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (FFile < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ENOENT)) {
            // In a folder where no one can make a file no one can replace the
            // dictionary either, so its own file is the one every writer
            // locks; without it there is nothing to lock, and the write says
            // what is wrong.
            FFile = ::open(dictionary.c_str(), O_RDONLY | O_CLOEXEC);
            if (FFile < 0 && errno == ENOENT) return;
        }
        if (FFile < 0) FailCreate(lockPath, std::error_code(errno, std::generic_category()));
        // flock, not fcntl: its lock belongs to this open file, so it also
        // excludes another window of this process, and it takes a file
        // opened only for reading.
        while (::flock(FFile, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            const std::error_code error(errno, std::generic_category());
            ::close(FFile);
            FailCreate(lockPath, error);
        }
#endif
    }

    ~DictionaryLock() {
#ifdef _WIN32
        OVERLAPPED whole{};
        ::UnlockFileEx(FHandle, 0, 1, 0, &whole);
        ::CloseHandle(FHandle);
#else
        if (FFile >= 0) ::close(FFile);  // which unlocks
#endif
    }

    DictionaryLock(const DictionaryLock&) = delete;
    DictionaryLock& operator=(const DictionaryLock&) = delete;

private:
#ifdef _WIN32
    HANDLE FHandle = INVALID_HANDLE_VALUE;
#else
    int FFile = -1;
#endif
};

bool IsUtf8(std::string_view bytes) {
    try {
        DecodeUtf8(bytes);
        return true;
    } catch (const DocumentError&) {
        return false;
    }
}

// The word of one line of a UTF-8 file (its break cut off), or an empty
// text when the line is anything else.
std::u16string LineWord(std::string_view line) {
    if (line.ends_with('\n')) line.remove_suffix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // DecodeUtf8 would skip a byte-order mark, which is no letter.
    if (line.starts_with(kBom)) return {};
    try {
        std::u16string word = DecodeUtf8(line);
        return IsDictionarySyllable(word) ? word : std::u16string();
    } catch (const DocumentError&) {
        return {};
    }
}

// Reads the dictionary file under its lock, lets Edit make the new bytes
// from the old (nothing when there is nothing to change) and writes them.
template <class Edit>
DictionaryChange ChangeFile(const fs::path& path, Edit edit) {
    // No name, no folder of the user's data: no lock file in the current one.
    if (path.empty()) FailCreate(path, std::make_error_code(std::errc::no_such_file_or_directory));
    std::error_code ignored;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ignored);
    const DictionaryLock lock(path);
    std::error_code error;
    const bool there = fs::exists(path, error);
    const std::string bytes = there || error ? ReadFileBytes(path) : std::string();
    if (!IsUtf8(bytes)) return DictionaryChange::NotUtf8;
    const std::optional<std::string> changed = edit(std::string_view(bytes));
    if (!changed) return DictionaryChange::Nothing;
    WriteFileReplacing(path, *changed);
    return DictionaryChange::Written;
}

}  // namespace

bool IsDictionarySyllable(std::u16string_view Text) noexcept {
    if (Text.empty()) return false;
    for (const char16_t unit : Text)
        if (!IsRunUnit(unit)) return false;
    return true;
}

fs::path DefaultPersonalDictionaryPath() {
    const auto variable = [](const char* name) -> fs::path {
        const char* value = std::getenv(name);
        return value && *value ? fs::path(value) : fs::path();
    };
#ifdef _WIN32
    fs::path data = variable("APPDATA");
#else
    fs::path data = variable("XDG_DATA_HOME");
    if (data.empty() || data.is_relative()) {
        const fs::path home = variable("HOME");
        data = home.empty() ? fs::path() : home / ".local" / "share";
    }
#endif
    return data.empty() ? fs::path() : data / "Quillem" / "personal.dic";
}

PersonalDictionary PersonalDictionary::Load(const fs::path& Path) {
    std::error_code error;
    if (!fs::exists(Path, error) && !error) return {};
    return Read(ReadFileBytes(Path));
}

PersonalDictionary PersonalDictionary::Read(std::string_view Bytes) {
    PersonalDictionary dictionary;
    const auto addLines = [&dictionary](std::u16string_view text) {
        while (!text.empty()) {
            const std::size_t end = text.find(u'\n');
            std::u16string_view line = text.substr(0, end);
            text.remove_prefix(end == std::u16string_view::npos ? text.size() : end + 1);
            if (line.ends_with(u'\r')) line.remove_suffix(1);
            dictionary.Add(line);
        }
    };
    if (Bytes.starts_with("\xFF\xFE") || Bytes.starts_with("\xFE\xFF")) {
        dictionary.FEncoding = DictionaryEncoding::Utf16;
        const bool little = Bytes[0] == '\xFF';
        std::u16string text;
        text.reserve(Bytes.size() / 2);
        const auto byte = [Bytes](std::size_t i) {
            return static_cast<char16_t>(static_cast<unsigned char>(Bytes[i]));
        };
        for (std::size_t i = 2; i + 1 < Bytes.size(); i += 2)
            text.push_back(little ? static_cast<char16_t>(byte(i) | byte(i + 1) << 8)
                                  : static_cast<char16_t>(byte(i) << 8 | byte(i + 1)));
        addLines(text);
        return dictionary;
    }
    try {
        addLines(DecodeUtf8(Bytes));
        return dictionary;
    } catch (const DocumentError&) {
        dictionary.FEncoding = DictionaryEncoding::Mixed;
    }
    // Not UTF-8 as a whole: the lines that are still give their words.
    if (Bytes.starts_with(kBom)) Bytes.remove_prefix(kBom.size());
    while (!Bytes.empty()) {
        const std::size_t end = Bytes.find('\n');
        const std::size_t length = end == std::string_view::npos ? Bytes.size() : end + 1;
        const std::u16string word = LineWord(Bytes.substr(0, length));
        Bytes.remove_prefix(length);
        if (!word.empty()) dictionary.Add(word);
    }
    return dictionary;
}

DictionaryChange PersonalDictionary::AddToFile(const fs::path& Path, std::u16string_view Syllable) {
    if (!IsDictionarySyllable(Syllable)) return DictionaryChange::Nothing;
    return ChangeFile(Path, [Syllable](std::string_view bytes) -> std::optional<std::string> {
        if (Read(bytes).Contains(Syllable)) return std::nullopt;
        // The file's own line break: that of its first line.
        const std::size_t firstBreak = bytes.find('\n');
        const std::string_view lineBreak =
            firstBreak != std::string_view::npos && firstBreak > 0 && bytes[firstBreak - 1] == '\r' ? "\r\n" : "\n";
        std::string changed(bytes);
        const std::string_view body = bytes.starts_with(kBom) ? bytes.substr(kBom.size()) : bytes;
        if (body.ends_with('\r'))
            changed += '\n';
        else if (!body.empty() && !body.ends_with('\n'))
            changed += lineBreak;
        AppendUtf8(changed, Syllable);
        changed += lineBreak;
        return changed;
    });
}

DictionaryChange PersonalDictionary::RemoveFromFile(const fs::path& Path, std::span<const std::u16string> Syllables) {
    return ChangeFile(Path, [Syllables](std::string_view bytes) -> std::optional<std::string> {
        std::string changed;
        changed.reserve(bytes.size());
        if (bytes.starts_with(kBom)) {
            changed += kBom;
            bytes.remove_prefix(kBom.size());
        }
        bool removed = false;
        while (!bytes.empty()) {
            const std::size_t end = bytes.find('\n');
            const std::string_view line = bytes.substr(0, end == std::string_view::npos ? bytes.size() : end + 1);
            bytes.remove_prefix(line.size());
            const std::u16string word = LineWord(line);
            if (!word.empty() && std::find(Syllables.begin(), Syllables.end(), word) != Syllables.end()) {
                removed = true;
                continue;
            }
            changed += line;
        }
        if (!removed) return std::nullopt;
        return changed;
    });
}

bool PersonalDictionary::Contains(std::u16string_view Syllable) const {
    return FSet.contains(std::u16string(Syllable));
}

bool PersonalDictionary::Add(std::u16string_view Syllable) {
    if (!IsDictionarySyllable(Syllable)) return false;
    if (!FSet.emplace(Syllable).second) return false;
    FOrder.emplace_back(Syllable);
    return true;
}

bool PersonalDictionary::Remove(std::u16string_view Syllable) {
    if (FSet.erase(std::u16string(Syllable)) == 0) return false;
    std::erase(FOrder, Syllable);
    return true;
}

}  // namespace quillem
