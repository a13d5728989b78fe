#include "qel/core/personalities.h"

namespace qel {

std::string PersonalityName(TQelBorPersonality personality) {
  static constexpr const char* kNames[kPersonalityCount] = {
      "bpDelphi32",    "bpDelphi64",    "bpDelphiOSX32",   "bpBCBuilder32",   "bpBCBuilder64", "bpDelphiNet32", "bpDelphiNet64",
      "bpCSBuilder32", "bpCSBuilder64", "bpVisualBasic32", "bpVisualBasic64", "bpDesign",      "bpUnknown"};
  return kNames[static_cast<int>(personality)];
}

}  // namespace qel
