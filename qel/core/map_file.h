// The detailed map files the Delphi and C++Builder linkers write (-GD, -DMAPFLAGS=-s): the
// segment table, the detailed map of segments (which unit owns which bytes), the publics by
// name and by value, and the line numbers of each unit. Other sections (bound resources,
// the entry point, whatever a linker adds) are skipped. Addresses stay as the map writes
// them: a segment number and an offset.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qel/core/errors.h"

namespace qel {

QEL_DECLARE_ERROR(EQelMapFileError, EQelError);  // a malformed map file; the message names the line

struct TMapAddress {
  std::uint16_t segment = 0;
  std::uint32_t offset = 0;
  bool operator==(const TMapAddress&) const = default;
};

// A row of the segment table: " 0001:00000000 000528C0H .text    CODE".
struct TMapSegment {
  TMapAddress start;
  std::uint32_t length = 0;
  std::string name;
  std::string className;
  bool operator==(const TMapSegment&) const = default;
};

// A row of the detailed map: the bytes of one unit (or object file) in one segment.
struct TMapUnitSegment {
  TMapAddress start;
  std::uint32_t length = 0;
  std::string className;    // C=
  std::string segmentName;  // S=
  std::string groupName;    // G=
  std::string unitName;     // M=
  bool operator==(const TMapUnitSegment&) const = default;
};

struct TMapPublic {
  TMapAddress address;
  std::string name;
  bool operator==(const TMapPublic&) const = default;
};

struct TMapLine {
  std::uint32_t line = 0;
  TMapAddress address;
  bool operator==(const TMapLine&) const = default;
};

// One "Line numbers for UNIT(FILE) segment SEGMENT" block, its entries in map order.
struct TMapLineBlock {
  std::string unitName;
  std::string fileName;
  std::string segmentName;
  std::vector<TMapLine> lines;
  bool operator==(const TMapLineBlock&) const = default;
};

class TMapFile {
 public:
  // Reads map text (LF or CRLF line breaks) in one pass; raises EQelMapFileError on a
  // malformed line, naming it ("line 123: ..."), and on text without a segment table.
  static TMapFile Parse(std::string_view text);

  const std::vector<TMapSegment>& GetSegments() const { return FSegments; }
  const std::vector<TMapUnitSegment>& GetUnitSegments() const { return FUnitSegments; }
  const std::vector<TMapPublic>& GetPublicsByName() const { return FPublicsByName; }
  const std::vector<TMapPublic>& GetPublicsByValue() const { return FPublicsByValue; }
  const std::vector<TMapLineBlock>& GetLineBlocks() const { return FLineBlocks; }

  // The number of the code segment: the first of class CODE (case ignored, as C++Builder
  // writes other cases), else 1.
  std::uint16_t GetCodeSegment() const;

 private:
  friend class TMapFileReader;
  std::vector<TMapSegment> FSegments;
  std::vector<TMapUnitSegment> FUnitSegments;
  std::vector<TMapPublic> FPublicsByName;
  std::vector<TMapPublic> FPublicsByValue;
  std::vector<TMapLineBlock> FLineBlocks;
};

}  // namespace qel
