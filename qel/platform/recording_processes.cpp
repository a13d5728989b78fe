#include "qel/platform/recording_processes.h"

#include <set>

#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/platform/processes.h"

namespace qel {

namespace {

// The arguments of a command line and of the response files ("@FILE") it names.
std::vector<std::string> argumentsWithResponseFiles(FileSystem& files, const std::string& commandLine) {
  std::vector<std::string> arguments = SplitWindowsCommandLine(commandLine);
  // Counted before the loop appends, so an "@" argument inside a response file is not opened in
  // turn, and files that name each other cannot loop.
  const std::size_t given = arguments.size();
  for (std::size_t i = 1; i < given; ++i) {
    if (arguments[i].size() < 2 || arguments[i][0] != '@' || !files.FileExists(arguments[i].substr(1))) continue;
    // The "x" stands in for the program name, which Windows splits by other rules than the
    // arguments after it.
    for (const std::string& line : files.LoadTextFile(arguments[i].substr(1)).lines)
      for (std::string& argument : SplitWindowsCommandLine("x " + line)) arguments.push_back(std::move(argument));
  }
  return arguments;
}

constexpr std::size_t kLongestOptionName = 3;  // -LE, -NU, ...

}  // namespace

std::vector<std::string> FoldersNamedIn(FileSystem& files, const std::string& commandLine) {
  std::vector<std::string> folders;
  std::set<std::string> seen;
  const auto add = [&](const std::string& folder) {
    if (!folder.empty() && seen.insert(FoldCase(folder)).second) folders.push_back(folder);
  };
  for (const std::string& argument : argumentsWithResponseFiles(files, commandLine)) {
    const bool option = !argument.empty() && (argument[0] == '-' || argument[0] == '/');
    // An option is tried with one to four characters cut off: -NUC:\Dcu gives "NUC:\Dcu",
    // "UC:\Dcu", then "C:\Dcu", which can exist. Other arguments are tried only whole.
    for (std::size_t skip = option ? 1 : 0; skip <= (option ? 1 + kLongestOptionName : 0) && skip < argument.size(); ++skip) {
      const std::string candidate = StrTrimQuotes(argument.substr(skip));
      // A candidate with a semicolon, such as a list of search folders, is passed over.
      if (candidate.empty() || candidate.find(';') != std::string::npos) continue;
      if (files.DirectoryExists(candidate)) add(files.ExpandFileName(candidate));
      else if (files.FileExists(candidate)) add(ExtractFileDir(files.ExpandFileName(candidate)));
    }
  }
  return folders;
}

WatchedProcesses::FolderStock WatchedProcesses::takeStock(const std::vector<std::string>& folders) {
  FolderStock stock;
  for (const std::string& folder : folders) {
    // Makes an entry even for a folder without files, which the lookup with before.at relies on.
    auto& names = stock[folder];
    for (const TFolderEntry& entry : files_.ListFolder(folder, "*"))
      if (!entry.isDirectory) names[entry.name] = {entry.size, files_.GetFileLastWrite(PathAddSeparator(folder) + entry.name)};
  }
  return stock;
}

bool WatchedProcesses::ExecuteCmdProcess(TQelExecuteCmdProcessOptions& options) {
  if (beforeRun_) beforeRun_(options.ExpectedOutputs);
  const std::vector<std::string> folders = FoldersNamedIn(files_, options.CommandLine);
  const FolderStock before = takeStock(folders);
  const bool started = ForwardingProcesses::ExecuteCmdProcess(options);
  TChangeSet written;
  for (const auto& [folder, after] : takeStock(folders)) {
    const auto& was = before.at(folder);
    for (const auto& [name, now] : after) {
      const auto old = was.find(name);
      if (old != was.end() && old->second.size == now.size && old->second.lastWrite == now.lastWrite) continue;
      const std::string path = PathAddSeparator(folder) + name;
      TFileChange change{path, TFileState::Absent(), TFileState::File(files_.ReadFile(path), false), true};
      // A file that was there: what it held before is not known.
      if (old != was.end()) change.before.kind = TFileState::Kind::kFile;
      written.files.push_back(std::move(change));
    }
  }
  if (written_) written_(written);  // also when nothing was written: the run has ended
  return started;
}

bool CommandShowingProcesses::ExecuteCmdProcess(TQelExecuteCmdProcessOptions& options) {
  show_(options.CommandLine);
  const std::vector<std::string> arguments = SplitWindowsCommandLine(options.CommandLine);
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i].empty() || arguments[i][0] != '@') continue;
    show_(arguments[i] + ":");
    for (const std::string& line : files_.LoadTextFile(arguments[i].substr(1)).lines) show_("  " + line);
  }
  options.ClearResults();
  options.ShownOnly = true;
  return true;
}

}  // namespace qel
