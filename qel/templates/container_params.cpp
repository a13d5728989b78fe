#include "qel/templates/container_params.h"

#include "qel/core/format.h"
#include "qel/core/strings.h"
#include "qel/templates/detail/container_registry.h"
#include "qel/templates/detail/element_params.h"
#include "qel/templates/detail/map_params.h"

namespace qel {

namespace {

using A = TAllTypeAttributeID;
// Lines added here end in CR LF on every platform.
constexpr const char* kCrLf = "\r\n";

std::string typeName(PKnownTypeAttributes row) { return (*row)[Ord(A::taTypeName)]; }
std::string aliasOf(PKnownTypeAttributes row) { return (*row)[Ord(A::taAlias)]; }
std::string aliasCondition(PKnownTypeAttributes row) { return (*row)[Ord(A::taAliasCondition)]; }

std::string opening(const std::string& condition) { return "{$IFDEF " + condition + "}" + kCrLf; }
std::string closing(const std::string& condition) { return "{$ENDIF " + condition + "}" + kCrLf; }
std::string aliasLine(const std::string& name, const std::string& aliased) { return name + " = " + aliased + ";" + kCrLf; }

}  // namespace

TQelContainerParams::TQelContainerParams()
    : FTypeInfo(std::make_unique<TQelContainerTypeInfo>()), FMapInfo(std::make_unique<TQelContainerMapInfo>()) {}

TQelContainerParams::TQelContainerParams(FileSystem& fileSystem)
    : TQelTemplateParams(fileSystem),
      FTypeInfo(std::make_unique<TQelContainerTypeInfo>()),
      FMapInfo(std::make_unique<TQelContainerMapInfo>()) {}

TQelContainerParams::~TQelContainerParams() {
  // The map information is released before the type information, whatever the order in which the
  // members are declared.
  FMapInfo.reset();
  FTypeInfo.reset();
}

const TPropertyTable& TQelContainerParams::GetPropertyTable() const {
  using C = TQelContainerParams;
  // Built once, on the first call, and shared by all instances. The qualified call fetches the
  // base class's own table; an unqualified one would enter this function again while the static is
  // still being built.
  static const TPropertyTable table(
      "TQelContainerParams", &TQelTemplateParams::GetPropertyTable(),
      {IntegerProperty<C>("AllTypeIndex", &C::GetAllTypeIndex, &C::SetAllTypeIndex),
       IntegerProperty<C>("AllTypeCount", &C::GetAllTypeCount), IntegerProperty<C>("HelpAllTypeCount", &C::GetHelpAllTypeCount),
       IntegerProperty<C>("TrueTypeIndex", &C::GetTrueTypeIndex, &C::SetTrueTypeIndex),
       IntegerProperty<C>("TrueTypeCount", &C::GetTrueTypeCount), IntegerProperty<C>("HelpTrueTypeCount", &C::GetHelpTrueTypeCount),
       IntegerProperty<C>("AllMapIndex", &C::GetAllMapIndex, &C::SetAllMapIndex),
       IntegerProperty<C>("AllMapCount", &C::GetAllMapCount), IntegerProperty<C>("HelpAllMapCount", &C::GetHelpAllMapCount),
       IntegerProperty<C>("TrueMapIndex", &C::GetTrueMapIndex, &C::SetTrueMapIndex),
       IntegerProperty<C>("TrueMapCount", &C::GetTrueMapCount), IntegerProperty<C>("HelpTrueMapCount", &C::GetHelpTrueMapCount)});
  return table;
}

// ---- selecting a type or map ----

void TQelContainerParams::selectType(PKnownTypeAttributes row) {
  // A null row clears both the name and the known flag, and without that flag type macros get no
  // aliases, symbols or conditions.
  FTypeInfo->SetTypeName(row ? typeName(row) : "");
  FTypeInfo->SetKnownType(row != nullptr);
}

void TQelContainerParams::selectMap(PKnownMapAttributes row) {
  FMapInfo->GetKeyTypeInfo().SetTypeName(row ? typeName(row->KeyAttributes) : "");
  FMapInfo->GetValueTypeInfo().SetTypeName(row ? typeName(row->ValueAttributes) : "");
  FMapInfo->SetKnownMap(row != nullptr);
}

void TQelContainerParams::SetAllTypeIndex(std::int32_t Value) {
  FAllTypeIndex = Value;
  // The bounds are tested before the table is read. An index such as -1 is still stored but
  // selects nothing.
  selectType(Value >= 0 && Value < kKnownAllTypeCount ? KnownAllTypes[Value] : nullptr);
}

// Writes to the same FTypeInfo as SetAllTypeIndex, so the later assignment decides the type, while
// the other index field keeps its old value.
void TQelContainerParams::SetTrueTypeIndex(std::int32_t Value) {
  FTrueTypeIndex = Value;
  selectType(Value >= 0 && Value < kKnownTrueTypeCount ? KnownTrueTypes[Value] : nullptr);
}

void TQelContainerParams::SetAllMapIndex(std::int32_t Value) {
  FAllMapIndex = Value;
  selectMap(Value >= 0 && Value < kKnownAllMapCount ? KnownAllMaps[Value] : nullptr);
}

// FMapInfo is shared with SetAllMapIndex in the same way: the last assignment wins.
void TQelContainerParams::SetTrueMapIndex(std::int32_t Value) {
  FTrueMapIndex = Value;
  selectMap(Value >= 0 && Value < kKnownTrueMapCount ? KnownTrueMaps[Value] : nullptr);
}

// ---- symbols and conditions ----

std::string TQelContainerParams::ProcessConditional(const std::string& Text, const TQelContainerTypeInfo& TypeInfo) const {
  const std::string condition = TypeInfo.GetTypeAttribute(A::taCondition);
  if (condition.empty()) return Text;
  // Condition C and text x give {$IFDEF C}, x and {$ENDIF C} on three lines. The text is passed as
  // an argument, so a percent sign in it is not taken for a placeholder.
  return Format("{$IFDEF %s}%s%s%s{$ENDIF %s}%s", {condition, kCrLf, Text, kCrLf, condition, kCrLf});
}

// Prefix KEY with defines "A;B" defines KEYA and KEYB. Undefs come second, so a symbol named in
// both lists ends up undefined.
void TQelContainerParams::ProcessDefines(const std::string& Prefix, const std::string& Defines, const std::string& Undefs) {
  TStringList symbols;
  StrToStrings(Defines, ";", symbols, false);
  for (int i = 0; i < symbols.GetCount(); ++i) Define(Prefix + symbols[i]);
  // Both passes use one list; emptying it keeps the names just defined out of the second pass.
  symbols.Clear();
  StrToStrings(Undefs, ";", symbols, false);
  for (int i = 0; i < symbols.GetCount(); ++i) Undef(Prefix + symbols[i]);
}

std::string TQelContainerParams::symbolsAndConditions(const TQelInterfaceParams& params, const std::string& text) {
  if (dynamic_cast<const TQelMapInterfaceParams*>(&params) && FMapInfo->GetKnownMap()) {
    const TQelContainerTypeInfo& key = FMapInfo->GetKeyTypeInfo();
    const TQelContainerTypeInfo& value = FMapInfo->GetValueTypeInfo();
    // The prefixes keep the symbols of the two sides apart when key and value types define the
    // same name.
    ProcessDefines("KEY", key.GetTypeAttribute(A::taDefines), key.GetTypeAttribute(A::taUndefs));
    ProcessDefines("VALUE", value.GetTypeAttribute(A::taDefines), value.GetTypeAttribute(A::taUndefs));
    std::string result = ProcessConditional(text, key);
    // The value's condition becomes the outer block around the key's. When both are equal, one
    // block is enough.
    if (key.GetTypeAttribute(A::taCondition) != value.GetTypeAttribute(A::taCondition)) result = ProcessConditional(result, value);
    return result;
  }
  if (dynamic_cast<const TQelContainerInterfaceParams*>(&params) && FTypeInfo->GetKnownType()) {
    ProcessDefines("", FTypeInfo->GetTypeAttribute(A::taDefines), FTypeInfo->GetTypeAttribute(A::taUndefs));
    return ProcessConditional(text, *FTypeInfo);
  }
  // Reached when nothing is selected or the parameters are of neither kind; the text then stays as
  // it is.
  return text;
}

// ---- aliases ----

// For "string", one guarded block per real type that names it as its alias.
std::string TQelContainerParams::typeAliases(TAllTypeAttributeIDs aliases) {
  std::string result;
  const std::string current = FTypeInfo->GetTypeName();
  for (PKnownTypeAttributes row : KnownAllTypes) {
    // Only known types get here, so a cleared selection with its empty name cannot match rows that
    // have no alias.
    if (aliasOf(row) != current) continue;
    result += opening(aliasCondition(row));
    // The selected type's name goes on the left and the matching row's name on the right. Type
    // rows are indexed by the plain ordinal.
    for (A id : aliases) result += aliasLine(FTypeInfo->GetTypeAttribute(id), (*row)[Ord(id)]);
    result += closing(aliasCondition(row));
  }
  return result;
}

// For a pair with an alias type, one block per real pair it stands for, guarded by the
// alias conditions of the side (or sides) that differ.
std::string TQelContainerParams::mapAliases(TAllTypeAttributeIDs aliases) {
  std::string result;
  const std::string key = FMapInfo->GetKeyTypeInfo().GetTypeName();
  const std::string value = FMapInfo->GetValueTypeInfo().GetTypeName();
  for (PKnownMapAttributes row : KnownAllMaps) {
    const PKnownTypeAttributes rowKey = row->KeyAttributes;
    const PKnownTypeAttributes rowValue = row->ValueAttributes;
    std::string open, close;
    // One side is an alias and the other must match exactly; the case where both sides are aliases
    // is tried last.
    if (aliasOf(rowKey) == key && typeName(rowValue) == value) {
      open = opening(aliasCondition(rowKey));
      close = closing(aliasCondition(rowKey));
    } else if (aliasOf(rowValue) == value && typeName(rowKey) == key) {
      open = opening(aliasCondition(rowValue));
      close = closing(aliasCondition(rowValue));
    } else if (aliasOf(rowKey) == key && aliasOf(rowValue) == value) {
      const std::string keyCondition = aliasCondition(rowKey), valueCondition = aliasCondition(rowValue);
      open = opening(keyCondition);
      close = closing(keyCondition);
      // If both aliases depend on the same condition, a single guard covers the pair.
      if (keyCondition != valueCondition) {
        open += opening(valueCondition);
        close += closing(valueCondition);
      }
    } else {
      continue;
    }
    result += open;
    // Map rows start at zero, so ordinal 129 reads entry 9; the set may therefore hold map
    // attributes only.
    for (A id : aliases) result += aliasLine(FMapInfo->GetMapAttribute(id), row->MapAttributes[Ord(id) - kFirstMapAttribute]);
    result += close;
  }
  return result;
}

std::string TQelContainerParams::aliasDeclarations(const TQelInterfaceParams& params, TAllTypeAttributeIDs aliases) {
  if (dynamic_cast<const TQelContainerInterfaceParams*>(&params) && FTypeInfo->GetKnownType()) return typeAliases(aliases);
  if (dynamic_cast<const TQelMapInterfaceParams*>(&params) && FMapInfo->GetKnownMap()) return mapAliases(aliases);
  // An empty result tells ExpandMacro to format the macro text instead.
  return "";
}

// ---- expansion ----

std::string TQelContainerParams::ExpandMacro(const std::string& AName, const TDynStringArray& ParamValues) {
  TQelInterfaceParamsClass interfaceClass = nullptr;
  TQelImplementationParamsClass implementationClass = nullptr;
  FindContainerParams(AName, interfaceClass, implementationClass);
  // A name without container parameters is an ordinary macro and takes the base expansion.
  if (!interfaceClass) return TPppState::ExpandMacro(AName, ParamValues);

  const std::unique_ptr<TQelInterfaceParams> interfaceParams = interfaceClass->CreateInterface();
  // The parameters get a plain pointer; this object keeps ownership, and interfaceParams ends with
  // the call.
  if (auto* typeParams = dynamic_cast<TQelContainerInterfaceParams*>(interfaceParams.get())) typeParams->SetTypeInfo(FTypeInfo.get());
  else if (auto* mapParams = dynamic_cast<TQelMapInterfaceParams*>(interfaceParams.get())) mapParams->SetMapInfo(FMapInfo.get());
  // Created from interfaceParams and declared after it, so it is destroyed first.
  const std::unique_ptr<TQelImplementationParams> implementationParams =
      implementationClass ? implementationClass->CreateImplementation(*interfaceParams) : nullptr;

  const std::shared_ptr<IQelUnicodeStrList> record = FindMacro(MacroKey(AName, ParamValues.size()));
  // The last string of the record is the macro text and those before it are parameter names: of
  // three strings, 0 and 1 are names and 2 is the text.
  const std::shared_ptr<IQelUnicodeStrList> paramNames = record->SubList(0, record->Size() - 1);
  TDynWideStringArray values = AssociateParameters(paramNames.get(), ParamValues);

  // Implementation macros never become aliases; their set stays empty.
  const TAllTypeAttributeIDs aliases = implementationParams ? TAllTypeAttributeIDs{} : interfaceParams->AliasAttributeIDs();
  std::string result = aliases.Empty() ? "" : aliasDeclarations(*interfaceParams, aliases);
  const TQelMacroParams& source = implementationParams ? static_cast<const TQelMacroParams&>(*implementationParams)
                                                       : static_cast<const TQelMacroParams&>(*interfaceParams);
  if (result.empty()) {
    // An empty argument takes the published property of its parameter's name.
    for (std::size_t i = 0; i < values.size() && static_cast<int>(i) < paramNames->Size(); ++i) {
      const std::string name = paramNames->GetString(static_cast<int>(i));
      // An argument that was given is kept, and an empty one without a matching property stays
      // empty.
      if (values[i].empty() && IsPublishedProp(source, name)) values[i] = GetStrProp(source, name);
    }
    // Values fill the placeholders by their position in the parameter list.
    result = Format(record->GetString(record->Size() - 1), std::vector<FormatArg>(values.begin(), values.end()));
  }
  result = source.GetMacroHeader() + result + source.GetMacroFooter();
  // Applied last, so that the header and footer also lie inside the conditions.
  return symbolsAndConditions(*interfaceParams, result);
}

}  // namespace qel
