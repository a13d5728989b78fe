// The parameter bases of the element-type families: the interface side reads the current
// type, the implementation side reads it through its interface object; the class variants
// add the ancestor, the extra interfaces and sections of a class declaration and the
// footer of its implementation.
#pragma once

#include <string>

#include "qel/templates/container_type_info.h"
#include "qel/templates/detail/macro_params.h"

namespace qel {

class TQelContainerInterfaceParams : public TQelInterfaceParams {
 public:
  TQelContainerTypeInfo& GetTypeInfo() const;  // EQelContainerException when none is set
  void SetTypeInfo(TQelContainerTypeInfo* Value) { FTypeInfo = Value; }
  // "; " and the type's ownership declaration, when it has one.
  virtual std::string GetOwnershipDeclaration() const;

  std::string GetAttribute(TAllTypeAttributeID id) const override { return GetTypeInfo().GetTypeAttribute(id); }
  void SetAttribute(TAllTypeAttributeID id, const std::string& value) override { GetTypeInfo().SetTypeAttribute(id, value); }
  bool IsAttributeStored(TAllTypeAttributeID id) const override { return !GetTypeInfo().GetCustomTypeAttribute(id).empty(); }

 private:
  TQelContainerTypeInfo* FTypeInfo = nullptr;  // not owned
};

class TQelClassInterfaceParams : public TQelContainerInterfaceParams {
 public:
  // The field, else the type's base container class.
  virtual std::string GetAncestorClassName() const;
  // The field, else the interfaces a string or TObject container adds.
  virtual std::string GetInterfaceAdditional() const;
  // The field, else (for a known type) the protected CreateEmptyContainer declaration.
  virtual std::string GetSectionAdditional() const;
  void SetAncestorClassName(const std::string& Value) { FAncestorClassName = Value; }
  void SetInterfaceAdditional(const std::string& Value) { FInterfaceAdditional = Value; }
  void SetSectionAdditional(const std::string& Value) { FSectionAdditional = Value; }

 protected:
  std::string FAncestorClassName;
  std::string FInterfaceAdditional;
  std::string FSectionAdditional;
};

// The class declaration of a collection (array list, array set, binary tree, hash set, linked
// list, tree, vector): a type with a base collection class derives from it and overrides its
// collection methods.
class TQelCollectionInterfaceParams : public TQelClassInterfaceParams {
 public:
  // The field, else the type's base collection class, else its base container class.
  std::string GetAncestorClassName() const override;
  // The field, else " override;" for a type with a base collection class.
  virtual std::string GetCollectionFlags() const;
  void SetCollectionFlags(const std::string& Value) { FCollectionFlags = Value; }

 private:
  std::string FCollectionFlags;
};

class TQelContainerImplementationParams : public TQelImplementationParams {
 public:
  using TQelImplementationParams::TQelImplementationParams;
  virtual std::string GetOwnershipDeclaration() const { return containerInterface().GetOwnershipDeclaration(); }
  TQelContainerTypeInfo& GetTypeInfo() const { return containerInterface().GetTypeInfo(); }

  std::string GetAttribute(TAllTypeAttributeID id) const override { return containerInterface().GetAttribute(id); }
  void SetAttribute(TAllTypeAttributeID id, const std::string& value) override { containerInterface().SetAttribute(id, value); }

 protected:
  // The interface object as an element-type one; EInvalidCast otherwise.
  TQelContainerInterfaceParams& containerInterface() const;
};

class TQelClassImplementationParams : public TQelContainerImplementationParams {
 public:
  using TQelContainerImplementationParams::TQelContainerImplementationParams;
  // The field, else (for a known type) the CreateEmptyContainer function of the class.
  std::string GetMacroFooter() const override;
  void SetMacroFooter(const std::string& Value) { FMacroFooter = Value; }
  // True: the footer follows the type again; false: the current one is kept.
  void ResetDefault(bool Value) override;
  virtual std::string GetConstructorParameters() const = 0;
  virtual std::string GetSelfClassName() const = 0;

 private:
  std::string FMacroFooter;
};

class TQelCollectionImplementationParams : public TQelClassImplementationParams {
 public:
  using TQelClassImplementationParams::TQelClassImplementationParams;
};

// The CreateEmptyContainer function of a generated class, calling its constructor with the
// parameters (bracketed, unless there are none).
std::string CreateEmptyContainerFunction(const std::string& selfClassName, std::string parameters,
                                         const std::string& ownership);

}  // namespace qel
