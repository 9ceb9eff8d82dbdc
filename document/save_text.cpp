#include "document/save_text.h"

#include <array>

#include "document/strip_tags.h"
#include "document/text_file.h"

namespace quillem {

namespace {

struct Reference {
    std::u16string_view written;
    char16_t character;
};

constexpr std::array<Reference, 4> kReferences{{
    {u"&amp;", u'&'},
    {u"&lt;", u'<'},
    {u"&gt;", u'>'},
    {u"&nbsp;", u' '},
}};

constexpr std::array<std::u16string_view, 7> kRawTextElements{
    u"script", u"style", u"xmp", u"iframe", u"noembed", u"noframes", u"plaintext"};

char16_t AsciiLower(char16_t c) noexcept { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool EqualsNoCase(std::u16string_view a, std::u16string_view lower) noexcept {
    if (a.size() != lower.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != lower[i]) return false;
    return true;
}

// The element name of a start tag, or empty for end tags and the like.
std::u16string_view StartTagName(std::u16string_view tag) noexcept {
    std::size_t end = 1;
    while (end < tag.size()) {
        const char16_t c = AsciiLower(tag[end]);
        if (!((c >= u'a' && c <= u'z') || (end > 1 && c >= u'0' && c <= u'9'))) break;
        ++end;
    }
    return tag.substr(1, end - 1);
}

// Where the end tag of element name starts in body, searching from pos.
std::size_t FindEndTag(std::u16string_view body, std::size_t pos, std::u16string_view name) noexcept {
    while ((pos = body.find(u"</", pos)) != std::u16string_view::npos) {
        if (EqualsNoCase(body.substr(pos + 2, name.size()), name)) return pos;
        pos += 2;
    }
    return body.size();
}

}  // namespace

std::u16string BodyToText(std::u16string_view Body) {
    std::u16string out;
    out.reserve(Body.size());
    std::size_t pos = 0;
    while (pos < Body.size()) {
        const std::size_t special = Body.find_first_of(u"<&", pos);
        if (special == std::u16string_view::npos) {
            out.append(Body.substr(pos));
            break;
        }
        out.append(Body.substr(pos, special - pos));
        pos = special;

        if (Body[pos] == u'&') {
            const std::u16string_view rest = Body.substr(pos);
            std::size_t length = 1;
            char16_t character = u'&';
            for (const Reference& reference : kReferences) {
                if (rest.starts_with(reference.written)) {
                    length = reference.written.size();
                    character = reference.character;
                    break;
                }
            }
            out.push_back(character);
            pos += length;
            continue;
        }

        if (Body.substr(pos).starts_with(u"<!--")) {
            const std::size_t close = Body.find(u"-->", pos + 4);
            const std::size_t end = close == std::u16string_view::npos ? Body.size() : close + 3;
            out.append(Body.substr(pos, end - pos));
            pos = end;
            continue;
        }

        const std::size_t close = Body.find(u'>', pos + 1);
        const std::size_t end = close == std::u16string_view::npos ? Body.size() : close + 1;
        const std::u16string_view tag = Body.substr(pos, end - pos);
        pos = end;
        if (IsLineBreakTag(tag)) {
            out.append(u"\r\n");
            continue;
        }
        out.append(tag);
        const std::u16string_view name = StartTagName(tag);
        for (const std::u16string_view raw : kRawTextElements) {
            if (!EqualsNoCase(name, raw)) continue;
            const std::size_t contentEnd = raw == u"plaintext" ? Body.size() : FindEndTag(Body, pos, raw);
            out.append(Body.substr(pos, contentEnd - pos));
            pos = contentEnd;
            break;
        }
    }
    return out;
}

std::string BodyToSavedBytes(std::u16string_view Body) { return EncodeTextFile(BodyToText(Body)); }

void SaveBody(std::u16string_view Body, const std::filesystem::path& Target) {
    WriteFileReplacing(Target, BodyToSavedBytes(Body));
}

bool HasExtension(std::u16string_view Path) noexcept {
    const std::size_t last = Path.find_last_of(u".\\/:");
    return last != std::u16string_view::npos && Path[last] == u'.';
}

std::u16string SaveAsPath(std::u16string_view Chosen) {
    std::u16string path(Chosen);
    if (!HasExtension(Chosen)) path += u".txt";
    return path;
}

}  // namespace quillem
