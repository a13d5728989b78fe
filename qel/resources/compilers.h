// Message texts of the command-line tools and the project-source readers, under their
// resource-string names.
#pragma once

namespace qel {

inline constexpr const char* RsECmdLineToolOutputInvalid = "%s: Output invalid, when OutputCallback assigned.";
inline constexpr const char* RsECmdLineToolNotStarted = "cannot run %s: %s";
inline constexpr const char* RsECmdLineToolSignaled = "%s was ended by signal %d";
inline constexpr const char* RsECmdLineToolCrashed = "%s crashed (%s)";
inline constexpr const char* RsECmdLineToolExited = "%s exited with status %d";
inline constexpr const char* RsEOutputNotMade = "%s was not made";
inline constexpr const char* RsEUnknownProjectExtension = "%s not a known project extension";
inline constexpr const char* RsENoBinaryFileName = "%s names no binary file (it has no <PROJECT> entry)";

}  // namespace qel
