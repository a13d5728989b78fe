// What /proc tells of the programs that run under Wine, for the process list and for the
// wineserver's users. Linux only: elsewhere no process is seen as a Wine program.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qel {

// The value of an environment variable of process `pid` as it started; empty when it has
// none or the process cannot be read.
std::string ProcessVariable(const std::string& pid, std::string_view name);

// The Wine prefix a program of process `pid` runs in: its WINEPREFIX, else ~/.wine.
std::string WinePrefixOfProcess(const std::string& pid);

// The Windows path of the program that process `pid` runs under Wine (Wine shows it as the
// first argument); std::nullopt for a process that is no Wine program.
std::optional<std::string> WineProgramOfProcess(const std::string& pid);

}  // namespace qel
