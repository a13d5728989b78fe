// The parameter bases of the map families: the interface side reads the key, value and map
// attributes of the current map, the implementation side reads them through its interface
// object; the class variants add the extra interfaces and sections of a map class
// declaration and the creating expressions, ownership assignments and footer of its
// implementation.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "qel/templates/container_type_info.h"
#include "qel/templates/detail/macro_params.h"

namespace qel {

class TQelMapInterfaceParams : public TQelInterfaceParams {
 public:
  TQelContainerMapInfo& GetMapInfo() const;  // EQelContainerException when none is set
  void SetMapInfo(TQelContainerMapInfo* Value) { FMapInfo = Value; }

  std::string GetKeyAttribute(TAllTypeAttributeID Index) const { return GetMapInfo().GetKeyAttribute(Index); }
  void SetKeyAttribute(TAllTypeAttributeID Index, const std::string& Value) { GetMapInfo().SetKeyAttribute(Index, Value); }
  std::string GetValueAttribute(TAllTypeAttributeID Index) const { return GetMapInfo().GetValueAttribute(Index); }
  void SetValueAttribute(TAllTypeAttributeID Index, const std::string& Value) { GetMapInfo().SetValueAttribute(Index, Value); }
  std::string GetMapAttribute(TAllTypeAttributeID Index) const { return GetMapInfo().GetMapAttribute(Index); }
  void SetMapAttribute(TAllTypeAttributeID Index, const std::string& Value) { GetMapInfo().SetMapAttribute(Index, Value); }
  bool IsMapAttributeStored(TAllTypeAttributeID Index) const { return GetMapInfo().IsMapAttributeStored(Index); }
  // "; " and the map's declaration of that side, when it has one.
  std::string GetKeyOwnershipDeclaration() const;
  std::string GetValueOwnershipDeclaration() const;

  // Key attributes 97 to 110, value attributes 111 to 119, map attributes 120 to 132.
  std::string GetAttribute(TAllTypeAttributeID id) const override;
  void SetAttribute(TAllTypeAttributeID id, const std::string& value) override;
  bool IsAttributeStored(TAllTypeAttributeID id) const override;

 private:
  TQelContainerMapInfo* FMapInfo = nullptr;  // not owned
};

// The class declaration of a map.
class TQelMapClassInterfaceParams : public TQelMapInterfaceParams {
 public:
  // The field, else the container and owner interfaces the key and value types add.
  virtual std::string GetInterfaceAdditional() const;
  // The field, else (for a known map) the private ownership fields, the protected
  // CreateEmptyContainer, releaser and comparison declarations and the owner members.
  virtual std::string GetSectionAdditional() const;
  // The family's comparison declarations, ending without a line break.
  virtual std::string GetComparisonSectionAdditional() const = 0;
  void SetInterfaceAdditional(const std::string& Value) { FInterfaceAdditional = Value; }
  void SetSectionAdditional(const std::string& Value) { FSectionAdditional = Value; }

 protected:
  std::string FInterfaceAdditional;
  std::string FSectionAdditional;
};

class TQelMapImplementationParams : public TQelImplementationParams {
 public:
  using TQelImplementationParams::TQelImplementationParams;
  TQelContainerMapInfo& GetMapInfo() const { return mapInterface().GetMapInfo(); }
  std::string GetKeyOwnershipDeclaration() const { return mapInterface().GetKeyOwnershipDeclaration(); }
  std::string GetValueOwnershipDeclaration() const { return mapInterface().GetValueOwnershipDeclaration(); }

  std::string GetAttribute(TAllTypeAttributeID id) const override { return mapInterface().GetAttribute(id); }
  void SetAttribute(TAllTypeAttributeID id, const std::string& value) override { mapInterface().SetAttribute(id, value); }

