// Reading data/'s count files, for the build tools and the benchmarks; the
// programs themselves read none.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "checker/listed_syllables.h"

namespace quillem {

// UTF-8 of the Basic Multilingual Plane to UTF-16. Throws std::runtime_error.
std::u16string Utf8ToUtf16(const std::string& text);

// UTF-16 of the Basic Multilingual Plane to UTF-8, for the files the build
// tools write.
std::string Utf16ToUtf8(std::u16string_view text);

// The rows of a file of tab-separated fields, each row exactly fields long;
// empty lines are skipped. Throws std::runtime_error when the file cannot be
// read or a row is wrong.
std::vector<std::vector<std::string>> ReadTsv(const std::string& path, std::size_t fields);

// Writes values as a C++ array definition, for the build tools that compile
// data into the library.
template <class T>
void WriteArray(std::ostream& out, const char* type, const std::string& name, std::span<const T> values) {
    out << "constexpr " << type << ' ' << name << "[] = {";
    for (std::size_t i = 0; i < values.size(); ++i) out << (i % 24 == 0 ? "\n" : "") << +values[i] << ',';
    if (values.empty()) out << "0";
    out << "\n};\n";
}
template <class T>
void WriteArray(std::ostream& out, const char* type, const std::string& name, const std::vector<T>& values) {
    WriteArray(out, type, name, std::span<const T>(values));
}

// A corpus from its SYLLABLE<TAB>COUNT and FIRST<TAB>SECOND<TAB>COUNT files.
// Throws std::runtime_error when a file cannot be read or a line is wrong.
Corpus ReadCorpus(const std::string& counts, const std::string& pairs);

}  // namespace quillem
