#include <gtest/gtest.h>

#include <optional>

#include "qel/core/fileio.h"
#include "qel/core/strings.h"
#include "qel/core/text.h"
#include "qel/platform/native.h"
#include "qel/platform/platform.h"
#include "qel/templates/container_params.h"
#include "qel/templates/detail/families/hash_maps.h"
#include "qel/templates/detail/families/sorted_maps.h"
#include "tests/support/test_support.h"

namespace qel {
namespace {

using A = TAllTypeAttributeID;

// Indexes in KnownAllMaps.
constexpr int kIntfIntf = 0, kAnsiAnsi = 3, kUnicodeIntf = 7, kIntfUnicode = 8, kUnicodeUnicode = 9, kStrIntf = 10, kIntfStr = 11, kStrStr = 12,
              kIntfInteger = 26, kIntegerInteger = 27, kUnicodeObject = 40, kIntegerObject = 46, kObjectObject = 50;

// The parameter objects of one map class, over the map a container parameter object selects.
template <class Interface, class Implementation>
struct MapClassParams {
  // Goes through select so that the interface parameters are tied to a map info before a test
  // reads them. An index of -1 takes the same path and gives an object with no map selected.
  explicit MapClassParams(int allMapIndex) { select(allMapIndex); }
  // The index is set first and the address of the map info in params is handed on after it.
  // Because interfaceParams works through that address, a later params.SetAllMapIndex reaches it
  // without a second SetMapInfo, which the test for an unselected map relies on.
  void select(int allMapIndex) {
    params.SetAllMapIndex(allMapIndex);
    interfaceParams.SetMapInfo(&params.GetMapInfo());
  }
  // The order of these members matters, as C++ builds them from top to bottom: params is made from
  // *files, and implementationParams keeps a reference to interfaceParams. They are destroyed in
  // the reverse order, so neither outlives what it was built on.
  std::unique_ptr<FileSystem> files = CreateNativeFileSystem();
  TQelContainerParams params{*files};
  Interface interfaceParams;
  Implementation implementationParams{interfaceParams};
};
using HashMap = MapClassParams<TQelHashMapIntParams, TQelHashMapImpParams>;
using SortedMap = MapClassParams<TQelSortedMapIntParams, TQelSortedMapImpParams>;

// One published property and the exact text it must give. Both pointers refer to string literals
// or the constants below, so a case owns nothing.
struct PropertyCase {
  const char* name;
  const char* value;
};

// An index in KnownAllMaps and the text expected for that map. Which text is meant is up to the
// test: InterfaceAdditional in one, an expanded class macro in another.
struct MapText {
  int map;
  const char* text;
};

// Reads by published name through GetStrProp instead of calling the getters, so the entry in the
// property table is tested together with the getter behind it. EXPECT_EQ does not stop at a
// mismatch, and the name in the message tells which property was wrong.
void ExpectProperties(const TPersistent& object, const std::vector<PropertyCase>& cases) {
  for (const PropertyCase& c : cases) EXPECT_EQ(GetStrProp(object, c.name), c.value) << c.name;
}

// With an object on the value side alone there is one ownership field, and FreeValue sits in the
// public part with the other IQelValueOwner members while FreeKey stays protected. Hash is missing
// because this map inherits it from the Integer container.
constexpr const char* kIntegerObjectSection =
    "\r\nprivate\r\n  FOwnsValues: Boolean;\r\nprotected\r\n"
    "  function CreateEmptyContainer: TQelAbstractContainerBase; override;\r\n"
    "  function FreeKey(var Key: Integer): Integer;\r\n  function KeysEqual(A, B: Integer): Boolean;\r\n"
    "  function ValuesEqual(A, B: TObject): Boolean;\r\npublic\r\n  { IQelValueOwner }\r\n"
    "  function FreeValue(var Value: TObject): TObject;\r\n  function GetOwnsValues: Boolean;\r\n"
    "  property OwnsValues: Boolean read FOwnsValues;";

// The bodies for the declarations above, each after an empty line. KeysEqual calls the inherited
// ItemsEqual, since Integer is the element type of the ancestor, while ValuesEqual has to call the
// plain function for TObject. FreeValue returns nil after freeing an owned object, and otherwise
// hands the object back and clears the variable.
constexpr const char* kIntegerObjectFooter =
    "\r\n\r\nfunction TQelIntegerHashMap.CreateEmptyContainer: TQelAbstractContainerBase;\r\nbegin\r\n"
    "  Result := TQelIntegerHashMap.Create(FCapacity, False);\r\n  AssignPropertiesTo(Result);\r\nend;\r\n"
    "\r\nfunction TQelIntegerHashMap.FreeKey(var Key: Integer): Integer;\r\nbegin\r\n  Result := Key;\r\n  Key := 0;\r\nend;\r\n"
    "\r\nfunction TQelIntegerHashMap.FreeValue(var Value: TObject): TObject;\r\nbegin\r\n  if FOwnsValues then\r\n  begin\r\n"
    "    Result := nil;\r\n    FreeAndNil(Value);\r\n  end\r\n  else\r\n  begin\r\n    Result := Value;\r\n    Value := nil;\r\n"
    "  end;\r\nend;\r\n"
    "\r\nfunction TQelIntegerHashMap.GetOwnsValues: Boolean;\r\nbegin\r\n  Result := FOwnsValues;\r\nend;\r\n"
    "\r\nfunction TQelIntegerHashMap.KeysEqual(A, B: Integer): Boolean;\r\nbegin\r\n  Result := ItemsEqual(A, B);\r\nend;\r\n"
    "\r\nfunction TQelIntegerHashMap.ValuesEqual(A, B: TObject): Boolean;\r\nbegin\r\n"
    "  Result := SimpleEqualityCompare(A, B);\r\nend;\r\n";

// This pair shows which side a name comes from. The stem of Integer is "Integer" and that of
// TObject is empty, so the key names read IQelIntegerSet and IQelIntegerCollection, the value
// collection is plain IQelCollection, and the map is TQelIntegerHashMap.
TEST(HashMapFamily, IntegerToObjectHasTheWorkedValues) {
  HashMap map(kIntegerObject);
  TQelHashMapTypeIntParams types;
  // types and map.interfaceParams are given the same map info, so the type names and the class
  // names are checked against one selection. For example, both must name the bucket
  // TQelIntegerHashMapBucket, or the generated class would refer to an undeclared type.
  types.SetMapInfo(&map.params.GetMapInfo());
  ExpectProperties(types, {{"EntryTypeName", "TQelIntegerHashMapEntry"},
                           {"EntryArrayTypeName", "TQelIntegerHashMapEntryArray"},
                           {"BucketTypeName", "TQelIntegerHashMapBucket"},
                           {"KeyTypeName", "Integer"},
                           {"ValueTypeName", "TObject"}});
  ExpectProperties(map.interfaceParams, {{"BucketTypeName", "TQelIntegerHashMapBucket"},
                                         {"SelfClassName", "TQelIntegerHashMap"},
                                         {"AncestorName", "TQelIntegerAbstractContainer"},
                                         {"MapInterfaceName", "IQelIntegerMap"},
                                         {"KeySetInterfaceName", "IQelIntegerSet"},
                                         {"KeyCollectionInterfaceName", "IQelIntegerCollection"},
                                         {"ValueCollectionInterfaceName", "IQelCollection"},
                                         {"InterfaceAdditional", " IQelIntegerContainer, IQelContainer, IQelValueOwner,"},
                                         {"SectionAdditional", kIntegerObjectSection},
                                         {"KeyOwnershipDeclaration", ""},
                                         {"ValueOwnershipDeclaration", "; AOwnsValues: Boolean"},
                                         {"KeyConstKeyword", ""},
                                         {"KeyTypeName", "Integer"},
                                         {"ValueConstKeyword", ""},
                                         {"ValueTypeName", "TObject"}});
  // The creating expressions differ by element type: the key set and key collection take FSize
  // alone, while the value list, whose elements are objects, takes an additional False.
  ExpectProperties(map.implementationParams, {{"SelfClassName", "TQelIntegerHashMap"},
                                              {"AncestorClassName", "TQelIntegerAbstractContainer"},
                                              {"KeyArraySetClassName", "TQelIntegerArraySet"},
                                              {"KeyItrInterfaceName", "IQelIntegerIterator"},
                                              {"ValueArrayListClassName", "TQelArrayList"},
                                              {"KeyParameterName", "AValue"},
                                              {"KeyDefault", "0"},
                                              {"ValueDefault", "nil"},
                                              {"KeySimpleEqualityCompareFunctionName", "IntegerSimpleEqualityCompare"},
                                              {"KeySimpleHashConvertFunctionName", "IntegerSimpleHashConvert"},
                                              {"KeyBaseContainer", "TQelIntegerAbstractContainer"},
                                              {"ValueSimpleEqualityCompareFunctionName", "SimpleEqualityCompare"},
                                              {"ValueBaseContainerClassName", "TQelAbstractContainer"},
                                              {"OwnershipAssignments", "\r\n  FOwnsValues := AOwnsValues;"},
                                              {"CreateKeySet", "TQelIntegerArraySet.Create(FSize)"},
                                              {"CreateKeyCollection", "TQelIntegerArrayList.Create(FSize)"},
                                              {"CreateValueCollection", "TQelArrayList.Create(FSize, False)"},
                                              {"MacroFooter", kIntegerObjectFooter}});
}

// What decides is the side that supplies the ancestor container. Integer to TObject descends from
// the Integer container, the key's own, and needs no new Hash. IInterface to Integer also descends
// from the Integer container, but its key is an interface, so it declares a Hash for that type and
// marks it reintroduce.
TEST(HashMapFamily, TheHashFunctionIsDeclaredUnlessInherited) {
  struct Case {
    int map;
    const char* comparison;
  };
  const Case cases[] = {
      // Below TQelAbstractContainerBase nothing is hidden.
      {kObjectObject,
       "  function Hash(AObject: TObject): Integer;\r\n  function KeysEqual(A, B: TObject): Boolean;\r\n"
       "  function ValuesEqual(A, B: TObject): Boolean;"},
      // Below the value type's container class, the key's own Hash hides the inherited one.
      {kIntfInteger,
       "  function Hash(const AInterface: IInterface): Integer; reintroduce;\r\n"
       "  function KeysEqual(const A, B: IInterface): Boolean;\r\n  function ValuesEqual(A, B: Integer): Boolean;"},
      {kIntegerObject, "  function KeysEqual(A, B: Integer): Boolean;\r\n  function ValuesEqual(A, B: TObject): Boolean;"},
  };
  for (const Case& c : cases) EXPECT_EQ(HashMap(c.map).interfaceParams.GetComparisonSectionAdditional(), c.comparison) << c.map;
  // A declared Hash needs a body as well, or the generated unit would not compile, so the footer
  // is searched for the pair whose section declares one.
  const std::string footer = HashMap(kIntfInteger).implementationParams.GetMacroFooter();
  EXPECT_NE(footer.find("\r\nfunction TQelIntfIntegerHashMap.Hash(const AInterface: IInterface): Integer;\r\nbegin\r\n"
                        "  Result := IntfSimpleHashConvert(AInterface);\r\nend;\r\n"),
            std::string::npos)
      << footer;
  // The comparison functions close the footer, which is why a suffix is tested. Here the roles are
  // swapped against Integer to TObject: the key calls IntfSimpleEqualityCompare, and the Integer
  // value uses the inherited ItemsEqual.
  EXPECT_TRUE(StrHasSuffix(footer, "KeysEqual(const A, B: IInterface): Boolean;\r\nbegin\r\n  Result := IntfSimpleEqualityCompare(A, B);"
                                   "\r\nend;\r\n\r\nfunction TQelIntfIntegerHashMap.ValuesEqual(A, B: Integer): Boolean;\r\nbegin\r\n"
                                   "  Result := ItemsEqual(A, B);\r\nend;\r\n"))
      << footer;
}

// A container interface shared by both sides is named once, so interface to interface gives a
// single IQelIntfContainer. Different sides give the key's interface and then the value's, and an
// owner interface follows for each object side. The leading space and closing comma belong to the
// text, so it can stand inside a longer list as it is.
TEST(MapClasses, InterfaceAdditionalNamesTheContainerAndOwnerInterfaces) {
  const MapText cases[] = {{kIntfIntf, " IQelIntfContainer,"},
                           {kAnsiAnsi, " IQelStrBaseContainer, IQelAnsiStrContainer,"},
                           {kIntegerObject, " IQelIntegerContainer, IQelContainer, IQelValueOwner,"},
                           {kObjectObject, " IQelContainer, IQelKeyOwner, IQelValueOwner,"}};
  for (const MapText& c : cases) EXPECT_EQ(HashMap(c.map).interfaceParams.GetInterfaceAdditional(), c.text) << c.map;
}

// Ownership moves the Free functions between sections. With two object sides, FreeKey and
// FreeValue both appear under their owner interfaces in the public part; with two Integer sides,
// both are protected and the private and public parts vanish altogether.
TEST(MapClasses, BothOwnedSidesGetFieldsAndOwnerMembers) {
  HashMap map(kObjectObject);
  EXPECT_EQ(map.interfaceParams.GetSectionAdditional(),
            "\r\nprivate\r\n  FOwnsKeys: Boolean;\r\n  FOwnsValues: Boolean;\r\nprotected\r\n"
            "  function CreateEmptyContainer: TQelAbstractContainerBase; override;\r\n"
            "  function Hash(AObject: TObject): Integer;\r\n  function KeysEqual(A, B: TObject): Boolean;\r\n"
            "  function ValuesEqual(A, B: TObject): Boolean;\r\npublic\r\n  { IQelKeyOwner }\r\n"
            "  function FreeKey(var Key: TObject): TObject;\r\n  function GetOwnsKeys: Boolean;\r\n"
            "  property OwnsKeys: Boolean read FOwnsKeys;\r\n  { IQelValueOwner }\r\n"
            "  function FreeValue(var Value: TObject): TObject;\r\n  function GetOwnsValues: Boolean;\r\n"
            "  property OwnsValues: Boolean read FOwnsValues;");
  // Without an owned side the section ends with the comparison declarations.
  EXPECT_EQ(HashMap(kIntegerInteger).interfaceParams.GetSectionAdditional(),
            "\r\nprotected\r\n  function CreateEmptyContainer: TQelAbstractContainerBase; override;\r\n"
            "  function FreeKey(var Key: Integer): Integer;\r\n  function FreeValue(var Value: Integer): Integer;\r\n"
            "  function KeysEqual(A, B: Integer): Boolean;\r\n  function ValuesEqual(A, B: Integer): Boolean;");
}

// Each object side adds one constructor parameter, one field assignment and one False in the call
// made by CreateEmptyContainer. The three must keep step, or the generated call would not fit its
// constructor: two of each for TObject to TObject, one for Integer to TObject, none for Integer to
// Integer.
TEST(MapClasses, OwnershipFollowsTheObjectSides) {
  struct Case {
    int map;
    // The two calls differ in their first argument as well as in the class name: a hash map passes
    // FCapacity and a sorted map passes FSize.
    const char *keyDeclaration, *valueDeclaration, *assignments, *hashCall, *sortedCall;
  };
  const Case cases[] = {
      {kObjectObject, "; AOwnsKeys: Boolean", "; AOwnsValues: Boolean", "\r\n  FOwnsKeys := AOwnsKeys;\r\n  FOwnsValues := AOwnsValues;",
       "TQelHashMap.Create(FCapacity, False, False)", "TQelSortedMap.Create(FSize, False, False)"},
      {kIntegerObject, "", "; AOwnsValues: Boolean", "\r\n  FOwnsValues := AOwnsValues;", "TQelIntegerHashMap.Create(FCapacity, False)",
       "TQelIntegerSortedMap.Create(FSize, False)"},
      {kIntegerInteger, "", "", "", "TQelIntegerIntegerHashMap.Create(FCapacity)", "TQelIntegerIntegerSortedMap.Create(FSize)"},
  };
  for (const Case& c : cases) {
    HashMap hash(c.map);
    EXPECT_EQ(hash.interfaceParams.GetKeyOwnershipDeclaration(), c.keyDeclaration) << c.map;
    EXPECT_EQ(hash.interfaceParams.GetValueOwnershipDeclaration(), c.valueDeclaration) << c.map;
    EXPECT_EQ(hash.implementationParams.GetOwnershipAssignment(), c.assignments) << c.map;
    // The search text runs from the assignment to the semicolon, so it pins the class name and the
    // full argument list. A call with one False too many or too few does not match.
    EXPECT_NE(hash.implementationParams.GetMacroFooter().find(std::string("Result := ") + c.hashCall + ";"), std::string::npos) << c.map;
    EXPECT_NE(SortedMap(c.map).implementationParams.GetMacroFooter().find(std::string("Result := ") + c.sortedCall + ";"),
              std::string::npos)
        << c.map;
  }
}

TEST(MapClasses, WithNoMapSelectedTheComputedTextsAreEmpty) {
  HashMap map(kIntegerObject);
  // The index is changed on params alone, without select, to show that interfaceParams notices the
  // loss of a map it was already reading.
  map.params.SetAllMapIndex(-1);
  EXPECT_EQ(map.interfaceParams.GetSectionAdditional(), "");
  EXPECT_EQ(map.interfaceParams.GetInterfaceAdditional(), "");
  EXPECT_EQ(map.implementationParams.GetMacroFooter(), "");
  // Starting without a map must give the same result as losing one later.
  EXPECT_EQ(SortedMap(-1).implementationParams.GetMacroFooter(), "");
  // A text written by hand is returned as written, map or not.
  map.interfaceParams.SetInterfaceAdditional(" IMine,");
  EXPECT_EQ(map.interfaceParams.GetInterfaceAdditional(), " IMine,");
  // The creating expressions do not depend on the map being known.
  EXPECT_EQ(map.implementationParams.GetCreateKeySet(), "TQelArraySet.Create(FSize)");
}

TEST(MapClasses, ResetDefaultFreezesTheComputedTexts) {
  HashMap map(kIntegerObject);
  TQelHashMapImpParams& implementation = map.implementationParams;
  // The lambda reads the properties anew at each call, while integerObject below keeps copies of
  // the strings taken before the freeze. Comparing the two therefore tells frozen texts from
  // recomputed ones.
  const auto texts = [&] {
    return std::vector<std::string>{implementation.GetMacroFooter(), implementation.GetCreateKeySet(),
                                    implementation.GetCreateValueCollection(), implementation.GetOwnershipAssignment()};
  };
  const std::vector<std::string> integerObject = texts();
  implementation.ResetDefault(false);
  // Two object sides would change the texts if they were still computed: the footer would create
  // TQelHashMap with two False arguments where the frozen one creates TQelIntegerHashMap with one.
  map.select(kObjectObject);
  EXPECT_EQ(texts(), integerObject);
  // The footer kept holds the family's comparison functions too, once.
  EXPECT_TRUE(StrHasSuffix(implementation.GetMacroFooter(), "Result := SimpleEqualityCompare(A, B);\r\nend;\r\n"));
  EXPECT_EQ(implementation.GetMacroFooter(), kIntegerObjectFooter);
  // The key collection expression is never frozen.
  EXPECT_EQ(implementation.GetCreateKeyCollection(), "TQelArrayList.Create(FSize, False)");
  implementation.ResetDefault(true);
  // This inequality holds as soon as one of the four texts differs, so the next two checks name
  // the key set and the footer individually and expect their values for the newly selected map.
  EXPECT_NE(texts(), integerObject);
  EXPECT_EQ(implementation.GetCreateKeySet(), "TQelArraySet.Create(FSize, False)");
  EXPECT_NE(implementation.GetMacroFooter().find("TQelHashMap.Create(FCapacity, False, False)"), std::string::npos);
}

// A sorted map needs an order, so its functions return Integer instead of Boolean and no Hash is
// declared. The split between the sides is the same as in the hash map: the Integer key calls the
// inherited ItemsCompare, and the TObject value calls SimpleCompare.
TEST(SortedMapFamily, ComparisonsUseTheInheritedCompareOnTheAncestorsSide) {
  SortedMap map(kIntegerObject);
  EXPECT_EQ(map.interfaceParams.GetComparisonSectionAdditional(),
            "  function KeysCompare(A, B: Integer): Integer;\r\n  function ValuesCompare(A, B: TObject): Integer;");
  EXPECT_TRUE(StrHasSuffix(map.implementationParams.GetMacroFooter(),
                           "\r\nfunction TQelIntegerSortedMap.KeysCompare(A, B: Integer): Integer;\r\nbegin\r\n"
                           "  Result := ItemsCompare(A, B);\r\nend;\r\n"
                           "\r\nfunction TQelIntegerSortedMap.ValuesCompare(A, B: TObject): Integer;\r\nbegin\r\n"
                           "  Result := SimpleCompare(A, B);\r\nend;\r\n"));
  // A sorted map names two interfaces. The standard one is the same IQelIntegerMap that the hash
  // map of this pair names, and the sorted one is specific to this family.
  ExpectProperties(map.interfaceParams, {{"EntryTypeName", "TQelIntegerSortedMapEntry"},
                                         {"StdMapInterfaceName", "IQelIntegerMap"},
                                         {"SortedMapInterfaceName", "IQelIntegerSortedMap"}});
  ExpectProperties(map.implementationParams, {{"KeySimpleCompareFunctionName", "IntegerSimpleCompare"},
                                              {"ValueSimpleCompareFunctionName", "SimpleCompare"},
                                              {"CreateValueCollection", "TQelArrayList.Create(FSize, False)"}});
}

// ---- expansion ----

constexpr const char* kHashMapMacros =
    "{$NOXDEFINEMACRO QELHASHMAPTYPESINT(EntryTypeName, EntryArrayTypeName, BucketTypeName, KeyTypeName, ValueTypeName)"
    "<EntryTypeName|EntryArrayTypeName|BucketTypeName|KeyTypeName|ValueTypeName>}"
    "{$NOXDEFINEMACRO QELHASHMAPINT(BucketTypeName, SelfClassName, AncestorName, MapInterfaceName, KeySetInterfaceName,"
    " KeyCollectionInterfaceName, ValueCollectionInterfaceName, InterfaceAdditional, SectionAdditional,"
    " KeyOwnershipDeclaration, ValueOwnershipDeclaration, KeyConstKeyword, KeyTypeName, ValueConstKeyword, ValueTypeName)"
    "<SelfClassName = class(AncestorName)>}"
    "{$NOXDEFINEMACRO QELHASHMAPIMP(SelfClassName, AncestorClassName, BucketTypeName, MapInterfaceName, KeySetInterfaceName,"
    " KeyCollectionInterfaceName, KeyArraySetClassName, KeyItrInterfaceName, ValueCollectionInterfaceName,"
    " ValueArrayListClassName, KeyOwnershipDeclaration, ValueOwnershipDeclaration, OwnershipAssignments, KeyConstKeyword,"
    " KeyParameterName, KeyTypeName, KeyDefault, KeySimpleEqualityCompareFunctionName, KeySimpleHashConvertFunctionName,"
    " KeyBaseContainer, ValueConstKeyword, ValueTypeName, ValueDefault, ValueSimpleEqualityCompareFunctionName,"
    " ValueBaseContainerClassName, CreateKeySet, CreateKeyCollection, CreateValueCollection, MacroFooter)"
    "[SelfClassName](*$IFDEF KEYZEROINIT*)KZ(*$ENDIF*)(*$IFDEF KEYREFCOUNTED*)KR(*$ENDIF*)(*$IFDEF VALUEOWNABLE*)VO(*$ENDIF*)"
    "(*$IFDEF VALUEREFCOUNTED*)VR(*$ENDIF*)}\r\n";
// The arguments are left empty so that the expansion takes each from the property named like the
// parameter. A call needs one comma fewer than the macro has parameters: four for the five
// parameters here, and likewise for the fifteen and twenty-nine of the next two. The number
// matters because parameter classes are looked up by macro name and count.
constexpr const char* kTypesCall = "{$NOXEXPANDMACRO QELHASHMAPTYPESINT(,,,,)}";
constexpr const char* kClassCall = "{$NOXEXPANDMACRO QELHASHMAPINT(,,,,,,,,,,,,,,)}";
constexpr const char* kImplementationCall = "{$NOXEXPANDMACRO QELHASHMAPIMP(,,,,,,,,,,,,,,,,,,,,,,,,,,,,)}";

// The definitions go in front of the call in one text, since a macro must be known before it is
// expanded; they leave nothing in the result, not even their final line break. New parameter
// objects for each call keep a frozen or handwritten text from reaching another expansion.
std::string ExpandHashMap(int allMapIndex, const std::string& call) {
  std::unique_ptr<FileSystem> files = CreateNativeFileSystem();
  TQelContainerParams params(*files);
  params.SetAllMapIndex(allMapIndex);
  return ApplyTemplate(std::string(kHashMapMacros) + call, params);
}

// The implementation macro ends in short marks inside conditional blocks, which makes the symbols
// set by each side visible. Integer to TObject keeps KZ for the key and VO for the value and loses
// both REFCOUNTED blocks; interface to interface keeps KR and VR.
TEST(HashMapFamily, AnExpansionFillsItsArgumentsAndSetsTheSidesSymbols) {
  EXPECT_EQ(ExpandHashMap(kIntegerObject, kTypesCall),
            "<TQelIntegerHashMapEntry|TQelIntegerHashMapEntryArray|TQelIntegerHashMapBucket|Integer|TObject>");
  EXPECT_EQ(ExpandHashMap(kIntegerObject, kClassCall), "<TQelIntegerHashMap = class(TQelIntegerAbstractContainer)>");
  // Parsing drops the footer's last line break.
  EXPECT_EQ(ExpandHashMap(kIntegerObject, kImplementationCall) + "\r\n", std::string("[TQelIntegerHashMap]KZVO") + kIntegerObjectFooter);
  // IInterface names no OWNABLE: that block stays for the compiler.
  EXPECT_TRUE(StrHasPrefix(ExpandHashMap(kIntfIntf, kImplementationCall),
                           "[TQelIntfIntfHashMap]KR(*$IFDEF VALUEOWNABLE*)VO(*$ENDIF*)VR\r\n\r\nfunction TQelIntfIntfHashMap."));
}

// A condition on either side is enough to guard the class, and two sides with the same condition
// share one guard. The interface to UnicodeString case also shows the ancestor coming from the
// value side.
TEST(HashMapFamily, ASideWithAConditionWrapsTheExpansion) {
  const MapText cases[] = {
      {kUnicodeIntf, "{$IFDEF SUPPORTS_UNICODE_STRING}\r\n<TQelUnicodeStrIntfHashMap = class(TQelUnicodeStrAbstractContainer)>\r\n"
            "{$ENDIF SUPPORTS_UNICODE_STRING}"},
      {kIntfUnicode, "{$IFDEF SUPPORTS_UNICODE_STRING}\r\n<TQelIntfUnicodeStrHashMap = class(TQelUnicodeStrAbstractContainer)>\r\n"
            "{$ENDIF SUPPORTS_UNICODE_STRING}"},
      {kUnicodeUnicode, "{$IFDEF SUPPORTS_UNICODE_STRING}\r\n<TQelUnicodeStrUnicodeStrHashMap = class(TQelUnicodeStrAbstractContainer)>\r\n"
            "{$ENDIF SUPPORTS_UNICODE_STRING}"},
      {kUnicodeObject, "{$IFDEF SUPPORTS_UNICODE_STRING}\r\n<TQelUnicodeStrHashMap = class(TQelUnicodeStrAbstractContainer)>\r\n"
             "{$ENDIF SUPPORTS_UNICODE_STRING}"},
      {kIntegerInteger, "<TQelIntegerIntegerHashMap = class(TQelIntegerAbstractContainer)>"},
  };
  for (const MapText& c : cases) EXPECT_EQ(ExpandHashMap(c.map, kClassCall), c.text) << c.map;
}

TEST(HashMapFamily, AnAliasPairDeclaresItsTypesForEachRealPair) {
  // Str may stand for three real string types, so one call gives three guarded blocks with an
  // entry alias and a bucket alias in each, six lines in total. The entry array type gets no
  // alias, and there is no line break after the last guard.
  const std::string guardedTypes =
      "{$IFDEF CONTAINER_ANSISTR}\r\nTQelStrIntfHashMapEntry = TQelAnsiStrIntfHashMapEntry;\r\n"
      "TQelStrIntfHashMapBucket = TQelAnsiStrIntfHashMapBucket;\r\n{$ENDIF CONTAINER_ANSISTR}\r\n"
      "{$IFDEF CONTAINER_WIDESTR}\r\nTQelStrIntfHashMapEntry = TQelWideStrIntfHashMapEntry;\r\n"
      "TQelStrIntfHashMapBucket = TQelWideStrIntfHashMapBucket;\r\n{$ENDIF CONTAINER_WIDESTR}\r\n"
      "{$IFDEF CONTAINER_UNICODESTR}\r\nTQelStrIntfHashMapEntry = TQelUnicodeStrIntfHashMapEntry;\r\n"
      "TQelStrIntfHashMapBucket = TQelUnicodeStrIntfHashMapBucket;\r\n{$ENDIF CONTAINER_UNICODESTR}";
  EXPECT_EQ(ExpandHashMap(kStrIntf, kTypesCall), guardedTypes);
  // The class macro declares one alias per block, for the class name itself.
  EXPECT_EQ(ExpandHashMap(kStrIntf, kClassCall),
            "{$IFDEF CONTAINER_ANSISTR}\r\nTQelStrIntfHashMap = TQelAnsiStrIntfHashMap;\r\n{$ENDIF CONTAINER_ANSISTR}\r\n"
            "{$IFDEF CONTAINER_WIDESTR}\r\nTQelStrIntfHashMap = TQelWideStrIntfHashMap;\r\n{$ENDIF CONTAINER_WIDESTR}\r\n"
            "{$IFDEF CONTAINER_UNICODESTR}\r\nTQelStrIntfHashMap = TQelUnicodeStrIntfHashMap;\r\n{$ENDIF CONTAINER_UNICODESTR}");
  // The value side's alias; both sides' alias, guarded once where the conditions agree.
  EXPECT_TRUE(StrHasPrefix(ExpandHashMap(kIntfStr, kClassCall),
                           "{$IFDEF CONTAINER_ANSISTR}\r\nTQelIntfStrHashMap = TQelIntfAnsiStrHashMap;\r\n{$ENDIF CONTAINER_ANSISTR}\r\n"));
  // Both sides follow the same choice of string type, so the block for AnsiString pairs AnsiStr
  // with AnsiStr and needs one guard.
  EXPECT_TRUE(StrHasPrefix(ExpandHashMap(kStrStr, kClassCall),
                           "{$IFDEF CONTAINER_ANSISTR}\r\nTQelStrStrHashMap = TQelAnsiStrAnsiStrHashMap;\r\n{$ENDIF CONTAINER_ANSISTR}\r\n"));
  // The implementation has no aliases: it is expanded for the alias pair itself.
  EXPECT_TRUE(StrHasPrefix(ExpandHashMap(kStrIntf, kImplementationCall), "[TQelStrIntfHashMap]KR"));
}

// ---- registrations ----

TEST(MapFamilies, RegisterTheirMacrosWithTheirPropertyCounts) {
  // classes joins the interface and implementation class names with a slash, and a dash stands for
  // a null reference. An interface macro thus ends in "/-", while an implementation macro names
  // both classes.
  struct Case {
    const char* macro;
    int count;
    const char* classes;
  };
  const Case cases[] = {
      {"QELHASHMAPTYPESINT", 5, "TQelHashMapTypeIntParams/-"},
      {"QELHASHMAPTYPESIMP", 4, "TQelHashMapTypeIntParams/TQelHashMapTypeImpParams"},
      {"QELHASHMAPINT", 15, "TQelHashMapIntParams/-"},
      {"QELHASHMAPIMP", 29, "TQelHashMapIntParams/TQelHashMapImpParams"},
      {"QELSORTEDMAPTYPESINT", 4, "TQelSortedMapTypeIntParams/-"},
      {"QELSORTEDMAPINT", 16, "TQelSortedMapIntParams/-"},
      {"QELSORTEDMAPIMP", 25, "TQelSortedMapIntParams/TQelSortedMapImpParams"},
  };
  for (const Case& c : cases) {
    TQelInterfaceParamsClass interfaceClass;
    TQelImplementationParamsClass implementationClass;
    // The lookup key is the macro name, a backquote and the parameter count, such as
    // QELHASHMAPINT`15. Publishing another number of parameters would therefore need a matching
    // change here. Both output references start without a value, so the call has to set them even
    // where there is no class.
    FindContainerParams(std::string(c.macro) + "`" + std::to_string(c.count), interfaceClass, implementationClass);
    EXPECT_EQ(std::string(interfaceClass ? interfaceClass->ClassName : "-") + "/" +
                  (implementationClass ? implementationClass->ClassName : "-"),
              c.classes)
        << c.macro;
  }
  const TQelContainerRegistry& registry = ContainerRegistry();
  // Handlers can be compared by address because ClassOf keeps one static description per class.
  // The last check expects nullptr: no registered family class acts as the handler of the ancestor
  // class name.
  EXPECT_EQ(registry.GetAttributeHandler(A::maHashMapClassName), ClassOf<TQelHashMapIntParams>());
  EXPECT_EQ(registry.GetAttributeHandler(A::maHashMapEntryArrayTypeName), ClassOf<TQelHashMapTypeIntParams>());
  EXPECT_EQ(registry.GetAttributeHandler(A::maSortedMapClassName), ClassOf<TQelSortedMapIntParams>());
  EXPECT_EQ(registry.GetAttributeHandler(A::maSortedMapEntryTypeName), ClassOf<TQelSortedMapTypeIntParams>());
  EXPECT_EQ(registry.GetAttributeHandler(A::maMapAncestorClassName), nullptr);
}

// ---- the test templates, compiled ----

const std::string kTestTemplates = std::string(QEL_FIXTURES_DIR) + "/../templates";

// A template of tests/templates applied by a fresh container parameter object.
std::string ApplyTestTemplate(const std::string& name) {
  std::unique_ptr<FileSystem> files = CreateNativeFileSystem();
  TQelContainerParams params(*files);
  return ApplyTemplate(ReadFileBytes(kTestTemplates + "/" + name), params);
}

// Counts matches that do not overlap, as each search resumes behind the previous match: "aa" is
// found once in "aaa". part must not be empty, because an empty text matches where the search
// starts and the position would never advance.
std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// Free Pascal's output for the command line, or nothing when fpc cannot be started.
std::optional<TQelExecuteCmdProcessOptions> RunFpc(const std::string& arguments) {
  // The options object carries the exit code and output back to the caller. A compiler that starts
  // but reports errors still returns a value, so callers have to look at ExitCode as well.
  TQelExecuteCmdProcessOptions options("fpc " + arguments);
  if (!Platform::Default().GetProcesses().ExecuteCmdProcess(options)) return std::nullopt;
  return options;
}

struct MapTemplateCase {
  const char* file;
  std::size_t aliasLines;  // in the 48 guarded blocks: eight alias pairs, three choices, two macros
};

// Eight alias pairs with three choices make 24 blocks per macro. A hash map block holds two lines
// for the types macro and one for the class macro, so 24 * 3 = 72 lines; a sorted map has one line
// in each, so 24 * 2 = 48.
const MapTemplateCase kMapTemplates[] = {
    {"hash_maps.pas", 8 * 3 * (2 + 1)},    // the entry and bucket types; the class
    {"sorted_maps.pas", 8 * 3 * (1 + 1)},  // the entry type; the class
};

TEST(MapTemplates, ExpandForEveryRealPairAndDeclareTheAliasPairs) {
  for (const MapTemplateCase& c : kMapTemplates) {
    const std::string output = ApplyTestTemplate(c.file);
    // The leading dot and the closing begin restrict the count to function bodies, one per
    // expanded class, since a declaration inside a class has neither.
    EXPECT_EQ(Occurrences(output, ".CreateEmptyContainer: TQelAbstractContainerBase;\r\nbegin"), 43u) << c.file;
    // Guards for the string alias start with CONTAINER_ and those for Float with MATH_, so the two
    // counts are added: 24 blocks for the types macro and 24 for the class macro.
    EXPECT_EQ(Occurrences(output, "{$IFDEF CONTAINER_") + Occurrences(output, "{$IFDEF MATH_"), 48u) << c.file;
    // An alias has a class or type name right after the equals sign, while a real class reads "=
    // class(", so this text counts aliases alone.
    EXPECT_EQ(Occurrences(output, " = TQel"), c.aliasLines) << c.file;
  }
}

TEST(MapTemplates, CompileWithFreePascal) {
  const std::optional<TQelExecuteCmdProcessOptions> version = RunFpc("-iV");
  QEL_REQUIRE_OR_SKIP(version && version->ExitCode == 0, "Free Pascal (fpc)");
  // The output names the stand-ins of the templates' include file. Each choice of the
  // alias types' real types declares another set of aliases.
  const char* const aliasChoices[] = {"-dCONTAINER_ANSISTR -dMATH_SINGLE_PRECISION",
                                      "-dCONTAINER_WIDESTR -dMATH_DOUBLE_PRECISION",
                                      "-dCONTAINER_UNICODESTR -dMATH_EXTENDED_PRECISION"};
  for (const MapTemplateCase& c : kMapTemplates) {
    qel::testing::TempFolder folder;
    const std::string source = folder.File(c.file);
    WriteFileAtomic(source, ApplyTestTemplate(c.file));
    for (const char* choice : aliasChoices) {
      const std::optional<TQelExecuteCmdProcessOptions> compiled =
          RunFpc(std::string("-Mdelphi -ve -dSUPPORTS_UNICODE_STRING ") + choice + " " +
                 QuoteWindowsArgument("-Fi" + kTestTemplates) + " " + QuoteWindowsArgument("-FE" + HostPathText(folder.Path())) +
                 " " + QuoteWindowsArgument(source));
      ASSERT_TRUE(compiled);
      EXPECT_EQ(compiled->ExitCode, 0u) << c.file << " " << choice << "\n" << compiled->Output;
    }
  }
}

}  // namespace
}  // namespace qel
