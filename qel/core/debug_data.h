// Debug data of our own, built from a detailed map file: the units of the code segment
// with their source files and line tables, and the procedures sorted by address, encoded
// compactly (docs/debug-data.md gives the format byte by byte), so that a program can answer
// "address -> unit, procedure, line" with binary searches. The data lives in a file of its
// own (".tdbg") or at the end of an executable, found again through a trailer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qel/core/errors.h"
#include "qel/core/map_file.h"

namespace qel {

QEL_DECLARE_ERROR(EQelDebugDataError, EQelError);  // bytes that are not whole, undamaged debug data

// Offsets are within the code segment, as the map writes them.
struct TDebugLine {
  std::uint32_t offset = 0;
  std::uint32_t line = 0;
  bool operator==(const TDebugLine&) const = default;
};

struct TDebugUnit {
  std::string name;
  std::string sourceFile;          // empty when the map has no line numbers for the unit
  std::vector<TDebugLine> lines;   // sorted by offset
  bool operator==(const TDebugUnit&) const = default;
};

// The bytes of the code segment that belong to a unit.
struct TDebugRange {
  std::uint32_t start = 0;
  std::uint32_t length = 0;
  std::uint32_t unitIndex = 0;
  bool operator==(const TDebugRange&) const = default;
};

struct TDebugProcedure {
  std::uint32_t offset = 0;
  std::string name;
  bool operator==(const TDebugProcedure&) const = default;
};

struct TDebugLocation {
  std::string unitName;
  std::string sourceFile;
  std::string procedureName;        // empty when no public of the unit lies at or below
  std::uint32_t procedureOffset = 0;
  std::uint32_t line = 0;           // 0 when no line entry of the unit lies at or below
  bool operator==(const TDebugLocation&) const = default;
};

class TDebugData {
 public:
  // The code segment's units (detailed map), procedures (publics by value, else by name)
  // and line numbers; the bug unit is the first unit with a line entry outside its bytes.
  static TDebugData FromMap(const TMapFile& map);

  std::string Encode() const;
  // Raises EQelDebugDataError for bytes that are truncated, damaged or of another version.
  static TDebugData Decode(std::string_view bytes);

  // The location of an offset in the code segment; std::nullopt outside every unit.
  std::optional<TDebugLocation> Lookup(std::uint32_t offset) const;
  // The same for a run-time address: the offset is address - imageBase - codeSectionStart
  // (0x1000 in the images Delphi 7 links, whose code section comes first).
  std::optional<TDebugLocation> LookupAddress(std::uint64_t address, std::uint64_t imageBase,
                                              std::uint32_t codeSectionStart = 0x1000) const;

  const std::vector<TDebugUnit>& GetUnits() const { return FUnits; }
  const std::vector<TDebugRange>& GetRanges() const { return FRanges; }
  const std::vector<TDebugProcedure>& GetProcedures() const { return FProcedures; }
  // A unit whose line numbers fall outside its code (a known linker defect); empty when none.
  const std::string& GetBugUnit() const { return FBugUnit; }

  bool operator==(const TDebugData&) const = default;

 private:
  friend class TDebugDataBuilder;
  friend class TDebugDataDecoder;
  std::vector<TDebugUnit> FUnits;
  std::vector<TDebugRange> FRanges;          // sorted by start, none empty
  std::vector<TDebugProcedure> FProcedures;  // sorted by offset
  std::string FBugUnit;
};

// The checksum that closes the encoded data: CRC-32 as zlib and PNG compute it.
std::uint32_t Crc32(std::string_view bytes);

// Debug data at the end of an executable: the encoded data, then a trailer of eight bytes
// (the magic "QDBT" and the data's size, 32 bits little-endian). Data after the PE image is
// an overlay the loader ignores.

// The encoded data appended to an executable, found in O(1) from its end; std::nullopt
// when the trailer is missing or does not fit. Decode checks the data itself.
std::optional<std::string_view> FindDebugData(std::string_view executable);
// The executable without debug data appended earlier (when it is undamaged), so that
// inserting again replaces it.
std::string_view StripDebugData(std::string_view executable);
// The executable's bytes with `data` (encoded) appended in place of any earlier data.
std::string AppendDebugData(std::string_view executable, std::string_view data);

}  // namespace qel
