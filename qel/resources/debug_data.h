// Message texts of the map-file reader and the debug data, under their resource-string names;
// filled with Format.
#pragma once

namespace qel {

// Holds the texts for unreadable map files and for damaged or unsupported debug data. Some are
// whole messages and some are short reasons without a mark of their own, which fit the last %s of
// a text that gives the position.
inline constexpr const char* SMapFileLine = "line %d: %s";
inline constexpr const char* SMapTruncatedLine = "truncated line";
inline constexpr const char* SMapBadHexNumber = "'%s' is not a hexadecimal number";
// The quoted text is the input as found; the expected form follows in parentheses.
inline constexpr const char* SMapBadAddress = "'%s' is not an address (segment:offset)";
inline constexpr const char* SMapBadLineEntry = "'%s' is not a line-number entry (line segment:offset)";
inline constexpr const char* SMapMissingField = "the field %s is missing";
inline constexpr const char* SMapNoSegmentTable = "not a map file: no segment table";
inline constexpr const char* SDebugDataTruncated = "debug data truncated at byte %d";
inline constexpr const char* SDebugDataBadMagic = "not debug data: the magic is missing";
inline constexpr const char* SDebugDataBadVersion = "debug data of version %d is not supported";
inline constexpr const char* SDebugDataBadChecksum = "debug data damaged: the checksum does not match";
// Takes a byte position and a reason: with 40 and SDebugDataBadNumber it reads "debug data damaged
// at byte 40: a number too large".
inline constexpr const char* SDebugDataBadValue = "debug data damaged at byte %d: %s";
inline constexpr const char* SDebugDataBadNumber = "a number too large";
inline constexpr const char* SDebugDataBadIndex = "an index out of range";
inline constexpr const char* SDebugDataBadPrefix = "a shared prefix longer than the string before it";
inline constexpr const char* SDebugDataExtraBytes = "bytes after the last table";

}  // namespace qel
