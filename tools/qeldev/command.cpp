#include "tools/qeldev/command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <numeric>
#include <string_view>
#include <vector>

#include "qel/core/convert.h"
#include "qel/core/text.h"
#include "qel/ide/installations.h"

namespace qeldev {

namespace {

// The number of single-character insertions, deletions and substitutions between two words.
std::size_t editDistance(std::string_view a, std::string_view b) {
  // One row of the distance table is enough: row[j] is the cost of turning the letters of a read
  // so far into the first j letters of b. Before any letter it is 0, 1, 2 and so on, all
  // insertions. For "ad" and "add" the row goes 0 1 2 3, then 1 0 1 2, then 2 1 0 1, so the
  // distance is 1.
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // This must be computed before the next two lines: diagonal still holds the previous row's
      // value at j - 1, and row[j] is about to be overwritten.
      const std::size_t substituted = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
      diagonal = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, substituted});
    }
  }
  return row[b.size()];
}

// The commands given, from the tool down to the deepest one.
std::vector<const CLI::App*> chosenChain(const CLI::App& app) {
  // The chain starts with the tool itself, so back() is valid even when no command was given.
  std::vector<const CLI::App*> chain{&app};
  while (!chain.back()->get_subcommands().empty()) chain.push_back(chain.back()->get_subcommands().back());
  return chain;
}

// What may stand where the parse stopped: the verbs of the deepest command given, and the
// options of it and of the commands above it.
std::vector<std::string> validNames(const CLI::App& app) {
  const std::vector<const CLI::App*> chain = chosenChain(app);
  std::vector<std::string> names;
  for (const CLI::App* command : chain)
    for (const CLI::Option* option : command->get_options())
      for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
  // With a filter argument, here an empty one, get_subcommands returns the subcommands defined,
  // not just those parsed as in chosenChain.
  for (const CLI::App* verb : chain.back()->get_subcommands({})) names.push_back(verb->get_name());
  return names;
}

}  // namespace

