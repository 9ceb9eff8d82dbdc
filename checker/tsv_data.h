// Reading data/'s count files, for the build tools and the benchmarks; the
// programs themselves read none.
#pragma once

#include <string>

#include "checker/listed_syllables.h"

namespace quillem {

// UTF-8 of the Basic Multilingual Plane to UTF-16. Throws std::runtime_error.
std::u16string Utf8ToUtf16(const std::string& text);

// A corpus from its SYLLABLE<TAB>COUNT and FIRST<TAB>SECOND<TAB>COUNT files.
// Throws std::runtime_error when a file cannot be read or a line is wrong.
Corpus ReadCorpus(const std::string& counts, const std::string& pairs);

}  // namespace quillem
