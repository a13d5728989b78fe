// Checking an installation's configuration: library path folders that are not there or are
// listed twice, environment variables that paths use but nothing defines, known packages and
// experts whose files are missing, registry and EnvOptions.proj out of step, a search path
// that brings the compiler's command line close to its limit, and a Wine prefix whose
// server holds newer state than its registry files, or whose host Wine cannot run the
// compilers for want of its 32-bit side. Each finding says how to fix it; the
// safe fixes (dead and duplicate path entries, re-syncing the two stores) can be applied.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "qel/ide/installations.h"
#include "qel/platform/wine_loader.h"

namespace qel {

// An error makes the installation misbehave (a package the IDE fails to load at every start,
// a path that names a variable nothing defines, a command line over the limit); a warning
// works but is likely a mistake or about to become one (a folder that is gone, the two
// stores that differ, a command line close to the limit); a note is harmless (a folder
// listed twice: the compiler searches it once).
enum class DoctorSeverity { kError, kWarning, kNote };

enum class DoctorCheck {
  kDeadFolder,
  kDuplicateFolder,
  kUndefinedVariable,
  kMissingPackage,
  kMissingExpert,
  kOutOfStep,
  kCommandLineLength,
  kWineServerNewer,
  kWine32BitMissing,
  kWineMissing,
  kUnreadable,
  kRelativeFolder,
};

struct DoctorFinding {
  DoctorSeverity severity = DoctorSeverity::kWarning;
  DoctorCheck check = DoctorCheck::kDeadFolder;
  std::string installation;  // the version code ("d7"); empty for the machine as a whole
  std::string setting;       // "Win32 search", "known packages", ...
  std::string message;
  std::string fix;           // what to do, mostly a command line; empty when nothing is known
  bool fixed = false;        // set by FixInstallation
  std::string notFixed;      // why FixInstallation left a fix it would make alone; empty otherwise

  // Where a path finding is, for its fix: the platform, the path kind ("search") and the
  // entry's position and text in the raw value (-1 when its entries cannot be told apart).
  TQelBDSPlatform platform = TQelBDSPlatform::bpWin32;
  std::string pathKind;
  int entry = -1;
  std::string rawEntry;
};

struct DoctorOptions {
  // How the suggested command lines start: the tool with the options that choose the machine.
  std::string command = "qeldev";
  // Share of the command-line limit from which the search path is reported.
  double commandLineWarningShare = 0.9;
};

enum class DoctorSyncFrom { kNone, kRegistry, kEnvOptions };

struct DoctorFixOptions {
  // Which store wins where registry and EnvOptions.proj differ; kNone leaves them as they are.
  DoctorSyncFrom syncFrom = DoctorSyncFrom::kNone;
};

const char* DoctorSeverityName(DoctorSeverity severity);  // "error", "warning", "note"
const char* DoctorCheckName(DoctorCheck check);           // "dead-folder", ...

// Whether a library path entry is relative ("..\Src", "Lib"): the compiler reads it from
// the folder of each project it builds, not from one place. Entries with a $(VARIABLE) are
// judged once expanded; one from the root of the current drive ("\Lib") is not judged.
bool IsRelativeFolder(const std::string& entry);

// Every finding of the installation, in the order: paths by platform and kind, packages,
// experts, the two stores, the command line. Reads only; never raises for what it reads.
std::vector<DoctorFinding> CheckInstallation(TQelBorRADToolInstallation& ide, const DoctorOptions& options = {});

// Applies the safe fixes to the findings of CheckInstallation: first the re-sync that
// `fixOptions` chooses, then the removal of dead and duplicate entries (the first of
// duplicates stays, every other byte of the raw value too) where the value still holds them
// and its stores agree. Marks what it fixed, and why it left a removal alone; whether it
// changed anything. The registry's
// changes are pending until the caller flushes them.
bool FixInstallation(TQelBorRADToolInstallation& ide, std::vector<DoctorFinding>& findings,
                     const DoctorFixOptions& fixOptions = {});

// An argument of a suggested command line, double-quoted when a shell would split it or
// take its backslashes (a trailing backslash is the caller's to leave off: it would escape
// the closing quote).
std::string QuoteSuggestedArgument(const std::string& text);

// The finding of a Wine prefix whose wineserver runs: its registry files are older than the
// server's state, and the server writes over what is changed in them.
std::optional<DoctorFinding> CheckWinePrefix(const std::string& prefixDir);

// The error of a host whose Wine (the first on its PATH) has no 32-bit side: the IDEs'
// compilers are 32-bit programs and cannot start. Its fix is the command that installs it.
// None when no Wine is found (running a compiler says so) or it runs 32-bit programs.
std::optional<DoctorFinding> CheckWine32BitLoader(const WineHost& host);

// The error of the sample machine on a host that has no Wine on its PATH: its compilers are
// Windows programs, which run through Wine there. None where the host has no PATH to look
// at (Windows, where they run natively) or a Wine is found.
std::optional<DoctorFinding> CheckWineForSampleMachine(const WineHost& host);

}  // namespace qel
