// Process layers for runs that record or preview their changes. A program writes files
// that no file-system layer sees: a real run takes stock of the folders a command line
// names before the program runs and notes the files that are new or changed afterwards; a
// dry run shows each command line (with its response files) instead of running it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "qel/platform/change_set.h"
#include "qel/platform/file_system.h"
#include "qel/platform/forwarding.h"

namespace qel {

// The folders a command line names: each argument that is a folder, or a file's folder,
// also behind an option's letters ("-LE" "C:\Out", -NUC:\Dcu) and inside response files.
std::vector<std::string> FoldersNamedIn(FileSystem& files, const std::string& commandLine);

class WatchedProcesses final : public ForwardingProcesses {
 public:
  // `beforeRun` is called first with the files the program is expected to write (a
  // journal writes down what is pending and their state); `written` gets, once it has
  // run (also when it wrote nothing), the files the program made (before: absent) or
  // changed (before unknown).
  using BeforeRun = std::function<void(const std::vector<std::string>& expectedOutputs)>;
  WatchedProcesses(Processes& inner, FileSystem& files, BeforeRun beforeRun,
                   std::function<void(const TChangeSet&)> written)
      : ForwardingProcesses(inner), files_(files), beforeRun_(std::move(beforeRun)), written_(std::move(written)) {}

  bool ExecuteCmdProcess(TQelExecuteCmdProcessOptions& options) override;

 private:
  struct Seen {
    std::uint64_t size;
    std::optional<TFileTime> lastWrite;
  };
  using FolderStock = std::map<std::string, std::map<std::string, Seen>>;  // folder: name: what it was

  FolderStock takeStock(const std::vector<std::string>& folders);
  FileSystem& files_;
  BeforeRun beforeRun_;
  std::function<void(const TChangeSet&)> written_;
};

class CommandShowingProcesses final : public ForwardingProcesses {
 public:
  CommandShowingProcesses(Processes& inner, FileSystem& files, std::function<void(const std::string&)> show)
      : ForwardingProcesses(inner), files_(files), show_(std::move(show)) {}
  // Shows the command line, reports success marked as shown only, and runs nothing.
  bool ExecuteCmdProcess(TQelExecuteCmdProcessOptions& options) override;

 private:
  FileSystem& files_;
  std::function<void(const std::string&)> show_;
};

}  // namespace qel
