// Turning the page body back into a text file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quillem {

// The text that Body stands for. Each "<br>" (ASCII letters in any case,
// exactly that tag) becomes CR LF, also inside a comment or an element whose
// content the engine keeps as characters, where Open's line breaks end up
// when a text holds such mark-up; every other tag and every comment is kept
// as it stands. The engine writes "&", "<", ">" and U+00A0 of the page's
// text as "&amp;", "&lt;", "&gt;" and "&nbsp;"; outside tags these four go
// back to "&", "<", ">" and an ordinary space, the last because typed
// spaces reach the mark-up as alternating "&nbsp;" and spaces. The engine
// writes no other reference in text, so "&quot;", "&#160;" and the like stay
// as they are (they can only be the user's own, written as "&amp;quot;").
// The content of elements the engine writes unescaped (script, style, xmp,
// iframe, noembed, noframes, plaintext) is kept as it stands but for its
// breaks; in textarea and title, whose text the engine escapes, a break is
// "&lt;br&gt;".
std::u16string BodyToText(std::u16string_view Body);

// The saved text file for Body: BodyToText, then EF BB BF and each line
// followed by CR LF (see EncodeTextFile). An empty body gives EF BB BF.
std::string BodyToSavedBytes(std::u16string_view Body);

// Replaces the file at Target with the saved text file for Body, so that a
// failed save leaves the old file as it was. The one exception: a file
// rewritten in place (it has other names, or its folder takes no new file)
// on a disk that fails again while its old bytes are put back; then the
// message says what the file holds and where the copy of the old text is,
// when one could be kept (see WriteFileReplacing).
// Throws DocumentError("Cannot create file \"PATH\". REASON").
void SaveBody(std::u16string_view Body, const std::filesystem::path& Target);

// True when the last of ".", "\", "/" and ":" in Path is "."; a dot in a
// folder name does not count, a name ending in "." does.
bool HasExtension(std::u16string_view Path) noexcept;

// The path Save As writes to: Chosen, with ".txt" appended unless it has an
// extension.
std::u16string SaveAsPath(std::u16string_view Chosen);

}  // namespace quillem
