#include "document/page.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>

#include "document/strip_tags.h"
#include "document/text_file.h"

namespace quillem {

namespace fs = std::filesystem;

namespace {

constexpr std::u16string_view kPageEnd = u"</body></html>";

std::u16string Decimal(int value) {
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

bool CanCreateFileIn(const fs::path& folder) {
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (error || !fs::is_directory(status)) return false;
    // A folder without any write bit is read-only by intent, even for root.
    constexpr fs::perms anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((status.permissions() & anyWrite) == fs::perms::none) return false;
    std::random_device seed;
    for (int attempt = 0; attempt < 10; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, ".quillem-probe-%08x", static_cast<unsigned>(seed()));
        const fs::path probe = folder / name;
#ifdef _WIN32
        std::FILE* file = _wfopen(probe.c_str(), L"wbx");
#else
        std::FILE* file = std::fopen(probe.c_str(), "wbx");
#endif
        if (file) {
            std::fclose(file);
            fs::remove(probe, error);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

}  // namespace

std::u16string PageHeader(int FontSize, std::u16string_view FontName) {
    std::u16string header =
        u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
        u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"
        u"<html xmlns=\"http://www.w3.org/1999/xhtml\">"
        u"<head><title>checker</title></head><style>b{color:red} body {font-size:";
    header += Decimal(FontSize);
    header += u"px; font-family: \"";
    header += FontName;
    header += u"\"}</style><body>";
    return header;
}

std::u16string TextToBody(std::u16string_view Text) {
    std::u16string body;
    body.reserve(Text.size() + Text.size() / 16);
    // Each line is followed by a break; a break right after another one (an
    // empty line between them) belongs to the same group.
    bool afterBreak = false;
    for (const std::u16string_view line : SplitLines(Text)) {
        if (!line.empty()) {
            body += line;
            afterBreak = false;
        }
        if (!afterBreak) body += u"<br>";
        afterBreak = true;
    }
    return body;
}

std::u16string PageText(int FontSize, std::u16string_view FontName, std::u16string_view Body) {
    std::u16string page = PageHeader(FontSize, FontName);
    page.reserve(page.size() + Body.size() + kPageEnd.size());
    page += Body;
    page += kPageEnd;
    return page;
}

std::string PageFileBytes(std::u16string_view PageTextValue) {
    std::string out = "\xEF\xBB\xBF";
    out.reserve(3 + PageTextValue.size() * 3 / 2 + 16);
    bool first = true;
    for (const std::u16string_view line : SplitLines(PageTextValue)) {
        if (!first) out += "\r\n";
        first = false;
        AppendUtf8(out, line);
    }
    return out;
}

std::string TextToHtml(std::string_view TextFileBytes, int FontSize, std::u16string_view FontName) {
    return PageFileBytes(PageText(FontSize, FontName, TextToBody(DecodeUtf8(TextFileBytes))));
}

void TextToHtml(const fs::path& Source, const fs::path& Page, int FontSize, std::u16string_view FontName) {
    const std::string page = TextToHtml(ReadFileBytes(Source), FontSize, FontName);
    WriteFileReplacing(Page, page);
}

std::string FontChangePage(std::u16string_view BodyMarkup, int FontSize, std::u16string_view FontName) {
    return PageFileBytes(PageText(FontSize, FontName, StripTags(BodyMarkup, true)));
}

fs::path WorkingPagePath(const fs::path& AppDir, const fs::path& UserDataDir) {
    if (CanCreateFileIn(AppDir)) return AppDir / "temp.html";
    std::error_code ignored;
    fs::create_directories(UserDataDir, ignored);
    return UserDataDir / "temp.html";
}

}  // namespace quillem
