// Message texts of the platform layer, under their resource-string names.
#pragma once

namespace qel {

inline constexpr const char* RsERegUnknownRootKey = "Unknown registry root key \"%s\"";
inline constexpr const char* RsERegReadFailed = "Unable to read registry value %s\\%s\\%s";
inline constexpr const char* RsERegWriteFailed = "Unable to write registry value %s\\%s\\%s: %s";
inline constexpr const char* RsERegKeyFailed = "Unable to open registry key %s\\%s: %s";
inline constexpr const char* RsERegFileSyntax = "%s, line %d: %s";
inline constexpr const char* RsERegNotRegFile = "%s is not a registry file (no REGEDIT4 or \"Windows Registry Editor Version 5.00\" header)";
inline constexpr const char* RsEWineRegSyntax = "%s, line %d: %s";
inline constexpr const char* RsEWineServerRunning =
    "the Wine prefix %s is in use (its wineserver is running); registry changes would be lost. "
    "Close its programs or run \"wineserver -k\" with WINEPREFIX=%s, then try again";
inline constexpr const char* RsEWinePrefixInUse =
    "the Wine prefix %s is in use by %s; registry changes would be lost when its wineserver ends. "
    "Close those programs, then try again";
inline constexpr const char* RsEWineServerNotEnded =
    "the wineserver of the Wine prefix %s did not end within %d seconds; registry changes would be lost. "
    "Run \"wineserver -k\" with WINEPREFIX=%s, then try again";
inline constexpr const char* RsEWineServerStarted =
    "a wineserver of the Wine prefix %s started while its registry was written; it may write "
    "its older copy over the change. Run \"wineserver -k\" with WINEPREFIX=%s and run the command again";
inline constexpr const char* RsEWineNo32BitLoader =
    "the Wine at %s has no 32-bit loader: the IDEs' compilers (dcc32.exe, bcc32.exe) are 32-bit programs and cannot start";
inline constexpr const char* RsEDemoNoWine =
    "no Wine on PATH: the sample machine's compilers are Windows programs and run through Wine here";
inline constexpr const char* RsEWineServerNewer =
    "the wineserver of the Wine prefix %s is running and may hold newer settings than its registry files";
inline constexpr const char* RsERegKeyTooDeep = "a key more than %d levels deep";
inline constexpr const char* RsENoMachine =
    "no machine to work on: give --demo, --wine-prefix DIR, --registry FILE or --native (or set WINEPREFIX)";
inline constexpr const char* RsEFileNotMapped = "the path %s is on no known drive";
inline constexpr const char* RsEFileOperation = "%s failed for %s: %s";
inline constexpr const char* RsENotPEFile = "%s is not a Windows executable or library";
// Why a program could not be started (TQelExecuteCmdProcessOptions::StartError).
inline constexpr const char* RsEProgramNotNamed = "the command line names no program";
inline constexpr const char* RsEProgramNotThere = "%s is not there";
inline constexpr const char* RsEProgramNotFound = "%s is neither in the current folder nor on PATH";
inline constexpr const char* RsEProgramIsFolder = "%s is a folder, not a program";
inline constexpr const char* RsEProgramNotExecutable = "%s is not executable";
inline constexpr const char* RsEProgramNoWine = "no Wine found to run Windows programs such as the compilers, the sample machine's too (install wine)";
inline constexpr const char* RsEProgramNoFolder = "the folder to start in, %s, is not there";
inline constexpr const char* RsEProgramNoPipe = "cannot make a pipe for its output: %s";
inline constexpr const char* RsEProgramNotStarted = "%s: %s";

}  // namespace qel
