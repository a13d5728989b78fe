// .reg files as regedit reads and writes them: "REGEDIT4" (8-bit text, strings in the
// ANSI code page) and "Windows Registry Editor Version 5.00" (UTF-16LE with a byte-order
// mark as regedit writes it, or UTF-8); keys, key deletions ("[-KEY]"), string, dword,
// hex and hex(N) values (expandable and multi-strings, qwords, any other type), value
// deletions ("name"=-), the default value ("@"), escapes and continued hex lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qel/platform/registry.h"
#include "qel/platform/registry_tree.h"

namespace qel {

enum class TRegFileFormat { rfRegedit4, rfRegedit5 };

struct TRegFileValue {
  std::string name;               // "" for the default value
  std::optional<TRegValue> value;  // none: delete the value
  std::size_t line = 0;            // where it stands in the file (from 0), and on how many lines
  std::size_t lineCount = 0;
};

struct TRegFileKey {
  TRootKey root;
  std::string path;
  bool deleteKey = false;
  std::vector<TRegFileValue> values;
  std::size_t line = 0;  // the line of its header (from 0)
};

// A malformed line that the reader passed by, as Windows' importer does, with the lines
// that belong to it (a value continued over several).
struct TRegFileSkipped {
  std::size_t line = 0;  // from 0
  std::size_t lineCount = 1;
  std::string message;
};

struct TRegFile {
  TRegFileFormat format = TRegFileFormat::rfRegedit5;
  // A "REGEDIT" header of another version ("REGEDIT5", "REGEDIT 4"): Windows imports nothing
  // of such a file and reports no error.
  bool ignored = false;
  std::vector<TRegFileKey> keys;
  std::vector<TRegFileSkipped> skipped;
};

enum class TRegFileReading {
  rrStrict,         // any malformed line or ignored header is an error
  rrSkipMalformed,  // as Windows imports: malformed lines are skipped and listed
};

// A file that is no registry file raises EQelRegistryError; reading strictly, so does the
// first malformed line, naming the file and line.
TRegFile ParseRegFile(std::string_view bytes, std::string_view fileName,
                      TRegFileReading reading = TRegFileReading::rrStrict);
// "FILE, line N: why", for a warning.
std::string RegFileSkippedText(const TRegFileSkipped& skipped, std::string_view fileName);
// The warnings for the lines that reading the file as a registry (RegFileRegistry) skips.
std::vector<std::string> RegFileSkippedLines(const std::string& fileName);
// Carries out the file's keys, deletions and values in order.
void ApplyRegFile(const TRegFile& file, Registry& registry);
// Reads the whole file first, so a malformed file changes nothing.
void ImportRegFile(const std::string& fileName, Registry& registry);

// The keys with everything below them, in the given format and its encoding (UTF-16LE
// with a byte-order mark for version 5.00, Windows-1252 for REGEDIT4), with CR LF line
// breaks. A key that does not exist is left out.
std::string ExportRegFile(Registry& registry, const std::vector<std::pair<TRootKey, std::string>>& keys,
                          TRegFileFormat format = TRegFileFormat::rfRegedit5);
void ExportRegFileTo(const std::string& fileName, Registry& registry,
                     const std::vector<std::pair<TRootKey, std::string>>& keys,
                     TRegFileFormat format = TRegFileFormat::rfRegedit5);

// A .reg file as the registry: its keys are read into memory, and Flush writes the changes
// into the file when there are any, in place: in the file's format, encoding and line
// breaks, with its comments, its order and every untouched byte kept. A new file is
// written as version 5.00 in UTF-16LE, as regedit writes it.
class RegFileRegistry : public MemoryRegistry {
 public:
  // A missing file is an empty registry that Flush creates.
  explicit RegFileRegistry(std::string fileName);
  void Flush() override;
  const std::string& GetFileName() const { return fileName_; }
  // The lines the reader skipped, as Windows does when it imports the file.
  const std::vector<TRegFileSkipped>& GetSkipped() const { return file_.skipped; }

 protected:
  void BeforeChange(TRootKey) override { changed_ = true; }

 private:
  std::string exportAll();

  std::string fileName_;
  std::string bytes_;  // the file as last read or written
  TRegFile file_;      // and as parsed
  bool exists_ = false;
  bool changed_ = false;
};

}  // namespace qel
