// Expressions and their values, shared by the tests of the direct and the compiled forms.
#pragma once

#include <vector>

#include "qel/expreval/lexer.h"

namespace qel {

struct ValueCase {
  const char* expr;
  Extended value;
};

inline const std::vector<ValueCase> kOperatorCases = {
      {"1 + 2 * 3", 7}, {"(1 + 2) * 3", 9}, {"2 * -3", -6}, {"- - 2", 2}, {"+3", 3},
      {"not 0", 1}, {"not 5", 0}, {"not not 7", 1}, {"10 - 4 - 3", 3}, {"8 / 2 / 2", 2},
      {"7 div 2", 3}, {"-7 div 2", -3}, {"-7 mod 2", -1}, {"2.5 div 1", 2}, {"3.5 div 1", 4},
      {"1 shl 4", 16}, {"-1 shr 60", 15}, {"6 band 3", 2}, {"6 bor 3", 7}, {"6 bxor 3", 5},
      {"bnot 0", -1}, {"1 < 2 < 3", 1}, {"3 > 2 > 1", 0}, {"2 cmp 3", -1}, {"3 cmp 3", 0},
      {"4 cmp 3", 1}, {"1 OR 0", 1}, {"1 Or 0", 1}, {"0 or 0", 0}, {"1 xor 1", 0}, {"2 xor 0", 1},
      {"2 and 3", 1}, {"2 AND 0", 0}, {"1 = 1", 1}, {"1 <> 1", 0}, {"2 <= 2", 1}, {"2 >= 3", 0},
      {"1 + 2 = 3", 1}, {"1 shl 64", 1}, {"1e3 + 25e-1", 1002.5}};

}  // namespace qel