 protected:
  // The interface object as a map one; EInvalidCast otherwise.
  TQelMapInterfaceParams& mapInterface() const;
};

// The class implementation of a map.
class TQelMapClassImplementationParams : public TQelMapImplementationParams {
 public:
  using TQelMapImplementationParams::TQelMapImplementationParams;
  // The field, else (for a known map) CreateEmptyContainer, FreeKey, FreeValue and the
  // GetOwns* functions of the owned sides; the families append their comparison functions.
  std::string GetMacroFooter() const override;
  void SetMacroFooter(const std::string& Value) { FMacroFooter = Value; }
  // True: the footer, the key set and value collection expressions and the ownership
  // assignments follow the map again; false: their current values are kept. The key
  // collection expression is left as it is.
  void ResetDefault(bool Value) override;
  virtual std::string GetSelfClassName() const = 0;
  virtual std::string GetConstructorParameters() const = 0;

  // The field, else "FOwnsKeys := AOwnsKeys;" and "FOwnsValues := AOwnsValues;" lines for
  // the TObject sides.
  std::string GetOwnershipAssignment() const;
  void SetOwnershipAssignment(const std::string& Value) { FOwnershipAssignments = Value; }
  // The field, else "<collection class>.Create(FSize)", with ", False" for an owning type.
  std::string GetCreateKeySet() const;
  void SetCreateKeySet(const std::string& Value) { FCreateKeySet = Value; }
  std::string GetCreateKeyCollection() const;
  void SetCreateKeyCollection(const std::string& Value) { FCreateKeyCollection = Value; }
  std::string GetCreateValueCollection() const;
  void SetCreateValueCollection(const std::string& Value) { FCreateValueCollection = Value; }

 protected:
  // Whether the footer was written by hand (or frozen): the families then add nothing.
  bool IsMacroFooterWritten() const { return !FMacroFooter.empty(); }

 private:
  std::string FCreateKeySet;
  std::string FCreateKeyCollection;
  std::string FCreateValueCollection;
  std::string FMacroFooter;
  std::string FOwnershipAssignments;
};

// ---- published properties shared by the map families ----

// The parts of a property table, joined in order.
std::vector<TPropertyInfo> JoinedProperties(std::initializer_list<std::vector<TPropertyInfo>> parts);

// The two ownership declarations of map class C, read only.
template <class C>
std::vector<TPropertyInfo> MapOwnershipDeclarationProperties() {
  return {ComputedProperty<C>("KeyOwnershipDeclaration", &C::GetKeyOwnershipDeclaration),
          ComputedProperty<C>("ValueOwnershipDeclaration", &C::GetValueOwnershipDeclaration)};
}

// What every map class declaration ends with: its extra interfaces and sections, the
// ownership declarations and the key and value types.
template <class C>
std::vector<TPropertyInfo> MapClassDeclarationProperties() {
  using A = TAllTypeAttributeID;
  return JoinedProperties({{ComputedProperty<C>("InterfaceAdditional", &C::GetInterfaceAdditional, &C::SetInterfaceAdditional),
                            ComputedProperty<C>("SectionAdditional", &C::GetSectionAdditional, &C::SetSectionAdditional)},
                           MapOwnershipDeclarationProperties<C>(),
                           {AttributeProperty(A::kaKeyConstKeyword), AttributeProperty(A::kaKeyTypeName),
                            AttributeProperty(A::vaValueConstKeyword), AttributeProperty(A::vaValueTypeName)}});
}

// How a map family compares keys and values: the names of its two comparison functions,
// their result type, the simple functions of the key and value types, and the inherited
// function a side uses when the map class descends from that side's container class.
struct TQelMapComparison {
  const char* KeyFunction;
  const char* ValueFunction;
  const char* ResultType;
  TAllTypeAttributeID KeyComparer;    // a key attribute
  TAllTypeAttributeID ValueComparer;  // a value attribute
  const char* InheritedComparer;
};
// The declarations of the two functions, the second without a line break.
std::string MapComparisonDeclarations(const TQelContainerMapInfo& map, const TQelMapComparison& comparison);
// Their implementations in class `className`.
std::string MapComparisonFunctions(const TQelContainerMapInfo& map, const std::string& className,
                                   const TQelMapComparison& comparison);

}  // namespace qel
