// Template code generation end to end: the attribute tables, the known types and maps, the
// macro registry, the expansions of the stack and hash-map families, and the exception
// dialog's parameters.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "qel/core/properties.h"
#include "qel/templates/container_params.h"
#include "qel/templates/detail/container_registry.h"
#include "qel/templates/detail/element_params.h"
#include "qel/templates/detail/map_params.h"
#include "qel/templates/excdlg_params.h"
#include "qel/templates/known_maps.h"
#include "qel/templates/known_types.h"
#include "qel/templates/template_params.h"

namespace qel {
namespace {

using A = TAllTypeAttributeID;

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> result;
  for (std::string word; in >> word;) result.push_back(word);
  return result;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::map<std::string, A> attributesByName() {
  std::map<std::string, A> result;
  for (int i = 0; i < kAttributeCount; ++i) result[AttributeIdentifierName(AttributeAt(i))] = AttributeAt(i);
  return result;
}

// ---- the known types ----

struct LeadingRow { const char* cells[10]; };
// taTypeName, stem, taCondition, taDefines, taUndefs, taAlias, taAliasCondition, taDefaultValue,
// taConstKeyword, taOwnershipParameterName
const LeadingRow kLeadingRows[] = {
    {"IInterface", "Intf", "", "REFCOUNTED", "ZEROINIT;GENERIC", "", "", "nil", "const ", ""},
    {"AnsiString", "AnsiStr", "", "REFCOUNTED", "ZEROINIT;GENERIC", "string", "CONTAINER_ANSISTR", "''", "const ", ""},
    {"WideString", "WideStr", "", "REFCOUNTED", "ZEROINIT;GENERIC", "string", "CONTAINER_WIDESTR", "''", "const ", ""},
    {"UnicodeString", "UnicodeStr", "SUPPORTS_UNICODE_STRING", "REFCOUNTED", "ZEROINIT;GENERIC", "string", "CONTAINER_UNICODESTR", "''", "const ", ""},
    {"string", "Str", "", "REFCOUNTED", "ZEROINIT;GENERIC", "", "", "''", "const ", ""},
    {"Single", "Single", "", "ZEROINIT", "GENERIC;REFCOUNTED", "Float", "MATH_SINGLE_PRECISION", "0.0", "const ", ""},
    {"Double", "Double", "", "ZEROINIT", "GENERIC;REFCOUNTED", "Float", "MATH_DOUBLE_PRECISION", "0.0", "const ", ""},
    {"Extended", "Extended", "", "ZEROINIT", "GENERIC;REFCOUNTED", "Float", "MATH_EXTENDED_PRECISION", "0.0", "const ", ""},
    {"Float", "Float", "", "ZEROINIT", "GENERIC;REFCOUNTED", "", "", "0.0", "const ", ""},
    {"Integer", "Integer", "", "ZEROINIT", "GENERIC;REFCOUNTED", "", "", "0", "", ""},
    {"Cardinal", "Cardinal", "", "ZEROINIT", "GENERIC;REFCOUNTED", "", "", "0", "", ""},
    {"Int64", "Int64", "", "ZEROINIT", "GENERIC;REFCOUNTED", "", "", "0", "const ", ""},
    {"Pointer", "Ptr", "", "ZEROINIT", "GENERIC;REFCOUNTED", "", "", "nil", "", ""},
    {"TObject", "", "", "OWNABLE;ZEROINIT", "GENERIC;REFCOUNTED", "", "", "nil", "", "AOwnsObjects"},
};
// taTypeName, taReleaserFunctionName, taReleaseEventName, taGetterFunctionName,
// taSetterProcedureName, taParameterName, taDynArrayTypeName, taArrayPropertyName,
// taBaseContainerClassName, taBaseCollectionClassName
const LeadingRow kNameRows[] = {
    {"IInterface", "FreeObject", "OnFreeObject", "GetObject", "SetObject", "AInterface", "TDynIInterfaceArray", "Objects", "TQelIntfAbstractContainer", ""},
    {"AnsiString", "FreeString", "OnFreeString", "GetString", "SetString", "AString", "TDynAnsiStringArray", "Strings", "TQelAnsiStrAbstractContainer", "TQelAnsiStrAbstractCollection"},
    {"WideString", "FreeString", "OnFreeString", "GetString", "SetString", "AString", "TDynWideStringArray", "Strings", "TQelWideStrAbstractContainer", "TQelWideStrAbstractCollection"},
    {"UnicodeString", "FreeString", "OnFreeString", "GetString", "SetString", "AString", "TDynUnicodeStringArray", "Strings", "TQelUnicodeStrAbstractContainer", "TQelUnicodeStrAbstractCollection"},
    {"string", "", "", "GetString", "SetString", "AString", "TDynStringArray", "Strings", "", ""},
    {"Single", "FreeSingle", "OnFreeSingle", "GetValue", "SetValue", "AValue", "TDynSingleArray", "Values", "TQelSingleAbstractContainer", ""},
    {"Double", "FreeDouble", "OnFreeDouble", "GetValue", "SetValue", "AValue", "TDynDoubleArray", "Values", "TQelDoubleAbstractContainer", ""},
    {"Extended", "FreeExtended", "OnFreeExtended", "GetValue", "SetValue", "AValue", "TDynExtendedArray", "Values", "TQelExtendedAbstractContainer", ""},
    {"Float", "", "", "GetValue", "SetValue", "AValue", "TDynFloatArray", "Values", "", ""},
    {"Integer", "FreeInteger", "OnFreeInteger", "GetValue", "SetValue", "AValue", "TDynIntegerArray", "Values", "TQelIntegerAbstractContainer", ""},
    {"Cardinal", "FreeCardinal", "OnFreeCardinal", "GetValue", "SetValue", "AValue", "TDynCardinalArray", "Values", "TQelCardinalAbstractContainer", ""},
    {"Int64", "FreeInt64", "OnFreeInt64", "GetValue", "SetValue", "AValue", "TDynInt64Array", "Values", "TQelInt64AbstractContainer", ""},
    {"Pointer", "FreePointer", "OnFreePointer", "GetPointer", "SetPointer", "APtr", "TDynPointerArray", "Pointers", "TQelPtrAbstractContainer", ""},
    {"TObject", "FreeObject", "OnFreeObject", "GetObject", "SetObject", "AObject", "TDynObjectArray", "Objects", "TQelAbstractContainer", ""},
};
const A kLeadingAttributes[] = {A::taTypeName, A::taTypeName, A::taCondition, A::taDefines, A::taUndefs,
                                A::taAlias, A::taAliasCondition, A::taDefaultValue, A::taConstKeyword,
                                A::taOwnershipParameterName};
const A kNameAttributes[] = {A::taTypeName, A::taReleaserFunctionName, A::taReleaseEventName,
                             A::taGetterFunctionName, A::taSetterProcedureName, A::taParameterName,
                             A::taDynArrayTypeName, A::taArrayPropertyName, A::taBaseContainerClassName,
                             A::taBaseCollectionClassName};

struct AttributeValue { A id; const char* value; };
const AttributeValue kIInterfaceRow[] = {
    {A::taCondition, ""},
    {A::taDefines, "REFCOUNTED"},
    {A::taUndefs, "ZEROINIT;GENERIC"},
    {A::taAlias, ""},
    {A::taAliasCondition, ""},
    {A::taDefaultValue, "nil"},
    {A::taConstKeyword, "const "},
    {A::taOwnershipParameterName, ""},
    {A::taOwnershipInterfaceName, "IQelIntfOwner"},
    {A::taOwnershipInterfaceGUID, "{17C1D3FB-BB32-48F2-BD1C-D43EA05A86A8}"},
    {A::taReleaserFunctionName, "FreeObject"},
    {A::taReleaseEventName, "OnFreeObject"},
    {A::taReleaseEventTypeName, "TFreeIntfEvent"},
    {A::taGetterFunctionName, "GetObject"},
    {A::taSetterProcedureName, "SetObject"},
    {A::taParameterName, "AInterface"},
    {A::taDynArrayTypeName, "TDynIInterfaceArray"},
    {A::taMoveArrayProcedureName, "MoveArray"},
    {A::taArrayPropertyName, "Objects"},
    {A::taBaseContainerClassName, "TQelIntfAbstractContainer"},
    {A::taBaseCollectionClassName, ""},
    {A::taIterateProcedureTypeName, "TIntfIterateProcedure"},
    {A::taIterateProcedureName, "Iterate"},
    {A::taApplyFunctionTypeName, "TIntfApplyFunction"},
    {A::taApplyProcedureName, "Apply"},
    {A::taCompareFunctionTypeName, "TIntfCompare"},
    {A::taSimpleCompareFunctionName, "IntfSimpleCompare"},
    {A::taEqualityCompareFunctionTypeName, "TIntfEqualityCompare"},
    {A::taSimpleEqualityCompareFunctionName, "IntfSimpleEqualityCompare"},
    {A::taHashConvertFunctionTypeName, "TIntfHashConvert"},
    {A::taSimpleHashConvertFunctionName, "IntfSimpleHashConvert"},
    {A::taContainerInterfaceName, "IQelIntfContainer"},
    {A::taContainerInterfaceGUID, "{44F10075-9702-4DCA-9731-D8990F234A74}"},
    {A::taFlatContainerInterfaceName, "IQelIntfFlatContainer"},
    {A::taFlatContainerInterfaceGUID, "{15116007-6BB8-4D9D-8249-C2F49D4AB3EA}"},
    {A::taEqualityComparerInterfaceName, "IQelIntfEqualityComparer"},
    {A::taEqualityComparerInterfaceGUID, "{5CC2DF51-BE56-4D02-A171-31BAAC097632}"},
    {A::taComparerInterfaceName, "IQelIntfComparer"},
    {A::taComparerInterfaceGUID, "{EB41B843-184B-420D-B5DA-27D055B4CD55}"},
    {A::taHashConverterInterfaceName, "IQelIntfHashConverter"},
    {A::taHashConverterInterfaceGUID, "{7BAA0791-3B45-4D0F-9CD8-D13B81694786}"},
    {A::taIteratorInterfaceName, "IQelIntfIterator"},
    {A::taIteratorInterfaceGUID, "{E121A98A-7C43-4587-806B-9189E8B2F106}"},
    {A::taBinaryTreeIteratorInterfaceName, "IQelIntfBinaryTreeIterator"},
    {A::taBinaryTreeIteratorInterfaceGUID, "{8BE874B2-0075-4EE0-8F49-665FC894D923}"},
    {A::taBinaryTreeNodeTypeName, "TQelIntfBinaryNode"},
    {A::taBinaryTreeClassName, "TQelIntfBinaryTree"},
    {A::taBinaryTreeBaseIteratorClassName, "TQelIntfBinaryTreeIterator"},
    {A::taBinaryTreePreOrderIteratorClassName, "TQelPreOrderIntfBinaryTreeIterator"},
    {A::taBinaryTreeInOrderIteratorClassName, "TQelInOrderIntfBinaryTreeIterator"},
    {A::taBinaryTreePostOrderIteratorClassName, "TQelPostOrderIntfBinaryTreeIterator"},
    {A::taCollectionInterfaceName, "IQelIntfCollection"},
    {A::taCollectionInterfaceGUID, "{8E178463-4575-487A-B4D5-DC2AED3C7ACA}"},
    {A::taListInterfaceName, "IQelIntfList"},
    {A::taListInterfaceGUID, "{E14EDA4B-1DAA-4013-9E6C-CDCB365C7CF9}"},
    {A::taSortProcedureTypeName, "TIntfSortProc"},
    {A::taSortProcedureName, "Sort"},
    {A::taQuickSortProcedureName, "QuickSort"},
    {A::taFindFunctionName, "Find"},
    {A::taCountObjectFunctionName, "CountObject"},
    {A::taCopyProcedureName, "Copy"},
    {A::taGenerateProcedureName, "Generate"},
    {A::taFillProcedureName, "Fill"},
    {A::taReverseProcedureName, "Reverse"},
    {A::taArrayInterfaceName, "IQelIntfArray"},
    {A::taArrayInterfaceGUID, "{B055B427-7817-43FC-97D4-AD1845643D63}"},
    {A::taArrayListClassName, "TQelIntfArrayList"},
    {A::taArrayIteratorClassName, "TQelIntfArrayIterator"},
    {A::taLinkedListItemClassName, "TQelIntfLinkedListItem"},
    {A::taLinkedListClassName, "TQelIntfLinkedList"},
    {A::taLinkedListIteratorClassName, "TQelIntfLinkedListIterator"},
    {A::taVectorClassName, "TQelIntfVector"},
    {A::taVectorIteratorClassName, "TQelIntfVectorIterator"},
    {A::taSetInterfaceName, "IQelIntfSet"},
    {A::taSetInterfaceGUID, "{E2D28852-9774-49B7-A739-5DBA2B705924}"},
    {A::taArraySetClassName, "TQelIntfArraySet"},
    {A::taHashSetBucketTypeName, "TQelIntfHashSetBucket"},
    {A::taHashSetClassName, "TQelIntfHashSet"},
    {A::taHashSetIteratorClassName, "TQelIntfHashSetIterator"},
    {A::taTreeIteratorInterfaceName, "IQelIntfTreeIterator"},
    {A::taTreeIteratorInterfaceGUID, "{C97379BF-C6A9-4A90-9D7A-152E9BAD314F}"},
    {A::taTreeInterfaceName, "IQelIntfTree"},
    {A::taTreeInterfaceGUID, "{5A21688F-113D-41B4-A17C-54BDB0BD6559}"},
    {A::taTreeNodeClassName, "TQelIntfTreeNode"},
    {A::taTreeClassName, "TQelIntfTree"},
    {A::taTreeBaseIteratorClassName, "TQelIntfTreeIterator"},
    {A::taTreePreOrderIteratorClassName, "TQelPreOrderIntfTreeIterator"},
    {A::taTreePostOrderIteratorClassName, "TQelPostOrderIntfTreeIterator"},
    {A::taQueueInterfaceName, "IQelIntfQueue"},
    {A::taQueueInterfaceGUID, "{B88756FE-5553-4106-957E-3E33120BFA99}"},
    {A::taQueueClassName, "TQelIntfQueue"},
    {A::taSortedSetInterfaceName, "IQelIntfSortedSet"},
    {A::taSortedSetInterfaceGUID, "{159BE5A7-7349-42FF-BE55-9CA1B9DBA991}"},
    {A::taStackInterfaceName, "IQelIntfStack"},
    {A::taStackInterfaceGUID, "{CA1DC7A1-8D8F-4A5D-81D1-0FE32E9A4E84}"},
    {A::taStackClassName, "TQelIntfStack"},

};

bool isStemRuleAttribute(A id) {
  if (id == A::taOwnershipInterfaceName || id == A::taReleaseEventTypeName) return true;
  return Ord(id) >= Ord(A::taIterateProcedureTypeName) && Ord(id) <= Ord(A::taStackClassName) &&
         !TypeAttributeInfos[Ord(id)].IsGUID;
}

std::string stemRuleValue(int row, A id, const std::string& intfValue) {
  const std::string name = kLeadingRows[row].cells[0];
  if (name == "string" && (id == A::taContainerInterfaceName || id == A::taFlatContainerInterfaceName)) return "";
  if (name == "TObject" && id == A::taOwnershipInterfaceName) return "IQelObjectOwner";
  if (name == "TObject" && id == A::taReleaseEventTypeName) return "TFreeObjectEvent";
  return replaced(intfValue, "Intf", kLeadingRows[row].cells[1]);
}

TEST(KnownTypeTable, EveryRowHoldsItsTablesValues) {
  ASSERT_EQ(KnownAllTypes.size(), 14u);
  for (int row = 0; row < 14; ++row) {
    const TTypeAttributes& known = *KnownAllTypes[row];
    for (int c = 0; c < 10; ++c) {
      if (c != 1) {
        EXPECT_EQ(known[Ord(kLeadingAttributes[c])], kLeadingRows[row].cells[c]) << row << " " << c;
      }
      EXPECT_EQ(known[Ord(kNameAttributes[c])], kNameRows[row].cells[c]) << row << " " << c;
    }
    for (const auto& cell : kIInterfaceRow) {
      if (!isStemRuleAttribute(cell.id)) continue;
      EXPECT_EQ(known[Ord(cell.id)], stemRuleValue(row, cell.id, cell.value))
          << kLeadingRows[row].cells[0] << " " << AttributeIdentifierName(cell.id);
    }
  }
}

TEST(KnownTypeTable, TheIInterfaceRowHoldsItsTableValues) {
  for (const auto& cell : kIInterfaceRow)
    EXPECT_EQ(IInterfaceKnownType[Ord(cell.id)], cell.value) << AttributeIdentifierName(cell.id);
}

TEST(KnownTypeTable, RealTypesHaveSeventeenDifferentInterfaceIdentifiersAliasesNone) {
  const std::regex guidForm("\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}");
  std::set<std::string> seen;
  int guids = 0;
  for (int row = 0; row < 14; ++row) {
    const std::string name = kLeadingRows[row].cells[0];
    const bool alias = name == "string" || name == "Float";
    for (int i = 0; i < std::ssize(TypeAttributeInfos); ++i) {
      if (!TypeAttributeInfos[i].IsGUID) continue;
      const std::string& guid = (*KnownAllTypes[row])[i];
      if (alias) {
        EXPECT_EQ(guid, "") << name << " " << i;
        continue;
      }
      ++guids;
      EXPECT_TRUE(std::regex_match(guid, guidForm)) << name << " " << guid;
      EXPECT_TRUE(seen.insert(guid).second) << name << " " << AttributeIdentifierName(AttributeAt(i)) << " " << guid;
    }
  }
  EXPECT_EQ(guids, 12 * 17);
  for (const auto* map : KnownAllMaps)
    for (A id : {A::maMapInterfaceGUID, A::maSortedMapInterfaceGUID}) {
      const std::string& guid = map->MapAttributes[Ord(id) - kFirstMapAttribute];
      if (guid.empty()) continue;
      EXPECT_TRUE(std::regex_match(guid, guidForm)) << guid;
      EXPECT_TRUE(seen.insert(guid).second) << (*map->KeyAttributes)[0] << "/" << (*map->ValueAttributes)[0];
    }
  EXPECT_EQ(seen.size(), 12u * 17 + 43 * 2);
}

TEST(KnownTypeTable, TrueTypesAreTheRowsWithoutAliases) {
  std::vector<std::string> names;
  for (const auto* row : KnownTrueTypes) names.push_back((*row)[0]);
  EXPECT_EQ(names, words("IInterface AnsiString WideString UnicodeString Single Double Extended Integer Cardinal "
                         "Int64 Pointer TObject"));
  EXPECT_EQ(IsKnownType("integer"), &IntegerKnownType);
  EXPECT_EQ(IsKnownType("STRING"), &StringKnownType);
  EXPECT_EQ(IsKnownType(""), nullptr);
  EXPECT_EQ(IsKnownType("Integer "), nullptr);
}

// Every default format, the three mended ones with their house defaults.
TEST(TypeInfoAttributes, AnUnknownTypeReadsTheDefaultFormats) {
  TQelContainerTypeInfo type;
  type.SetTypeName("Foo");
  EXPECT_FALSE(type.GetKnownType());
  const std::map<A, std::string> kNoDefault = {
      {A::taCondition, ""}, {A::taDefines, ""}, {A::taUndefs, ""}, {A::taAlias, ""}, {A::taAliasCondition, ""},
      {A::taDefaultValue, ""}, {A::taConstKeyword, ""}, {A::taOwnershipParameterName, ""},
      {A::taBaseContainerClassName, ""}, {A::taBaseCollectionClassName, ""}, {A::taContainerInterfaceName, ""},
      {A::taFlatContainerInterfaceName, ""}, {A::taReleaserFunctionName, "FreeFoo"},
      {A::taReleaseEventName, "OnFreeFoo"}, {A::taGetterFunctionName, "GetFoo"}, {A::taSetterProcedureName, "SetFoo"},
      {A::taParameterName, "AFoo"}, {A::taDynArrayTypeName, "TDynFooArray"}, {A::taMoveArrayProcedureName, "MoveArray"},
      {A::taArrayPropertyName, "Foos"}, {A::taIterateProcedureTypeName, "TFooIterateFunction"},
      {A::taCompareFunctionTypeName, "TFooCompareFunction"}, {A::taSimpleCompareFunctionName, "FooSimpleCompare"},
      {A::taEqualityCompareFunctionTypeName, "TFooEqualityCompare"},
      {A::taSimpleEqualityCompareFunctionName, "FooSimpleEqualityCompare"},
      {A::taHashConvertFunctionTypeName, "TFooHashConvert"}, {A::taOwnershipInterfaceName, "IQelFooOwner"},
      {A::taReleaseEventTypeName, "TFreeFooEvent"}, {A::taBinaryTreePreOrderIteratorClassName, "TQelPreOrderFooBinaryTreeIterator"},
      {A::taTreePostOrderIteratorClassName, "TQelPostOrderFooTreeIterator"}, {A::taSortProcedureName, "Sort"},
      {A::taListInterfaceName, "IQelFooList"}, {A::taStackClassName, "TQelFooStack"},
      {A::taHashSetBucketTypeName, "TQelFooHashSetBucket"}, {A::taSortedSetInterfaceName, "IQelFooSortedSet"}};
  for (const auto& [id, value] : kNoDefault) EXPECT_EQ(type.GetTypeAttribute(id), value) << AttributeIdentifierName(id);
  for (int i = 0; i < std::ssize(TypeAttributeInfos); ++i)
    if (TypeAttributeInfos[i].IsGUID) {
      EXPECT_EQ(type.GetTypeAttribute(AttributeAt(i)), "") << i;
    }
}

TEST(TypeInfoAttributes, KnownTypeWritingAndTheEvent) {
  TQelContainerTypeInfo type;
  int events = 0;
  type.SetOnKnownTypeChange([&](TObject*) { ++events; });
  type.SetTypeName("integer");
  EXPECT_EQ(type.GetTypeName(), "integer");
  EXPECT_TRUE(type.GetKnownType());
  EXPECT_EQ(events, 1);
  EXPECT_FALSE(type.GetFloatType());
  type.SetKnownType(false);
  EXPECT_EQ(events, 2);
  EXPECT_FALSE(type.GetKnownType());
  for (int i = 1; i < std::ssize(TypeAttributeInfos); ++i) {
    const A id = AttributeAt(i);
    if (TypeAttributeInfos[i].IsGUID) {
      EXPECT_NE(type.GetCustomTypeAttribute(id), "") << i;
      EXPECT_NE(type.GetTypeAttribute(id), IntegerKnownType[i]) << i;
    } else {
      EXPECT_EQ(type.GetCustomTypeAttribute(id), IntegerKnownType[i]) << i;
    }
  }
  type.SetKnownType(true);
  EXPECT_EQ(events, 3);
  EXPECT_TRUE(type.GetKnownType());
  for (int i = 1; i < std::ssize(IntegerKnownType); ++i) EXPECT_EQ(type.GetTypeAttribute(AttributeAt(i)), IntegerKnownType[i]) << i;
  EXPECT_EQ(type.GetTypeName(), "integer");

  TQelContainerTypeInfo unknown;
  unknown.SetOnKnownTypeChange([&](TObject*) { ++events; });
  unknown.SetTypeName("Foo");
  EXPECT_EQ(events, 3);  // no row: KnownType is not written
  unknown.SetKnownType(false);
  EXPECT_EQ(events, 4);
  EXPECT_EQ(unknown.GetCustomTypeAttribute(A::taListInterfaceName), "IQelFooList");
  EXPECT_EQ(unknown.GetCustomTypeAttribute(A::taContainerInterfaceName), "");
  EXPECT_NE(unknown.GetCustomTypeAttribute(A::taStackInterfaceGUID), "");
  EXPECT_NE(unknown.GetCustomTypeAttribute(A::taStackInterfaceGUID),
            unknown.GetCustomTypeAttribute(A::taListInterfaceGUID));
}

TEST(TypeInfoAttributes, OneValueByHandMakesTheTypeUnknownOnly) {
  TQelContainerTypeInfo type;
  type.SetTypeName("TObject");
  EXPECT_EQ(type.GetOwnershipDeclaration(), "AOwnsObjects: Boolean");
  EXPECT_TRUE(type.GetTObjectType());
  type.SetTypeAttribute(A::taStackClassName, "TMyStack");
  EXPECT_FALSE(type.GetKnownType());
  EXPECT_FALSE(type.GetTObjectType());
  EXPECT_EQ(type.GetTypeAttribute(A::taStackClassName), "TMyStack");
  EXPECT_EQ(type.GetTypeAttribute(A::taQueueClassName), "TQelQueue");
  type.SetTypeAttribute(A::taTypeName, "Integer");  // renames without a lookup
  EXPECT_EQ(type.GetKnownTypeAttributes(), &TObjectKnownType);
  TQelContainerTypeInfo single;
  single.SetTypeName("single");
  EXPECT_TRUE(single.GetKnownType());
  EXPECT_FALSE(single.GetFloatType());
  single.SetTypeName("Single");
  EXPECT_TRUE(single.GetFloatType());
  EXPECT_EQ(single.GetOwnershipDeclaration(), "");
}

TEST(TypeInfoAttributes, AttributeIndexesOutOfRangeRaise) {
  TQelContainerTypeInfo type;
  TQelContainerMapInfo map;
  EXPECT_THROW(type.GetTypeAttribute(AttributeAt(97)), ERangeError);
  EXPECT_THROW(type.SetTypeAttribute(AttributeAt(120), "x"), ERangeError);
  EXPECT_THROW(type.GetCustomTypeAttribute(AttributeAt(132)), ERangeError);
  EXPECT_THROW(map.GetMapAttribute(AttributeAt(119)), ERangeError);
  EXPECT_THROW(map.SetMapAttribute(AttributeAt(5), "x"), ERangeError);
  EXPECT_THROW(map.GetKeyAttribute(AttributeAt(111)), ERangeError);
  EXPECT_THROW(map.GetKeyAttribute(AttributeAt(96)), ERangeError);
  EXPECT_THROW(map.SetKeyAttribute(AttributeAt(120), "x"), ERangeError);
  EXPECT_THROW(map.GetValueAttribute(AttributeAt(110)), ERangeError);
  EXPECT_THROW(map.SetValueAttribute(AttributeAt(120), "x"), ERangeError);
  EXPECT_THROW(map.GetCustomMapAttribute(AttributeAt(119)), ERangeError);
}

// ---- the known maps ----

const char* const kAllMapPairs =
    "IInterface/IInterface AnsiString/IInterface IInterface/AnsiString AnsiString/AnsiString WideString/IInterface "
    "IInterface/WideString WideString/WideString UnicodeString/IInterface IInterface/UnicodeString "
    "UnicodeString/UnicodeString string/IInterface IInterface/string string/string Single/IInterface "
    "IInterface/Single Single/Single Double/IInterface IInterface/Double Double/Double Extended/IInterface "
    "IInterface/Extended Extended/Extended Float/IInterface IInterface/Float Float/Float Integer/IInterface "
    "IInterface/Integer Integer/Integer Cardinal/IInterface IInterface/Cardinal Cardinal/Cardinal Int64/IInterface "
    "IInterface/Int64 Int64/Int64 Pointer/IInterface IInterface/Pointer Pointer/Pointer IInterface/TObject "
    "AnsiString/TObject WideString/TObject UnicodeString/TObject string/TObject Single/TObject Double/TObject "
    "Extended/TObject Float/TObject Integer/TObject Cardinal/TObject Int64/TObject Pointer/TObject TObject/TObject";

std::string stemOf(const std::string& name) {
  for (const auto& row : kLeadingRows)
    if (name == row.cells[0]) return row.cells[1];
  return "?";
}

std::string mapName(PKnownMapAttributes map) { return (*map->KeyAttributes)[0] + "/" + (*map->ValueAttributes)[0]; }

std::string expectedAncestorInterface(const std::string& key, const std::string& value) {
  const std::string other = (key != "IInterface" && key != "TObject") ? key : value;
  if (other == "string") return "IQelStrBaseContainer";
  for (const char* typed : {"AnsiString", "WideString", "UnicodeString", "Single", "Double", "Extended", "Float"})
    if (other == typed) return "IQel" + stemOf(other) + "Container";
  return "IQelBaseContainer";
}

std::string expectedAncestorClass(const std::string& key, const std::string& value) {
  if (key == "TObject" && value == "TObject") return "TQelAbstractContainerBase";
  const std::string& side = (value == "IInterface" || value == "TObject") ? key : value;
  return "TQel" + stemOf(side) + "AbstractContainer";
}

TEST(KnownMapTable, FiftyOnePairsInOrderWithTheirNames) {
  const auto pairs = words(kAllMapPairs);
  ASSERT_EQ(pairs.size(), 51u);
  std::vector<std::string> trueNames;
  for (int i = 0; i < 51; ++i) {
    const PKnownMapAttributes map = KnownAllMaps[i];
    ASSERT_EQ(mapName(map), pairs[i]) << i;
    const std::string key = (*map->KeyAttributes)[0], value = (*map->ValueAttributes)[0];
    EXPECT_EQ(map->KeyAttributes, IsKnownType(key));
    EXPECT_EQ(map->ValueAttributes, IsKnownType(value));
    const std::string s = stemOf(key) + stemOf(value);
    auto at = [&](A id) { return map->MapAttributes[Ord(id) - kFirstMapAttribute]; };
    const std::map<A, std::string> expected = {
        {A::maMapInterfaceName, "IQel" + s + "Map"},
        {A::maSortedMapInterfaceName, "IQel" + s + "SortedMap"},
        {A::maHashMapClassName, "TQel" + s + "HashMap"},
        {A::maHashMapEntryTypeName, "TQel" + s + "HashMapEntry"},
        {A::maHashMapEntryArrayTypeName, "TQel" + s + "HashMapEntryArray"},
        {A::maHashMapBucketTypeName, "TQel" + s + "HashMapBucket"},
        {A::maSortedMapClassName, "TQel" + s + "SortedMap"},
        {A::maSortedMapEntryTypeName, "TQel" + s + "SortedMapEntry"},
        {A::maSortedMapEntryArrayTypeName, "TQel" + s + "SortedMapEntryArray"},
        {A::maMapInterfaceAncestorName, expectedAncestorInterface(key, value)},
        {A::maMapAncestorClassName, expectedAncestorClass(key, value)}};
    for (const auto& [id, text] : expected) EXPECT_EQ(at(id), text) << pairs[i] << " " << AttributeIdentifierName(id);
    const bool alias = key == "string" || key == "Float" || value == "string" || value == "Float";
    EXPECT_EQ(at(A::maMapInterfaceGUID).empty(), alias) << pairs[i];
    EXPECT_EQ(at(A::maSortedMapInterfaceGUID).empty(), alias) << pairs[i];
    if (!alias) trueNames.push_back(pairs[i]);
    EXPECT_EQ(IsKnownMap(key, value), map);
  }
  ASSERT_EQ(KnownTrueMaps.size(), trueNames.size());
  for (size_t i = 0; i < trueNames.size(); ++i) EXPECT_EQ(mapName(KnownTrueMaps[i]), trueNames[i]) << i;
  EXPECT_EQ(KnownAllMaps[0]->MapAttributes[Ord(A::maMapInterfaceGUID) - kFirstMapAttribute],
            "{01D05399-4A05-4F3E-92F4-0C236BE77019}");
  EXPECT_EQ(KnownAllMaps[0]->MapAttributes[Ord(A::maSortedMapInterfaceGUID) - kFirstMapAttribute],
            "{265A6EB2-4BB3-459F-8813-360FD32A4971}");
  EXPECT_EQ(IsKnownMap("integer", "tobject"), &IntegerTObjectKnownMap);
  EXPECT_EQ(IsKnownMap("TObject", "Integer"), nullptr);
}

TEST(MapInfoAttributes, TheEventChainMakesAMapKnown) {
  TQelContainerMapInfo map;
  map.SetKeyAttribute(A::kaKeyTypeName, "Integer");
  EXPECT_FALSE(map.GetKnownMap());
  map.SetValueAttribute(A::vaValueTypeName, "Foo");
  EXPECT_FALSE(map.GetKnownMap());
  EXPECT_EQ(map.GetMapAttribute(A::maHashMapClassName), "TQelIntegerFooHashMap");
  EXPECT_EQ(map.GetMapAttribute(A::maMapInterfaceName), "IQelIntegerFooMap");
  EXPECT_EQ(map.GetMapAttribute(A::maSortedMapInterfaceName), "IQelIntegerFooSortedMap");
  EXPECT_EQ(map.GetMapAttribute(A::maHashMapEntryTypeName), "TQelIntegerFooHashEntry");
  EXPECT_EQ(map.GetMapAttribute(A::maMapAncestorClassName), "TQelContainer");
  EXPECT_EQ(map.GetMapAttribute(A::maMapInterfaceGUID), "");
  map.SetValueAttribute(A::vaValueTypeName, "TObject");
  EXPECT_TRUE(map.GetKnownMap());
  EXPECT_EQ(map.GetKnownMapAttributes(), &IntegerTObjectKnownMap);
  EXPECT_EQ(map.GetValueOwnershipDeclaration(), "AOwnsValues: Boolean");
  EXPECT_EQ(map.GetKeyOwnershipDeclaration(), "");
  EXPECT_EQ(map.GetKeyAttribute(A::kaKeySimpleEqualityCompareFunctionName), "IntegerSimpleEqualityCompare");
  EXPECT_EQ(map.GetValueAttribute(A::vaValueArrayListClassName), "TQelArrayList");
  EXPECT_EQ(map.GetKeyAttribute(A::kaKeyArraySetClassName), "TQelIntegerArraySet");

  map.SetKnownMap(false);
  EXPECT_FALSE(map.GetKnownMap());
  EXPECT_TRUE(map.IsMapAttributeStored(A::maHashMapClassName));
  EXPECT_EQ(map.GetCustomMapAttribute(A::maHashMapClassName), "TQelIntegerHashMap");
  EXPECT_NE(map.GetMapAttribute(A::maMapInterfaceGUID), "");
  EXPECT_NE(map.GetMapAttribute(A::maMapInterfaceGUID), IntegerTObjectKnownMap.MapAttributes[1]);
  map.SetKnownMap(true);
  EXPECT_TRUE(map.GetKnownMap());
  EXPECT_EQ(map.GetMapAttribute(A::maMapInterfaceGUID), IntegerTObjectKnownMap.MapAttributes[1]);

  // A value type made customisable makes the map unknown; known again, the map is found again.
  map.GetValueTypeInfo().SetKnownType(false);
  EXPECT_FALSE(map.GetKnownMap());
  map.GetValueTypeInfo().SetKnownType(true);
  EXPECT_TRUE(map.GetKnownMap());

  TQelContainerMapInfo aliasMap;
  aliasMap.SetKeyAttribute(A::kaKeyTypeName, "string");
  aliasMap.SetValueAttribute(A::vaValueTypeName, "TObject");
  EXPECT_TRUE(aliasMap.GetKnownMap());
  EXPECT_EQ(aliasMap.GetMapAttribute(A::maHashMapClassName), "TQelStrHashMap");
  EXPECT_EQ(aliasMap.GetMapAttribute(A::maMapInterfaceGUID), "");
}

TEST(MapInfoAttributes, AnUnknownMapWrittenUnknownTakesTheDefaults) {
  TQelContainerMapInfo map;
  map.SetKeyAttribute(A::kaKeyTypeName, "Foo");
  map.SetValueAttribute(A::vaValueTypeName, "Bar");
  map.SetKnownMap(false);
  EXPECT_EQ(map.GetCustomMapAttribute(A::maSortedMapEntryTypeName), "TQelFooBarSortedEntry");
  EXPECT_EQ(map.GetCustomMapAttribute(A::maMapInterfaceAncestorName), "IQelBaseContainer");
  EXPECT_NE(map.GetCustomMapAttribute(A::maSortedMapInterfaceGUID), "");
  EXPECT_NE(map.GetCustomMapAttribute(A::maSortedMapInterfaceGUID), map.GetCustomMapAttribute(A::maMapInterfaceGUID));
}

// ---- the registry ----

struct Registration { const char* macro; const char* className; const char* partner; const char* aliases; const char* properties; };
// The registered macros in their order, with their published string properties in declaration
// order ("*" marks a handled property, ":" its attribute where its name does not say it).
const Registration kRegistrations[] = {
    {"MOVEARRAYINT", "TQelMoveArrayIntParams", "", "",
     "Overload *MoveArrayProcedureName DynArrayTypeName"},
    {"ITERATEINT", "TQelIterateIntParams", "", "",
     "Overload *IterateProcedureName ItrInterfaceName:taIteratorInterfaceName IterateProcedureTypeName"},
    {"APPLYINT", "TQelApplyIntParams", "", "",
     "Overload *ApplyProcedureName ItrInterfaceName:taIteratorInterfaceName ApplyFunctionTypeName"},
    {"SIMPLECOMPAREINT", "TQelSimpleCompareIntParams", "", "",
     "*SimpleCompareFunctionName ConstKeyword TypeName"},
    {"SIMPLEEQUALITYCOMPAREINT", "TQelSimpleEqualityCompareIntParams", "", "",
     "*SimpleEqualityCompareFunctionName ConstKeyword TypeName"},
    {"SIMPLEHASHCONVERTINT", "TQelSimpleHashConvertIntParams", "", "",
     "*SimpleHashConvertFunctionName ConstKeyword ParameterName TypeName"},
    {"FINDINT", "TQelFindIntParams", "", "",
     "*FindFunctionName ItrInterfaceName:taIteratorInterfaceName ConstKeyword ParameterName TypeName CompareFunctionTypeName"},
    {"FINDEQINT", "TQelFindEqIntParams", "", "",
     "FindFunctionName ItrInterfaceName:taIteratorInterfaceName ConstKeyword ParameterName TypeName EqualityCompareFunctionTypeName"},
    {"COUNTOBJECTINT", "TQelCountObjectIntParams", "", "",
     "*CountObjectFunctionName ItrInterfaceName:taIteratorInterfaceName ConstKeyword ParameterName TypeName CompareFunctionTypeName"},
    {"COUNTOBJECTEQINT", "TQelCountObjectEqIntParams", "", "",
     "CountObjectFunctionName ItrInterfaceName:taIteratorInterfaceName ConstKeyword ParameterName TypeName EqualityCompareFunctionTypeName"},
    {"COPYINT", "TQelCopyIntParams", "", "",
     "*CopyProcedureName ItrInterfaceName:taIteratorInterfaceName"},
    {"GENERATEINT", "TQelGenerateIntParams", "", "",
     "*GenerateProcedureName ListInterfaceName ConstKeyword ParameterName TypeName"},
    {"FILLINT", "TQelFillIntParams", "", "",
     "*FillProcedureName ItrInterfaceName:taIteratorInterfaceName ConstKeyword ParameterName TypeName"},
    {"REVERSEINT", "TQelReverseIntParams", "", "",
     "*ReverseProcedureName ItrInterfaceName:taIteratorInterfaceName"},
    {"SORTINT", "TQelSortIntParams", "", "",
     "*SortProcedureName ListInterfaceName Left Right CompareFunctionTypeName"},
    {"QUICKSORTINT", "TQelQuickSortIntParams", "", "",
     "*QuickSortProcedureName ListInterfaceName Left Right CompareFunctionTypeName"},
    {"MOVEARRAYIMP", "TQelMoveArrayImpParams", "TQelMoveArrayIntParams", "",
     "MoveArrayProcedureName DynArrayTypeName DefaultValue"},
    {"ITERATEIMP", "TQelIterateImpParams", "TQelIterateIntParams", "",
     "IterateProcedureName ItrInterfaceName:taIteratorInterfaceName IterateProcedureTypeName"},
    {"APPLYIMP", "TQelApplyImpParams", "TQelApplyIntParams", "",
     "ApplyProcedureName ItrInterfaceName:taIteratorInterfaceName ApplyFunctionTypeName SetterProcedureName"},
    {"FINDIMP", "TQelFindImpParams", "TQelFindIntParams", "",
     "FindFunctionName ItrInterfaceName:taIteratorInterfaceName ConstKeyword ParameterName TypeName CompareFunctionTypeName"},
    {"FINDEQIMP", "TQelFindEqImpParams", "TQelFindEqIntParams", "",
     "FindFunctionName ItrInterfaceName:taIteratorInterfaceName ConstKeyword ParameterName TypeName EqualityCompareFunctionTypeName"},
    {"COUNTOBJECTIMP", "TQelCountObjectImpParams", "TQelCountObjectIntParams", "",
     "CountObjectFunctionName ItrInterfaceName:taIteratorInterfaceName ConstKeyword ParameterName TypeName CompareFunctionTypeName"},
    {"COUNTOBJECTEQIMP", "TQelCountObjectEqImpParams", "TQelCountObjectEqIntParams", "",
     "CountObjectFunctionName ItrInterfaceName:taIteratorInterfaceName ConstKeyword ParameterName TypeName EqualityCompareFunctionTypeName"},
    {"COPYIMP", "TQelCopyImpParams", "TQelCopyIntParams", "",
     "CopyProcedureName ItrInterfaceName:taIteratorInterfaceName SetterProcedureName"},
    {"GENERATEIMP", "TQelGenerateImpParams", "TQelGenerateIntParams", "",
     "GenerateProcedureName ListInterfaceName ConstKeyword ParameterName TypeName"},
    {"FILLIMP", "TQelFillImpParams", "TQelFillIntParams", "",
     "FillProcedureName ItrInterfaceName:taIteratorInterfaceName ConstKeyword ParameterName TypeName SetterProcedureName"},
    {"REVERSEIMP", "TQelReverseImpParams", "TQelReverseIntParams", "",
     "ReverseProcedureName ItrInterfaceName:taIteratorInterfaceName TypeName GetterFunctionName SetterProcedureName"},
    {"QUICKSORTIMP", "TQelQuickSortImpParams", "TQelQuickSortIntParams", "",
     "QuickSortProcedureName ListInterfaceName Left Right CompareFunctionTypeName TypeName GetterFunctionName SetterProcedureName"},
    {"QELARRAYLISTINT", "TQelArrayListIntParams", "", "taArrayListClassName",
     "*SelfClassName:taArrayListClassName AncestorClassName BaseContainerInterfaceName:taContainerInterfaceName FlatContainerInterfaceName CollectionInterfaceName EqualityComparerInterfaceName ListInterfaceName ArrayInterfaceName ItrInterfaceName:taIteratorInterfaceName DynArrayType:taDynArrayTypeName InterfaceAdditional SectionAdditional CollectionFlags OwnershipDeclaration ConstKeyword ParameterName TypeName GetterFunctionName SetterProcedureName"},
    {"QELARRAYLISTITRINT", "TQelArrayListItrIntParams", "", "taArrayIteratorClassName",
     "*SelfClassName:taArrayIteratorClassName ItrInterfaceName:taIteratorInterfaceName ListClassName:taArrayListClassName ConstKeyword ParameterName TypeName GetterFunctionName SetterProcedureName"},
    {"QELARRAYLISTIMP", "TQelArrayListImpParams", "TQelArrayListIntParams", "",
     "SelfClassName:taArrayListClassName OwnershipDeclaration OwnershipParameterName CollectionInterfaceName ItrInterfaceName:taIteratorInterfaceName ItrClassName:taArrayIteratorClassName ListInterfaceName MoveArrayProcedureName ConstKeyword ParameterName GetterFunctionName SetterProcedureName ReleaserFunctionName TypeName DefaultValue MacroFooter"},
    {"QELARRAYLISTITRIMP", "TQelArrayListItrImpParams", "TQelArrayListItrIntParams", "",
     "SelfClassName:taArrayIteratorClassName ItrInterfaceName:taIteratorInterfaceName ListClassName:taArrayListClassName ConstKeyword ParameterName TypeName GetterFunctionName SetterProcedureName"},
    {"QELARRAYSETINT", "TQelArraySetIntParams", "", "taArraySetClassName",
     "*SelfClassName:taArraySetClassName AncestorClassName:taArrayListClassName BaseContainerInterfaceName:taContainerInterfaceName FlatContainerInterfaceName CollectionInterfaceName EqualityComparerInterfaceName ComparerInterfaceName ListInterfaceName ArrayInterfaceName SetInterfaceName InterfaceAdditional SectionAdditional CollectionFlags ConstKeyword ParameterName TypeName"},
    {"QELARRAYSETIMP", "TQelArraySetImpParams", "TQelArraySetIntParams", "",
     "SelfClassName:taArraySetClassName CollectionInterfaceName ItrInterfaceName:taIteratorInterfaceName ConstKeyword ParameterName TypeName DefaultValue GetterFunctionName MacroFooter"},
    {"QELBINARYTREETYPESINT", "TQelBinaryTreeTypeIntParams", "", "taBinaryTreeNodeTypeName",
     "*NodeTypeName:taBinaryTreeNodeTypeName TypeName"},
    {"QELBINARYTREEINT", "TQelBinaryTreeIntParams", "", "taBinaryTreeClassName",
     "NodeTypeName:taBinaryTreeNodeTypeName *SelfClassName:taBinaryTreeClassName AncestorClassName BaseContainerInterfaceName:taContainerInterfaceName FlatContainerInterfaceName CollectionInterfaceName CompareFunctionTypeName EqualityComparerInterfaceName ComparerInterfaceName TreeInterfaceName StdItrInterfaceName:taIteratorInterfaceName TreeItrInterfaceName:taTreeIteratorInterfaceName InterfaceAdditional SectionAdditional ConstructorDeclarations OwnershipDeclaration CollectionFlags ConstKeyword ParameterName TypeName"},
    {"QELBINARYTREEITRINT", "TQelBinaryTreeItrIntParams", "", "taBinaryTreeBaseIteratorClassName taBinaryTreePreOrderIteratorClassName taBinaryTreeInOrderIteratorClassName taBinaryTreePostOrderIteratorClassName",
     "*BaseItrClassName:taBinaryTreeBaseIteratorClassName *PreOrderItrClassName:taBinaryTreePreOrderIteratorClassName *InOrderItrClassName:taBinaryTreeInOrderIteratorClassName *PostOrderItrClassName:taBinaryTreePostOrderIteratorClassName StdItrInterfaceName:taIteratorInterfaceName StdTreeItrInterfaceName:taTreeIteratorInterfaceName BinTreeItrInterfaceName:taBinaryTreeIteratorInterfaceName CollectionInterfaceName EqualityComparerInterfaceName NodeTypeName:taBinaryTreeNodeTypeName ConstKeyword ParameterName TypeName GetterFunctionName SetterProcedureName"},
    {"QELBINARYTREEIMP", "TQelBinaryTreeImpParams", "TQelBinaryTreeIntParams", "",
     "SelfClassName:taBinaryTreeClassName NodeTypeName:taBinaryTreeNodeTypeName PreOrderItrClassName:taBinaryTreePreOrderIteratorClassName InOrderItrClassName:taBinaryTreeInOrderIteratorClassName PostOrderItrClassName:taBinaryTreePostOrderIteratorClassName CollectionInterfaceName StdItrInterfaceName:taIteratorInterfaceName TreeItrInterfaceName:taTreeIteratorInterfaceName ConstructorDeclarations ConstructorAssignments CompareFunctionTypeName OwnershipDeclaration OwnershipParameterName ConstKeyword ParameterName ReleaserFunctionName TypeName DefaultValue MacroFooter"},
    {"QELBINARYTREEITRIMP", "TQelBinaryTreeItrImpParams", "TQelBinaryTreeItrIntParams", "",
     "BaseItrClassName:taBinaryTreeBaseIteratorClassName PreOrderItrClassName:taBinaryTreePreOrderIteratorClassName InOrderItrClassName:taBinaryTreeInOrderIteratorClassName PostOrderItrClassName:taBinaryTreePostOrderIteratorClassName StdItrInterfaceName:taIteratorInterfaceName CollectionInterfaceName EqualityComparerInterfaceName NodeTypeName:taBinaryTreeNodeTypeName ConstKeyword ParameterName TypeName DefaultValue GetterFunctionName SetterProcedureName ReleaserFunctionName"},
    {"ITERPROCEDURE", "TQelIterProcedureParams", "", "taIterateProcedureTypeName",
     "*IterateProcedureTypeName ConstKeyword ParameterName TypeName"},
    {"APPLYFUNCTION", "TQelApplyFunctionParams", "", "taApplyFunctionTypeName",
     "*ApplyFunctionTypeName ConstKeyword ParameterName TypeName"},
    {"COMPAREFUNCTION", "TQelCompareFunctionParams", "", "taCompareFunctionTypeName",
     "*CompareFunctionTypeName ConstKeyword TypeName"},
    {"EQUALITYCOMPAREFUNCTION", "TQelEqualityCompareFunctionParams", "", "taEqualityCompareFunctionTypeName",
     "*EqualityCompareFunctionTypeName ConstKeyword TypeName"},
    {"HASHFUNCTION", "TQelHashFunctionParams", "", "taHashConvertFunctionTypeName",
     "*HashConvertFunctionTypeName ConstKeyword ParameterName TypeName"},
    {"SORTPROC", "TQelSortFunctionParams", "", "taSortProcedureTypeName",
     "*SortProcedureTypeName ListInterfaceName CompareFunctionTypeName"},
    {"EQUALITYCOMPARER", "TQelEqualityComparerParams", "", "taEqualityComparerInterfaceName",
     "*InterfaceName:taEqualityComparerInterfaceName *GUID:taEqualityComparerInterfaceGUID EqualityCompareFunctionTypeName ConstKeyword TypeName"},
    {"COMPARER", "TQelComparerParams", "", "taComparerInterfaceName",
     "*InterfaceName:taComparerInterfaceName *GUID:taComparerInterfaceGUID CompareFunctionTypeName ConstKeyword TypeName"},
    {"HASHCONVERTER", "TQelHashConverterParams", "", "taHashConverterInterfaceName",
     "*InterfaceName:taHashConverterInterfaceName *GUID:taHashConverterInterfaceGUID HashConvertFunctionTypeName ConstKeyword ParameterName TypeName"},
    {"RELEASEEVENT", "TQelReleaseEventParams", "", "taReleaseEventTypeName",
     "*EventTypeName:taReleaseEventTypeName ParameterName TypeName"},
    {"OWNER", "TQelOwnerParams", "", "taOwnershipInterfaceName",
     "*InterfaceName:taOwnershipInterfaceName AncestorName *GUID:taOwnershipInterfaceGUID ReleaserFunctionName *ReleaseEventName ReleaseEventTypeName ParameterName TypeName OwnerAdditional"},
    {"ITERATOR", "TQelIteratorParams", "", "taIteratorInterfaceName",
     "*InterfaceName:taIteratorInterfaceName AncestorName *GUID:taIteratorInterfaceGUID ConstKeyword ParameterName TypeName GetterFunctionName SetterProcedureName"},
    {"TREEITERATOR", "TQelTreeIteratorParams", "", "taTreeIteratorInterfaceName",
     "*InterfaceName:taTreeIteratorInterfaceName AncestorName:taIteratorInterfaceName *GUID:taTreeIteratorInterfaceGUID ConstKeyword ParameterName TypeName"},
    {"BINTREEITERATOR", "TQelBinaryTreeIteratorParams", "", "taBinaryTreeIteratorInterfaceName",
     "*InterfaceName:taBinaryTreeIteratorInterfaceName AncestorName:taTreeIteratorInterfaceName *GUID:taBinaryTreeIteratorInterfaceGUID TypeName"},
    {"COLLECTION", "TQelCollectionParams", "", "taCollectionInterfaceName",
     "*InterfaceName:taCollectionInterfaceName AncestorName *GUID:taCollectionInterfaceGUID ConstKeyword ParameterName TypeName ItrName:taIteratorInterfaceName"},
    {"LIST", "TQelListParams", "", "taListInterfaceName",
     "*InterfaceName:taListInterfaceName ListInterfaceName AncestorName:taCollectionInterfaceName CollectionInterfaceName *GUID:taListInterfaceGUID ConstKeyword ParameterName TypeName GetterFunctionName SetterProcedureName ArrayPropertyName"},
    {"ARRAY", "TQelArrayParams", "", "taArrayInterfaceName",
     "*InterfaceName:taArrayInterfaceName AncestorName:taListInterfaceName *GUID:taArrayInterfaceGUID ConstKeyword ParameterName TypeName GetterFunctionName SetterProcedureName ArrayPropertyName"},
    {"SET", "TQelSetParams", "", "taSetInterfaceName",
     "*InterfaceName:taSetInterfaceName SetInterfaceName AncestorName:taCollectionInterfaceName CollectionInterfaceName *GUID:taSetInterfaceGUID"},
    {"TREE", "TQelTreeParams", "", "taTreeInterfaceName",
     "*InterfaceName:taTreeInterfaceName AncestorName:taCollectionInterfaceName *GUID:taTreeInterfaceGUID ItrName:taTreeIteratorInterfaceName"},
    {"MAP", "TQelMapParams", "", "maMapInterfaceName",
     "*InterfaceName:maMapInterfaceName *AncestorName:maMapInterfaceAncestorName *GUID:maMapInterfaceGUID ConstKeyword:kaKeyConstKeyword TypeName:kaKeyTypeName SetName:kaKeySetInterfaceName CollectionName:vaValueCollectionInterfaceName KeyConstKeyword KeyTypeName KeySetName:kaKeySetInterfaceName ValueConstKeyword ValueTypeName ValueCollectionName:vaValueCollectionInterfaceName"},
    {"QUEUE", "TQelQueueParams", "", "taQueueInterfaceName",
     "*InterfaceName:taQueueInterfaceName AncestorName *GUID:taQueueInterfaceGUID ConstKeyword ParameterName TypeName"},
    {"SORTEDMAP", "TQelSortedMapParams", "", "maSortedMapInterfaceName",
     "*InterfaceName:maSortedMapInterfaceName AncestorName:maMapInterfaceName *GUID:maSortedMapInterfaceGUID KeyConstKeyword KeyTypeName"},
    {"SORTEDSET", "TQelSortedSetParams", "", "taSortedSetInterfaceName",
     "*InterfaceName:taSortedSetInterfaceName AncestorName:taSetInterfaceName *GUID:taSortedSetInterfaceGUID ConstKeyword TypeName"},
    {"STACK", "TQelStackParams", "", "taStackInterfaceName",
     "*InterfaceName:taStackInterfaceName AncestorName *GUID:taStackInterfaceGUID ConstKeyword ParameterName TypeName"},
    {"QELHASHMAPTYPESINT", "TQelHashMapTypeIntParams", "", "maHashMapEntryTypeName maHashMapBucketTypeName",
     "*EntryTypeName:maHashMapEntryTypeName *EntryArrayTypeName:maHashMapEntryArrayTypeName *BucketTypeName:maHashMapBucketTypeName KeyTypeName ValueTypeName"},
    {"QELHASHMAPTYPESIMP", "TQelHashMapTypeImpParams", "TQelHashMapTypeIntParams", "",
     "EntryArrayTypeName:maHashMapEntryArrayTypeName BucketTypeName:maHashMapBucketTypeName KeyDefault:kaKeyDefaultValue ValueDefault:vaValueDefaultValue"},
    {"QELHASHMAPINT", "TQelHashMapIntParams", "", "maHashMapClassName",
     "BucketTypeName:maHashMapBucketTypeName *SelfClassName:maHashMapClassName AncestorName:maMapAncestorClassName MapInterfaceName KeySetInterfaceName KeyCollectionInterfaceName ValueCollectionInterfaceName InterfaceAdditional SectionAdditional KeyOwnershipDeclaration ValueOwnershipDeclaration KeyConstKeyword KeyTypeName ValueConstKeyword ValueTypeName"},
    {"QELHASHMAPIMP", "TQelHashMapImpParams", "TQelHashMapIntParams", "",
     "SelfClassName:maHashMapClassName AncestorClassName:maMapAncestorClassName BucketTypeName:maHashMapBucketTypeName MapInterfaceName KeySetInterfaceName KeyCollectionInterfaceName KeyArraySetClassName KeyItrInterfaceName:kaKeyIteratorInterfaceName ValueCollectionInterfaceName ValueArrayListClassName KeyOwnershipDeclaration ValueOwnershipDeclaration OwnershipAssignments KeyConstKeyword KeyParameterName KeyTypeName KeyDefault:kaKeyDefaultValue KeySimpleEqualityCompareFunctionName KeySimpleHashConvertFunctionName KeyBaseContainer:kaKeyBaseContainerClassName ValueConstKeyword ValueTypeName ValueDefault:vaValueDefaultValue ValueSimpleEqualityCompareFunctionName ValueBaseContainerClassName CreateKeySet CreateKeyCollection CreateValueCollection MacroFooter"},
    {"QELHASHSETTYPEINT", "TQelHashSetTypeIntParams", "", "taHashSetBucketTypeName",
     "*BucketTypeName:taHashSetBucketTypeName DynArrayTypeName"},
    {"QELHASHSETINT", "TQelHashSetIntParams", "", "taHashSetClassName",
     "*SelfClassName:taHashSetClassName AncestorClassName BaseContainerInterfaceName:taContainerInterfaceName FlatContainerInterfaceName BucketTypeName:taHashSetBucketTypeName CollectionInterfaceName EqualityComparerInterfaceName HashConverterInterfaceName ListInterfaceName ArrayInterfaceName SetInterfaceName ItrInterfaceName:taIteratorInterfaceName InterfaceAdditional SectionAdditional CollectionFlags ConstKeyword ParameterName TypeName OwnershipDeclaration"},
    {"QELHASHSETITRINT", "TQelHashSetItrIntParams", "", "taHashSetIteratorClassName",
     "*SelfClassName:taHashSetIteratorClassName ItrInterfaceName:taIteratorInterfaceName HashSetClassName ConstKeyword ParameterName TypeName GetterFunctionName SetterProcedureName"},
    {"QELHASHSETIMP", "TQelHashSetImpParams", "TQelHashSetIntParams", "",
     "SelfClassName:taHashSetClassName BucketTypeName:taHashSetBucketTypeName OwnershipDeclaration OwnershipParameterName CollectionInterfaceName ItrClassName:taHashSetIteratorClassName ItrInterfaceName:taIteratorInterfaceName MoveArrayProcedureName ConstKeyword ParameterName TypeName DefaultValue ReleaserFunctionName MacroFooter"},
    {"QELHASHSETITRIMP", "TQelHashSetItrImpParams", "TQelHashSetItrIntParams", "",
     "SelfClassName:taHashSetIteratorClassName HashSetClassName BucketTypeName:taHashSetBucketTypeName ItrInterfaceName:taIteratorInterfaceName ConstKeyword ParameterName TypeName DefaultValue GetterFunctionName SetterProcedureName"},
    {"QELLINKEDLISTTYPESINT", "TQelLinkedListTypeIntParams", "", "taLinkedListItemClassName",
     "*ItemClassName:taLinkedListItemClassName TypeName"},
    {"QELLINKEDLISTINT", "TQelLinkedListIntParams", "", "taLinkedListClassName",
     "ItemClassName:taLinkedListItemClassName *SelfClassName:taLinkedListClassName AncestorClassName BaseContainerInterfaceName:taContainerInterfaceName FlatContainerInterfaceName CollectionInterfaceName ListInterfaceName ItrInterfaceName:taIteratorInterfaceName EqualityComparerInterfaceName InterfaceAdditional SectionAdditional CollectionFlags OwnershipDeclaration ConstKeyword ParameterName TypeName GetterFunctionName SetterProcedureName"},
    {"QELLINKEDLISTITRINT", "TQelLinkedListItrIntParams", "", "taLinkedListIteratorClassName",
     "*SelfClassName:taLinkedListIteratorClassName ItrInterfaceName:taIteratorInterfaceName ListClassName:taLinkedListClassName EqualityComparerInterfaceName ItemClassName:taLinkedListItemClassName ConstKeyword ParameterName TypeName DefaultValue GetterFunctionName SetterProcedureName"},
    {"QELLINKEDLISTIMP", "TQelLinkedListImpParams", "TQelLinkedListIntParams", "",
     "SelfClassName:taLinkedListClassName ItemClassName:taLinkedListItemClassName CollectionInterfaceName ListInterfaceName ItrInterfaceName:taIteratorInterfaceName ItrClassName:taLinkedListIteratorClassName OwnershipDeclaration OwnershipParameterName ConstKeyword ParameterName TypeName DefaultValue GetterFunctionName SetterProcedureName ReleaserFunctionName MacroFooter"},
    {"QELLINKEDLISTITRIMP", "TQelLinkedListItrImpParams", "TQelLinkedListItrIntParams", "",
     "SelfClassName:taLinkedListIteratorClassName ItrInterfaceName:taIteratorInterfaceName ListClassName:taLinkedListClassName EqualityComparerInterfaceName ItemClassName:taLinkedListItemClassName ConstKeyword ParameterName TypeName DefaultValue GetterFunctionName SetterProcedureName ReleaserCall"},
    {"QELQUEUEINT", "TQelQueueIntParams", "", "taQueueClassName",
     "*SelfClassName:taQueueClassName BaseContainerInterfaceName:taContainerInterfaceName QueueInterfaceName AncestorClassName DynArrayTypeName EqualityComparerInterfaceName InterfaceAdditional SectionAdditional OwnershipDeclaration ConstKeyword ParameterName TypeName"},
    {"QELQUEUEIMP", "TQelQueueImpParams", "TQelQueueIntParams", "",
     "SelfClassName:taQueueClassName OwnershipDeclaration OwnershipParameterName MoveArrayProcedureName ConstKeyword ParameterName TypeName DefaultValue ReleaserFunctionName MacroFooter"},
    {"QELSORTEDMAPTYPESINT", "TQelSortedMapTypeIntParams", "", "maSortedMapEntryTypeName",
     "*EntryTypeName:maSortedMapEntryTypeName *EntryArrayTypeName:maSortedMapEntryArrayTypeName KeyTypeName ValueTypeName"},
    {"QELSORTEDMAPINT", "TQelSortedMapIntParams", "", "maSortedMapClassName",
     "EntryTypeName:maSortedMapEntryTypeName EntryArrayTypeName:maSortedMapEntryArrayTypeName *SelfClassName:maSortedMapClassName AncestorName:maMapAncestorClassName StdMapInterfaceName:maMapInterfaceName SortedMapInterfaceName KeySetInterfaceName ValueCollectionInterfaceName InterfaceAdditional SectionAdditional KeyOwnershipDeclaration ValueOwnershipDeclaration KeyConstKeyword KeyTypeName ValueConstKeyword ValueTypeName"},
    {"QELSORTEDMAPIMP", "TQelSortedMapImpParams", "TQelSortedMapIntParams", "",
     "EntryTypeName:maSortedMapEntryTypeName EntryArrayTypeName:maSortedMapEntryArrayTypeName SelfClassName:maSortedMapClassName AncestorClassName:maMapAncestorClassName StdMapInterfaceName:maMapInterfaceName SortedMapInterfaceName KeySetInterfaceName KeyItrInterfaceName:kaKeyIteratorInterfaceName ValueCollectionInterfaceName KeyOwnershipDeclaration ValueOwnershipDeclaration OwnershipAssignments KeyConstKeyword KeyTypeName KeyDefault:kaKeyDefaultValue KeySimpleCompareFunctionName KeyBaseContainer:kaKeyBaseContainerClassName ValueConstKeyword ValueTypeName ValueDefault:vaValueDefaultValue ValueSimpleCompareFunctionName ValueBaseContainerClassName CreateKeySet CreateValueCollection MacroFooter"},
    {"QELSTACKINT", "TQelStackIntParams", "", "taStackClassName",
     "*SelfClassName:taStackClassName BaseContainerInterfaceName:taContainerInterfaceName StackInterfaceName EqualityComparerInterfaceName AncestorClassName DynArrayTypeName InterfaceAdditional SectionAdditional OwnershipDeclaration ConstKeyword ParameterName TypeName"},
    {"QELSTACKIMP", "TQelStackImpParams", "TQelStackIntParams", "",
     "SelfClassName:taStackClassName OwnershipDeclaration OwnershipParameterName ConstKeyword ParameterName TypeName DefaultValue ReleaserFunctionName MacroFooter"},
    {"QELTREETYPESINT", "TQelTreeTypeIntParams", "", "taTreeNodeClassName",
     "*NodeTypeName:taTreeNodeClassName EqualityComparerInterfaceName ConstKeyword ParameterName TypeName"},
    {"QELTREETYPESIMP", "TQelTreeTypeImpParams", "TQelTreeTypeIntParams", "",
     "NodeTypeName:taTreeNodeClassName EqualityComparerInterfaceName ConstKeyword ParameterName TypeName"},
    {"QELTREEINT", "TQelTreeIntParams", "", "taTreeClassName",
     "NodeTypeName:taTreeNodeClassName *SelfClassName:taTreeClassName AncestorClassName BaseContainerInterfaceName:taContainerInterfaceName FlatContainerInterfaceName EqualityComparerInterfaceName CollectionInterfaceName TreeInterfaceName StdItrInterfaceName:taIteratorInterfaceName TreeItrInterfaceName:taTreeIteratorInterfaceName InterfaceAdditional SectionAdditional OwnershipDeclaration CollectionFlags ConstKeyword ParameterName TypeName DefaultValue"},
    {"QELTREEITRINT", "TQelTreeItrIntParams", "", "taTreeBaseIteratorClassName taTreePreOrderIteratorClassName taTreePostOrderIteratorClassName",
     "*BaseItrClassName:taTreeBaseIteratorClassName *PreOrderItrClassName:taTreePreOrderIteratorClassName *PostOrderItrClassName:taTreePostOrderIteratorClassName NodeTypeName:taTreeNodeClassName TreeClassName StdItrInterfaceName:taIteratorInterfaceName TreeItrInterfaceName:taTreeIteratorInterfaceName EqualityComparerInterfaceName ConstKeyword ParameterName TypeName DefaultValue GetterFunctionName SetterProcedureName"},
    {"QELTREEIMP", "TQelTreeImpParams", "TQelTreeIntParams", "",
     "SelfClassName:taTreeClassName NodeTypeName:taTreeNodeClassName PreOrderItrClassName:taTreePreOrderIteratorClassName PostOrderItrClassName:taTreePostOrderIteratorClassName CollectionInterfaceName StdItrInterfaceName:taIteratorInterfaceName TreeItrInterfaceName:taTreeIteratorInterfaceName EqualityComparerInterfaceName OwnershipDeclaration OwnershipParameterName ConstKeyword ParameterName TypeName DefaultValue ReleaserFunctionName MacroFooter"},
    {"QELTREEITRIMP", "TQelTreeItrImpParams", "TQelTreeItrIntParams", "",
     "BaseItrClassName:taTreeBaseIteratorClassName PreOrderItrClassName:taTreePreOrderIteratorClassName PostOrderItrClassName:taTreePostOrderIteratorClassName NodeTypeName:taTreeNodeClassName TreeClassName StdItrInterfaceName:taIteratorInterfaceName TreeItrInterfaceName:taTreeIteratorInterfaceName EqualityComparerInterfaceName ConstKeyword ParameterName TypeName DefaultValue GetterFunctionName SetterProcedureName ReleaserFunctionName"},
    {"QELVECTORINT", "TQelVectorIntParams", "", "taVectorClassName",
     "*SelfClassName:taVectorClassName AncestorClassName BaseContainerInterfaceName:taContainerInterfaceName FlatContainerInterfaceName CollectionInterfaceName EqualityComparerInterfaceName ListInterfaceName ArrayInterfaceName ItrInterfaceName:taIteratorInterfaceName InterfaceAdditional SectionAdditional CollectionFlags OwnershipDeclaration ConstKeyword ParameterName TypeName DynArrayType:taDynArrayTypeName GetterFunctionName SetterProcedureName"},
    {"QELVECTORITRINT", "TQelVectorItrIntParams", "", "taVectorIteratorClassName",
     "*SelfClassName:taVectorIteratorClassName ItrInterfaceName:taIteratorInterfaceName ListClassName:taVectorClassName ConstKeyword ParameterName TypeName GetterFunctionName SetterProcedureName"},
    {"QELVECTORIMP", "TQelVectorImpParams", "TQelVectorIntParams", "",
     "SelfClassName:taVectorClassName CollectionInterfaceName ListInterfaceName ItrInterfaceName:taIteratorInterfaceName ItrClassName:taVectorIteratorClassName OwnershipDeclaration OwnershipParameterName MoveArrayProcedureName ConstKeyword ParameterName TypeName DefaultValue GetterFunctionName SetterProcedureName ReleaserFunctionName MacroFooter"},
    {"QELVECTORITRIMP", "TQelVectorItrImpParams", "TQelVectorItrIntParams", "",
     "SelfClassName:taVectorIteratorClassName ItrInterfaceName:taIteratorInterfaceName ListClassName:taVectorClassName ConstKeyword ParameterName TypeName GetterFunctionName SetterProcedureName"},

};

struct ExpectedProperty { std::string name; int index; bool handled; };

std::vector<ExpectedProperty> expectedProperties(const Registration& r) {
  static const auto byName = attributesByName();
  std::vector<ExpectedProperty> result;
  for (std::string word : words(r.properties)) {
    ExpectedProperty p{"", -1, false};
    if (word[0] == '*') p.handled = true, word.erase(0, 1);
    const auto colon = word.find(':');
    p.name = word.substr(0, colon);
    if (colon != std::string::npos) {
      p.index = Ord(byName.at(word.substr(colon + 1)));
    } else {
      for (const char* prefix : {"ta", "ka", "va", "ma"})
        if (auto it = byName.find(prefix + p.name); it != byName.end()) p.index = Ord(it->second);
    }
    result.push_back(p);
  }
  return result;
}

void expectProperties(const Registration& r, TQelInterfaceParamsClass cls, int count) {
  const auto expected = expectedProperties(r);
  EXPECT_EQ(count, static_cast<int>(expected.size())) << r.macro;
  const auto actual = GetStringPropList(cls->Properties());
  ASSERT_EQ(actual.size(), expected.size()) << r.macro;
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i]->Name, expected[i].name) << r.macro << " " << i;
    EXPECT_EQ(actual[i]->Index, expected[i].index) << r.macro << " " << expected[i].name;
    EXPECT_EQ(actual[i]->Handled, expected[i].handled) << r.macro << " " << expected[i].name;
  }
}

