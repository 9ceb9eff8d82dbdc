// Reducing the page body's mark-up to plain text.
#pragma once

#include <string>
#include <string_view>

namespace quillem {

// True when Tag (from its "<" to its ">") is "<br>" with ASCII letters
// compared without case; "<br/>", "<br >" and tags with attributes are not.
bool IsLineBreakTag(std::u16string_view Tag) noexcept;

// Removes every tag from Text in one forward pass. A tag runs from a "<" to
// the first ">" after it, or to the end of Text when none follows; nothing
// inside it is interpreted (quotes do not protect a ">"). A tag equal to
// "<br>" with ASCII letters compared without case is a line-break tag: it
// becomes "<br>" (lower case) unless RemoveBreaks is true, when it goes like
// every other tag. Everything outside tags, character references included,
// is copied unchanged.
// Requires nothing; never throws except std::bad_alloc.
std::u16string StripTags(std::u16string_view Text, bool RemoveBreaks);

}  // namespace quillem
