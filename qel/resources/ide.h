// Message texts and names of the IDE installations subsystem, under their resource-string names.
#pragma once

namespace qel {

inline constexpr const char* RsDelphiName = "Delphi";
inline constexpr const char* RsBCBName = "C++Builder";
inline constexpr const char* RsCSharpName = "C#Builder";
inline constexpr const char* RsBDSName = "Borland Developer Studio";
inline constexpr const char* RsRSName = "RAD Studio";
inline constexpr const char* RsPersonal = "Personal";
inline constexpr const char* RsStandard = "Standard";
inline constexpr const char* RsProfessional = "Professional";
inline constexpr const char* RsEnterprise = "Enterprise";
inline constexpr const char* RsClientServer = "Client/Server";
inline constexpr const char* RsArchitect = "Architect";
inline constexpr const char* RsUpdatePackName = "Update Pack #%d";
inline constexpr const char* RsNeedUpdate = "You should install latest Update Pack #%d for %s";
inline constexpr const char* RsEPlatformNotValid = "This installation cannot generate binaries for an unknown platform";
inline constexpr const char* RsEIndexOufOfRange = "Index out of range";

}  // namespace qel
