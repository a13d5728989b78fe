// Module resources: an executable or package opened as data, without running it, to read
// its string tables and its fixed file version. On Windows through LoadLibraryEx and the
// resource API; elsewhere (and for tests on both) through a reader of the PE resource
// directory. Both give the same answers for the same file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

class FileSystem;

struct TFileVersion {
  std::uint16_t major = 0, minor = 0, release = 0, build = 0;
  std::string ToString() const;  // "major.minor.release.build"
  bool operator==(const TFileVersion&) const = default;
};

class ResourceModule {
 public:
  virtual ~ResourceModule() = default;
  // The string-table blocks in the order of the resource directory; block n holds the
  // strings n*16-16 to n*16-1.
  virtual std::vector<int> GetStringBlockIds() = 0;
  // The 16 strings of a block (empty ones included); empty when there is no such block.
  virtual std::vector<std::string> LoadStringBlock(int blockId) = 0;
  virtual std::optional<TFileVersion> GetFileVersion() = 0;

  // The string with that identifier; std::nullopt when absent or empty.
  std::optional<std::string> LoadString(int id);
};

class ModuleResources {
 public:
  virtual ~ModuleResources() = default;
  // nullptr when the file cannot be opened or is no PE file.
  virtual std::unique_ptr<ResourceModule> OpenModule(std::string_view fileName) = 0;
};

// The 16 strings of a string-table resource: each a 16-bit little-endian length and that
// many UTF-16LE code units; strings past a truncated end are empty.
std::vector<std::string> DecodeStringBlock(std::string_view data);

// A PE image in memory; malformed or truncated images give no resources, never a crash.
std::unique_ptr<ResourceModule> ParsePEResources(std::string bytes);

// Module resources read through a file system with the PE reader.
class PEModuleResources final : public ModuleResources {
 public:
  explicit PEModuleResources(FileSystem& fileSystem) : fileSystem_(fileSystem) {}
  std::unique_ptr<ResourceModule> OpenModule(std::string_view fileName) override;

 private:
  FileSystem& fileSystem_;
};

// The full four-part file version of a file ("7.0.4.453"); empty when it has none.
std::string VersionFixedFileInfoString(ModuleResources& resources, std::string_view fileName);

}  // namespace qel
