// What every command of qeldev shares: the exit statuses, the error a command reports,
// the global options, and the verbs of a command ("qeldev paths IDE add FOLDER...").
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "qel/ide/ide_vocabulary.h"
#include "tools/qeldev/session.h"

namespace CLI {
class App;
}

namespace qeldev {

enum ExitStatus { kSuccess = 0, kFailure = 1, kBadUsage = 2, kEnvironment = 3 };

// An error the tool reports as one line with its exit status.
class CommandError : public std::runtime_error {
 public:
  CommandError(ExitStatus status, const std::string& message) : std::runtime_error(message), status_(status) {}
  ExitStatus Status() const { return status_; }

 private:
  ExitStatus status_;
};

// An argument as a POSIX shell reads it back: as it is when plain, else in single quotes.
std::string QuoteForShell(const std::string& argument);

// A message about a file the user named, with the machine's path for it (Z:\tmp\X.json)
// put back as the user typed it (/tmp/X.json).
std::string AsGiven(std::string message, const std::string& machinePath, const std::string& given);

// A count or position given as an argument: decimal digits that fit an int; CommandError
// kBadUsage, "`takes`, not TEXT", for anything else (a number too large to be one too).
int NumberArgument(const std::string& text, const std::string& takes);

// NAME=VALUE from an option; CommandError kBadUsage, naming the option, for anything else.
std::pair<std::string, std::string> SplitNameValue(const std::string& text, const std::string& option);

// A verb of a command: a subcommand that only holds its own arguments, so that its usage,
// validation and suggestions come from the parser, while the command carries it out in its
// own callback. Options of the command and the global ones may stand after the verb.
CLI::App* AddVerb(CLI::App& command, const std::string& name, const std::string& description);
// The verb given on the command line, or `byDefault` when none was.
std::string ChosenVerb(const CLI::App& command, const std::string& byDefault);

// The installation argument every IDE command starts with.
void AddIdeArgument(CLI::App& command, std::string& ide);
// A command that takes only the installation.
void AddIdeCommand(CLI::App& app, const char* name, const char* description,
                   int (*run)(const GlobalOptions&, const std::string&), const GlobalOptions& options, int& status);
// Points the installation's package lists at its 64-bit IDE (--ide64); CommandError
// kFailure when it has none.
void Use64BitIde(qel::TQelBorRADToolInstallation& ide);
// Every target platform, in enumeration order.
std::vector<qel::TQelBDSPlatform> AllPlatforms();
// The help of a --platform option: the platforms' names, Win32 the default.
std::string PlatformOptionHelp();
// The platform of a --platform option; CommandError kBadUsage for another name.
qel::TQelBDSPlatform PlatformNamed(const std::string& name);
// The platforms an installation builds for, in enumeration order.
std::vector<qel::TQelBDSPlatform> SupportedPlatforms(const qel::TQelBorRADToolInstallation& ide);
// Refuses (status 1) a platform the installation does not build for, naming the ones it does.
void RequirePlatform(qel::TQelBorRADToolInstallation& ide, qel::TQelBDSPlatform platform);

// After a failed parse: when an argument that was not expected is close to a command, verb
// or option valid at that place, " (did you mean "NAME"?)"; empty otherwise.
std::string NearestNameHint(const CLI::App& app);
// "A, B or C" (or with another word before the last).
std::string NameList(const std::vector<std::string>& names, const char* last = " or ");
// The same for a word that should have been one of `names` (letter case aside).
std::string NearestWordHint(const std::string& word, const std::vector<std::string>& names);
// After a parse that left arguments over: what was not expected, in the order given, and
// where a command takes verbs and got none, that the first word is not one of them.
std::string UnexpectedArgumentsMessage(const CLI::App& app);

}  // namespace qeldev
