/*
 * Turns tab-separated UTF-8 count files into a Corpus keyed by UTF-16 strings. ReadCorpus has
 * ReadTsv split a whole file into rows of a fixed width, then converts the key fields with
 * Utf8ToUtf16 and adds up the counts. Utf16ToUtf8 goes the other way, for text that is to be
 * written out.
 */
#include "checker/tsv_data.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace quillem {

std::u16string Utf8ToUtf16(const std::string& text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        // Reads the byte k places after i. The cast keeps bytes from 0x80 up positive where char
        // is signed, and at() throws when a sequence is cut short by the end of the text.
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text.at(i + k)); };
        if (b(0) < 0x80) {
            out.push_back(b(0));
            i += 1;
        } else if ((b(0) & 0xE0) == 0xC0) {
            out.push_back(static_cast<char16_t>(((b(0) & 0x1F) << 6) | (b(1) & 0x3F)));
            i += 2;
        } else if ((b(0) & 0xF0) == 0xE0) {
            out.push_back(static_cast<char16_t>(((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F)));
            i += 3;
        } else {
            // Lead bytes from 0xF0 up land here, and so does a continuation byte (0x80 to 0xBF)
            // found where a character should start.
            throw std::runtime_error("a character outside the Basic Multilingual Plane");
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    for (const char16_t unit : text) {
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else if (unit < 0x800) {
            out += static_cast<char>(0xC0 | unit >> 6);
            out += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            // Three bytes carry 4, 6 and 6 bits: U+0F40 gives E0, BD, 80.
            out += static_cast<char>(0xE0 | unit >> 12);
            out += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

std::vector<std::vector<std::string>> ReadTsv(const std::string& path, std::size_t fields) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty()) continue;
        std::vector<std::string> row;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, '\t')) row.push_back(cell);
        // A tab at the end of a line starts no further field, so "a<TAB>" counts as one field and
        // is refused where two are wanted.
        if (row.size() != fields) throw std::runtime_error(path + ": bad line: " + line);
        rows.push_back(std::move(row));
    }
    return rows;
}

Corpus ReadCorpus(const std::string& counts, const std::string& pairs) {
    Corpus corpus;
    // A syllable listed on several lines gets the sum of its counts, as does a pair below.
    for (const auto& row : ReadTsv(counts, 2)) corpus.Syllables[Utf8ToUtf16(row[0])] += std::stoull(row[1]);
    for (const auto& row : ReadTsv(pairs, 3))
        corpus.Pairs[{Utf8ToUtf16(row[0]), Utf8ToUtf16(row[1])}] += std::stoull(row[2]);
    return corpus;
}

}  // namespace quillem
