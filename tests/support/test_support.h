// Helpers shared by the test programs: a temporary folder that removes itself, and the
// location of the shared corpus of real IDE files (tests skip when it is absent).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "qel/core/fileio.h"
#include "tests/support/running_in_ci.h"

namespace qel::testing {

class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / ("qel-test-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // A file name inside the folder, as UTF-8 text.
  std::string File(const std::string& name) const { return HostPathText(path_ / HostPath(name)); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The corpus folder, or an empty string when the checkout has no corpus beside it.
inline std::string CorpusDir() {
  std::error_code error;
  return std::filesystem::is_directory(HostPath(QEL_CORPUS_DIR), error) ? std::string(QEL_CORPUS_DIR) : std::string();
}

// The files of one corpus folder (or of all folders), sorted by name.
inline std::vector<std::string> CorpusFiles(const std::string& folder = "") {
  std::vector<std::string> files;
  const std::string root = CorpusDir();
  if (root.empty()) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(HostPath(root) / HostPath(folder)))
    if (entry.is_regular_file() && entry.path().filename() != "PROVENANCE.md") files.push_back(HostPathText(entry.path()));
  std::sort(files.begin(), files.end());
  return files;
}

inline void WriteBytes(const std::string& fileName, const std::string& bytes) { WriteFileAtomic(fileName, bytes); }

#ifndef _WIN32
// An environment variable of this process set while the object lives, then put back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};
#endif

}  // namespace qel::testing
