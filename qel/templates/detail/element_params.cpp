#include "qel/templates/detail/element_params.h"

#include "qel/core/format.h"
#include "qel/resources/core.h"

namespace qel {

using A = TAllTypeAttributeID;

TQelContainerTypeInfo& TQelContainerInterfaceParams::GetTypeInfo() const {
  if (!FTypeInfo) throw EQelContainerException("No element type is selected for " + GetPropertyTable().GetClassName());
  return *FTypeInfo;
}

std::string TQelContainerInterfaceParams::GetOwnershipDeclaration() const {
  const std::string declaration = GetTypeInfo().GetOwnershipDeclaration();
  return declaration.empty() ? "" : "; " + declaration;
}

std::string TQelClassInterfaceParams::GetAncestorClassName() const {
  return !FAncestorClassName.empty() ? FAncestorClassName : GetTypeInfo().GetTypeAttribute(A::taBaseContainerClassName);
}

std::string TQelClassInterfaceParams::GetInterfaceAdditional() const {
  if (!FInterfaceAdditional.empty()) return FInterfaceAdditional;
  if (GetTypeInfo().GetStringType()) return " IQelStrBaseContainer,";
  if (GetTypeInfo().GetTObjectType()) return " IQelObjectOwner,";
  return "";
}

std::string TQelClassInterfaceParams::GetSectionAdditional() const {
  if (!FSectionAdditional.empty()) return FSectionAdditional;
  if (!GetTypeInfo().GetKnownType()) return "";
  return "\r\nprotected\r\n  function CreateEmptyContainer: TQelAbstractContainerBase; override;";
}

std::string TQelCollectionInterfaceParams::GetAncestorClassName() const {
  if (!FAncestorClassName.empty()) return FAncestorClassName;
  const std::string collectionClass = GetTypeInfo().GetTypeAttribute(A::taBaseCollectionClassName);
  return !collectionClass.empty() ? collectionClass : TQelClassInterfaceParams::GetAncestorClassName();
}

std::string TQelCollectionInterfaceParams::GetCollectionFlags() const {
  if (!FCollectionFlags.empty()) return FCollectionFlags;
  return GetTypeInfo().GetTypeAttribute(A::taBaseCollectionClassName).empty() ? "" : " override;";
}

TQelContainerInterfaceParams& TQelContainerImplementationParams::containerInterface() const {
  if (auto* params = dynamic_cast<TQelContainerInterfaceParams*>(&GetInterfaceParams())) return *params;
  throw EInvalidCast("Invalid class typecast");
}

std::string CreateEmptyContainerFunction(const std::string& selfClassName, std::string parameters, const std::string& ownership) {
  if (!parameters.empty() && !ownership.empty()) parameters += ", " + ownership;
  if (parameters.empty()) parameters = ownership;
  if (!parameters.empty()) parameters = "(" + parameters + ")";
  return Format(
      "\r\n\r\nfunction %s.CreateEmptyContainer: TQelAbstractContainerBase;\r\nbegin\r\n  Result := %s.Create%s;\r\n"
      "  AssignPropertiesTo(Result);\r\nend;\r\n",
      {selfClassName, selfClassName, parameters});
}

std::string TQelClassImplementationParams::GetMacroFooter() const {
  if (!FMacroFooter.empty()) return FMacroFooter;
  if (!GetTypeInfo().GetKnownType()) return "";
  const std::string ownership = GetTypeInfo().GetTypeAttribute(A::taOwnershipParameterName).empty() ? "" : "False";
  return CreateEmptyContainerFunction(GetSelfClassName(), GetConstructorParameters(), ownership);
}

void TQelClassImplementationParams::ResetDefault(bool Value) {
  FMacroFooter.clear();
  if (!Value) FMacroFooter = GetMacroFooter();
}

}  // namespace qel
