// Message texts of the uses-clause editing, under their resource-string names.
#pragma once

namespace qel {

inline constexpr const char* RsEInvalidUses = "Invalid uses clause";
// Takes the name of the repeated unit; the other texts here, apart from RsEAtLine, have no
// placeholder.
inline constexpr const char* RsEDuplicateUnit = "Duplicate unit '%s'";
inline constexpr const char* RsEInvalidProgram = "Invalid program";
inline constexpr const char* RsEInvalidLibrary = "Invalid library";
inline constexpr const char* RsEInvalidUnit = "Invalid unit";
inline constexpr const char* RsEInvalidPackage = "Invalid package";
inline constexpr const char* RsEInvalidRequires = "Invalid requires clause";
inline constexpr const char* RsEInvalidContains = "Invalid contains clause";
inline constexpr const char* RsEAtLine = "%s at line %d";

}  // namespace qel
