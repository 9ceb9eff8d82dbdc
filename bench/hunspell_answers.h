// What `hunspell -a` answers for a list of words, one per line: for each
// word, its suggestions, best first (none for a word it accepts or cannot
// correct). Shared by the benchmarks that weigh suggestions beside Hunspell.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/text_file.h"

namespace quillem::bench {

// One block per input line, ended by an empty line; the first result line of
// a block answers for the word ("& word n offset: a, b, c" lists suggestions).
inline std::vector<std::vector<std::u16string>> HunspellAnswers(const std::string& output) {
    std::vector<std::vector<std::u16string>> answers;
    std::istringstream lines(output);
    std::string line;
    std::getline(lines, line);  // the banner
    std::vector<std::u16string> answer;
    bool answered = false;
    while (std::getline(lines, line)) {
        if (line.empty()) {
            answers.push_back(answer);
            answer.clear();
            answered = false;
            continue;
        }
        if (answered) continue;
        answered = true;
        const std::size_t colon = line.find(": ");
        if (line[0] != '&' || colon == std::string::npos) continue;
        std::istringstream list(line.substr(colon + 2));
        for (std::string item; std::getline(list, item, ',');) {
            if (!item.empty() && item[0] == ' ') item.erase(0, 1);
            answer.push_back(DecodeUtf8(item));
        }
    }
    return answers;
}

// Hunspell's answers for words, with the dictionary dict (a name, or a path
// without ".dic"), or nothing when it cannot be run.
inline std::vector<std::vector<std::u16string>> AskHunspell(const std::string& dict,
                                                            const std::vector<std::u16string>& words) {
    char path[] = "/tmp/quillem-hunspell-words-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) return {};
    ::close(fd);
    {
        std::ofstream out(path, std::ios::binary);
        // "^": each line is a word to check, whatever it starts with.
        for (const std::u16string& word : words) {
            std::string line;
            AppendUtf8(line, word);
            out << '^' << line << '\n';
        }
    }
    std::string output;
    if (std::FILE* pipe = ::popen(("hunspell -d " + dict + " -a < " + path + " 2>/dev/null").c_str(), "r")) {
        char buffer[65536];
        while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
        ::pclose(pipe);
    }
    std::remove(path);
    std::vector<std::vector<std::u16string>> answers = HunspellAnswers(output);
    if (answers.size() != words.size()) return {};
    return answers;
}

}  // namespace quillem::bench
