// Message texts of the directive preprocessor, under their resource-string names.
#pragma once

namespace qel {

inline constexpr const char* RsNoxLexerErrorFormat = "(%d): %s";
inline constexpr const char* RsNoxStringNotTerminated = "String not terminated";
inline constexpr const char* RsNoxUnterminatedString = "Unterminated string";
inline constexpr const char* RsNoxUnterminatedDirective = "Unterminated directive %s: it has no closing delimiter";

inline constexpr const char* RsPppStackEmpty = "Internal error: PPP State stack is empty";
inline constexpr const char* RsPppStackUnderflow = "Internal error: PPP State stack underflow";
inline constexpr const char* RsPppMacroDefined = "macro \"%s\" is already defined";
inline constexpr const char* RsPppUnknownMacro = "unknown macro \"%s\" with %s parameters";
inline constexpr const char* RsPppFileNotFound = "File not found: %s";

inline constexpr const char* RsPppEndifExpected = "$ENDIF expected";
inline constexpr const char* RsPppInvalidParameters = "invalid parameter declaration in macro \"%s\"";
inline constexpr const char* RsPppUnterminatedArguments = "Unterminated list of arguments for macro \"%s\"";
// Ours: the limits that keep a run finite and its stack bounded.
inline constexpr const char* RsPppIncludeTooDeep =
    "Include files nested more than %d levels deep at \"%s\" (does it include itself?)";
inline constexpr const char* RsPppMacroTooDeep =
    "Macro \"%s\" nested more than %d levels deep (does its expansion expand it again?)";
inline constexpr const char* RsPppInsertTooDeep =
    "Inserted text processed again more than %d levels deep (does a value insert itself?)";
inline constexpr const char* RsPppOutputTooLong =
    "The output grows beyond %d MiB (does a loop or a macro multiply its text?)";
inline constexpr const char* RsPppTooMuchWork =
    "More than %d texts processed again in one run (does a macro multiply its text?)";
inline constexpr const char* RsPppLoopTooLong =
    "(%d): Loop \"%s\" repeats %d times: the loops of one run may repeat %d times together";
inline constexpr const char* RsPppConditionTooDeep = "Conditional directives nested more than %d levels deep";

}  // namespace qel
