#include "qel/templates/detail/container_registry.h"

#include "qel/core/convert.h"
#include "qel/core/format.h"
#include "qel/core/text.h"

namespace qel {

namespace {

constexpr const char* kDuplicateHandler = "Duplicate handler for attribute %s: %s and %s";
constexpr const char* kInvalidInterfaceHandler = "Invalid interface handler for attribute %s in %s";
constexpr const char* kNoHandler = "No handler found for attribute %s";

std::vector<const TPropertyInfo*> stringProperties(const TQelMacroParamsClassInfo* paramClass) {
  return GetStringPropList(paramClass->Properties());
}

// The attribute a handled property stands for; none for the type name and the others.
bool handlesAttribute(const TPropertyInfo& property) { return property.Index > 0 && property.Handled; }

template <class Rec>
const Rec* findByName(const std::vector<Rec>& registrations, const std::string& name, const int* count) {
  for (const Rec& rec : registrations)
    if (AnsiSameText(rec.ParamsName, name) && (!count || rec.ParamsCount == *count)) return &rec;
  return nullptr;
}

}  // namespace

void TQelContainerRegistry::RegisterContainerParams(const std::string& MacroName, TQelInterfaceParamsClass ParamClass) {
  for (const TInterfaceParamsRec& rec : FInterfaces)
    if (rec.ParamsName == MacroName) return;
  const std::vector<const TPropertyInfo*> properties = stringProperties(ParamClass);
  if (properties.empty()) return;
  // Every attribute is checked before any handler is recorded, so that a refused class
  // leaves no handler behind.
  for (const TPropertyInfo* property : properties) {
    if (!handlesAttribute(*property)) continue;
    if (const TQelInterfaceParamsClass handler = FHandlers[property->Index])
      throw EQelContainerException(Format(kDuplicateHandler, {AttributeIdentifierName(AttributeAt(property->Index)),
                                                              handler->ClassName, ParamClass->ClassName}));
  }
  for (const TPropertyInfo* property : properties)
    if (handlesAttribute(*property)) FHandlers[property->Index] = ParamClass;
  if (!MacroName.empty()) FInterfaces.push_back({MacroName, static_cast<int>(properties.size()), ParamClass});
}

void TQelContainerRegistry::RegisterContainerParams(const std::string& MacroName, TQelImplementationParamsClass ParamClass,
                                                    TQelInterfaceParamsClass InterfaceParamClass) {
  for (const TImplementationParamsRec& rec : FImplementations)
    if (rec.ParamsName == MacroName) return;
  const std::vector<const TPropertyInfo*> properties = stringProperties(ParamClass);
  if (properties.empty()) return;
  for (const TPropertyInfo* property : properties)
    if (handlesAttribute(*property))
      throw EQelContainerException(
          Format(kInvalidInterfaceHandler, {AttributeIdentifierName(AttributeAt(property->Index)), ParamClass->ClassName}));
  if (!MacroName.empty())
    FImplementations.push_back({MacroName, static_cast<int>(properties.size()), ParamClass, InterfaceParamClass});
}

void TQelContainerRegistry::FindContainerParams(const std::string& Key, TQelInterfaceParamsClass& InterfaceParamsClass,
                                                TQelImplementationParamsClass& ImplementationParamsClass) const {
  InterfaceParamsClass = nullptr;
  ImplementationParamsClass = nullptr;
  const std::size_t quote = Key.find('`');
  const std::string name = Key.substr(0, quote);
  int count = 0;
  if (quote != std::string::npos) count = StrToInt(Key.substr(quote + 1));
  const int* required = quote != std::string::npos ? &count : nullptr;
  if (const TInterfaceParamsRec* rec = findByName(FInterfaces, name, required)) {
    InterfaceParamsClass = rec->ParamsClass;
  } else if (const TImplementationParamsRec* impl = findByName(FImplementations, name, required)) {
    InterfaceParamsClass = impl->InterfaceParamsClass;
    ImplementationParamsClass = impl->ParamsClass;
  }
}

void TQelContainerRegistry::CheckQelContainers() const {
  using A = TAllTypeAttributeID;
  for (int i = 0; i < kAttributeCount; ++i) {
    const A id = AttributeAt(i);
    const bool keyOrValue = i >= kFirstKeyAttribute && i < kFirstMapAttribute;
    if (id == A::taTypeName || keyOrValue || id == A::maMapAncestorClassName) continue;
    if (!FHandlers[i]) throw EQelContainerException(Format(kNoHandler, {AttributeIdentifierName(id)}));
  }
}

const TQelContainerRegistry& ContainerRegistry() {
  static const TQelContainerRegistry registry = [] {
    TQelContainerRegistry made;
    RegisterContainerFamilies(made);
    return made;
  }();
  return registry;
}

void FindContainerParams(const std::string& Key, TQelInterfaceParamsClass& InterfaceParamsClass,
                         TQelImplementationParamsClass& ImplementationParamsClass) {
  ContainerRegistry().FindContainerParams(Key, InterfaceParamsClass, ImplementationParamsClass);
}

void CheckQelContainers() { ContainerRegistry().CheckQelContainers(); }

}  // namespace qel
