// The built-in acceptance, apart from the rule so that the build tool that
// compiles the list needs no list itself.
#include "checker/listed_syllables.h"

namespace quillem {

bool IsBuiltInAccepted(std::u16string_view run) {
    const SyllableList& list = BuiltInList();
    return list.Contains(run) || IsSanskritName(run, BuiltInAutomaton(), list);
}

}  // namespace quillem
