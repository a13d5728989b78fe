#include <gtest/gtest.h>

#include <iterator>
#include <set>

#include "qel/core/errors.h"
#include "qel/templates/container_type_info.h"

namespace qel {
namespace {

using A = TAllTypeAttributeID;

TEST(ContainerAttributes, TheRangesAndTheDefaults) {
  EXPECT_EQ(AttributeIdentifierName(A::taTypeName), "taTypeName");
  EXPECT_EQ(Ord(A::taStackClassName), 96);
  EXPECT_EQ(Ord(A::kaKeyTypeName), 97);
  EXPECT_EQ(Ord(A::vaValueTypeName), 111);
  EXPECT_EQ(Ord(A::maMapInterfaceName), 120);
  EXPECT_EQ(AttributeIdentifierName(A::maSortedMapClassName), "maSortedMapClassName");
  // The flags give 17 identifiers per type row and 2 per map row, hence 19. The uniqueness test
  // below multiplies the same two numbers, so a new identifier attribute changes both tests.
  int guids = 0;
  for (const TTypeAttributeInfo& info : TypeAttributeInfos) guids += info.IsGUID;
  for (const TTypeAttributeInfo& info : MapAttributeInfos) guids += info.IsGUID;
  EXPECT_EQ(guids, 19);
  // The key and value tables hold the type attribute that each entry stands for, and are indexed
  // from the start of their own range, not from 0.
  EXPECT_EQ(KeyAttributeInfos[Ord(A::kaKeyArraySetClassName) - kFirstKeyAttribute], A::taArraySetClassName);
  EXPECT_EQ(ValueAttributeInfos[Ord(A::vaValueDefaultValue) - kFirstValueAttribute], A::taDefaultValue);
}

TEST(KnownTypes, TheRowsFollowTheStemRuleWithItsExceptions) {
  struct Case {
    const char* type;
    A attribute;
    const char* value;
  };
  // An empty value is an expectation too: the row of string exists, but has no container interface
  // name and no identifier for its set interface.
  const Case kCases[] = {
      {"Integer", A::taListInterfaceName, "IQelIntegerList"},
      {"string", A::taArrayListClassName, "TQelStrArrayList"},
      {"string", A::taContainerInterfaceName, ""},
      {"string", A::taFlatContainerInterfaceName, ""},
      {"string", A::taSetInterfaceGUID, ""},
      {"TObject", A::taStackClassName, "TQelStack"},
      {"TObject", A::taOwnershipInterfaceName, "IQelObjectOwner"},
      {"TObject", A::taReleaseEventTypeName, "TFreeObjectEvent"},
      {"Pointer", A::taSimpleCompareFunctionName, "PtrSimpleCompare"},
      {"Pointer", A::taIterateProcedureTypeName, "TPtrIterateProcedure"},
      {"UnicodeString", A::taCondition, "SUPPORTS_UNICODE_STRING"},
      {"Single", A::taAliasCondition, "MATH_SINGLE_PRECISION"},
      {"IInterface", A::taStackInterfaceGUID, "{CA1DC7A1-8D8F-4A5D-81D1-0FE32E9A4E84}"},
      {"IInterface", A::taSimpleEqualityCompareFunctionName, "IntfSimpleEqualityCompare"},
      {"Int64", A::taConstKeyword, "const "},
      {"Cardinal", A::taMoveArrayProcedureName, "MoveArray"},
  };
  for (const Case& c : kCases) {
    const PKnownTypeAttributes row = IsKnownType(c.type);
    ASSERT_NE(row, nullptr) << c.type;
    // The ordinal serves as the index without an offset because type attributes begin at 0.
    EXPECT_EQ((*row)[Ord(c.attribute)], c.value) << c.type << " " << AttributeIdentifierName(c.attribute);
  }
  EXPECT_EQ(KnownTrueTypes.size(), 12u);
  // The position in the table is pinned as well as the count, so reordering the rows fails here.
  EXPECT_EQ((*KnownTrueTypes[7])[0], "Integer");
  // Lookup ignores letter case and returns the address of the shared row, so pointers can be
  // compared.
  EXPECT_EQ(IsKnownType("INT64"), &Int64KnownType);
  EXPECT_EQ(IsKnownType("Foo"), nullptr);
  EXPECT_EQ(IsKnownType(""), nullptr);
}

// Seventeen identifiers per real type and two per real pair, all different from each other.
TEST(KnownTypes, EveryInterfaceIdentifierIsDifferent) {
  std::set<std::string> seen;
  std::size_t count = 0;
  for (PKnownTypeAttributes row : KnownTrueTypes)
    for (int i = 0; i < std::ssize(TypeAttributeInfos); ++i)
      if (TypeAttributeInfos[i].IsGUID) {
        EXPECT_EQ((*row)[i].size(), 38u) << (*row)[0] << " " << i;
        seen.insert((*row)[i]);
        ++count;
      }
  for (PKnownMapAttributes map : KnownTrueMaps)
    for (A id : {A::maMapInterfaceGUID, A::maSortedMapInterfaceGUID}) {
      EXPECT_EQ(map->MapAttributes[Ord(id) - kFirstMapAttribute].size(), 38u);
      seen.insert(map->MapAttributes[Ord(id) - kFirstMapAttribute]);
      ++count;
    }
  EXPECT_EQ(count, 12u * 17 + 43u * 2);
  EXPECT_EQ(seen.size(), count);
}

TEST(KnownMaps, TheMapNamesFollowFromTheirTypes) {
  struct Case {
    const char *key, *value;
    A attribute;
    const char* expected;
  };
  // TObject adds nothing to a name, so UnicodeString to TObject gives IQelUnicodeStrMap, while
  // Integer to IInterface gives IQelIntegerIntfMap. Float to TObject is a known pair with an empty
  // identifier, so it cannot be among the true maps, whose identifiers are all 38 long.
  const Case kCases[] = {
      {"UnicodeString", "TObject", A::maMapInterfaceName, "IQelUnicodeStrMap"},
      {"UnicodeString", "TObject", A::maMapInterfaceAncestorName, "IQelUnicodeStrContainer"},
      {"UnicodeString", "TObject", A::maMapAncestorClassName, "TQelUnicodeStrAbstractContainer"},
      {"UnicodeString", "TObject", A::maHashMapClassName, "TQelUnicodeStrHashMap"},
      {"TObject", "TObject", A::maMapInterfaceName, "IQelMap"},
      {"TObject", "TObject", A::maMapInterfaceAncestorName, "IQelBaseContainer"},
      {"TObject", "TObject", A::maMapAncestorClassName, "TQelAbstractContainerBase"},
      {"Integer", "IInterface", A::maMapInterfaceName, "IQelIntegerIntfMap"},
      {"Integer", "IInterface", A::maMapAncestorClassName, "TQelIntegerAbstractContainer"},
      {"string", "string", A::maMapInterfaceAncestorName, "IQelStrBaseContainer"},
      {"IInterface", "IInterface", A::maMapInterfaceGUID, "{01D05399-4A05-4F3E-92F4-0C236BE77019}"},
      {"IInterface", "IInterface", A::maHashMapEntryArrayTypeName, "TQelIntfIntfHashMapEntryArray"},
      {"IInterface", "IInterface", A::maSortedMapEntryTypeName, "TQelIntfIntfSortedMapEntry"},
      {"Float", "TObject", A::maSortedMapInterfaceGUID, ""},
  };
  for (const Case& c : kCases) {
    const PKnownMapAttributes map = IsKnownMap(c.key, c.value);
    ASSERT_NE(map, nullptr) << c.key << "/" << c.value;
    EXPECT_EQ(map->MapAttributes[Ord(c.attribute) - kFirstMapAttribute], c.expected) << c.key << "/" << c.value;
  }
  EXPECT_EQ(KnownAllMaps[37], &IInterfaceTObjectKnownMap);
  EXPECT_EQ(IsKnownMap("integer", "tobject"), &IntegerTObjectKnownMap);
  // A pair is ordered: Integer to TObject is known, but the reverse is not.
  EXPECT_EQ(IsKnownMap("TObject", "Integer"), nullptr);
}

// Walks one object from known to customised and back, then repeats the queries on a name without a
// row.
TEST(ContainerTypeInfo, AKnownNameAUnknownNameAndACustomisedCopy) {
  TQelContainerTypeInfo type;
  type.SetTypeName("integer");
  EXPECT_TRUE(type.GetKnownType());
  EXPECT_EQ(type.GetTypeName(), "integer");
  EXPECT_EQ(type.GetTypeAttribute(A::taListInterfaceName), "IQelIntegerList");
  EXPECT_FALSE(type.GetFloatType());  // the type tests count letter case

  type.SetTypeName("Integer");
  // Kept to show that the copy gets another identifier and that returning to the known state
  // brings this one back.
  const std::string listGuid = type.GetTypeAttribute(A::taListInterfaceGUID);
  type.SetKnownType(false);
  EXPECT_FALSE(type.GetKnownType());
  EXPECT_NE(type.GetTypeAttribute(A::taListInterfaceGUID), listGuid);
  EXPECT_EQ(type.GetTypeAttribute(A::taListInterfaceGUID).size(), 38u);
  // The custom getter shows what is stored by hand, so this proves that the row's text was copied
  // and not merely looked up.
  EXPECT_EQ(type.GetCustomTypeAttribute(A::taListInterfaceName), "IQelIntegerList");
  type.SetKnownType(true);
  EXPECT_EQ(type.GetTypeAttribute(A::taListInterfaceGUID), listGuid);

  // One value set by hand ends the known state, yet the row stays attached and still answers for
  // the other attributes.
  type.SetTypeAttribute(A::taStackClassName, "TMine");
  EXPECT_FALSE(type.GetKnownType());
  EXPECT_EQ(type.GetTypeAttribute(A::taListInterfaceName), "IQelIntegerList");

  TQelContainerTypeInfo foo;
  foo.SetTypeName("Foo");
  EXPECT_FALSE(foo.GetKnownType());
  EXPECT_EQ(foo.GetTypeAttribute(A::taListInterfaceName), "IQelFooList");
  EXPECT_EQ(foo.GetTypeAttribute(A::taDynArrayTypeName), "TDynFooArray");
  EXPECT_EQ(foo.GetTypeAttribute(A::taArrayPropertyName), "Foos");
  EXPECT_EQ(foo.GetTypeAttribute(A::taContainerInterfaceName), "");
  // The compare and the equality-compare functions of a type of one's own are two.
  EXPECT_EQ(foo.GetTypeAttribute(A::taSimpleCompareFunctionName), "FooSimpleCompare");
  EXPECT_EQ(foo.GetTypeAttribute(A::taSimpleEqualityCompareFunctionName), "FooSimpleEqualityCompare");
  // 97 is the first key attribute, one past the last type attribute at 96.
  EXPECT_THROW(foo.GetTypeAttribute(AttributeAt(97)), ERangeError);
  EXPECT_THROW(foo.SetTypeAttribute(A::maMapInterfaceName, "x"), ERangeError);
}

TEST(ContainerTypeInfo, OwnershipAndTheTypeClasses) {
  TQelContainerTypeInfo object, integer, single;
  object.SetTypeName("TObject");
  integer.SetTypeName("Integer");
  single.SetTypeName("Single");
  EXPECT_EQ(object.GetOwnershipDeclaration(), "AOwnsObjects: Boolean");
  EXPECT_EQ(integer.GetOwnershipDeclaration(), "");
  EXPECT_TRUE(object.GetTObjectType());
  EXPECT_TRUE(single.GetFloatType());
  EXPECT_FALSE(single.GetStringType());
}

TEST(ContainerMapInfo, TheMapIsKnownOnceBothTypesAre) {
  TQelContainerMapInfo map;
  map.GetKeyTypeInfo().SetTypeName("string");
  EXPECT_FALSE(map.GetKnownMap());
  // Writing the type name through the map has the same effect as SetTypeName on the value's info
  // object; with both sides known, the pair is found.
  map.SetValueAttribute(A::vaValueTypeName, "TObject");
  EXPECT_TRUE(map.GetKnownMap());
  EXPECT_EQ(map.GetMapAttribute(A::maHashMapClassName), "TQelStrHashMap");
  // The pair is known although its identifier is empty, so an empty identifier must not be read as
  // an unknown map.
  EXPECT_EQ(map.GetMapAttribute(A::maMapInterfaceGUID), "");
  EXPECT_EQ(map.GetKeyAttribute(A::kaKeyTypeName), "string");
  // The value attribute is translated to the matching type attribute and answered by the info
  // object of TObject.
  EXPECT_EQ(map.GetValueAttribute(A::vaValueArrayListClassName), "TQelArrayList");
  EXPECT_EQ(map.GetKeyOwnershipDeclaration(), "");
  EXPECT_EQ(map.GetValueOwnershipDeclaration(), "AOwnsValues: Boolean");

  map.SetMapAttribute(A::maHashMapClassName, "TMyMap");
  EXPECT_FALSE(map.GetKnownMap());
  EXPECT_TRUE(map.IsMapAttributeStored(A::maHashMapClassName));
  map.SetKnownMap(true);
  EXPECT_EQ(map.GetMapAttribute(A::maHashMapClassName), "TQelStrHashMap");

  TQelContainerMapInfo unknown;
  unknown.SetKeyAttribute(A::kaKeyTypeName, "Integer");
  unknown.SetValueAttribute(A::vaValueTypeName, "Foo");
  EXPECT_FALSE(unknown.GetKnownMap());
  // Without a known pair the default format joins both type names: Integer and Foo give
  // TQelIntegerFooHashMap.
  EXPECT_EQ(unknown.GetMapAttribute(A::maHashMapClassName), "TQelIntegerFooHashMap");
  EXPECT_EQ(unknown.GetMapAttribute(A::maMapInterfaceName), "IQelIntegerFooMap");
  EXPECT_EQ(unknown.GetMapAttribute(A::maSortedMapInterfaceName), "IQelIntegerFooSortedMap");
  // Each accessor accepts its own range only: 0 is too low for a map attribute, 111 too high for a
  // key and 120 too high for a value.
  EXPECT_THROW(unknown.GetMapAttribute(A::taTypeName), ERangeError);
  EXPECT_THROW(unknown.GetKeyAttribute(A::vaValueTypeName), ERangeError);
  EXPECT_THROW(unknown.SetValueAttribute(A::maMapInterfaceName, "x"), ERangeError);
}

}  // namespace
}  // namespace qel
