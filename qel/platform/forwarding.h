// Layers over a service: a forwarding registry, file system and processes pass every
// operation to an inner service (the first two after one hook that may map the key or
// the path). A layer overrides the hook (a view of another layout), or only the operations
// it changes (a layer that records or holds back writes, one that shows a command instead of
// running it), and keeps working over any backend.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qel/platform/file_system.h"
#include "qel/platform/processes.h"
#include "qel/platform/registry.h"

namespace qel {

class ForwardingRegistry : public Registry {
 public:
  explicit ForwardingRegistry(Registry& inner) : inner_(inner) {}

  bool KeyExists(TRootKey root, std::string_view key) override;
  std::vector<std::string> GetKeyNames(TRootKey root, std::string_view key) override;
  std::vector<std::string> GetValueNames(TRootKey root, std::string_view key) override;
  std::optional<TRegValue> ReadValue(TRootKey root, std::string_view key, std::string_view name) override;
  void WriteValue(TRootKey root, std::string_view key, std::string_view name, const TRegValue& value) override;
  bool DeleteValue(TRootKey root, std::string_view key, std::string_view name) override;
  void CreateKey(TRootKey root, std::string_view key) override;
  bool DeleteKeyTree(TRootKey root, std::string_view key) override;
  void Flush() override { inner_.Flush(); }

  Registry& GetInner() const { return inner_; }

 protected:
  // The key of the inner registry that a key of this one stands for; the same by default.
  virtual std::string MapKey(TRootKey root, std::string_view key) const;

 private:
  Registry& inner_;
};

class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}

  bool FileExists(std::string_view path) override;
  bool DirectoryExists(std::string_view path) override;
  bool FileDelete(std::string_view path) override;
  bool FileMove(std::string_view from, std::string_view to, bool replace) override;
  bool FileCopy(std::string_view from, std::string_view to, bool replace) override;
  bool ForceDirectories(std::string_view path) override;
  bool DirectoryRemove(std::string_view path) override;
  std::string ReadFile(std::string_view path) override;
  void WriteFile(std::string_view path, std::string_view bytes) override;
  std::optional<TFileTime> GetFileCreation(std::string_view path) override;
  std::optional<TFileTime> GetFileLastAccess(std::string_view path) override;
  std::optional<TFileTime> GetFileLastWrite(std::string_view path) override;
  bool SetFileLastWrite(std::string_view path, TFileTime time) override;
  std::optional<std::uint32_t> FileGetAttr(std::string_view path) override;
  bool FileSetAttr(std::string_view path, std::uint32_t attributes) override;
  std::optional<std::uint32_t> FileGetMode(std::string_view path) override;
  bool FileSetMode(std::string_view path, std::uint32_t mode) override;
  std::vector<TFolderEntry> ListFolder(std::string_view path, std::string_view pattern) override;
  std::string GetCurrentFolder() override { return inner_.GetCurrentFolder(); }
  bool SetCurrentFolder(std::string_view path) override;
  std::string PathGetShortName(std::string_view path) override;
  std::string ExpandFileName(std::string_view path) override;
  std::optional<std::string> HostPathOf(std::string_view path) override;
  std::optional<std::string> WindowsPathOf(const std::filesystem::path& hostPath) const override {
    return inner_.WindowsPathOf(hostPath);
  }

  FileSystem& GetInner() const { return inner_; }

 protected:
  // The path of the inner file system that a path of this one stands for; the same by default.
  virtual std::string MapPath(std::string_view path) const;

 private:
  FileSystem& inner_;
};

class ForwardingProcesses : public Processes {
 public:
  explicit ForwardingProcesses(Processes& inner) : inner_(inner) {}
  bool ExecuteCmdProcess(TQelExecuteCmdProcessOptions& options) override { return inner_.ExecuteCmdProcess(options); }
  std::optional<std::vector<std::string>> RunningProcessesList() override { return inner_.RunningProcessesList(); }
  std::optional<std::uint32_t> ProcessIdOf(std::string_view executable) override { return inner_.ProcessIdOf(executable); }

  Processes& GetInner() const { return inner_; }

 private:
  Processes& inner_;
};

}  // namespace qel
