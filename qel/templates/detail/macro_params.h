// The parameter objects of one container macro expansion. An interface parameter object
// reads the attributes of the current element type or map; an implementation parameter
// object works with the interface parameter object of its family and reads through it. The
// published string properties of a family class are the names its macro's parameters take
// their values from; an attribute property reads and writes one attribute.
#pragma once

#include <memory>
#include <string>

#include "qel/core/errors.h"
#include "qel/core/properties.h"
#include "qel/templates/container_attributes.h"

namespace qel {

QEL_DECLARE_ERROR(EQelContainerException, EQelError);

// Where a caller places generated code in an editor.
enum class TCodeLocation { clDefault, clAtCursor, clInterface, clImplementation };

class TQelMacroParams : public TPersistent {
 public:
  // Whether the object holds default values only.
  virtual bool IsDefault() const { return true; }
  // True drops what was set by hand; false freezes the current defaults as set by hand.
  virtual void ResetDefault(bool) {}
  virtual std::string GetMacroHeader() const { return ""; }
  virtual std::string GetMacroFooter() const { return ""; }

  // How the attribute properties reach the current type or map: raise EPropertyError here.
  virtual std::string GetAttribute(TAllTypeAttributeID id) const;
  virtual void SetAttribute(TAllTypeAttributeID id, const std::string& value);
  // Whether the attribute is set by hand (the stored test of a handled attribute property).
  virtual bool IsAttributeStored(TAllTypeAttributeID id) const;

  const TPropertyTable& GetPropertyTable() const override;
};

class TQelInterfaceParams : public TQelMacroParams {
 public:
  // The attributes an expansion on an alias type declares aliases for.
  virtual TAllTypeAttributeIDs AliasAttributeIDs() const { return {}; }
};

class TQelImplementationParams : public TQelMacroParams {
 public:
  explicit TQelImplementationParams(TQelInterfaceParams& AInterfaceParams) : FInterfaceParams(AInterfaceParams) {}
  TQelInterfaceParams& GetInterfaceParams() const { return FInterfaceParams; }

 private:
  TQelInterfaceParams& FInterfaceParams;  // not owned; outlives this object
};

// A class reference: the class's name, its published properties and how to make one (an
// implementation class takes the interface parameter object it reads through).
struct TQelMacroParamsClassInfo {
  const char* ClassName;
  const TPropertyTable& (*Properties)();
  std::unique_ptr<TQelInterfaceParams> (*CreateInterface)();
  std::unique_ptr<TQelImplementationParams> (*CreateImplementation)(TQelInterfaceParams& interfaceParams);
};
using TQelInterfaceParamsClass = const TQelMacroParamsClassInfo*;
using TQelImplementationParamsClass = const TQelMacroParamsClassInfo*;

// The class reference of C, which names itself (C::kClassName) and its properties
// (C::Properties()).
template <class C>
const TQelMacroParamsClassInfo* ClassOf() {
  static const TQelMacroParamsClassInfo info{
      C::kClassName, &C::Properties,
      []() -> std::unique_ptr<TQelInterfaceParams> {
        if constexpr (std::is_base_of_v<TQelInterfaceParams, C>) return std::make_unique<C>();
        else return nullptr;
      },
      [](TQelInterfaceParams& interfaceParams) -> std::unique_ptr<TQelImplementationParams> {
        if constexpr (std::is_base_of_v<TQelImplementationParams, C>) return std::make_unique<C>(interfaceParams);
        else return (void)interfaceParams, nullptr;
      }};
  return &info;
}

// Gives a family class its class name and property table: class X : public
// WithPublishedProperties<X, Base> { static constexpr const char* kClassName = "X"; static
// const TPropertyTable& Properties(); ... }.
template <class Self, class Base>
class WithPublishedProperties : public Base {
 public:
  using Base::Base;
  const TPropertyTable& GetPropertyTable() const override { return Self::Properties(); }
};

// ---- the published properties of the family classes ----

// A property that reads and writes attribute `id` through the object; `handled` marks the
// class as the attribute's handler.
TPropertyInfo AttributeProperty(std::string name, TAllTypeAttributeID id, bool handled = false);
// The same, named after the attribute without its two-letter prefix ("StackClassName").
TPropertyInfo AttributeProperty(TAllTypeAttributeID id, bool handled = false);
// A read-only attribute property.
TPropertyInfo ReadOnlyAttributeProperty(std::string name, TAllTypeAttributeID id);

// A computed string property of class C: read through a getter, written through a setter
// (none for a read-only property).
template <class C, class Getter, class Setter = std::nullptr_t>
TPropertyInfo ComputedProperty(std::string name, Getter get, Setter set = nullptr) {
  return StringProperty<C>(std::move(name), get, set);
}

// A table of C's own published properties, in declaration order.
template <class C>
TPropertyTable MacroPropertyTable(std::vector<TPropertyInfo> properties) {
  return TPropertyTable(C::kClassName, nullptr, std::move(properties));
}

}  // namespace qel
