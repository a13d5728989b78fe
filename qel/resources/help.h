// Message texts of the help registration subsystem, under their resource-string names.
#pragma once

namespace qel {

inline constexpr const char* RsENoOpenHelp = "open help not present in Borland Developer Studio";

}  // namespace qel
