// The personalities of the Delphi and C++Builder IDEs (a language with the platform it builds
// for, "32 bit Delphi") and their form designers (VCL, CLX): words that the IDE installations
// and the exception dialog templates share. Ordinals are fixed: sets over these types are bit
// sets and tables are indexed by them.
#pragma once

#include <string>

#include "qel/core/set.h"

namespace qel {

enum class TQelBorPersonality {
  bpDelphi32,
  bpDelphi64,
  bpDelphiOSX32,
  bpBCBuilder32,
  bpBCBuilder64,
  bpDelphiNet32,
  bpDelphiNet64,
  bpCSBuilder32,
  bpCSBuilder64,
  bpVisualBasic32,
  bpVisualBasic64,
  bpDesign,
  bpUnknown,
};
enum class TQelBorDesigner { bdVCL, bdCLX };

using TQelBorPersonalities = Set<TQelBorPersonality>;
using TQelBorDesigners = Set<TQelBorDesigner>;

inline constexpr int kPersonalityCount = 13;

// The name of an enumeration value as written in the model ("bpDelphi32"), for listings.
std::string PersonalityName(TQelBorPersonality personality);

}  // namespace qel