std::string QuoteForShell(const std::string& argument) {
  // An empty argument counts as not plain, since unquoted it would vanish from the command line.
  // The unsigned char parameter matters: bytes of UTF-8 text can be negative as char, which
  // isalnum must not be given. Such bytes pass unquoted.
  const bool plain = !argument.empty() && std::all_of(argument.begin(), argument.end(), [](unsigned char c) {
    return std::isalnum(c) || std::strchr("-_./=:,+@%", c) != nullptr || c >= 0x80;
  });
  if (plain) return argument;
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  for (const char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string AsGiven(std::string message, const std::string& machinePath, const std::string& given) {
  if (machinePath.empty() || machinePath == given) return message;
  for (std::size_t at = 0; (at = message.find(machinePath, at)) != std::string::npos; at += given.size())
    message.replace(at, machinePath.size(), given);
  return message;
}

int NumberArgument(const std::string& text, const std::string& takes) {
  const int number = qel::StrIsDigit(text) ? qel::StrToIntDef(text, -1) : -1;
  if (number < 0) throw CommandError(kBadUsage, takes + ", not \"" + text + "\"");
  return number;
}

std::pair<std::string, std::string> SplitNameValue(const std::string& text, const std::string& option) {
  // The first equals sign splits, so the value may hold more of them: A=b=c gives A and b=c. A=
  // gives an empty value, while =b is refused for want of a name.
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0)
    throw CommandError(kBadUsage, option + " takes NAME=VALUE, not \"" + text + "\"");
  return {text.substr(0, equals), text.substr(equals + 1)};
}

CLI::App* AddVerb(CLI::App& command, const std::string& name, const std::string& description) {
  // A verb is optional and at most one is accepted; ChosenVerb relies on this when it takes the
  // first. Repeating the setting for each verb changes nothing.
  command.require_subcommand(0, 1);
  CLI::App* verb = command.add_subcommand(name, description);
  // Hands options the verb doesn't know up to its command and beyond; without it they would be
  // left over as unexpected.
  verb->fallthrough();
  verb->footer("The options of " + command.get_name() + " and the global options may stand after " + name +
               " too (see qeldev " + command.get_name() + " --help).");
  return verb;
}

std::string ChosenVerb(const CLI::App& command, const std::string& byDefault) {
  const std::vector<CLI::App*> chosen = command.get_subcommands();
  return chosen.empty() ? byDefault : chosen.front()->get_name();
}

namespace {

// The hint for the name nearest to one of the words given; `fold` compares without regard
// to ASCII letter case.
std::string nearestHint(const std::vector<std::string>& given, const std::vector<std::string>& names, bool fold) {
  std::string nearest;
  std::size_t nearestDistance = 0;
  for (const std::string& word : given)
    for (const std::string& name : names) {
      // A slip of a character or two, not a different word.
      const std::size_t distance =
          fold ? editDistance(qel::LowerCase(word), qel::LowerCase(name)) : editDistance(word, name);
      // An exact match is no slip and gets no hint. Otherwise a third of the name's length may
      // differ, but at least one character: a name of 3 letters allows 1 edit, "--compiled" with
      // its 10 characters allows 3. On equal distances the earlier name stays.
      if (distance == 0 || distance > std::max<std::size_t>(1, name.size() / 3)) continue;
      if (nearest.empty() || distance < nearestDistance) nearest = name, nearestDistance = distance;
    }
  return nearest.empty() ? std::string() : " (did you mean \"" + nearest + "\"?)";
}

}  // namespace

std::string NearestNameHint(const CLI::App& app) { return nearestHint(app.remaining(true), validNames(app), false); }

std::string NearestWordHint(const std::string& word, const std::vector<std::string>& names) {
  return nearestHint({word}, names, true);
}

std::string NameList(const std::vector<std::string>& names, const char* last) {
  std::string list;
  // The test for the first name comes before the one for the last, so a single name gets no
  // separator, and an empty list gives an empty string.
  for (std::size_t i = 0; i < names.size(); ++i) list += (i == 0 ? "" : i + 1 == names.size() ? last : ", ") + names[i];
  return list;
}

std::string UnexpectedArgumentsMessage(const CLI::App& app) {
  const std::vector<std::string> extras = app.remaining(true);
  const CLI::App& deepest = *chosenChain(app).back();
  std::vector<std::string> verbs;
  for (const CLI::App* verb : deepest.get_subcommands({})) verbs.push_back(verb->get_name());
  // The first leftover word is reported as a mistaken verb when a command was given, that command
  // has verbs and the word isn't an option. Once a verb was recognised, the deepest command is the
  // verb itself, and without subcommands of its own it gets the general message below.
  if (&deepest != &app && !verbs.empty() && !extras.empty() && !extras.front().starts_with('-')) {
    return deepest.get_name() + " has no action \"" + extras.front() + "\"; it takes " + NameList(verbs) +
           NearestNameHint(app);
  }
  std::string text = "not expected here:";
  for (const std::string& extra : extras) text += " " + extra;
  return text + NearestNameHint(app);
}

void AddIdeArgument(CLI::App& command, std::string& ide) {
  command.add_option("IDE", ide, "a position from list or a version code (d7, c6)")->required();
}

void AddIdeCommand(CLI::App& app, const char* name, const char* description,
                   int (*run)(const GlobalOptions&, const std::string&), const GlobalOptions& options, int& status) {
  auto ide = std::make_shared<std::string>();
  CLI::App* command = app.add_subcommand(name, description);
  AddIdeArgument(*command, *ide);
  command->callback([&options, &status, ide, run] { status = run(options, *ide); });
}

void Use64BitIde(qel::TQelBorRADToolInstallation& ide) {
  if (ide.GetIde64ExeFileName().empty()) throw CommandError(kFailure, ide.GetName() + " has no 64-bit IDE");
  ide.SetPackagesFor64BitIde(true);
}

namespace {

std::string platformList(const std::vector<qel::TQelBDSPlatform>& platforms, const char* last) {
  std::vector<std::string> names;
  for (qel::TQelBDSPlatform platform : platforms) names.push_back(qel::PlatformName(platform));
  return NameList(names, last);
}

}  // namespace

std::vector<qel::TQelBDSPlatform> AllPlatforms() {
  std::vector<qel::TQelBDSPlatform> all;
  for (int i = 0; i < qel::kBDSPlatformCount; ++i) all.push_back(static_cast<qel::TQelBDSPlatform>(i));
  return all;
}

std::string PlatformOptionHelp() {
  std::string names;
  for (qel::TQelBDSPlatform platform : AllPlatforms())
    names += (names.empty() ? "" : ", ") + qel::PlatformName(platform) + (platform == qel::TQelBDSPlatform::bpWin32 ? " (default)" : "");
  return names + ": those the installation builds for";
}

qel::TQelBDSPlatform PlatformNamed(const std::string& name) {
  qel::TQelBDSPlatform platform;
  if (qel::FindBDSPlatform(name, platform)) return platform;
  throw CommandError(kBadUsage, "--platform takes " + platformList(AllPlatforms(), " or ") + ", not \"" + name + "\"");
}

std::vector<qel::TQelBDSPlatform> SupportedPlatforms(const qel::TQelBorRADToolInstallation& ide) {
  std::vector<qel::TQelBDSPlatform> supported;
  for (qel::TQelBDSPlatform platform : AllPlatforms())
    if (ide.SupportsPlatform(platform)) supported.push_back(platform);
  return supported;
}

void RequirePlatform(qel::TQelBorRADToolInstallation& ide, qel::TQelBDSPlatform platform) {
  // A known platform that this installation lacks is a failure rather than bad usage, unlike an
  // unknown name in PlatformNamed.
  if (ide.SupportsPlatform(platform)) return;
  const std::vector<qel::TQelBDSPlatform> supported = SupportedPlatforms(ide);
  throw CommandError(kFailure, ide.GetName() + " does not build for " + qel::PlatformName(platform) +
                                   (supported.empty() ? std::string() : "; it builds for " + platformList(supported, " and ")));
}

}  // namespace qeldev
