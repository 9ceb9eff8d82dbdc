// Walks a forest and collects what the checker tests compare with the tables.
#pragma once

#include <set>
#include <string>

#include "checker/common_tree.h"

namespace quillem::test {

struct ForestFacts {
    std::size_t leaves = 0;
    std::set<std::u16string> leafStrings;  // strings spelled by complete derivations
    std::set<std::u16string> accepted;     // strings spelled down to any node
};

inline void Walk(const CommonTree& node, std::u16string& spelled, ForestFacts& facts) {
    spelled.push_back(node.FChar);
    facts.accepted.insert(spelled);
    if (node.Count() == 0) {
        ++facts.leaves;
        facts.leafStrings.insert(spelled);
    }
    for (const CommonTree* child : node) Walk(*child, spelled, facts);
    spelled.pop_back();
}

inline ForestFacts Facts(const CommonChar& forest) {
    ForestFacts facts;
    std::u16string spelled;
    for (const CommonTree* tree : forest)
        for (const CommonTree* child : *tree) Walk(*child, spelled, facts);
    return facts;
}

}  // namespace quillem::test
