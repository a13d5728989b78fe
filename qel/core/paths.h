// Windows paths as text: the IDEs' registry values and files name folders in Windows
// form ("C:\Program Files\Borland\Delphi7\Bin\"), on whatever system reads them. Both "\"
// and "/" separate folders; letter case is ignored where paths are compared, as Windows does.
#pragma once

#include <string>
#include <string_view>

namespace qel {

inline constexpr char kPathSeparator = '\\';
inline constexpr char kPathListSeparator = ';';

bool IsPathDelimiter(char c);  // '\' or '/'

// One trailing backslash (an empty path becomes "\").
std::string PathAddSeparator(std::string_view path);
// Without trailing separators; a drive root keeps its colon ("C:\" becomes "C:").
std::string PathRemoveSeparator(std::string_view path);
// Backslashes only, no doubled separators, "." and ".." folded into the path; ".." above
// the root is dropped, leading ".." of a relative path are kept. A trailing separator stays.
std::string PathCanonicalize(std::string_view path);

std::string ExtractFileName(std::string_view path);       // after the last separator or drive colon
std::string ExtractFilePath(std::string_view path);       // up to and including the last separator
std::string ExtractFileDir(std::string_view path);        // the folder, without trailing separator
std::string ExtractFileDrive(std::string_view path);      // "C:" or "\\server\share"
std::string ExtractFileExt(std::string_view path);        // with the dot; empty when none
std::string ChangeFileExt(std::string_view path, std::string_view extension);  // extension with its dot
std::string PathExtractFileNameNoExt(std::string_view path);
std::string PathRemoveExtension(std::string_view path);

bool PathIsUNC(std::string_view path);       // "\\server\share..."
bool PathIsAbsolute(std::string_view path);  // "X:\..." or a UNC path
// `destination` relative to the folder `origin`; `destination` itself when the two do not
// share a drive (or UNC share).
std::string PathGetRelativePath(std::string_view origin, std::string_view destination);
// The same path: canonical forms equal without regard to case or trailing separator.
bool SamePath(std::string_view a, std::string_view b);

// Appends to the ";" list `list` every item of the ";" list `items` that it lacks
// (SamePath); present items stay where they are, empty items are not added.
void PathListIncludeItems(std::string& list, std::string_view items);
// Whether the ";" list holds the path (SamePath).
bool PathListHasItem(std::string_view list, std::string_view path);

}  // namespace qel
