// Interface identifiers (GUIDs) in their registry form, "{8-4-4-4-12}" in upper-case hex.
#pragma once

#include <string>

namespace qel {

// A new random (version 4) identifier from the operating system's source of randomness.
std::string CreateGUIDString();

}  // namespace qel
