/*
 * Turns the mark-up of a page body back into the text of a file and writes it. BodyToText walks
 * from one "<" to the next: the text between has its references decoded, line-break tags become CR
 * LF, and other tags are copied as they stand. Comments and the elements in the two tables take
 * paths of their own, since a "<" inside them starts no tag. SaveBody encodes the result and
 * replaces the target, while SaveAsPath only completes a chosen file name.
 */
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

// Elements whose content is text that the engine writes escaped, never tags.
constexpr std::array<std::u16string_view, 2> kEscapedTextElements{u"textarea", u"title"};

// The size test makes a prefix match a whole one, so "pre" does not pass for "p".
bool EqualsNoCase(std::u16string_view a, std::u16string_view lower) noexcept {
    return a.size() == lower.size() && StartsWithNoCase(a, lower);
}

// The element name of a start tag, or empty for end tags and the like.
std::u16string_view StartTagName(std::u16string_view tag) noexcept {
    // Starts after the "<". A digit counts only after a first letter, so "<h1>" gives "h1", while
    // the slash of "</b>" stops the loop at once and leaves the name empty.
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
    // Without an end tag the content runs to the end of the body. A found end tag is not consumed:
    // BodyToText meets it next and copies it like any other tag.
    return body.size();
}

// Appends text as it stands, but for each "<br>" (any case), which Open put
// there for a line break: inside a comment or a raw-text element the engine
// keeps it as characters, not as a tag.
void AppendWithBreaks(std::u16string& out, std::u16string_view text, std::u16string_view lineBreak) {
    // Takes lineBreak's first character as the anchor for each search, so lineBreak must not be
    // empty.
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t found = pos;
        while ((found = text.find(lineBreak.front(), found)) != std::u16string_view::npos &&
               !EqualsNoCase(text.substr(found, lineBreak.size()), lineBreak))
            ++found;
        if (found == std::u16string_view::npos) {
            out.append(text.substr(pos));
            return;
        }
        out.append(text.substr(pos, found - pos));
        out.append(u"\r\n");
        pos = found + lineBreak.size();
    }
}

// Appends page text with the four references the engine writes decoded.
void AppendText(std::u16string& out, std::u16string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t amp = text.find(u'&', pos);
        if (amp == std::u16string_view::npos) {
            out.append(text.substr(pos));
            return;
        }
        out.append(text.substr(pos, amp - pos));
        const std::u16string_view rest = text.substr(amp);
        // These values stand when no reference matches: the "&" is copied alone and the search
        // goes on after it, so "&copy;" comes out unchanged.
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
        // Skips the whole reference, so nothing is decoded twice: "&amp;lt;" gives "&lt;", not
        // "<".
        pos = amp + length;
    }
}

}  // namespace

std::u16string BodyToText(std::u16string_view Body) {
    std::u16string out;
    out.reserve(Body.size());
    std::size_t pos = 0;
    while (pos < Body.size()) {
        const std::size_t open = Body.find(u'<', pos);
        if (open == std::u16string_view::npos) {
            AppendText(out, Body.substr(pos));
            break;
        }
        AppendText(out, Body.substr(pos, open - pos));
        pos = open;

        if (Body.substr(pos).starts_with(u"<!--")) {
            const std::size_t close = Body.find(u"-->", pos + 4);
            const std::size_t end = close == std::u16string_view::npos ? Body.size() : close + 3;
            // No AppendText here: a reference inside a comment is plain characters and has to stay
            // as written.
            AppendWithBreaks(out, Body.substr(pos, end - pos), u"<br>");
            pos = end;
            continue;
        }

        const std::size_t close = Body.find(u'>', pos + 1);
        const std::size_t end = close == std::u16string_view::npos ? Body.size() : close + 1;
        const std::u16string_view tag = Body.substr(pos, end - pos);
        // Moved on before the element checks below, which take pos as the start of the content.
        pos = end;
        if (IsLineBreakTag(tag)) {
            out.append(u"\r\n");
            continue;
        }
        out.append(tag);
        const std::u16string_view name = StartTagName(tag);
        for (const std::u16string_view raw : kRawTextElements) {
            if (!EqualsNoCase(name, raw)) continue;
            // Nothing closes a plaintext element, so even a "</plaintext>" belongs to its content.
            const std::size_t contentEnd = raw == u"plaintext" ? Body.size() : FindEndTag(Body, pos, raw);
            AppendWithBreaks(out, Body.substr(pos, contentEnd - pos), u"<br>");
            pos = contentEnd;
            break;
        }
        for (const std::u16string_view escaped : kEscapedTextElements) {
            if (!EqualsNoCase(name, escaped)) continue;
            // The engine escapes this text like any other, a break from Open
            // included.
            const std::size_t contentEnd = FindEndTag(Body, pos, escaped);
            std::u16string content;
            // Breaks have to be replaced before decoding, which would turn "&lt;br&gt;" into
            // "<br>" and hide it from this search. A "&amp;lt;br&amp;gt;" does not match here and
            // decodes to "&lt;br&gt;".
            AppendWithBreaks(content, Body.substr(pos, contentEnd - pos), u"&lt;br&gt;");
            AppendText(out, content);
            pos = contentEnd;
            break;
        }
    }
    return out;
}

std::string BodyToSavedBytes(std::u16string_view Body) { return EncodeTextFile(BodyToText(Body)); }

void SaveBody(std::u16string_view Body, const std::filesystem::path& Target) {
    // The bytes are complete before the write begins, so a failure in converting leaves Target
    // untouched.
    WriteFileReplacing(Target, BodyToSavedBytes(Body));
}

bool HasExtension(std::u16string_view Path) noexcept {
    // The last separator or dot decides: "a.b/c" has no extension because the slash comes later,
    // while "notes." counts as having one and gets no ".txt".
    const std::size_t last = Path.find_last_of(u".\\/:");
    return last != std::u16string_view::npos && Path[last] == u'.';
}

std::u16string SaveAsPath(std::u16string_view Chosen) {
    std::u16string path(Chosen);
    if (!HasExtension(Chosen)) path += u".txt";
    return path;
}

}  // namespace quillem
