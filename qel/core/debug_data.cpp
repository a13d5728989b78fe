/*
 * Turns a parsed map file into tables sorted by offset and answers address lookups from them. The
 * builder takes the unit ranges first, since the lines are checked against them, then the line
 * blocks, then the procedures. It sorts each table once it is complete, and Lookup's binary
 * searches depend on that order. LookupAddress only converts a run-time address to a segment
 * offset and passes it on.
 */
#include "qel/core/debug_data.h"

#include <algorithm>
#include <unordered_map>

#include "qel/core/text.h"

namespace qel {

namespace {

// Compares the distance from the start instead of start + length, which could wrap: 0xFFFFFF00 +
// 0x100 is 0 in 32 bits.
bool covers(const TDebugRange& range, std::uint32_t offset) {
  return offset >= range.start && offset - range.start < range.length;
}

}  // namespace

// Builds the data of the code segment. Units are told apart without regard to case, as
// the line-number blocks and the detailed map may write a unit's name differently.
class TDebugDataBuilder {
 public:
  explicit TDebugDataBuilder(const TMapFile& map) : map_(map), codeSegment_(map.GetCodeSegment()) {}

  TDebugData Build() {
    addRanges();
    for (const TMapLineBlock& block : map_.GetLineBlocks()) addLines(block);
    for (TDebugUnit& unit : data_.FUnits)
      std::stable_sort(unit.lines.begin(), unit.lines.end(),
                       [](const TDebugLine& a, const TDebugLine& b) { return a.offset < b.offset; });
    addProcedures();
    // Moves the tables out, so a builder serves for one Build.
    return std::move(data_);
  }

 private:
  const TMapFile& map_;
  const std::uint16_t codeSegment_;
  TDebugData data_;
  std::unordered_map<std::string, std::uint32_t> unitIndexes_;
  std::vector<std::vector<TDebugRange>> rangesOfUnit_;

  // Gives a unit its index, adding it on first sight under the spelling met first. FUnits and
  // rangesOfUnit_ grow together, so one index serves both.
  std::uint32_t unitIndex(const std::string& name) {
    const auto [found, added] = unitIndexes_.try_emplace(LowerCase(name), static_cast<std::uint32_t>(data_.FUnits.size()));
    if (added) {
      data_.FUnits.push_back(TDebugUnit{name, {}, {}});
      rangesOfUnit_.emplace_back();
    }
    return found->second;
  }

  void addRanges() {
    for (const TMapUnitSegment& segment : map_.GetUnitSegments()) {
      // An empty range covers nothing, but if it shared its start with a real one, Lookup could
      // land on it and miss the unit.
      if (segment.start.segment != codeSegment_ || segment.length == 0) continue;
      const TDebugRange range{segment.start.offset, segment.length, unitIndex(segment.unitName)};
      data_.FRanges.push_back(range);
      rangesOfUnit_[range.unitIndex].push_back(range);
    }
    std::stable_sort(data_.FRanges.begin(), data_.FRanges.end(),
                     [](const TDebugRange& a, const TDebugRange& b) { return a.start < b.start; });
  }

  void addLines(const TMapLineBlock& block) {
    const std::uint32_t index = unitIndex(block.unitName);
    // The reference stays valid through the loop because nothing below adds a unit; unitIndex has
    // to run before it is taken.
    TDebugUnit& unit = data_.FUnits[index];
    if (unit.sourceFile.empty()) unit.sourceFile = block.fileName;
    const std::vector<TDebugRange>& ranges = rangesOfUnit_[index];
    for (const TMapLine& entry : block.lines) {
      if (entry.address.segment != codeSegment_) continue;
      unit.lines.push_back(TDebugLine{entry.address.offset, entry.line});
      // Only the first offending unit is recorded. A unit without ranges in the code segment is
      // not judged, as there is nothing to compare its lines with.
      if (data_.FBugUnit.empty() && !ranges.empty() && !coveredBy(ranges, entry.address.offset))
        data_.FBugUnit = unit.name;
    }
  }

  static bool coveredBy(const std::vector<TDebugRange>& ranges, std::uint32_t offset) {
    return std::any_of(ranges.begin(), ranges.end(), [offset](const TDebugRange& range) { return covers(range, offset); });
  }

  void addProcedures() {
    const std::vector<TMapPublic>& publics =
        map_.GetPublicsByValue().empty() ? map_.GetPublicsByName() : map_.GetPublicsByValue();
    for (const TMapPublic& entry : publics)
      if (entry.address.segment == codeSegment_) data_.FProcedures.push_back(TDebugProcedure{entry.address.offset, entry.name});
    std::stable_sort(data_.FProcedures.begin(), data_.FProcedures.end(),
                     [](const TDebugProcedure& a, const TDebugProcedure& b) { return a.offset < b.offset; });
  }
};

TDebugData TDebugData::FromMap(const TMapFile& map) { return TDebugDataBuilder(map).Build(); }

std::optional<TDebugLocation> TDebugData::Lookup(std::uint32_t offset) const {
  // upper_bound finds the first range starting after the offset, so the one before it is the last
  // starting at or below. With ranges at 0, 0x100 and 0x200, offset 0x145 selects the one at
  // 0x100.
  const auto rangeAfter = std::upper_bound(FRanges.begin(), FRanges.end(), offset,
                                           [](std::uint32_t value, const TDebugRange& range) { return value < range.start; });
  if (rangeAfter == FRanges.begin() || !covers(*std::prev(rangeAfter), offset)) return std::nullopt;
  const TDebugRange& range = *std::prev(rangeAfter);
  const TDebugUnit& unit = FUnits[range.unitIndex];
  TDebugLocation location{unit.name, unit.sourceFile, {}, 0, 0};

  const auto lineAfter = std::upper_bound(unit.lines.begin(), unit.lines.end(), offset,
                                          [](std::uint32_t value, const TDebugLine& line) { return value < line.offset; });
  if (lineAfter != unit.lines.begin()) location.line = std::prev(lineAfter)->line;

  const auto procedureAfter =
      std::upper_bound(FProcedures.begin(), FProcedures.end(), offset,
                       [](std::uint32_t value, const TDebugProcedure& procedure) { return value < procedure.offset; });
  // A procedure below the range's start belongs to other code, so the name stays empty rather than
  // naming a neighbour's procedure.
  if (procedureAfter != FProcedures.begin() && std::prev(procedureAfter)->offset >= range.start) {
    location.procedureName = std::prev(procedureAfter)->name;
    location.procedureOffset = std::prev(procedureAfter)->offset;
  }
  return location;
}

std::optional<TDebugLocation> TDebugData::LookupAddress(std::uint64_t address, std::uint64_t imageBase,
                                                        std::uint32_t codeSectionStart) const {
  const std::uint64_t codeStart = imageBase + codeSectionStart;
  // The first test keeps the subtraction from wrapping, the second keeps the cast from dropping
  // bits: 0x100401125 with code at 0x401000 would otherwise be looked up as 0x125.
  if (address < codeStart || address - codeStart > UINT32_MAX) return std::nullopt;
  return Lookup(static_cast<std::uint32_t>(address - codeStart));
}

}  // namespace qel
