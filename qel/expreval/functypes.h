// The function and location types of the expression evaluator: plain functions of the
// caller that take and return floating-point values, and pointers to the caller's variables.
#pragma once

#include "qel/expreval/lexer.h"

namespace qel {

using TFloatFunc = Extended (*)();
using TFloat32Func = float (*)();
using TFloat64Func = double (*)();
using TFloat80Func = Extended (*)();
using TUnaryFunc = Extended (*)(Extended);
using TUnary32Func = float (*)(float);
using TUnary64Func = double (*)(double);
using TUnary80Func = Extended (*)(Extended);
using TBinaryFunc = Extended (*)(Extended, Extended);
using TBinary32Func = float (*)(float, float);
using TBinary64Func = double (*)(double, double);
using TBinary80Func = Extended (*)(Extended, Extended);
using TTernaryFunc = Extended (*)(Extended, Extended, Extended);
using TTernary32Func = float (*)(float, float, float);
using TTernary64Func = double (*)(double, double, double);
using TTernary80Func = Extended (*)(Extended, Extended, Extended);
using PFloat32 = float*;
using PFloat64 = double*;
using PFloat80 = Extended*;
using PFloat = Extended*;

// The function type of `Arity` arguments of width T.
template <typename T, int Arity>
struct TExprFuncPtr;
template <typename T>
struct TExprFuncPtr<T, 0> { using Type = T (*)(); };
template <typename T>
struct TExprFuncPtr<T, 1> { using Type = T (*)(T); };
template <typename T>
struct TExprFuncPtr<T, 2> { using Type = T (*)(T, T); };
template <typename T>
struct TExprFuncPtr<T, 3> { using Type = T (*)(T, T, T); };

}  // namespace qel