TEST(MacroRegistry, NinetyFourMacrosInOrderWithTheirProperties) {
  const TQelContainerRegistry& registry = ContainerRegistry();
  const auto& interfaces = registry.GetInterfaceRegistrations();
  const auto& implementations = registry.GetImplementationRegistrations();
  EXPECT_EQ(interfaces.size() + implementations.size(), 94u);
  size_t nextInterface = 0, nextImplementation = 0;
  for (const auto& r : kRegistrations) {
    if (*r.partner) {
      ASSERT_LT(nextImplementation, implementations.size()) << r.macro;
      const auto& rec = implementations[nextImplementation++];
      EXPECT_EQ(rec.ParamsName, r.macro);
      EXPECT_STREQ(rec.ParamsClass->ClassName, r.className) << r.macro;
      EXPECT_STREQ(rec.InterfaceParamsClass->ClassName, r.partner) << r.macro;
      expectProperties(r, rec.ParamsClass, rec.ParamsCount);
    } else {
      ASSERT_LT(nextInterface, interfaces.size()) << r.macro;
      const auto& rec = interfaces[nextInterface++];
      EXPECT_EQ(rec.ParamsName, r.macro);
      EXPECT_STREQ(rec.ParamsClass->ClassName, r.className) << r.macro;
      expectProperties(r, rec.ParamsClass, rec.ParamsCount);
      auto object = rec.ParamsClass->CreateInterface();
      std::set<int> aliases;
      for (int i = 0; i < kAttributeCount; ++i)
        if (object->AliasAttributeIDs().Contains(AttributeAt(i))) aliases.insert(i);
      std::set<int> expectedAliases;
      static const auto byName = attributesByName();
      for (const auto& name : words(r.aliases)) expectedAliases.insert(Ord(byName.at(name)));
      EXPECT_EQ(aliases, expectedAliases) << r.macro;
    }
  }
}

