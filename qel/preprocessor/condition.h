// The conditions of {$IF} and {$ELSEIF}: Defined(SYMBOL), not, and, or, xor, parentheses,
// True, False and comparisons of numbers, decided from the state's symbols (as IFDEF decides
// them) and its condition constants (CompilerVersion, RTLVersion when the caller gives
// them). A term the preprocessor cannot know (Declared(), SizeOf(), a constant of the
// source, a symbol neither defined nor undefined) leaves the condition undecided.
#pragma once

#include <optional>
#include <string_view>

#include "qel/preprocessor/state.h"

namespace qel {

QEL_DECLARE_ERROR(EPppConditionError, EPppState);

// True or false when decided; nullopt when undecided. EPppConditionError for a malformed
// expression.
std::optional<bool> EvaluateIfCondition(std::string_view expression, TPppState& state);

}  // namespace qel
