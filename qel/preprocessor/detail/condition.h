// The conditions of {$IF} and {$ELSEIF}: Defined(SYMBOL), not, and, or, xor, parentheses,
// True, False and comparisons of numbers, decided from the state's symbols (as IFDEF decides
// them) and its condition constants (CompilerVersion, RTLVersion when the caller gives
// them). A term the preprocessor cannot know (Declared(), SizeOf(), a constant of the
// source, a symbol neither defined nor undefined) leaves the condition undecided.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "qel/preprocessor/state.h"

namespace qel {

QEL_DECLARE_ERROR(EPppConditionError, EPppState);

// True or false when decided; nullopt when undecided. EPppConditionError for a malformed
// expression.
std::optional<bool> EvaluateIfCondition(std::string_view expression, TPppState& state);

// The symbol of a condition that is nothing but Defined(SYMBOL) or not Defined(SYMBOL), with
// whether it is defined where the condition holds; nullopt for any other condition.
std::optional<std::pair<std::string, bool>> SoleDefinedSymbol(std::string_view expression, TPppState& state);

}  // namespace qel