TEST(MacroRegistry, HandlersAreTheHandlingClasses) {
  const TQelContainerRegistry& registry = ContainerRegistry();
  EXPECT_NO_THROW(registry.CheckQelContainers());
  for (const auto& r : kRegistrations)
    for (const auto& p : expectedProperties(r))
      if (p.handled) {
        ASSERT_NE(registry.GetAttributeHandler(AttributeAt(p.index)), nullptr) << r.macro << " " << p.name;
        EXPECT_STREQ(registry.GetAttributeHandler(AttributeAt(p.index))->ClassName, r.className) << p.name;
      }
  for (A id : {A::taCondition, A::taDefines, A::taFlatContainerInterfaceGUID, A::taBaseCollectionClassName})
    EXPECT_STREQ(registry.GetAttributeHandler(id)->ClassName, "TQelTypeParams") << AttributeIdentifierName(id);
  EXPECT_EQ(registry.GetAttributeHandler(A::taTypeName), nullptr);
}

TEST(MacroRegistry, FindingMacros) {
  struct FindCase { const char* key; const char* interfaceClass; const char* implementationClass; };
  const FindCase kCases[] = {
      {"QELSTACKIMP", "TQelStackIntParams", "TQelStackImpParams"},
      {"qelstackimp", "TQelStackIntParams", "TQelStackImpParams"},
      {"QELSTACKINT", "TQelStackIntParams", nullptr},
      {"QELSTACKINT`12", "TQelStackIntParams", nullptr},
      {"QELSTACKINT`3", nullptr, nullptr},
      {"QELHASHMAPIMP", "TQelHashMapIntParams", "TQelHashMapImpParams"},
      {"QELHASHMAPIMP`29", "TQelHashMapIntParams", "TQelHashMapImpParams"},
      {"OWNER`9", "TQelOwnerParams", nullptr},
      {"SORTIMP", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  for (const auto& c : kCases) {
    TQelInterfaceParamsClass found = nullptr;
    TQelImplementationParamsClass implementation = nullptr;
    FindContainerParams(c.key, found, implementation);
    EXPECT_EQ(found ? std::string(found->ClassName) : "", c.interfaceClass ? c.interfaceClass : "") << c.key;
    EXPECT_EQ(implementation ? std::string(implementation->ClassName) : "",
              c.implementationClass ? c.implementationClass : "") << c.key;
  }
  TQelInterfaceParamsClass found = nullptr;
  TQelImplementationParamsClass implementation = nullptr;
  EXPECT_THROW(FindContainerParams("QELSTACKINT`x", found, implementation), EConvertError);
}

class TTestStackParams : public WithPublishedProperties<TTestStackParams, TQelContainerInterfaceParams> {
 public:
  static constexpr const char* kClassName = "TTestStackParams";
  static const TPropertyTable& Properties() {
    static const TPropertyTable table =
        MacroPropertyTable<TTestStackParams>({AttributeProperty("SelfClassName", A::taStackClassName, true)});
    return table;
  }
};

class TTestStackImpParams : public WithPublishedProperties<TTestStackImpParams, TQelContainerImplementationParams> {
 public:
  static constexpr const char* kClassName = "TTestStackImpParams";
  using WithPublishedProperties::WithPublishedProperties;
  static const TPropertyTable& Properties() {
    static const TPropertyTable table =
        MacroPropertyTable<TTestStackImpParams>({AttributeProperty("SelfClassName", A::taStackClassName, true)});
    return table;
  }
};

class TTestQueueAndStackParams
    : public WithPublishedProperties<TTestQueueAndStackParams, TQelContainerInterfaceParams> {
 public:
  static constexpr const char* kClassName = "TTestQueueAndStackParams";
  static const TPropertyTable& Properties() {
    static const TPropertyTable table = MacroPropertyTable<TTestQueueAndStackParams>(
        {AttributeProperty("QueueClassName", A::taQueueClassName, true),
         AttributeProperty("SelfClassName", A::taStackClassName, true)});
    return table;
  }
};

TEST(MacroRegistry, ARefusedClassLeavesNoHandlerBehind) {
  TQelContainerRegistry registry;
  registry.RegisterContainerParams("TESTSTACK", ClassOf<TTestStackParams>());
  EXPECT_THROW(registry.RegisterContainerParams("TESTBOTH", ClassOf<TTestQueueAndStackParams>()),
               EQelContainerException);
  EXPECT_EQ(registry.GetAttributeHandler(A::taQueueClassName), nullptr);
  EXPECT_EQ(registry.GetInterfaceRegistrations().size(), 1u);
}

TEST(MacroRegistry, RegistrationChecks) {
  TQelContainerRegistry registry;
  RegisterContainerFamilies(registry);
  const size_t before = registry.GetInterfaceRegistrations().size();
  EXPECT_NO_THROW(registry.RegisterContainerParams("QELSTACKINT", ClassOf<TTestStackParams>()));
  EXPECT_EQ(registry.GetInterfaceRegistrations().size(), before);
  try {
    registry.RegisterContainerParams("TESTSTACK", ClassOf<TTestStackParams>());
    ADD_FAILURE() << "no duplicate handler error";
  } catch (const EQelContainerException& e) {
    EXPECT_STREQ(e.what(), "Duplicate handler for attribute taStackClassName: TQelStackIntParams and TTestStackParams");
  }
  try {
    registry.RegisterContainerParams("TESTSTACKIMP", ClassOf<TTestStackImpParams>(), ClassOf<TTestStackParams>());
    ADD_FAILURE() << "no invalid handler error";
  } catch (const EQelContainerException& e) {
    EXPECT_STREQ(e.what(), "Invalid interface handler for attribute taStackClassName in TTestStackImpParams");
  }
  EXPECT_EQ(registry.GetImplementationRegistrations().size(), 94u - before);

  TQelContainerRegistry empty;
  empty.RegisterContainerParams("TESTSTACK", ClassOf<TTestStackParams>());
  try {
    empty.CheckQelContainers();
    ADD_FAILURE() << "no missing handler error";
  } catch (const EQelContainerException& e) {
    EXPECT_STREQ(e.what(), "No handler found for attribute taCondition");
  }
}

// ---- expansions ----

const char* const kStackInt =
    "{$NOXDEFINEMACRO QELSTACKINT(SelfClassName, BaseContainerInterfaceName, StackInterfaceName, "
    "EqualityComparerInterfaceName, AncestorClassName, DynArrayTypeName, InterfaceAdditional, SectionAdditional, "
    "OwnershipDeclaration, ConstKeyword, ParameterName, TypeName)SelfClassName|BaseContainerInterfaceName|"
    "StackInterfaceName|EqualityComparerInterfaceName|AncestorClassName|DynArrayTypeName|InterfaceAdditional|"
    "SectionAdditional|OwnershipDeclaration|ConstKeyword|ParameterName|TypeName}";
const char* const kStackImp =
    "{$NOXDEFINEMACRO QELSTACKIMP(SelfClassName, OwnershipDeclaration, OwnershipParameterName, ConstKeyword, "
    "ParameterName, TypeName, DefaultValue, ReleaserFunctionName, MacroFooter)SelfClassName|OwnershipDeclaration|"
    "OwnershipParameterName|ConstKeyword|ParameterName|TypeName|DefaultValue|ReleaserFunctionName"
    "(*$IFDEF ZEROINIT*)+Z(*$ENDIF*)(*$IFDEF GENERIC*)+G(*$ENDIF*)(*$IFDEF REFCOUNTED*)+R(*$ENDIF*)}";

const char* const kProtectedSection =
    "\r\nprotected\r\n  function CreateEmptyContainer: TQelAbstractContainerBase; override;";

std::string emptyContainerFunction(const std::string& className, const std::string& call) {
  return "\r\n\r\nfunction " + className + ".CreateEmptyContainer: TQelAbstractContainerBase;\r\nbegin\r\n  Result := " +
         call + ";\r\n  AssignPropertiesTo(Result);\r\nend;\r\n";
}

std::string applied(TQelContainerParams& params, const std::string& text) { return ApplyTemplate(text, params); }

// The parser drops the empty lines at the end of an expansion, its final line break too.
std::string expanded(const std::string& text) {
  return text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0 ? text.substr(0, text.size() - 2) : text;
}

TEST(TemplateExpansion, TheStackExpansionsForIntegerAndTObject) {
  TQelContainerParams params;
  params.SetTrueTypeIndex(7);
  EXPECT_EQ(applied(params, std::string(kStackInt) + "{$NOXEXPANDMACRO QELSTACKINT(,,,,,,,,,,,)}"),
            std::string("TQelIntegerStack|IQelIntegerContainer|IQelIntegerStack|IQelIntegerEqualityComparer|"
                        "TQelIntegerAbstractContainer|TDynIntegerArray||") +
                kProtectedSection + "|||AValue|Integer");
  EXPECT_EQ(applied(params, std::string(kStackImp) + "{$NOXEXPANDMACRO QELSTACKIMP(,,,,,,,,)}"),
            expanded("TQelIntegerStack||||AValue|Integer|0|FreeInteger+Z" +
                     emptyContainerFunction("TQelIntegerStack", "TQelIntegerStack.Create(FSize)")));
  params.SetTrueTypeIndex(11);
  EXPECT_EQ(applied(params, std::string(kStackInt) + "{$NOXEXPANDMACRO QELSTACKINT(,,,,,,,,,,,)}"),
            std::string("TQelStack|IQelContainer|IQelStack|IQelEqualityComparer|TQelAbstractContainer|"
                        "TDynObjectArray| IQelObjectOwner,|") +
                kProtectedSection + "|; AOwnsObjects: Boolean||AObject|TObject");
  EXPECT_EQ(applied(params, std::string(kStackImp) + "{$NOXEXPANDMACRO QELSTACKIMP(,,,,,,,,)}"),
            expanded("TQelStack|; AOwnsObjects: Boolean|AOwnsObjects||AObject|TObject|nil|FreeObject+Z" +
                     emptyContainerFunction("TQelStack", "TQelStack.Create(FSize, False)")));
  // One argument given is used as written.
  EXPECT_EQ(applied(params, std::string(kStackInt) + "{$NOXEXPANDMACRO QELSTACKINT(TMine,,,,,,,,,,,)}").substr(0, 20),
            "TMine|IQelContainer|");
}

TEST(TemplateExpansion, AliasTypesDeclareGuardedAliases) {
  TQelContainerParams params;
  params.SetAllTypeIndex(4);
  const std::string expected =
      "{$IFDEF CONTAINER_ANSISTR}\r\nTQelStrStack = TQelAnsiStrStack;\r\n{$ENDIF CONTAINER_ANSISTR}\r\n"
      "{$IFDEF CONTAINER_WIDESTR}\r\nTQelStrStack = TQelWideStrStack;\r\n{$ENDIF CONTAINER_WIDESTR}\r\n"
      "{$IFDEF CONTAINER_UNICODESTR}\r\nTQelStrStack = TQelUnicodeStrStack;\r\n{$ENDIF CONTAINER_UNICODESTR}\r\n";
  EXPECT_EQ(applied(params, std::string(kStackInt) + "{$NOXEXPANDMACRO QELSTACKINT(,,,,,,,,,,,)}"), expanded(expected));
  // The implementation has no alias set: a normal expansion for the "string" row.
  EXPECT_EQ(applied(params, std::string(kStackImp) + "{$NOXEXPANDMACRO QELSTACKIMP(,,,,,,,,)}"),
            expanded("TQelStrStack|||const |AString|string|''|+R" +
                     emptyContainerFunction("TQelStrStack", "TQelStrStack.Create(FSize)")));
  params.SetAllTypeIndex(8);
  EXPECT_EQ(applied(params, std::string(kStackInt) + "{$NOXEXPANDMACRO QELSTACKINT(,,,,,,,,,,,)}"),
            expanded("{$IFDEF MATH_SINGLE_PRECISION}\r\nTQelFloatStack = TQelSingleStack;\r\n{$ENDIF MATH_SINGLE_PRECISION}\r\n"
            "{$IFDEF MATH_DOUBLE_PRECISION}\r\nTQelFloatStack = TQelDoubleStack;\r\n{$ENDIF MATH_DOUBLE_PRECISION}\r\n"
            "{$IFDEF MATH_EXTENDED_PRECISION}\r\nTQelFloatStack = TQelExtendedStack;\r\n"
            "{$ENDIF MATH_EXTENDED_PRECISION}\r\n"));
}

TEST(TemplateExpansion, ConditionWrapsTheUnicodeStringExpansion) {
  TQelContainerParams params;
  params.SetTrueTypeIndex(3);
  const std::string body = "TQelUnicodeStrStack|||const |AString|UnicodeString|''|FreeString+R" +
                           emptyContainerFunction("TQelUnicodeStrStack", "TQelUnicodeStrStack.Create(FSize)");
  EXPECT_EQ(applied(params, std::string(kStackImp) + "{$NOXEXPANDMACRO QELSTACKIMP(,,,,,,,,)}"),
            expanded("{$IFDEF SUPPORTS_UNICODE_STRING}\r\n" + body + "\r\n{$ENDIF SUPPORTS_UNICODE_STRING}\r\n"));
}

TEST(TemplateExpansion, AfterALoopNoTypeIsSelected) {
  TQelContainerParams params;
  EXPECT_EQ(params.GetTrueTypeIndex(), 0);
  EXPECT_EQ(params.GetTypeInfo().GetTypeName(), "");
  EXPECT_EQ(applied(params, "{$NOXLOOP TrueTypeIndex TrueTypeCount (*$NOXGETINTVALUE TrueTypeIndex*),}"),
            " 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,");
  EXPECT_EQ(params.GetTrueTypeIndex(), -1);
  EXPECT_EQ(params.GetTypeInfo().GetTypeName(), "");
  EXPECT_FALSE(params.GetTypeInfo().GetKnownType());
  EXPECT_EQ(applied(params, "{$NOXGETINTVALUE AllTypeCount} {$NOXGETINTVALUE HelpAllTypeCount} "
                            "{$NOXGETINTVALUE TrueTypeCount} {$NOXGETINTVALUE HelpTrueTypeCount} "
                            "{$NOXGETINTVALUE AllMapCount} {$NOXGETINTVALUE HelpAllMapCount} "
                            "{$NOXGETINTVALUE TrueMapCount} {$NOXGETINTVALUE HelpTrueMapCount}"),
            "14 13 12 11 51 50 43 42");
  params.SetAllMapIndex(51);
  EXPECT_FALSE(params.GetMapInfo().GetKnownMap());
  EXPECT_EQ(params.GetMapInfo().GetKeyTypeInfo().GetTypeName(), "");
}

TEST(TemplateExpansion, UnregisteredMacrosExpandPlainly) {
  TQelContainerParams params;
  params.SetTrueTypeIndex(7);
  EXPECT_EQ(applied(params, "{$NOXDEFINEMACRO SORTIMP(A, B)[A-B]}{$NOXEXPANDMACRO SORTIMP(x,)}"), "[x-]");
}

const char* const kHashMapInt =
    "{$NOXDEFINEMACRO QELHASHMAPINT(BucketTypeName, SelfClassName, AncestorName, MapInterfaceName, "
    "KeySetInterfaceName, KeyCollectionInterfaceName, ValueCollectionInterfaceName, InterfaceAdditional, "
    "SectionAdditional, KeyOwnershipDeclaration, ValueOwnershipDeclaration, KeyConstKeyword, KeyTypeName, "
    "ValueConstKeyword, ValueTypeName)BucketTypeName|SelfClassName|AncestorName|MapInterfaceName|KeySetInterfaceName|"
    "KeyCollectionInterfaceName|ValueCollectionInterfaceName|InterfaceAdditional|SectionAdditional|"
    "KeyOwnershipDeclaration|ValueOwnershipDeclaration|KeyConstKeyword|KeyTypeName|ValueConstKeyword|ValueTypeName}"
    "{$NOXEXPANDMACRO QELHASHMAPINT(,,,,,,,,,,,,,,)}";
const char* const kHashMapImp =
    "{$NOXDEFINEMACRO QELHASHMAPIMP(SelfClassName, AncestorClassName, BucketTypeName, MapInterfaceName, "
    "KeySetInterfaceName, KeyCollectionInterfaceName, KeyArraySetClassName, KeyItrInterfaceName, "
    "ValueCollectionInterfaceName, ValueArrayListClassName, KeyOwnershipDeclaration, ValueOwnershipDeclaration, "
    "OwnershipAssignments, KeyConstKeyword, KeyParameterName, KeyTypeName, KeyDefault, "
    "KeySimpleEqualityCompareFunctionName, KeySimpleHashConvertFunctionName, KeyBaseContainer, ValueConstKeyword, "
    "ValueTypeName, ValueDefault, ValueSimpleEqualityCompareFunctionName, ValueBaseContainerClassName, CreateKeySet, "
    "CreateKeyCollection, CreateValueCollection, MacroFooter)SelfClassName|AncestorClassName|BucketTypeName|"
    "MapInterfaceName|KeySetInterfaceName|KeyCollectionInterfaceName|KeyArraySetClassName|KeyItrInterfaceName|"
    "ValueCollectionInterfaceName|ValueArrayListClassName|KeyOwnershipDeclaration|ValueOwnershipDeclaration|"
    "OwnershipAssignments|KeyConstKeyword|KeyParameterName|KeyTypeName|KeyDefault|"
    "KeySimpleEqualityCompareFunctionName|KeySimpleHashConvertFunctionName|KeyBaseContainer|ValueConstKeyword|"
    "ValueTypeName|ValueDefault|ValueSimpleEqualityCompareFunctionName|ValueBaseContainerClassName|CreateKeySet|"
    "CreateKeyCollection|CreateValueCollection(*$IFDEF KEYZEROINIT*)+KZ(*$ENDIF*)(*$IFDEF KEYGENERIC*)+KG(*$ENDIF*)"
    "(*$IFDEF KEYREFCOUNTED*)+KR(*$ENDIF*)(*$IFDEF VALUEOWNABLE*)+VO(*$ENDIF*)(*$IFDEF VALUEZEROINIT*)+VZ(*$ENDIF*)"
    "(*$IFDEF VALUEGENERIC*)+VG(*$ENDIF*)(*$IFDEF VALUEREFCOUNTED*)+VR(*$ENDIF*)}"
    "{$NOXEXPANDMACRO QELHASHMAPIMP(,,,,,,,,,,,,,,,,,,,,,,,,,,,,)}";

const char* const kIntegerObjectSection =
    "\r\nprivate\r\n  FOwnsValues: Boolean;\r\nprotected\r\n"
    "  function CreateEmptyContainer: TQelAbstractContainerBase; override;\r\n"
    "  function FreeKey(var Key: Integer): Integer;\r\n  function KeysEqual(A, B: Integer): Boolean;\r\n"
    "  function ValuesEqual(A, B: TObject): Boolean;\r\npublic\r\n  { IQelValueOwner }\r\n"
    "  function FreeValue(var Value: TObject): TObject;\r\n  function GetOwnsValues: Boolean;\r\n"
    "  property OwnsValues: Boolean read FOwnsValues;";

const char* const kIntegerObjectFooter =
    "\r\n\r\nfunction TQelIntegerHashMap.CreateEmptyContainer: TQelAbstractContainerBase;\r\nbegin\r\n"
    "  Result := TQelIntegerHashMap.Create(FCapacity, False);\r\n  AssignPropertiesTo(Result);\r\nend;\r\n"
    "\r\nfunction TQelIntegerHashMap.FreeKey(var Key: Integer): Integer;\r\nbegin\r\n  Result := Key;\r\n"
    "  Key := 0;\r\nend;\r\n"
    "\r\nfunction TQelIntegerHashMap.FreeValue(var Value: TObject): TObject;\r\nbegin\r\n  if FOwnsValues then\r\n"
    "  begin\r\n    Result := nil;\r\n    FreeAndNil(Value);\r\n  end\r\n  else\r\n  begin\r\n    Result := Value;\r\n"
    "    Value := nil;\r\n  end;\r\nend;\r\n"
    "\r\nfunction TQelIntegerHashMap.GetOwnsValues: Boolean;\r\nbegin\r\n  Result := FOwnsValues;\r\nend;\r\n"
    "\r\nfunction TQelIntegerHashMap.KeysEqual(A, B: Integer): Boolean;\r\nbegin\r\n  Result := ItemsEqual(A, B);\r\n"
    "end;\r\n"
    "\r\nfunction TQelIntegerHashMap.ValuesEqual(A, B: TObject): Boolean;\r\nbegin\r\n"
    "  Result := SimpleEqualityCompare(A, B);\r\nend;\r\n";

TEST(TemplateExpansion, TheHashMapExpansions) {
  TQelContainerParams params;
  params.SetTrueMapIndex(38);
  EXPECT_EQ(applied(params, kHashMapInt),
            std::string("TQelIntegerHashMapBucket|TQelIntegerHashMap|TQelIntegerAbstractContainer|IQelIntegerMap|"
                        "IQelIntegerSet|IQelIntegerCollection|IQelCollection| IQelIntegerContainer, IQelContainer, "
                        "IQelValueOwner,|") +
                kIntegerObjectSection + "||; AOwnsValues: Boolean||Integer||TObject");
  EXPECT_EQ(applied(params, kHashMapImp),
            std::string("TQelIntegerHashMap|TQelIntegerAbstractContainer|TQelIntegerHashMapBucket|IQelIntegerMap|"
                        "IQelIntegerSet|IQelIntegerCollection|TQelIntegerArraySet|IQelIntegerIterator|IQelCollection|"
                        "TQelArrayList||; AOwnsValues: Boolean|\r\n  FOwnsValues := AOwnsValues;||AValue|Integer|0|"
                        "IntegerSimpleEqualityCompare|IntegerSimpleHashConvert|TQelIntegerAbstractContainer||TObject|"
                        "nil|SimpleEqualityCompare|TQelAbstractContainer|TQelIntegerArraySet.Create(FSize)|"
                        "TQelIntegerArrayList.Create(FSize)|TQelArrayList.Create(FSize, False)+KZ+VO+VZ") +
                expanded(kIntegerObjectFooter));
  params.SetAllMapIndex(46);
  EXPECT_EQ(params.GetMapInfo().GetKnownMapAttributes(), &IntegerTObjectKnownMap);
}

TEST(TemplateExpansion, AliasMapsDeclareGuardedAliases) {
  TQelContainerParams params;
  params.SetAllMapIndex(10);
  const std::string types =
      "{$NOXDEFINEMACRO QELHASHMAPTYPESINT(EntryTypeName, EntryArrayTypeName, BucketTypeName, KeyTypeName, "
      "ValueTypeName)x}{$NOXEXPANDMACRO QELHASHMAPTYPESINT(,,,,)}";
  std::string expected;
  for (const std::string stem : {"AnsiStr", "WideStr", "UnicodeStr"}) {
    const std::string condition = stem == "AnsiStr" ? "CONTAINER_ANSISTR" : stem == "WideStr" ? "CONTAINER_WIDESTR"
                                                                                              : "CONTAINER_UNICODESTR";
    expected += "{$IFDEF " + condition + "}\r\nTQelStrIntfHashMapEntry = TQel" + stem +
                "IntfHashMapEntry;\r\nTQelStrIntfHashMapBucket = TQel" + stem + "IntfHashMapBucket;\r\n{$ENDIF " +
                condition + "}\r\n";
  }
  EXPECT_EQ(applied(params, types), expanded(expected));
  params.SetAllMapIndex(24);  // Float/Float: both sides aliases, one condition each
  const std::string cls = std::string(kHashMapInt);
  EXPECT_EQ(applied(params, cls),
            expanded("{$IFDEF MATH_SINGLE_PRECISION}\r\nTQelFloatFloatHashMap = TQelSingleSingleHashMap;\r\n"
            "{$ENDIF MATH_SINGLE_PRECISION}\r\n"
            "{$IFDEF MATH_DOUBLE_PRECISION}\r\nTQelFloatFloatHashMap = TQelDoubleDoubleHashMap;\r\n"
            "{$ENDIF MATH_DOUBLE_PRECISION}\r\n"
            "{$IFDEF MATH_EXTENDED_PRECISION}\r\nTQelFloatFloatHashMap = TQelExtendedExtendedHashMap;\r\n"
            "{$ENDIF MATH_EXTENDED_PRECISION}\r\n"));
}

// ---- computed properties, read from the parameter objects of one expansion ----

struct Expansion {
  std::unique_ptr<TQelInterfaceParams> intf;
  std::unique_ptr<TQelImplementationParams> imp;
  std::string get(const std::string& name) const { return GetStrProp(imp ? static_cast<TPersistent&>(*imp) : *intf, name); }
};

Expansion expansionOf(const std::string& macro, TQelContainerParams& params) {
  TQelInterfaceParamsClass intfClass = nullptr;
  TQelImplementationParamsClass impClass = nullptr;
  FindContainerParams(macro, intfClass, impClass);
  Expansion e;
  e.intf = intfClass->CreateInterface();
  if (auto* typed = dynamic_cast<TQelContainerInterfaceParams*>(e.intf.get())) typed->SetTypeInfo(&params.GetTypeInfo());
  if (auto* mapped = dynamic_cast<TQelMapInterfaceParams*>(e.intf.get())) mapped->SetMapInfo(&params.GetMapInfo());
  if (impClass) e.imp = impClass->CreateImplementation(*e.intf);
  return e;
}

void selectMap(TQelContainerParams& params, const std::string& key, const std::string& value) {
  params.GetMapInfo().SetKeyAttribute(A::kaKeyTypeName, key);
  params.GetMapInfo().SetValueAttribute(A::vaValueTypeName, value);
}

TEST(ComputedTexts, CollectionAncestorsAndFlags) {
  struct Case { const char* type; const char* ancestor; const char* flags; };
  const Case kCases[] = {{"AnsiString", "TQelAnsiStrAbstractCollection", " override;"},
                         {"Integer", "TQelIntegerAbstractContainer", ""},
                         {"string", "", ""}};
  for (const char* macro : {"QELARRAYLISTINT", "QELHASHSETINT", "QELLINKEDLISTINT", "QELTREEINT", "QELVECTORINT",
                            "QELBINARYTREEINT"})
    for (const auto& c : kCases) {
      TQelContainerParams params;
      params.GetTypeInfo().SetTypeName(c.type);
      const auto e = expansionOf(macro, params);
      EXPECT_EQ(e.get("AncestorClassName"), c.ancestor) << macro << " " << c.type;
      EXPECT_EQ(e.get("CollectionFlags"), c.flags) << macro << " " << c.type;
    }
}

TEST(ComputedTexts, MapClassTexts) {
  struct Case { const char* key; const char* value; const char* additional; const char* assignments; const char* call; };
  const Case kCases[] = {
      {"IInterface", "IInterface", " IQelIntfContainer,", "", "TQelIntfIntfHashMap.Create(FCapacity)"},
      {"AnsiString", "AnsiString", " IQelStrBaseContainer, IQelAnsiStrContainer,", "",
       "TQelAnsiStrAnsiStrHashMap.Create(FCapacity)"},
      {"Integer", "TObject", " IQelIntegerContainer, IQelContainer, IQelValueOwner,",
       "\r\n  FOwnsValues := AOwnsValues;", "TQelIntegerHashMap.Create(FCapacity, False)"},
      {"TObject", "TObject", " IQelContainer, IQelKeyOwner, IQelValueOwner,",
       "\r\n  FOwnsKeys := AOwnsKeys;\r\n  FOwnsValues := AOwnsValues;", "TQelHashMap.Create(FCapacity, False, False)"},
      {"Integer", "Integer", " IQelIntegerContainer,", "", "TQelIntegerIntegerHashMap.Create(FCapacity)"},
  };
  for (const auto& c : kCases) {
    TQelContainerParams params;
    selectMap(params, c.key, c.value);
    const auto e = expansionOf("QELHASHMAPIMP", params);
    EXPECT_EQ(GetStrProp(*e.intf, "InterfaceAdditional"), c.additional) << c.key << "/" << c.value;
    EXPECT_EQ(e.get("OwnershipAssignments"), c.assignments) << c.key << "/" << c.value;
    EXPECT_NE(e.get("MacroFooter").find("  Result := " + std::string(c.call) + ";\r\n"), std::string::npos)
        << c.key << "/" << c.value;
  }
  TQelContainerParams params;
  params.SetTrueMapIndex(-1);
  const auto e = expansionOf("QELHASHMAPIMP", params);
  EXPECT_EQ(GetStrProp(*e.intf, "InterfaceAdditional"), "");
  EXPECT_EQ(GetStrProp(*e.intf, "SectionAdditional"), "");
  EXPECT_EQ(e.get("MacroFooter"), "");
  SetPropValue(*e.intf, "InterfaceAdditional", std::string(" IMine,"));
  EXPECT_EQ(GetStrProp(*e.intf, "InterfaceAdditional"), " IMine,");
}

TEST(ComputedTexts, MapSectionsWithoutObjects) {
  TQelContainerParams params;
  params.SetTrueMapIndex(0);
  EXPECT_EQ(GetStrProp(*expansionOf("QELHASHMAPINT", params).intf, "SectionAdditional"),
            "\r\nprotected\r\n  function CreateEmptyContainer: TQelAbstractContainerBase; override;\r\n"
            "  function FreeKey(var Key: IInterface): IInterface;\r\n"
            "  function FreeValue(var Value: IInterface): IInterface;\r\n"
            "  function KeysEqual(const A, B: IInterface): Boolean;\r\n  function ValuesEqual(const A, B: IInterface): Boolean;");
  selectMap(params, "Integer", "Integer");
  EXPECT_EQ(expansionOf("QELHASHMAPIMP", params).get("MacroFooter").substr(0, 140),
            emptyContainerFunction("TQelIntegerIntegerHashMap", "TQelIntegerIntegerHashMap.Create(FCapacity)").substr(0, 140));
  EXPECT_NE(expansionOf("QELSORTEDMAPIMP", params).get("MacroFooter").find(
                "  Result := TQelIntegerIntegerSortedMap.Create(FSize);\r\n"),
            std::string::npos);
  selectMap(params, "TObject", "TObject");
  EXPECT_NE(expansionOf("QELSORTEDMAPIMP", params).get("MacroFooter").find(
                "  Result := TQelSortedMap.Create(FSize, False, False);\r\n"),
            std::string::npos);
}

TEST(ComputedTexts, HashMapComparisonDeclarations) {
  TQelContainerParams params;
  selectMap(params, "TObject", "TObject");
  auto e = expansionOf("QELHASHMAPINT", params);
  EXPECT_EQ(GetStrProp(*e.intf, "SectionAdditional"),
            "\r\nprivate\r\n  FOwnsKeys: Boolean;\r\n  FOwnsValues: Boolean;\r\nprotected\r\n"
            "  function CreateEmptyContainer: TQelAbstractContainerBase; override;\r\n"
            "  function Hash(AObject: TObject): Integer;\r\n  function KeysEqual(A, B: TObject): Boolean;\r\n"
            "  function ValuesEqual(A, B: TObject): Boolean;\r\npublic\r\n  { IQelKeyOwner }\r\n"
            "  function FreeKey(var Key: TObject): TObject;\r\n  function GetOwnsKeys: Boolean;\r\n"
            "  property OwnsKeys: Boolean read FOwnsKeys;\r\n  { IQelValueOwner }\r\n"
            "  function FreeValue(var Value: TObject): TObject;\r\n  function GetOwnsValues: Boolean;\r\n"
            "  property OwnsValues: Boolean read FOwnsValues;");
  selectMap(params, "IInterface", "Integer");
  EXPECT_NE(GetStrProp(*e.intf, "SectionAdditional")
                .find("  function Hash(const AInterface: IInterface): Integer; reintroduce;\r\n"),
            std::string::npos);
  selectMap(params, "Integer", "TObject");
  auto sorted = expansionOf("QELSORTEDMAPIMP", params);
  const std::string footer = sorted.get("MacroFooter");
  EXPECT_NE(footer.find("KeysCompare(A, B: Integer): Integer;\r\nbegin\r\n  Result := ItemsCompare(A, B);"),
            std::string::npos);
  EXPECT_NE(footer.find("ValuesCompare(A, B: TObject): Integer;\r\nbegin\r\n  Result := SimpleCompare(A, B);"),
            std::string::npos);
  EXPECT_NE(footer.find("TQelIntegerSortedMap.Create(FSize, False);"), std::string::npos);
}

TEST(ComputedTexts, ResetDefaultFreezesTheMapTexts) {
  TQelContainerParams params;
  selectMap(params, "Integer", "TObject");
  auto e = expansionOf("QELHASHMAPIMP", params);
  const char* const kFrozen[] = {"MacroFooter", "CreateKeySet", "CreateValueCollection", "OwnershipAssignments"};
  std::map<std::string, std::string> before;
  for (const char* name : kFrozen) before[name] = e.get(name);
  e.imp->ResetDefault(false);
  selectMap(params, "TObject", "Integer");
  for (const char* name : kFrozen) EXPECT_EQ(e.get(name), before[name]) << name;
  EXPECT_EQ(e.get("CreateKeyCollection"), "TQelArrayList.Create(FSize, False)");
  e.imp->ResetDefault(true);
  EXPECT_EQ(e.get("CreateKeySet"), "TQelArraySet.Create(FSize, False)");
  EXPECT_EQ(e.get("CreateValueCollection"), "TQelIntegerArrayList.Create(FSize)");
  EXPECT_EQ(e.get("OwnershipAssignments"), "\r\n  FOwnsKeys := AOwnsKeys;");
  EXPECT_NE(e.get("MacroFooter"), before["MacroFooter"]);

  TQelContainerParams typed;
  typed.GetTypeInfo().SetTypeName("Integer");
  auto stack = expansionOf("QELSTACKIMP", typed);
  stack.imp->ResetDefault(false);
  typed.GetTypeInfo().SetTypeName("TObject");
  EXPECT_EQ(stack.get("MacroFooter"), emptyContainerFunction("TQelIntegerStack", "TQelIntegerStack.Create(FSize)"));
  stack.imp->ResetDefault(true);
  EXPECT_EQ(stack.get("MacroFooter"), emptyContainerFunction("TQelStack", "TQelStack.Create(FSize, False)"));
}

TEST(ComputedTexts, FamilyTexts) {
  struct Case { const char* macro; const char* type; const char* property; const char* value; };
  const Case kCases[] = {
      {"QELBINARYTREEINT", "Integer", "ConstructorDeclarations", "ACompare: TIntegerCompare"},
      {"QELBINARYTREEINT", "TObject", "ConstructorDeclarations", "ACompare: TCompare"},
      {"QELBINARYTREEINT", "Foo", "ConstructorDeclarations", ""},
      {"QELBINARYTREEIMP", "Integer", "ConstructorAssignments", "\r\n  SetCompare(ACompare);"},
      {"QELBINARYTREEIMP", "Integer", "ConstructorDeclarations", "ACompare: TIntegerCompare"},
      {"QELBINARYTREEIMP", "Foo", "ConstructorAssignments", ""},
      {"QELLINKEDLISTITRIMP", "TObject", "ReleaserCall", "(FownList as IQelObjectOwner).FreeObject(FCursor.Value);"},
      {"QELLINKEDLISTITRIMP", "Integer", "ReleaserCall", "FCursor.Value := 0;"},
      {"QELLINKEDLISTITRIMP", "Foo", "ReleaserCall", ""},
      {"OWNER", "IInterface", "OwnerAdditional", ""},
      {"OWNER", "TObject", "OwnerAdditional",
       "\r\n  function GetOwnsObjects: Boolean;\r\n  property OwnsObjects: Boolean read GetOwnsObjects;"},
      {"OWNER", "Integer", "AncestorName", "IInterface"},
      {"QELTREEINT", "TObject", "OwnershipDeclaration", "AOwnsObjects: Boolean"},
      {"QELTREEIMP", "TObject", "OwnershipDeclaration", "AOwnsObjects: Boolean"},
      {"QELQUEUEINT", "TObject", "OwnershipDeclaration", "; AOwnsObjects: Boolean"},
      {"STACK", "string", "AncestorName", "IQelBaseContainer"},
      {"STACK", "Integer", "AncestorName", "IQelIntegerContainer"},
      {"QUEUE", "Foo", "AncestorName", "IQelBaseContainer"},
      {"ITERATOR", "Integer", "AncestorName", "IQelAbstractIterator"},
      {"COLLECTION", "Integer", "AncestorName", "IQelIntegerFlatContainer"},
      {"COLLECTION", "string", "AncestorName", "IQelBaseContainer"},
      {"SORTINT", "Integer", "Left", "L"},
      {"SORTINT", "Integer", "Right", "R"},
      {"QUICKSORTIMP", "Integer", "Right", "R"},
      {"MOVEARRAYINT", "Integer", "Overload", ""},
      {"QELSTACKINT", "Foo", "SectionAdditional", ""},
      {"QELSTACKINT", "string", "InterfaceAdditional", " IQelStrBaseContainer,"},
      {"QELSTACKIMP", "Foo", "MacroFooter", ""},
  };
  for (const auto& c : kCases) {
    TQelContainerParams params;
    params.GetTypeInfo().SetTypeName(c.type);
    EXPECT_EQ(expansionOf(c.macro, params).get(c.property), c.value) << c.macro << " " << c.type << " " << c.property;
  }
  const std::pair<const char*, const char*> kFooterCalls[] = {
      {"QELARRAYLISTIMP", "TQelArrayList.Create(FSize, False)"}, {"QELARRAYSETIMP", "TQelArraySet.Create(Size, False)"},
      {"QELBINARYTREEIMP", "TQelBinaryTree.Create(Compare, False)"}, {"QELHASHSETIMP", "TQelHashSet.Create(Size, False)"},
      {"QELLINKEDLISTIMP", "TQelLinkedList.Create(nil, False)"}, {"QELQUEUEIMP", "TQelQueue.Create(Size + 1, False)"},
      {"QELTREEIMP", "TQelTree.Create(False)"}, {"QELVECTORIMP", "TQelVector.Create(FSize, False)"}};
  for (const auto& [macro, call] : kFooterCalls) {
    TQelContainerParams params;
    params.GetTypeInfo().SetTypeName("TObject");
    const std::string self = std::string(call).substr(0, std::string(call).find('.'));
    EXPECT_EQ(expansionOf(macro, params).get("MacroFooter"), emptyContainerFunction(self, call)) << macro;
  }
  TQelContainerParams params;
  params.GetTypeInfo().SetTypeName("Integer");
  EXPECT_EQ(expansionOf("QELTREEIMP", params).get("MacroFooter"),
            emptyContainerFunction("TQelIntegerTree", "TQelIntegerTree.Create"));
  auto quick = expansionOf("QUICKSORTIMP", params);
  SetPropValue(*quick.imp, "Left", std::string("First"));
  EXPECT_EQ(GetStrProp(*quick.intf, "Left"), "First");
}

TEST(ComputedTexts, HashMapFootersWithTheirOwnHashFunction) {
  TQelContainerParams params;
  selectMap(params, "IInterface", "Integer");
  auto e = expansionOf("QELHASHMAPIMP", params);
  std::string footer = e.get("MacroFooter");
  EXPECT_NE(footer.find("\r\nfunction TQelIntfIntegerHashMap.Hash(const AInterface: IInterface): Integer;\r\nbegin\r\n"
                        "  Result := IntfSimpleHashConvert(AInterface);\r\nend;\r\n"
                        "\r\nfunction TQelIntfIntegerHashMap.KeysEqual(const A, B: IInterface): Boolean;\r\nbegin\r\n"
                        "  Result := IntfSimpleEqualityCompare(A, B);\r\nend;\r\n"
                        "\r\nfunction TQelIntfIntegerHashMap.ValuesEqual(A, B: Integer): Boolean;\r\nbegin\r\n"
                        "  Result := ItemsEqual(A, B);\r\nend;\r\n"),
            std::string::npos)
      << footer;
  selectMap(params, "TObject", "TObject");
  footer = e.get("MacroFooter");
  EXPECT_NE(footer.find("  Result := TQelHashMap.Create(FCapacity, False, False);\r\n"), std::string::npos) << footer;
  for (const char* piece :
       {"\r\nfunction TQelHashMap.FreeKey(var Key: TObject): TObject;\r\nbegin\r\n  if FOwnsKeys then\r\n  begin\r\n"
        "    Result := nil;\r\n    FreeAndNil(Key);\r\n  end\r\n  else\r\n  begin\r\n    Result := Key;\r\n"
        "    Key := nil;\r\n  end;\r\nend;\r\n",
        "\r\nfunction TQelHashMap.GetOwnsKeys: Boolean;\r\nbegin\r\n  Result := FOwnsKeys;\r\nend;\r\n"
        "\r\nfunction TQelHashMap.GetOwnsValues: Boolean;\r\nbegin\r\n  Result := FOwnsValues;\r\nend;\r\n"
        "\r\nfunction TQelHashMap.Hash(AObject: TObject): Integer;\r\nbegin\r\n  Result := SimpleHashConvert(AObject);\r\n"
        "end;\r\n\r\nfunction TQelHashMap.KeysEqual(A, B: TObject): Boolean;\r\nbegin\r\n"
        "  Result := SimpleEqualityCompare(A, B);\r\nend;\r\n"})
    EXPECT_NE(footer.find(piece), std::string::npos) << piece;
  auto sorted = expansionOf("QELSORTEDMAPINT", params);
  EXPECT_NE(GetStrProp(*sorted.intf, "SectionAdditional")
                .find("  function KeysCompare(A, B: TObject): Integer;\r\n  function ValuesCompare(A, B: TObject): Integer;"
                      "\r\npublic\r\n"),
            std::string::npos);
}

TEST(ComputedTexts, ResetDefaultFreezesTheFamilyTexts) {
  TQelContainerParams params;
  params.GetTypeInfo().SetTypeName("Integer");
  auto tree = expansionOf("QELBINARYTREEIMP", params);
  auto treeInt = expansionOf("QELBINARYTREEINT", params);
  auto iterator = expansionOf("QELLINKEDLISTITRIMP", params);
  tree.imp->ResetDefault(false);
  treeInt.intf->ResetDefault(false);
  iterator.imp->ResetDefault(false);
  params.GetTypeInfo().SetTypeName("TObject");
  EXPECT_EQ(tree.get("ConstructorDeclarations"), "ACompare: TIntegerCompare");
  EXPECT_EQ(tree.get("ConstructorAssignments"), "\r\n  SetCompare(ACompare);");
  EXPECT_EQ(tree.get("MacroFooter"),
            emptyContainerFunction("TQelIntegerBinaryTree", "TQelIntegerBinaryTree.Create(Compare)"));
  EXPECT_EQ(treeInt.get("ConstructorDeclarations"), "ACompare: TIntegerCompare");
  EXPECT_EQ(iterator.get("ReleaserCall"), "FCursor.Value := 0;");
  tree.imp->ResetDefault(true);
  treeInt.intf->ResetDefault(true);
  iterator.imp->ResetDefault(true);
  EXPECT_EQ(tree.get("ConstructorDeclarations"), "ACompare: TCompare");
  EXPECT_EQ(tree.get("MacroFooter"), emptyContainerFunction("TQelBinaryTree", "TQelBinaryTree.Create(Compare, False)"));
  EXPECT_EQ(treeInt.get("ConstructorDeclarations"), "ACompare: TCompare");
  EXPECT_EQ(iterator.get("ReleaserCall"), "(FownList as IQelObjectOwner).FreeObject(FCursor.Value);");
}

TEST(ComputedTexts, InterfaceIdentifiersFollowTheType) {
  TQelContainerParams params;
  params.GetTypeInfo().SetTypeName("Integer");
  auto stack = expansionOf("STACK", params);
  EXPECT_EQ(stack.get("GUID"), IntegerKnownType[Ord(A::taStackInterfaceGUID)]);
  params.GetTypeInfo().SetKnownType(false);
  EXPECT_NE(stack.get("GUID"), IntegerKnownType[Ord(A::taStackInterfaceGUID)]);
  EXPECT_EQ(stack.get("GUID"), params.GetTypeInfo().GetCustomTypeAttribute(A::taStackInterfaceGUID));
  SetPropValue(*stack.intf, "GUID", std::string("{00000000-0000-0000-0000-000000000001}"));
  EXPECT_EQ(params.GetTypeInfo().GetTypeAttribute(A::taStackInterfaceGUID), "{00000000-0000-0000-0000-000000000001}");
  SetPropValue(*stack.intf, "AncestorName", std::string("IMine"));
  EXPECT_EQ(stack.get("AncestorName"), "IMine");
  TQelContainerParams maps;
  maps.SetTrueMapIndex(0);
  auto map = expansionOf("MAP", maps);
  EXPECT_EQ(map.get("GUID"), "{01D05399-4A05-4F3E-92F4-0C236BE77019}");
  EXPECT_EQ(map.get("AncestorName"), "IQelBaseContainer");
  EXPECT_EQ(expansionOf("SORTEDMAP", maps).get("GUID"), "{265A6EB2-4BB3-459F-8813-360FD32A4971}");
  EXPECT_EQ(expansionOf("SORTEDMAP", maps).get("AncestorName"), "IQelIntfIntfMap");
}

TEST(TemplateExpansion, MapExpansionsAreWrappedInTheirConditions) {
  TQelContainerParams params;
  const std::string types =
      "{$NOXDEFINEMACRO QELHASHMAPTYPESINT(EntryTypeName, EntryArrayTypeName, BucketTypeName, KeyTypeName, "
      "ValueTypeName)EntryTypeName/KeyTypeName/ValueTypeName}{$NOXEXPANDMACRO QELHASHMAPTYPESINT(,,,,)}";
  params.SetAllMapIndex(8);  // IInterface/UnicodeString
  EXPECT_EQ(applied(params, types),
            "{$IFDEF SUPPORTS_UNICODE_STRING}\r\nTQelIntfUnicodeStrHashMapEntry/IInterface/UnicodeString\r\n"
            "{$ENDIF SUPPORTS_UNICODE_STRING}");
  params.SetAllMapIndex(9);  // UnicodeString/UnicodeString: one condition, once
  EXPECT_EQ(applied(params, types),
            "{$IFDEF SUPPORTS_UNICODE_STRING}\r\nTQelUnicodeStrUnicodeStrHashMapEntry/UnicodeString/UnicodeString\r\n"
            "{$ENDIF SUPPORTS_UNICODE_STRING}");
  params.SetAllMapIndex(11);  // IInterface/string: the value side's aliases
  EXPECT_EQ(applied(params, types),
            "{$IFDEF CONTAINER_ANSISTR}\r\nTQelIntfStrHashMapEntry = TQelIntfAnsiStrHashMapEntry;\r\n"
            "TQelIntfStrHashMapBucket = TQelIntfAnsiStrHashMapBucket;\r\n{$ENDIF CONTAINER_ANSISTR}\r\n"
            "{$IFDEF CONTAINER_WIDESTR}\r\nTQelIntfStrHashMapEntry = TQelIntfWideStrHashMapEntry;\r\n"
            "TQelIntfStrHashMapBucket = TQelIntfWideStrHashMapBucket;\r\n{$ENDIF CONTAINER_WIDESTR}\r\n"
            "{$IFDEF CONTAINER_UNICODESTR}\r\nTQelIntfStrHashMapEntry = TQelIntfUnicodeStrHashMapEntry;\r\n"
            "TQelIntfStrHashMapBucket = TQelIntfUnicodeStrHashMapBucket;\r\n{$ENDIF CONTAINER_UNICODESTR}");
  // An argument count the template did not define is the state's unknown-macro error.
  EXPECT_THROW(applied(params, types + "{$NOXEXPANDMACRO QELHASHMAPTYPESINT(,)}"), EQelError);
  // A parameter that names no property stays empty.
  EXPECT_EQ(applied(params, "{$NOXDEFINEMACRO QELSTACKIMP(Nope, TypeName)[Nope|TypeName]}"
                            "{$NOXEXPANDMACRO QELSTACKIMP(,)}"),
            "[|]");
}

// Every registered macro, its parameters named like its properties, expands for every known
// type or map and for none (the index a loop leaves behind).
TEST(TemplateExpansion, EveryMacroExpandsForEveryIndex) {
  for (const auto& r : kRegistrations) {
    const auto properties = expectedProperties(r);
    std::string head, body, call;
    for (size_t i = 0; i < properties.size(); ++i) {
      head += (i ? ", " : "") + properties[i].name;
      body += "%" + std::to_string(i) + ":s|";
      call += i ? "," : "";
    }
    const std::string text = std::string("{$NOXDEFINEMACRO ") + r.macro + "(" + head + ")" + body + "}{$NOXEXPANDMACRO " +
                             r.macro + "(" + call + ")}";
    TQelContainerParams params;
    TQelInterfaceParamsClass intfClass = nullptr;
    TQelImplementationParamsClass impClass = nullptr;
    FindContainerParams(r.macro, intfClass, impClass);
    const bool map = dynamic_cast<TQelMapInterfaceParams*>(intfClass->CreateInterface().get()) != nullptr;
    for (int index = -1; index < (map ? kKnownAllMapCount : kKnownAllTypeCount); ++index) {
      if (map) params.SetAllMapIndex(index);
      else params.SetAllTypeIndex(index);
      EXPECT_NO_THROW(EXPECT_NE(applied(params, text), "") << r.macro << " " << index) << r.macro << " " << index;
    }
  }
}

// ---- the exception dialog ----

TEST(ExcDlgProperties, FortySevenPropertiesWithTheirValuesAfterCreation) {
  const char* const kValues[][2] = {
      {"Language", "bpUnknown"}, {"Languages", "bpUnknown"}, {"ActivePersonality", "bpUnknown"}, {"FileName", ""},
      {"FormName", "ExceptionDialog"}, {"FormAncestor", "TForm"}, {"Designer", "bdVCL"}, {"ModalDialog", "1"},
      {"SendEMail", "0"}, {"EMailAddress", ""}, {"EMailSubject", ""}, {"SizeableDialog", "0"}, {"AutoScrollBars", "1"},
      {"DelayedTrace", "1"}, {"HookDll", "1"}, {"OSInfo", "1"}, {"ModuleList", "1"}, {"UnitVersioning", "1"},
      {"ActiveControls", "1"}, {"CatchMainThread", "0"}, {"DisableIfDebuggerAttached", "0"}, {"LogFile", "0"},
      {"LogFileName",
       "ExtractFileName(Application.ExeName) + '-exception-' + FormatDateTime('yyyy-mm-dd', Date) + '.log'"},
      {"AutoSaveWorkingDirectory", "0"}, {"AutoSaveApplicationDirectory", "0"}, {"AutoSaveDesktopDirectory", "0"},
      {"LogSaveDialog", "0"}, {"TraceAllExceptions", "0"}, {"TraceEAbort", "0"}, {"IgnoredException", "?"},
      {"IgnoredExceptions", ""}, {"IgnoredExceptionsIndex", "#0"}, {"IgnoredExceptionsCount", "#0"},
      {"StackList", "1"}, {"RawData", "0"}, {"ModuleName", "1"}, {"ModuleOffset", "0"}, {"AllThreads", "1"},
      {"AllRegisterThreads", "0"}, {"MainExceptionThreads", "0"}, {"ExceptionThread", "0"}, {"MainThread", "0"},
      {"ReportMainThread", "1"}, {"ReportAllThreads", "1"}, {"ReportExceptionThread", "0"}, {"CodeDetails", "1"},
      {"VirtualAddress", "0"}};
  TQelExcDlgParams params;
  const auto list = params.GetPropertyTable().GetPropList();
  ASSERT_EQ(list.size(), 47u);
  const std::set<std::string> readOnly = {"IgnoredException", "IgnoredExceptionsCount", "ReportMainThread",
                                          "ReportAllThreads", "ReportExceptionThread"};
  for (size_t i = 0; i < 47; ++i) {
    const std::string name = kValues[i][0], value = kValues[i][1];
    EXPECT_EQ(list[i]->Name, name) << i;
    EXPECT_EQ(list[i]->IsReadOnly(), readOnly.count(name) == 1) << name;
    if (value == "?") EXPECT_THROW(GetStrProp(params, name), EListError);
    else if (value == "0" || value == "1") EXPECT_EQ(GetBoolProp(params, name), value == "1") << name;
    else if (value[0] == '#') EXPECT_EQ(GetOrdProp(params, name), std::stoi(value.substr(1))) << name;
    else EXPECT_EQ(GetStrProp(params, name), value) << name;
  }
  EXPECT_TRUE(params.GetOptions() == (TPppOptions{TPppOption::poProcessDefines, TPppOption::poProcessMacros,
                                                  TPppOption::poProcessValues}));
  params.SetAllThreads(false);
  EXPECT_FALSE(params.GetReportMainThread());
  EXPECT_FALSE(params.GetReportAllThreads());
  EXPECT_FALSE(params.GetReportExceptionThread());
  params.SetMainExceptionThreads(true);
  EXPECT_TRUE(params.GetReportMainThread());
  EXPECT_FALSE(params.GetReportAllThreads());
  EXPECT_TRUE(params.GetReportExceptionThread());
  params.SetMainExceptionThreads(false);
  params.SetAllRegisterThreads(true);
  EXPECT_TRUE(params.GetReportMainThread());
  EXPECT_TRUE(params.GetReportAllThreads());
  params.SetAllRegisterThreads(false);
  params.SetExceptionThread(true);
  EXPECT_TRUE(params.GetReportExceptionThread());
  EXPECT_FALSE(params.GetReportMainThread());
}

TEST(ExcDlgProperties, TemplatesReadAndWriteTheProperties) {
  TQelExcDlgParams params;
  EXPECT_EQ(ApplyTemplate("{$IFDEF SendEMail}mail{$ELSE}none{$ENDIF}|{$NOXGETSTRVALUE FormName}|"
                          "{$NOXGETSTRVALUE Designer}",
                          params),
            "none|ExceptionDialog|bdVCL");
  params.SetSendEMail(true);
  EXPECT_EQ(ApplyTemplate("{$IFDEF SendEMail}mail{$ENDIF}{$UNDEF SendEMail}", params), "mail{$UNDEF SendEMail}");
  EXPECT_FALSE(params.GetSendEMail());
  params.GetIgnoredExceptions().Add("EAbort");
  params.GetIgnoredExceptions().Add("EConvertError");
  params.GetIgnoredExceptions().Add("EMine");
  EXPECT_EQ(ApplyTemplate("{$NOXLOOP IgnoredExceptionsIndex IgnoredExceptionsCount "
                          "(*$NOXGETSTRVALUE IgnoredException*);}",
                          params),
            " EAbort; EConvertError; EMine;");
  EXPECT_EQ(params.GetIgnoredExceptionsIndex(), -1);
  EXPECT_ANY_THROW(ApplyTemplate("{$NOXSETINTVALUE IgnoredExceptionsCount 3}", params));
  EXPECT_ANY_THROW(ApplyTemplate("{$NOXGETSTRVALUE NoSuchOption}", params));
  EXPECT_EQ(ApplyTemplate("{$NOXSETSTRVALUE FormName MyDialog}", params), "");
  EXPECT_EQ(params.GetFormName(), "MyDialog");
}

TEST(TemplateState, AFailingTemplateLeavesTheStateAsItWas) {
  TQelExcDlgParams params;
  EXPECT_THROW(ApplyTemplate("{$DEFINE MINE}{$NOXGETSTRVALUE Nope}", params), EPropertyError);
  EXPECT_EQ(params.GetDefine("MINE"), TTriState::ttUnknown);
  params.SetIgnoredExceptionsIndex(-1);
  EXPECT_THROW(params.GetIgnoredException(), EListError);
  params.GetIgnoredExceptions().Add("EAbort");
  EXPECT_THROW(params.GetIgnoredException(), EListError);
  params.SetIgnoredExceptionsIndex(1);
  EXPECT_THROW(params.GetIgnoredException(), EListError);
}

TEST(TemplateState, FinalContentPlaceholders) {
  EXPECT_EQ(GetFinalFormContent("object %formname%: %AncestorName% %FORMNAME%", "Dlg", "TForm"),
            "object Dlg: TForm Dlg");
  EXPECT_EQ(GetFinalHeaderContent("%MODULENAME%.%FORMNAME%(%ANCESTORNAME%)", "Unit1", "Dlg", "TForm"),
            "Unit1.Dlg(TForm)");
  EXPECT_EQ(GetFinalSourceContent("%FORMNAME%", "Unit1", "A%MODULENAME%B", "x"), "AUnit1B");
  EXPECT_EQ(GetFinalFormContent("%FORMNAME%", "%FORMNAME%!", "x"), "%FORMNAME%!");
  TQelTemplateParams params;
  EXPECT_TRUE(params.GetOptions() == (TPppOptions{TPppOption::poProcessDefines, TPppOption::poProcessMacros,
                                                  TPppOption::poProcessValues}));
  EXPECT_EQ(ApplyTemplate("{$DEFINE MINE}{$IFDEF MINE}y{$ENDIF}", params), "{$DEFINE MINE}y");
  EXPECT_EQ(params.GetDefine("MINE"), TTriState::ttUnknown);
}

}  // namespace
}  // namespace qel
