// Reducing the page body's mark-up to plain text.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quillem {

// True when Tag (from its "<" to its ">") is "<br>" with ASCII letters
// compared without case; "<br/>", "<br >" and tags with attributes are not.
bool IsLineBreakTag(std::u16string_view Tag) noexcept;

// ASCII letters folded to lower case; everything else as it is.
constexpr char16_t AsciiLower(char16_t c) noexcept { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// True when Text begins with Lower (written in lower case), ASCII letters
// compared without case.
bool StartsWithNoCase(std::u16string_view Text, std::u16string_view Lower) noexcept;

// Body with the start and end tags of some elements taken out and their
// content kept: every element named Name (lower case) whose start tag
// IsTarget accepts. Elements of that name are followed through their nesting,
// so each end tag goes with its own start tag; comments are copied whole, as
// is everything else. OnEdge, when given, runs where each target's start tag
// and end tag stood, with the output so far.
std::u16string UnwrapElements(std::u16string_view Body, std::u16string_view Name,
                              const std::function<bool(std::u16string_view StartTag)>& IsTarget,
                              const std::function<void(std::u16string& Out)>& OnEdge = {});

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
