#include "document/personal_dictionary.h"

#include <cstdlib>
#include <system_error>

#include "document/check_text.h"
#include "document/text_file.h"

namespace quillem {

namespace fs = std::filesystem;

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
    PersonalDictionary dictionary;
    std::error_code error;
    if (!fs::exists(Path, error)) return dictionary;
    const std::string file = ReadFileBytes(Path);
    std::string_view bytes = file;
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        try {
            dictionary.Add(DecodeUtf8(line));
        } catch (const DocumentError&) {
            // Not UTF-8: not a syllable either.
        }
    }
    return dictionary;
}

void PersonalDictionary::Save(const fs::path& Path) const {
    std::string bytes;
    for (const std::u16string& syllable : FOrder) {
        AppendUtf8(bytes, syllable);
        bytes += '\n';
    }
    std::error_code ignored;
    if (Path.has_parent_path()) fs::create_directories(Path.parent_path(), ignored);
    WriteFileReplacing(Path, bytes);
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
