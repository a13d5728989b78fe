#include "tools/qeldev/project_commands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "qel/compilers/project_sources.h"
#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/core/textfile.h"
#include "qel/msbuild/parser.h"
#include "qel/uses/uses.h"
#include "tools/qeldev/msbuild_commands.h"

namespace qeldev {

namespace {

using nlohmann::json;

constexpr const char* kDelphiPackage = "Delphi package";
constexpr const char* kDelphiProject = "Delphi project";
constexpr const char* kBcbPackage = "C++Builder package";
constexpr const char* kBcbProject = "C++Builder project";

// What the command prints, as name and value in the order of the text output.
using Report = std::vector<std::pair<std::string, json>>;

// The value is taken by copy and moved in, so strings, flags and arrays convert to json at the
// call.
void add(Report& report, const std::string& name, json value) { report.emplace_back(name, std::move(value)); }

// Strings are printed bare, without JSON quotes. An object is taken for an entry of clauseUnits:
// {"name": "Foo", "file": "src\Foo.pas"} gives Foo in 'src\Foo.pas', and an empty file leaves just
// Foo. Anything else is dumped as JSON, so a flag reads true or false.
std::string itemText(const json& item) {
  if (item.is_string()) return item.get<std::string>();
  if (item.is_object()) {
    const std::string file = item.value("file", "");
    return item.value("name", "") + (file.empty() ? "" : " in '" + file + "'");
  }
  return item.dump();
}

// The order of the report shows in the text alone, since a nlohmann json object sorts its keys.
// Names have to be unique within a report: a repeated one would print twice as text, but the later
// value would replace the earlier in JSON.
void printReport(const GlobalOptions& options, const Report& report) {
  json out = json::object();
  for (const auto& [name, value] : report) out[name] = value;
  options.output.Print(out, [&](std::ostream& text) {
    for (const auto& [name, value] : report) {
      if (!value.is_array()) {
        text << name << ": " << itemText(value) << "\n";
        continue;
      }
      // An array gets its name as a heading and one indented line per item; an empty one leaves
      // the bare heading, which tells "none" from a clause that was not read.
      text << name << ":\n";
      for (const json& item : value) text << "  " << itemText(item) << "\n";
    }
  });
}

// The file as the session's file system names it in full, and its folder.
struct ProjectFile {
  std::string given, path, folder;
};

std::vector<std::string> sourceLines(const std::string& text) { return qel::SplitLines(text).lines; }

// {$NAME}, {$NAME ON} or {$NAME OFF} on a line of its own, letter case ignored as the
// compiler ignores it; the last one wins.
bool switchDirective(const std::vector<std::string>& lines, const std::string& name) {
  // The closing brace is left out so that one prefix finds all three forms, and what follows it
  // decides. For RUNONLY, "{$RUNONLY}" leaves "}", "{$runonly off}" leaves "off}", and a longer
  // name such as "{$RUNONLYX}" leaves "X}", which matches neither test and changes nothing.
  const std::string opening = "{$" + name;
  bool on = false;
  for (const std::string& sourceLine : lines) {
    const std::string line = qel::Trim(sourceLine);
    // The prefix must open the trimmed line, so a directive after other text is passed over.
    if (!qel::StrIHasPrefix(line, opening)) continue;
    const std::string rest = qel::Trim(std::string_view(line).substr(opening.size()));
    if (rest == "}" || qel::SameText(rest, "ON}")) on = true;
    if (qel::SameText(rest, "OFF}")) on = false;
  }
  return on;
}

json clauseUnits(const std::vector<qel::ContainedUnit>& units) {
  // Starts as an array so that a package without units reports an empty list and not null.
  json list = json::array();
  for (const qel::ContainedUnit& unit : units) list.push_back({{"name", unit.name}, {"file", unit.fileName}});
  return list;
}

// fileName serves the error message alone; the clauses come from text, already decoded by the
// caller. A .dpk given by the user is named as typed, one found through a .dproj by its resolved
// path.
void addPackageClauses(Report& report, const std::string& fileName, const std::string& text) {
  try {
    const qel::PackageClauses clauses = qel::readPackageClauses(text);
    add(report, "requires", clauses.requiredPackages);
    add(report, "contains", clauseUnits(clauses.containedUnits));
  } catch (const qel::EUsesListError& e) {
    throw CommandError(kBadUsage, fileName + ": " + e.what());
  }
}

// A C++Builder file without a project entry (a C++Builder 4 makefile) names no binary.
void addBinary(Report& report, MachineSession& session, const ProjectFile& file) {
  try {
    add(report, "binary", qel::BinaryFileName(file.folder, file.path, session.GetPlatform()));
  } catch (const qel::EQelCompilerUtilsException& e) {
    // The failure becomes a note and the report goes on without a "binary" entry, because the rest
    // of what was read still holds.
    session.GetPlatform().Note(e.what());
  }
}

// The Delphi package source's own directives, as the compiler reads them.
void addDelphiPackage(Report& report, MachineSession& session, const ProjectFile& file) {
  // Read through the session first, so that an unreadable file ends in the session's CommandError
  // before GetDPKFileInfo opens the same path.
  const std::string text = qel::DecodeText(session.ReadFile(file.path));
  bool runOnly = false;
  std::string libSuffix, description;
  qel::GetDPKFileInfo(file.path, runOnly, &libSuffix, &description, session.GetPlatform());
  const std::vector<std::string> lines = sourceLines(text);
  // GetDPKFileInfo hands the description over as a Pascal string expression; pascalStringValue
  // turns it into the text it stands for.
  add(report, "description", qel::pascalStringValue(description));
  add(report, "libSuffix", libSuffix);
  // Both flags are worked out from the source lines, so an OFF further down cancels an earlier ON.
  add(report, "runOnly", switchDirective(lines, "RUNONLY"));
  add(report, "designOnly", switchDirective(lines, "DESIGNONLY"));
  addPackageClauses(report, file.given, text);
}

void addDelphiProject(Report& report, MachineSession& session, const ProjectFile& file) {
  session.ReadFile(file.path);  // a file that cannot be read is named as the session names it
  std::string extension, libSuffix;
  qel::GetDPRFileInfo(file.path, extension, &libSuffix, session.GetPlatform());
  add(report, "libSuffix", libSuffix);
}

void addBcbFile(Report& report, MachineSession& session, const ProjectFile& file, bool package) {
  session.ReadFile(file.path);
  bool runOnly = false;
  std::string binary, description;
  if (package) qel::GetBPKFileInfo(file.path, runOnly, &binary, &description, session.GetPlatform());
  else qel::GetBPRFileInfo(file.path, binary, &description, session.GetPlatform());
  add(report, "description", description);
  // runOnly is filled by the package reader alone; for a project it would be a meaningless false,
  // so it is left out.
  if (package) add(report, "runOnly", runOnly);
}

// ---- MSBuild projects ----

std::unique_ptr<qel::TQelMsBuildParser> evaluate(MachineSession& session, const ProjectFile& file) {
  session.ReadFile(file.path);
  auto parser = std::make_unique<qel::TQelMsBuildParser>(file.path, std::vector<std::string>{}, session.GetPlatform());
  InitWithOrWithoutFramework(*parser, session.GetPlatform(), "v4.0.30319");
  SkipMissingImports(*parser, session.GetPlatform());
  parser->Parse();
  return parser;
}

// Empty both when the project has no extensions element and when that element lacks the
// personality entry.
std::string personalityOf(const qel::TQelMsBuildParser& parser) {
  qel::TQelSimpleXMLElem* extensions = parser.GetProjectExtensions();
  if (!extensions) return {};
  const qel::TQelSimpleXMLElem* personality = extensions->GetItems().ItemNamed("Borland.Personality");
  return personality ? std::string(personality->GetValue()) : std::string();
}

// The Delphi source the project builds: its MainSource beside it, or the .dpk or .dpr of
// the same name; empty when the machine has none.
std::string delphiSourceOf(MachineSession& session, const ProjectFile& file, const std::string& mainSource) {
  qel::FileSystem& files = session.GetFileSystem();
  if (!mainSource.empty()) {
    // A leading slash marks a host path, which is used as it stands like an absolute Windows one.
    // Anything else is appended to file.folder directly, so that folder must end in its separator.
    const std::string source = qel::PathIsAbsolute(mainSource) || mainSource.front() == '/' ? mainSource
                                                                                              : file.folder + mainSource;
    // A MainSource that does not exist ends the search: the same-name files are not tried in its
    // place.
    return files.FileExists(source) ? source : std::string();
  }
  for (const char* extension : {".dpk", ".dpr"}) {
    const std::string source = qel::ChangeFileExt(file.path, extension);
    if (files.FileExists(source)) return source;
  }
  return {};
}

// An undefined property reads as empty text and so counts as false.
bool isTrue(const std::string& value) { return qel::SameText(qel::Trim(value), "true"); }

void addMsBuildProject(Report& report, MachineSession& session, const ProjectFile& file, bool cpp) {
  std::unique_ptr<qel::TQelMsBuildParser> parser = evaluate(session, file);
  const auto property = [&](const char* name) { return parser->GetPropertyValue(name); };
  const std::string mainSource = property("MainSource");
  // A C++Builder project has no Delphi source to follow, so source stays empty and the function
  // returns before the clauses and the binary.
  const std::string source = cpp ? std::string() : delphiSourceOf(session, file, mainSource);
  // Any one of three signs makes it a package: the AppType, a .dpk as source, or "Package"
  // somewhere in ProjectType, letter case ignored.
  const bool package = qel::SameText(property("AppType"), "Package") || qel::IsDelphiPackage(source) ||
                       qel::StrIPos("Package", property("ProjectType")) != std::string::npos;
  add(report, "kind", cpp ? (package ? kBcbPackage : kBcbProject) : (package ? kDelphiPackage : kDelphiProject));
  add(report, "personality", personalityOf(*parser));
  // When the source was not found, the project's own MainSource text is still shown, so the user
  // sees which file was expected.
  if (!source.empty() || !mainSource.empty()) add(report, "source", source.empty() ? mainSource : source);
  std::string description = property("DCC_Description");
  if (description.empty()) description = property("Description");
  add(report, "description", description);
  add(report, "libSuffix", property("DllSuffix"));
  if (package) {
    add(report, "runOnly", isTrue(property("RuntimeOnlyPackage")));
    add(report, "designOnly", isTrue(property("DesignOnlyPackage")));
  }
  if (source.empty()) {
    if (!cpp) session.GetPlatform().Note(file.given + ": no .dpk or .dpr beside it; its clauses and binary are not read");
    return;
  }
  // A .dpr has no requires or contains clause, so this is for a .dpk alone.
  if (qel::IsDelphiPackage(source)) addPackageClauses(report, source, qel::DecodeText(session.ReadFile(source)));
  // The binary is worked out from the Delphi source and its folder, not from the .dproj, hence a
  // ProjectFile made for the source.
  addBinary(report, session, {source, source, qel::ExtractFilePath(source)});
}

// The file named in full: a Windows path as Windows names it, a host path or a relative
// name (from the current folder) as the host names it, so that the binary printed beside
// it is in the form the user gave.
std::string fullPathOf(qel::FileSystem& files, const std::string& fileName) {
  const std::string path = files.ExpandFileName(fileName);
  if (qel::PathIsAbsolute(fileName)) return path;
  // A path without a host counterpart keeps its expanded form.
  return files.HostPathOf(path).value_or(path);
}

int run(const GlobalOptions& options, const std::string& fileName) {
  MachineSession session(options);
  const std::string path = fullPathOf(session.GetFileSystem(), fileName);
  const ProjectFile file{fileName, path, qel::ExtractFilePath(path)};
  Report report;
  add(report, "file", fileName);
  const std::string extension = qel::LowerCase(qel::ExtractFileExt(path));
  if (extension == ".dproj" || extension == ".cbproj") {
    addMsBuildProject(report, session, file, extension == ".cbproj");
    printReport(options, report);
    return kSuccess;
  }
  if (qel::IsDelphiPackage(path)) {
    add(report, "kind", kDelphiPackage);
    addDelphiPackage(report, session, file);
  } else if (qel::IsDelphiProject(path)) {
    add(report, "kind", kDelphiProject);
    addDelphiProject(report, session, file);
  } else if (qel::IsBCBPackage(path) || qel::IsBCBProject(path)) {
    const bool package = qel::IsBCBPackage(path);
    add(report, "kind", package ? kBcbPackage : kBcbProject);
    addBcbFile(report, session, file, package);
  } else {
    throw CommandError(kBadUsage, fileName + ": not a package or project file (.dpk, .dpr, .bpk, .bpr, .dproj, .cbproj)");
  }
  addBinary(report, session, file);
  printReport(options, report);
  return kSuccess;
}

// Sorts library errors into exit codes: a file that cannot be read is a failure, while a project
// the parser or the XML reader rejects is bad usage, with the file name put in front of the
// message.
int guarded(const GlobalOptions& options, const std::string& fileName) {
  try {
    return run(options, fileName);
  } catch (const qel::EFileError& e) {
    throw CommandError(kFailure, e.what());
  } catch (const qel::EQelMsBuildError& e) {
    throw CommandError(kBadUsage, fileName + ": " + e.what());
  } catch (const qel::EQelXmlError& e) {
    throw CommandError(kBadUsage, fileName + ": " + e.what());
  }
}

}  // namespace

void AddProjectCommands(CLI::App& app, const GlobalOptions& options, int& status) {
  // The option writes into this string when the command line is parsed, after this function has
  // returned, so the callback shares ownership of it. options and status are held by reference and
  // must outlive the app.
  auto fileName = std::make_shared<std::string>();
  CLI::App* project = app.add_subcommand("project", "what a package or project file says about itself");
  project->add_option("FILE", *fileName, "a .dpk, .dpr, .bpk, .bpr, .dproj or .cbproj file")->required();
  project->callback([&options, &status, fileName] { status = guarded(options, *fileName); });
}

}  // namespace qeldev
