/*
 * Reports on the IDE installations of a machine and edits their library paths, tools menu and
 * object repository. Each command opens its own MachineSession, works on installations taken from
 * it, builds a JSON value and hands that to the output together with a function that writes the
 * same facts as text. Commands that change something first require that the IDE is not running,
 * and report the state as read back after the change. The path commands are driven by one table of
 * path kinds, whose rows hold the functions that read, expand, add and remove. The Add functions
 * at the end bind arguments to shared structures and store each command's result in the caller's
 * status.
 */
#include "tools/qeldev/ide_commands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <memory>

#include "qel/core/convert.h"
#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/ide/bds.h"
#include "qel/ide/ideconfig.h"
#include "qel/ide/bds.h"
#include "qel/ide/installations.h"
#include "tools/qeldev/suite_commands.h"

namespace qeldev {

namespace {

using nlohmann::json;
using qel::TQelBDSPlatform;
using qel::TQelBorRADToolInstallation;

std::string kindName(qel::TQelBorRADToolKind kind) {
  switch (kind) {
    case qel::TQelBorRADToolKind::brDelphi: return "delphi";
    case qel::TQelBorRADToolKind::brCppBuilder: return "cppbuilder";
    case qel::TQelBorRADToolKind::brBorlandDevStudio: return "bds";
  }
  // Reached only by a value outside the three enumerators, which then shows as an empty kind.
  return "";
}

// Used by both list and show, so a member added here appears in the JSON of both. The index is the
// position in the session's list of installations.
json installationJson(int index, TQelBorRADToolInstallation& ide) {
  json personalities = json::array();
  for (qel::TQelBorPersonality personality : ide.GetPersonalities()) personalities.push_back(qel::PersonalityName(personality));
  // "ides" is an array in either case, with one name when there is no 64-bit IDE and two
  // otherwise, so show can loop over it without asking.
  return {{"index", index},
          {"kind", kindName(ide.RadToolKind())},
          {"versionCode", ide.GetIDEVersionNumberStr()},
          {"versionNumber", ide.GetIDEVersionNumber()},
          {"packageVersionNumber", ide.GetPackageVersionNumber()},
          {"name", ide.GetName()},
          {"edition", ide.GetEditionAsText()},
          {"description", ide.GetDescription()},
          {"rootDir", ide.GetRootDir()},
          {"binFolder", ide.GetBinFolderName()},
          {"installedUpdatePack", ide.GetInstalledUpdatePack()},
          {"latestUpdatePack", ide.GetLatestUpdatePack()},
          {"updateNeeded", ide.GetUpdateNeeded()},
          {"personalities", personalities},
          {"ides", ide.GetIde64ExeFileName().empty() ? json{ide.GetIdeExeFileName()}
                                                     : json{ide.GetIdeExeFileName(), ide.GetIde64ExeFileName()}},
          {"valid", ide.GetValid()}};
}

// ---- list and show ----

// "1" when no later update pack is known; "0 of 4 !" when a later one is there to install.
std::string updatePackText(TQelBorRADToolInstallation& ide) {
  const std::string installed = std::to_string(ide.GetInstalledUpdatePack());
  if (ide.GetLatestUpdatePack() == 0) return installed;
  // With pack 4 installed, 4 the latest and no update needed this gives "4 of 4"; the mark depends
  // on GetUpdateNeeded alone, not on comparing the two numbers here.
  return installed + " of " + std::to_string(ide.GetLatestUpdatePack()) + (ide.GetUpdateNeeded() ? " !" : "");
}

int list(const GlobalOptions& options) {
  MachineSession session(options);
  const qel::TQelBorRADToolInstallations& installations = session.GetInstallations();
  json out = json::array();
  for (int i = 0; i < installations.GetCount(); ++i) out.push_back(installationJson(i, installations[i]));
  // The message for no installations belongs to the text form only; the JSON value is then an
  // empty array.
  options.output.Print(out, [&](std::ostream& text) {
    if (installations.GetCount() == 0) {
      text << "no IDE installations on " << session.GetDescription() << "\n";
      return;
    }
    // The IDEs come last, after the widest root folder.
    std::size_t rootWidth = std::string("root folder").size();
    for (int i = 0; i < installations.GetCount(); ++i) rootWidth = std::max(rootWidth, installations[i].GetRootDir().size());
    // Two more than the widest folder, so a gap always remains before the last column: a longest
    // root of 40 characters gives a column of 42. The heading's own 11 characters set the minimum
    // at 13.
    const int rootColumn = static_cast<int>(rootWidth) + 2;
    text << std::left << std::setw(3) << "#" << std::setw(6) << "code" << std::setw(22) << "name" << std::setw(16)
         << "edition" << std::setw(14) << "update pack" << std::setw(rootColumn) << "root folder" << "IDEs\n";
    for (int i = 0; i < installations.GetCount(); ++i) {
      TQelBorRADToolInstallation& ide = installations[i];
      text << std::left << std::setw(3) << i << std::setw(6) << ide.GetIDEVersionNumberStr() << std::setw(22)
           << ide.GetName() << std::setw(16) << ide.GetEditionAsText() << std::setw(14) << updatePackText(ide)
           << std::setw(rootColumn) << ide.GetRootDir() << (ide.GetIde64ExeFileName().empty() ? "32-bit" : "32-bit, 64-bit")
           << "\n";
    }
  });
  return kSuccess;
}

// A kind of path: how to read it (raw and expanded), and to add and remove folders (none
// for the output folders, which are one folder each).
using RawPath = std::string (*)(TQelBorRADToolInstallation&, TQelBDSPlatform);
using PathChange = bool (*)(TQelBorRADToolInstallation&, const std::string&, TQelBDSPlatform);
// One row of the table below. The members are plain function pointers, so the lambdas assigned to
// them must not capture anything.
struct PathKind {
  const char* name;
  RawPath raw;
  RawPath expanded;  // as the IDE sees it: evaluated (EnvOptions.proj) and substituted
  // Set both or neither: paths() tests only add before it calls either of them.
  PathChange add, remove;
  bool cpp;  // a C++ path, kept by BDS installations with C++Builder
};

// The C++ paths are the BDS class's; a stand-alone C++Builder keeps none of them apart.
qel::TQelBDSInstallation& bdsOf(TQelBorRADToolInstallation& ide) {
  // The pointer form of the cast yields null for another class, which lets the error name the
  // installation instead of surfacing as std::bad_cast.
  auto* bds = dynamic_cast<qel::TQelBDSInstallation*>(&ide);
  if (!bds) throw CommandError(kBadUsage, ide.GetName() + " keeps no C++ paths of its own");
  return *bds;
}

// The output folders as stored: the registry of the stand-alone IDEs, EnvOptions.proj (as
// the expanded folder) of the later BDS releases.
std::string storedOutputFolder(TQelBorRADToolInstallation& ide, TQelBDSPlatform platform, const char* value,
                               std::string (TQelBorRADToolInstallation::*folder)(TQelBDSPlatform)) {
  // From version 5 on, a BDS installation answers through the member function passed in, for the
  // given platform. In the other case the platform plays no part: the named value is read from the
  // "Library" section, with an empty string as the default.
  if (ide.RadToolKind() == qel::TQelBorRADToolKind::brBorlandDevStudio && ide.GetIDEVersionNumber() >= 5)
    return (ide.*folder)(platform);
  return ide.GetConfigData().ReadString("Library", value, "");
}

// The argument is an expression that refers to ide and platform, the parameter names of the
// lambda. Commas are fine inside its parentheses, but one at the top level would split it into two
// macro arguments.
#define QEL_PATH(get) [](TQelBorRADToolInstallation& ide, TQelBDSPlatform platform) { return get; }
// As above, with path as a further name the expression may use. Its result is returned as the
// "changed" flag, so it must convert to bool.
#define QEL_CHANGE(call) [](TQelBorRADToolInstallation& ide, const std::string& path, TQelBDSPlatform platform) { return call; }
// The order of the rows is the order in which paths prints the kinds, and the names are what
// --kind accepts. The same names are written out in the error message in paths() and in the help
// text of --kind, so a new row needs both updated. The null entries mark the output folders, which
// can be read but not added to.
const PathKind kPathKinds[] = {
    {"search", QEL_PATH(ide.GetRawLibrarySearchPath(platform)), QEL_PATH(ide.SubstitutePath(ide.GetLibrarySearchPath(platform))),
     QEL_CHANGE(ide.AddToLibrarySearchPath(path, platform)), QEL_CHANGE(ide.RemoveFromLibrarySearchPath(path, platform)), false},
    {"browsing", QEL_PATH(ide.GetRawLibraryBrowsingPath(platform)),
     QEL_PATH(ide.SubstitutePath(ide.GetLibraryBrowsingPath(platform))),
     QEL_CHANGE(ide.AddToLibraryBrowsingPath(path, platform)), QEL_CHANGE(ide.RemoveFromLibraryBrowsingPath(path, platform)), false},
    {"debugdcu", QEL_PATH(ide.GetRawDebugDCUPath(platform)), QEL_PATH(ide.SubstitutePath(ide.GetDebugDCUPath(platform))), QEL_CHANGE(ide.AddToDebugDCUPath(path, platform)),
     QEL_CHANGE(ide.RemoveFromDebugDCUPath(path, platform)), false},
    {"bpl", QEL_PATH(storedOutputFolder(ide, platform, "Package DPL Output", &TQelBorRADToolInstallation::GetBPLOutputPath)),
     QEL_PATH(ide.GetBPLOutputPath(platform)), nullptr, nullptr, false},
    {"dcp", QEL_PATH(storedOutputFolder(ide, platform, "Package DCP Output", &TQelBorRADToolInstallation::GetDCPOutputPath)),
     QEL_PATH(ide.GetDCPOutputPath(platform)), nullptr, nullptr, false},
    {"cpp-search", QEL_PATH(bdsOf(ide).GetRawCppSearchPath(platform)), QEL_PATH(ide.SubstitutePath(bdsOf(ide).GetCppSearchPath(platform))),
     QEL_CHANGE(bdsOf(ide).AddToCppSearchPath(path, platform)), QEL_CHANGE(bdsOf(ide).RemoveFromCppSearchPath(path, platform)), true},
    {"cpp-browsing", QEL_PATH(bdsOf(ide).GetRawCppBrowsingPath(platform)),
     QEL_PATH(ide.SubstitutePath(bdsOf(ide).GetCppBrowsingPath(platform))),
     QEL_CHANGE(bdsOf(ide).AddToCppBrowsingPath(path, platform)), QEL_CHANGE(bdsOf(ide).RemoveFromCppBrowsingPath(path, platform)),
     true},
    {"cpp-library", QEL_PATH(bdsOf(ide).GetRawCppLibraryPath(platform)),
     QEL_PATH(ide.SubstitutePath(bdsOf(ide).GetCppLibraryPath(platform))),
     QEL_CHANGE(bdsOf(ide).AddToCppLibraryPath(path, platform)), QEL_CHANGE(bdsOf(ide).RemoveFromCppLibraryPath(path, platform)), true},
    {"cpp-include", QEL_PATH(bdsOf(ide).GetRawCppIncludePath(platform)),
     QEL_PATH(ide.SubstitutePath(bdsOf(ide).GetCppIncludePath(platform))),
     QEL_CHANGE(bdsOf(ide).AddToCppIncludePath(path, platform)), QEL_CHANGE(bdsOf(ide).RemoveFromCppIncludePath(path, platform)), true},
};
#undef QEL_PATH
#undef QEL_CHANGE

// For a C++ kind this throws on an installation that is not BDS, as the row goes through bdsOf.
// Code that loops over all the kinds has to ask keeps() first.
std::string rawValue(TQelBorRADToolInstallation& ide, const PathKind& kind, TQelBDSPlatform platform) {
  return kind.raw(ide, platform);
}

// The same precondition holds as for rawValue.
std::string expandedValue(TQelBorRADToolInstallation& ide, const PathKind& kind, TQelBDSPlatform platform) {
  return kind.expanded(ide, platform);
}

// Whether the installation keeps that kind of path for the platform: the C++ paths only
// BDS installations with a C++Builder for it.
bool keeps(TQelBorRADToolInstallation& ide, const PathKind& kind, TQelBDSPlatform platform) {
  // Must be settled before the platform is looked at: the other kinds are kept on every platform,
  // including those for which the switch answers false.
  if (!kind.cpp) return true;
  if (!dynamic_cast<qel::TQelBDSInstallation*>(&ide)) return false;
  using P = qel::TQelBorPersonality;
  switch (platform) {
    case TQelBDSPlatform::bpWin32: return ide.GetPersonalities().Contains(P::bpBCBuilder32);
    case TQelBDSPlatform::bpWin64: return ide.GetPersonalities().Contains(P::bpBCBuilder64);
    case TQelBDSPlatform::bpOSX32: return false;
    // The later platforms have no personality tested here. They count when the installation
    // supports them and a C++ compiler name exists; the dereference tests for an empty name, not
    // for a null pointer.
    default: return ide.SupportsPlatform(platform) && *qel::CppCompilerExeName(platform);
  }
}

int show(const GlobalOptions& options, const std::string& which) {
  MachineSession session(options);
  TQelBorRADToolInstallation& ide = session.FindInstallation(which);
  // The installation is found by address, not by name, to learn its position. This relies on
  // FindInstallation returning a reference into the session's own list, as the loop has no other
  // end.
  int index = 0;
  while (&session.GetInstallations()[index] != &ide) ++index;
  json out = installationJson(index, ide);
  out["configKey"] = ide.GetConfigDataLocation();
  out["ideExe"] = ide.GetIdeExeFileName();
  out["ideExeBuildNumber"] = ide.GetIdeExeBuildNumber();
  json tools = json::array();
  // The enumerator's value serves as the index into the table of program names, so the two have to
  // stay in the same order.
  for (qel::TCommandLineTool tool : ide.GetCommandLineTools())
    tools.push_back(qel::CommandLineToolExeNames[static_cast<int>(tool)]);
  // The compilers of the later platforms are outside the fixed set of tools.
  const std::vector<TQelBDSPlatform> supported = SupportedPlatforms(ide);
  json platforms = json::array();
  for (TQelBDSPlatform platform : supported) {
    platforms.push_back(qel::PlatformName(platform));
    // Depends on the order of the enumeration: platforms up to bpOSX32 are left to the fixed set
    // of tools read above, and only those declared after it are looked up by compiler name.
    if (platform <= TQelBDSPlatform::bpOSX32) continue;
    // Either name may be an empty string, which is skipped. A compiler is listed only if its file
    // is really in the bin folder.
    for (const char* exe : {qel::DelphiCompilerExeName(platform), qel::CppCompilerExeName(platform)})
      if (*exe && session.GetFileSystem().FileExists(ide.GetBinFolderName() + exe)) tools.push_back(exe);
  }
  out["commandLineTools"] = tools;
  out["platforms"] = platforms;
  json variables = json::object();
  qel::TStrings& environment = ide.GetEnvironmentVariables();
  // These four are shown only if the installation defines them; a name that is absent is left out
  // rather than shown as empty.
  for (const char* name : {"DELPHI", "BCB", "BDS", "BDSCOMMONDIR"})
    if (environment.IndexOfName(name) >= 0) variables[name] = environment.GetValue(name);
  // The section supplies just the names. The values come from the installation's environment list,
  // and a name already added above is overwritten with the value from that same list, so it
  // appears once.
  if (ide.GetConfigData().SectionExists("Environment Variables")) {
    qel::TStringList names;
    ide.GetConfigData().ReadSection("Environment Variables", names);
    for (int i = 0; i < names.GetCount(); ++i) variables[names[i]] = environment.GetValue(names[i]);
  }
  out["environmentVariables"] = variables;
  json paths = json::object();
  for (TQelBDSPlatform platform : supported) {
    // A kind the installation does not keep for this platform is absent from the object, which
    // tells it apart from one that is kept but empty.
    json perPlatform = json::object();
    for (const PathKind& kind : kPathKinds)
      if (keeps(ide, kind, platform))
        perPlatform[kind.name] = {{"raw", rawValue(ide, kind, platform)}, {"expanded", expandedValue(ide, kind, platform)}};
    paths[qel::PlatformName(platform)] = perPlatform;
  }
  out["paths"] = paths;
  out["toolsMenuEntries"] = ide.GetIdeTools().GetCount();
  out["paletteTabs"] = ide.GetPalette().GetTabNameCount();
  options.output.Print(out, [&](std::ostream& text) {
    // Strings are taken out with get because dump would put quotes around them; the numbers among
    // these keys go through dump.
    for (const char* key : {"description", "kind", "versionCode", "versionNumber", "packageVersionNumber", "edition", "rootDir",
                            "binFolder", "ideExe", "ideExeBuildNumber", "configKey", "installedUpdatePack", "latestUpdatePack"})
      text << std::left << std::setw(22) << key << (out[key].is_string() ? out[key].get<std::string>() : out[key].dump()) << "\n";
    // The left alignment set in the loop above stays in force for the stream, while setw holds for
    // one item only and is repeated for each.
    text << std::setw(22) << "personalities";
    for (const auto& personality : out["personalities"]) text << personality.get<std::string>() << " ";
    text << "\n" << std::setw(22) << "IDEs";
    for (const auto& exe : out["ides"]) text << exe.get<std::string>() << " ";
    text << "\n" << std::setw(22) << "platforms";
    for (const auto& platform : platforms) text << platform.get<std::string>() << " ";
    text << "\n" << std::setw(22) << "command-line tools";
    for (const auto& tool : tools) text << tool.get<std::string>() << " ";
    text << "\n" << std::setw(22) << "tools menu entries" << out["toolsMenuEntries"].dump() << "\n";
    text << std::setw(22) << "palette tabs" << out["paletteTabs"].dump() << "\n";
    text << "environment variables\n";
    for (const auto& [name, value] : variables.items()) text << "  " << name << "=" << value.get<std::string>() << "\n";
    for (const auto& [platform, kinds] : paths.items()) {
      text << platform << " paths\n";
      for (const auto& [name, value] : kinds.items()) {
        // The raw value stands beside the name and the expanded one below it, with an empty name
        // of the same width to keep the two aligned.
        text << "  " << std::setw(13) << name << value["raw"].get<std::string>() << "\n";
        text << "  " << std::setw(13) << "" << value["expanded"].get<std::string>() << "\n";
      }
    }
  });
  return kSuccess;
}

// ---- paths ----

struct PathsArgs {
  std::string ide;
  std::string platform = "Win32";
  std::string kind;
  std::vector<std::string> folders;  // of add and remove
};

// Prints whatever kinds it is given without asking whether the installation keeps them; paths()
// makes that choice.
int showPaths(const GlobalOptions& options, TQelBorRADToolInstallation& ide, TQelBDSPlatform platform,
              const std::vector<const PathKind*>& kinds) {
  json out = json::object();
  for (const PathKind* kind : kinds)
    out[kind->name] = {{"raw", rawValue(ide, *kind, platform)}, {"expanded", expandedValue(ide, *kind, platform)}};
  options.output.Print(out, [&](std::ostream& text) {
    // Loops over the kinds and not over the JSON object, which sorts its members by name, so the
    // text follows the order of the table.
    for (const PathKind* kind : kinds) {
      text << kind->name << " (raw)      " << out[kind->name]["raw"].get<std::string>() << "\n";
      text << kind->name << " (expanded) " << out[kind->name]["expanded"].get<std::string>() << "\n";
    }
  });
  return kSuccess;
}

int paths(const GlobalOptions& options, const PathsArgs& args, const std::string& action) {
  MachineSession session(options);
  TQelBorRADToolInstallation& ide = session.FindInstallation(args.ide);
  const TQelBDSPlatform platform = PlatformNamed(args.platform);
  RequirePlatform(ide, platform);
  // show prints every kind unless one is asked for; the changes work on the search path.
  const std::string kindName = args.kind.empty() && action != "show" ? "search" : args.kind;
  std::vector<const PathKind*> kinds;
  // With no name, which happens only for show, every kind the installation keeps is taken. A name
  // takes its one row even if keeps() would say no; a C++ kind asked of a stand-alone IDE then
  // fails in bdsOf with a message that says why.
  for (const PathKind& kind : kPathKinds)
    if ((kindName.empty() && keeps(ide, kind, platform)) || kindName == kind.name) kinds.push_back(&kind);
  // Only an unknown name can lead here, because without a name at least the search path is always
  // kept.
  if (kinds.empty()) throw CommandError(kBadUsage, "--kind takes search, browsing, debugdcu, bpl, dcp, cpp-search, cpp-browsing, cpp-library or cpp-include");
  try {
    if (action == "show") return showPaths(options, ide, platform, kinds);
    // show has already returned, so it works while the IDE runs; from here on there are only
    // changes.
    session.RequireNotRunning(ide);
    // A change always has a name, "search" if none was given, and the names in the table are
    // unique, so the list holds exactly one kind.
    const PathKind& kind = *kinds.front();
    if (!kind.add) throw CommandError(kBadUsage, std::string("the ") + kind.name + " folder is one folder; it has no " + action);
    std::string folders;
    // Joined into one list for a single call: the arguments C:\A and C:\B;C:\C become
    // C:\A;C:\B;C:\C. The first folder gets no separator before it, so the list does not start
    // with an empty entry.
    for (const std::string& folder : args.folders) folders += (folders.empty() ? "" : ";") + folder;
    const bool changed = action == "add" ? kind.add(ide, folders, platform) : kind.remove(ide, folders, platform);
    session.Commit();
    // Read back after the commit, so what is printed is the value as the installation now returns
    // it and not the folders passed in.
    const std::string value = rawValue(ide, kind, platform);
    options.output.Print({{"kind", kind.name}, {"changed", changed}, {"raw", value}},
                         [&](std::ostream& text) { text << value << "\n"; });
    // Removing folders that were not there counts as a failure, while adding folders that are
    // there already is a success with "changed" false.
    return action == "remove" && !changed ? kFailure : kSuccess;
  } catch (const qel::EQelBorRADException& e) {
    // An error the library raises about the installation, in reading as well as in changing, ends
    // as a failed command with the library's own message.
    throw CommandError(kFailure, e.what());
  }
}

// ---- palette, tools menu, repository ----

int palette(const GlobalOptions& options, const std::string& which) {
  // Must live to the end of the function, since the palette below is a reference reached through
  // an installation of this session.
  MachineSession session(options);
  qel::TQelBorRADToolPalette& palette = session.FindInstallation(which).GetPalette();
  json out = json::array();
  for (int i = 0; i < palette.GetTabNameCount(); ++i) {
    qel::TStringList components;
    palette.ComponentsOnTabToStrings(i, components, true, true);
    json items = json::array();
    // Whether a component is hidden is not in its name: the object attached to the string is
    // compared by address with the palette's marker.
    for (int c = 0; c < components.GetCount(); ++c)
      items.push_back({{"component", components[c]}, {"hidden", components.GetObject(c) == qel::TQelBorRADToolPalette::HiddenMarker()}});
    out.push_back({{"tab", palette.GetTabNames(i)}, {"components", items}});
  }
  options.output.Print(out, [&](std::ostream& text) {
    for (const auto& tab : out) {
      text << tab["tab"].get<std::string>() << "\n";
      for (const auto& item : tab["components"])
        text << "  " << item["component"].get<std::string>() << (item["hidden"].get<bool>() ? " (hidden)" : "") << "\n";
    }
  });
  return kSuccess;
}

struct ToolsArgs {
  std::string ide;
  std::string title, path, parameters, workingDir;  // of add
  // Kept as text so that tools() can refuse something that is not a number with a message quoting
  // it.
  std::string index;                                // of remove
};

// An entry with the same title and program is the same entry: adding it again would only
// show it twice in the menu.
bool hasTool(qel::TQelBorRADToolIdeTool& menu, const std::string& title, const std::string& path) {
  // Both parts have to match. The same title with another program, or the same program under
  // another title, is a separate entry.
  for (int i = 0; i < menu.GetCount(); ++i)
    if (qel::AnsiSameText(menu.GetTitle(i), title) && qel::SamePath(menu.GetPath(i), path)) return true;
  return false;
}

int tools(const GlobalOptions& options, const ToolsArgs& args, const std::string& action) {
  MachineSession session(options);
  TQelBorRADToolInstallation& ide = session.FindInstallation(args.ide);
  if (action != "list") session.RequireNotRunning(ide);
  qel::TQelBorRADToolIdeTool& menu = ide.GetIdeTools();
  // Adding an entry that exists changes nothing and commits nothing; the command goes on to print
  // the menu and succeeds.
  if (action == "add" && !hasTool(menu, args.title, args.path)) {
    const int index = menu.GetCount();
    // The menu is lengthened first so that the new position exists when it is filled: with 3
    // entries the count becomes 4 and the new entry is number 3.
    menu.SetCount(index + 1);
    menu.SetTitle(index, args.title);
    menu.SetPath(index, args.path);
    menu.SetParameters(index, args.parameters);
    menu.SetWorkingDir(index, args.workingDir);
    session.Commit();
  } else if (action == "remove") {
    // Checked before the conversion. As a sign is not a digit, "-1" is refused here, and the test
    // below needs to look at the upper end only.
    if (!qel::StrIsDigit(args.index)) throw CommandError(kBadUsage, "tools IDE remove INDEX takes a number, not \"" + args.index + "\"");
    const int index = qel::StrToInt(args.index);
    // Positions start at 0, so in a menu of 3 entries "2" is the last one and "3" is refused.
    if (index >= menu.GetCount()) throw CommandError(kFailure, "no tools menu entry " + args.index);
    menu.RemoveIndex(index);
    session.Commit();
  }
  // Reached by every verb that did not throw, so add and remove print the resulting menu with the
  // positions a following remove has to use.
  json out = json::array();
  for (int i = 0; i < menu.GetCount(); ++i)
    out.push_back({{"index", i}, {"title", menu.GetTitle(i)}, {"path", menu.GetPath(i)}, {"parameters", menu.GetParameters(i)},
                   {"workingDir", menu.GetWorkingDir(i)}});
  options.output.Print(out, [&](std::ostream& text) {
    for (const auto& entry : out)
      text << entry["index"].dump() << "  " << entry["title"].get<std::string>() << "  " << entry["path"].get<std::string>()
           << (entry["parameters"].get<std::string>().empty() ? "" : "  " + entry["parameters"].get<std::string>()) << "\n";
  });
  return kSuccess;
}

struct RepositoryArgs {
  std::string ide;
  std::string partialPath, file, type;  // of remove
};

// The listing is produced after remove as well, and then shows the objects that are left.
int repository(const GlobalOptions& options, const RepositoryArgs& args, const std::string& action) {
  MachineSession session(options);
  TQelBorRADToolInstallation& ide = session.FindInstallation(args.ide);
  if (action != "list") session.RequireNotRunning(ide);
  qel::TQelBorRADToolRepository& repository = ide.GetRepository();
  if (action == "remove") {
    repository.RemoveObjects(args.partialPath, args.file, args.type);
    // Closed here and asked for again just below, so the listing does not go on using the object
    // from before the removal.
    repository.CloseIniFile();
  }
  qel::TMemIniFile& ini = repository.GetIniFile();
  qel::TStringList sections;
  ini.ReadSections(sections);
  json objects = json::array();
  for (int i = 0; i < sections.GetCount(); ++i) {
    // This section is not an object. In every other one the section name is the object's file, and
    // the values describe it.
    if (qel::SameText(sections[i], "Repository Pages")) continue;
    objects.push_back({{"file", sections[i]}, {"type", ini.ReadString(sections[i], "Type", "")},
                       {"name", ini.ReadString(sections[i], "Name", "")}, {"page", ini.ReadString(sections[i], "Page", "")}});
  }
  // The reference ini must not be used after this; what the output needs has been copied into
  // objects by now.
  repository.CloseIniFile();
  const json out = {{"file", repository.GetFileName()}, {"pages", repository.GetPages().ToVector()}, {"objects", objects}};
  options.output.Print(out, [&](std::ostream& text) {
    text << repository.GetFileName() << "\npages";
    for (const auto& page : out["pages"]) text << "  " << page.get<std::string>();
    text << "\n";
    for (const auto& object : objects)
      text << object["type"].get<std::string>() << "  " << object["name"].get<std::string>() << "  ("
           << object["page"].get<std::string>() << ")  " << object["file"].get<std::string>() << "\n";
  });
  return kSuccess;
}

// The callback runs after this function has returned, so it shares ownership of args, while
// options and status must outlive the parsing. The other functions that add commands below depend
// on the same arrangement.
void addPathsCommand(CLI::App& app, const GlobalOptions& options, int& status) {
  auto args = std::make_shared<PathsArgs>();
  CLI::App* command = app.add_subcommand("paths", "library, browsing and debug paths and output folders");
  AddIdeArgument(*command, args->ide);
  command->add_option("--platform", args->platform,
                     "Win32 (default), Win64, OSX32, Win64x, OSX64, OSXARM64, Linux64, iOSDevice64, "
                     "iOSSimARM64, Android, Android64: those the installation supports");
  command->add_option("--kind", args->kind, "search, browsing, debugdcu, bpl, dcp; cpp-search, cpp-browsing, cpp-library, cpp-include");
  AddVerb(*command, "show", "the raw and the expanded value of each kind (the default)");
  // add and remove fill the same list of folders, and the action passed to paths() decides what
  // happens to them.
  AddVerb(*command, "add", "add folders not there yet (with --kind) and print the new value")
      ->add_option("FOLDERS", args->folders, "folders, each one or ;-separated")->required();
  AddVerb(*command, "remove", "remove folders (with --kind) and print the new value")
      ->add_option("FOLDERS", args->folders, "folders, each one or ;-separated")->required();
  command->callback([&options, &status, args, command] { status = paths(options, *args, ChosenVerb(*command, "show")); });
}

void addToolsCommand(CLI::App& app, const GlobalOptions& options, int& status) {
  auto args = std::make_shared<ToolsArgs>();
  CLI::App* command = app.add_subcommand("tools", "the IDE's tools menu");
  AddIdeArgument(*command, args->ide);
  AddVerb(*command, "list", "the entries of the menu (the default)");
  CLI::App* add = AddVerb(*command, "add", "add an entry at the end");
  // Positional arguments are filled in the order they are declared. The optional ones therefore
  // come last, and a DIR can be given only together with PARAMS.
  add->add_option("TITLE", args->title, "the menu text")->required();
  add->add_option("PATH", args->path, "the program")->required();
  add->add_option("PARAMS", args->parameters, "its parameters");
  add->add_option("DIR", args->workingDir, "the folder it starts in");
  AddVerb(*command, "remove", "remove an entry")->add_option("INDEX", args->index, "its position from list")->required();
  command->callback([&options, &status, args, command] { status = tools(options, *args, ChosenVerb(*command, "list")); });
}

void addRepositoryCommand(CLI::App& app, const GlobalOptions& options, int& status) {
  auto args = std::make_shared<RepositoryArgs>();
  CLI::App* command = app.add_subcommand("repository", "the object repository (delphi32.dro)");
  AddIdeArgument(*command, args->ide);
  AddVerb(*command, "list", "the pages and the objects (the default)");
  CLI::App* remove = AddVerb(*command, "remove", "remove the objects of a file");
  // All three are required, so a removal always names the folder's end, the file and the type
  // together.
  remove->add_option("PARTIALPATH", args->partialPath, "the end of the folder the file is in")->required();
  remove->add_option("FILE", args->file, "the file")->required();
  remove->add_option("TYPE", args->type, "the object type (FormTemplate, ProjectTemplate, ...)")->required();
  command->callback([&options, &status, args, command] { status = repository(options, *args, ChosenVerb(*command, "list")); });
}

// A command that takes only the installation.
void addIdeCommand(CLI::App& app, const char* name, const char* description,
                   int (*run)(const GlobalOptions&, const std::string&), const GlobalOptions& options, int& status) {
  // The installation's name is the only argument, so a shared string does the work of an argument
  // structure. The function pointer is copied into the callback.
  auto ide = std::make_shared<std::string>();
  CLI::App* command = app.add_subcommand(name, description);
  AddIdeArgument(*command, *ide);
  command->callback([&options, &status, ide, run] { status = run(options, *ide); });
}

}  // namespace

// list has two forms: with a manifest it is passed to ListSuite, without one it prints the
// installations found.
void AddIdeCommands(CLI::App& app, const GlobalOptions& options, int& status) {
  auto suite = std::make_shared<SuiteArgs>();
  CLI::App* listCommand = app.add_subcommand("list", "the IDE installations, in discovery order");
  listCommand->add_option("IDE", suite->ides, "with --manifest: the installations (default: all)");
  AddSuiteOptions(*listCommand, *suite, false);
  listCommand->callback([&options, &status, suite] {
    // IDE and --platform have no meaning for the plain list. They are refused rather than ignored,
    // so that nobody takes the full list for a filtered one.
    if (!suite->manifest.empty()) status = ListSuite(options, *suite);
    else if (!suite->ides.empty() || !suite->platforms.empty()) throw CommandError(kBadUsage, "IDE and --platform go with --manifest");
    else status = list(options);
  });
  addIdeCommand(app, "show", "everything an installation knows", show, options, status);
  addPathsCommand(app, options, status);
  addIdeCommand(app, "palette", "the palette tabs and their components", palette, options, status);
  addToolsCommand(app, options, status);
  addRepositoryCommand(app, options, status);
}

}  // namespace qeldev
