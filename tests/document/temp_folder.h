// A fresh folder under the system's temporary folder, removed with its
// contents when the test ends.
#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace quillem_test {

class TempFolder {
public:
    TempFolder() {
        std::random_device seed;
        FPath = std::filesystem::temp_directory_path() / ("quillem-doc-" + std::to_string(seed()));
        std::filesystem::create_directories(FPath);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(FPath, ignored);
    }

    const std::filesystem::path& path() const { return FPath; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return FPath / name; }

private:
    std::filesystem::path FPath;
};

}  // namespace quillem_test
