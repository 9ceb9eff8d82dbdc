// The checker's whole knowledge of Tibetan orthography: 36 small grammars.
#pragma once

#include <string>

namespace quillem {

constexpr int kGrammarCount = 36;

// Grammar text n for n in 1..36, the empty string for any other n.
std::u16string GetGrammar(int n);

}  // namespace quillem
