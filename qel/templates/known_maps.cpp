#include "qel/templates/known_maps.h"

#include <iterator>

#include "qel/core/text.h"

namespace qel {

namespace {

using A = TAllTypeAttributeID;

// A pair by the positions of its types in the known types, with its two interface
// identifiers (empty for the pairs with an alias type).
struct PairDefinition {
  // Positions in the order of the known types table, as KnownAllTypeRow takes them: 0 is
  // IInterface, 4 is string, 8 is Float and 13 is TObject.
  int key, value;
  const char* mapInterfaceGUID;
  const char* sortedMapInterfaceGUID;
};

// Row order is a contract with the numeric indexes further down. For a type n from 1 to 12, row
// 3n-2 is n/IInterface, 3n-1 is IInterface/n and 3n is n/n; row 37+k is k/TObject for k from 0 to
// 13. Integer (9) thus has rows 25, 26, 27 and 46. An omitted row would still compile, as a
// trailing 0/0 pair with null identifier pointers, from which makeMap cannot build strings, so the
// count and the rows must change together.
constexpr PairDefinition kPairs[kKnownAllMapCount] = {
    {0, 0, "{01D05399-4A05-4F3E-92F4-0C236BE77019}", "{265A6EB2-4BB3-459F-8813-360FD32A4971}"},  // IInterface/IInterface
    {1, 0, "{AFBF6892-71AF-56FE-BB8D-2FAB036188B7}", "{E61C806C-A426-53DA-9DFB-09B534B99728}"},  // AnsiString/IInterface
    {0, 1, "{B2646EAE-0AE3-58EF-831B-0DEB8FBA7533}", "{B8F8BC14-9124-5009-9D82-697A89CE90D0}"},  // IInterface/AnsiString
    {1, 1, "{8ACA9B45-BADC-5870-83FC-AD2E6AEB4B23}", "{68B50D47-B17B-5B4E-A7EE-06A752ADB1EA}"},  // AnsiString/AnsiString
    {2, 0, "{54810FC5-469E-5081-8FB4-BA91188F01CC}", "{D601C605-CF18-5DB8-91D7-D93F7EFE7E70}"},  // WideString/IInterface
    {0, 2, "{9FE887A3-2626-52A5-AB76-EB1DCE66E9E8}", "{F89DBA50-1953-53D2-896D-6EF80C440C49}"},  // IInterface/WideString
    {2, 2, "{756334C6-A326-5F9B-9FE3-85C2AE60FD5F}", "{FCD5BEF6-CB45-5361-A287-FB7202EC69D7}"},  // WideString/WideString
    {3, 0, "{A801BC15-E7B5-5067-8100-CFB9CEA3B449}", "{F4680C5F-F287-548B-AA04-1401CC6E3F71}"},  // UnicodeString/IInterface
    {0, 3, "{3179CC1D-FBE9-5619-955A-728DCE174469}", "{5DD3D128-8479-59B5-8933-1E2CDB585352}"},  // IInterface/UnicodeString
    {3, 3, "{A6403B20-94E2-55F8-9DCA-5F9713A2F12F}", "{D7E6732D-5F06-5FB0-A55E-D0AFAE369E08}"},  // UnicodeString/UnicodeString
    {4, 0, "", ""},  // string/IInterface
    {0, 4, "", ""},  // IInterface/string
    {4, 4, "", ""},  // string/string
    {5, 0, "{837FFF74-1388-5ADD-B259-102B86C9E922}", "{B28B405F-88E6-5CED-8BC5-7AD2235BBCE1}"},  // Single/IInterface
    {0, 5, "{979EE33B-5BD7-5B6D-885E-E1FA3063A3C0}", "{C3AF6EC4-7DDA-5805-A88C-9F201BC5F9E9}"},  // IInterface/Single
    {5, 5, "{6F90A5F1-5148-562D-B6A6-89A5DCE92549}", "{3A67B647-D3A7-5C67-B06D-1ED907ADB904}"},  // Single/Single
    {6, 0, "{BA315ADA-3CEB-522E-8D1E-0C776CC3F120}", "{93F0C776-B0C7-5F50-8EAC-58954CBBFA0F}"},  // Double/IInterface
    {0, 6, "{DDE38CB3-B86B-520D-8EE0-4D4B905722D3}", "{5F65603C-743F-5DB2-98AE-4CE9CC913B3F}"},  // IInterface/Double
    {6, 6, "{A766CBB9-001E-5E06-8257-5DBE9D77B70C}", "{CE383D43-C2FB-510A-A3CC-9AC7944660F4}"},  // Double/Double
    {7, 0, "{20B47E2D-4509-5AF2-AEA3-10423D909047}", "{6BFE31D8-AC50-5C18-97E4-E45A42C3647F}"},  // Extended/IInterface
    {0, 7, "{4AC1A611-E19A-5A91-A3E9-EC941A36C0AF}", "{152BCC45-8BA6-556A-B2B4-68C08B7C5A3F}"},  // IInterface/Extended
    {7, 7, "{65E521F1-E3B9-5B43-9052-972193A40CBC}", "{E08D5D69-D401-5F8A-A76C-35CA0B653EC5}"},  // Extended/Extended
    {8, 0, "", ""},  // Float/IInterface
    {0, 8, "", ""},  // IInterface/Float
    {8, 8, "", ""},  // Float/Float
    {9, 0, "{DBB0FE74-2621-5615-96B0-8322D4C7814F}", "{6FF44F58-5423-573F-9256-B8952F90FD32}"},  // Integer/IInterface
    {0, 9, "{AC6C1EFA-96B6-5D67-866F-2DF05064F722}", "{BB430023-51E5-5803-B222-AE12AD6A5C51}"},  // IInterface/Integer
    {9, 9, "{4BB53E88-42A5-5B00-BF00-2D09792737AD}", "{4BD319EB-9F88-5FBD-8BE3-E89194585489}"},  // Integer/Integer
    {10, 0, "{E7FBCFBD-9CB2-516F-8883-B0F9F99507E0}", "{67F3CED8-EB7F-52C7-BAF4-2ED1CE2B1C96}"},  // Cardinal/IInterface
    {0, 10, "{4D05F831-D0E0-58E8-995F-39A421EFB83D}", "{A4EF3782-4EA7-5E92-9EC1-C0E7A78DE843}"},  // IInterface/Cardinal
    {10, 10, "{850FDCB4-E3EB-5A92-81B3-60FCEEBA6910}", "{5FFB6806-36FA-5459-A789-632D8FBBD760}"},  // Cardinal/Cardinal
    {11, 0, "{BDDAD49C-3EDF-5303-A3A7-C8596C0C1A52}", "{8C8A4A02-52CB-5149-BCF8-54F8D2F9B858}"},  // Int64/IInterface
    {0, 11, "{3C7B048D-D09E-5257-9E3C-4DB83F36AF80}", "{68472879-3361-5E0F-A81D-FAE9DFE0866C}"},  // IInterface/Int64
    {11, 11, "{2D98626E-D325-5013-9E88-48CACAB89C38}", "{D19C6FE8-BC04-5168-AAFE-E5A4EF056269}"},  // Int64/Int64
    {12, 0, "{75E2F819-5D07-5A7E-82FC-6489F1B11B92}", "{C0938C49-DC71-578D-BE37-2EDA6553252E}"},  // Pointer/IInterface
    {0, 12, "{AB8A2304-8678-598A-9C80-08C7AF63663E}", "{127D2F0A-B85B-57EB-843F-C590F7B6F6E9}"},  // IInterface/Pointer
    {12, 12, "{BA22B8FD-199C-5A86-A59A-7763B73EC34D}", "{1641A309-FC72-5C8D-B6AE-CC5BE8BDCB7C}"},  // Pointer/Pointer
    {0, 13, "{03E475F8-D0C1-5E91-9841-229988BC132C}", "{4B4FF682-765E-5F46-804F-90F1DD937B34}"},  // IInterface/TObject
    {1, 13, "{05729642-7A1B-5E27-9CF8-69CA7D50D361}", "{2DA9963A-94A5-53EA-996E-08DF60426D31}"},  // AnsiString/TObject
    {2, 13, "{DDC1F7EE-D326-52F8-82D7-8870CB73B45A}", "{92A4480B-760F-5ACF-9F92-43C6A4B0FF93}"},  // WideString/TObject
    {3, 13, "{C771C0C2-51F6-559F-A428-710A619C6E3B}", "{45C574B6-C157-5CD6-8429-14BFDEE30CBB}"},  // UnicodeString/TObject
    {4, 13, "", ""},  // string/TObject
    {5, 13, "{5A8803D9-FEE2-5151-AE09-CD09CFFE1480}", "{39B9323B-C9D3-5D86-A624-B26AC1C937F5}"},  // Single/TObject
    {6, 13, "{948644DF-84C3-5B71-8DB2-9660DF18F953}", "{8558371D-6D03-5090-8C2F-BA642D91AFB3}"},  // Double/TObject
    {7, 13, "{C3F6D1B3-E7FD-5B79-B675-A30D22466861}", "{E07E5079-83A3-59BA-8F82-135A8B4F566B}"},  // Extended/TObject
    {8, 13, "", ""},  // Float/TObject
    {9, 13, "{F89CCA9D-085D-5BFE-AE72-3ED9839269E8}", "{19DD4EC3-B0B7-5686-A239-3A484489A32F}"},  // Integer/TObject
    {10, 13, "{28305559-DF30-5F85-BA6E-B6826EFF7D8C}", "{A2A08FB1-C973-59C1-989B-D27FEA85B84C}"},  // Cardinal/TObject
    {11, 13, "{8EDFBF10-8B03-5E95-94EC-0F6F5A185BD2}", "{D630EB77-D463-586B-B8D1-2C33ADF15507}"},  // Int64/TObject
    {12, 13, "{5AEBD29D-5FC8-5BB5-BB6F-E03099E3BBF1}", "{2C38051A-DC29-5CE9-A46E-23D83AC0A36B}"},  // Pointer/TObject
    {13, 13, "{79E75109-8760-5DDB-A26F-E2F7432BA503}", "{DA83AD3B-B71E-56DF-AAB6-350E70F51BEB}"},  // TObject/TObject
};

// Returns a copy, so the callers can compare it with == by content and need not care about the
// lifetime of the row's string.
std::string typeName(PKnownTypeAttributes row) { return (*row)[Ord(A::taTypeName)]; }

// The interface a map's interface derives from: that of the pair's type that is neither
// IInterface nor TObject, where it has one.
std::string interfaceAncestor(PKnownTypeAttributes key, PKnownTypeAttributes value) {
  // IInterface and TObject are the two types that never decide the ancestor interface by
  // themselves; a pair made of just these two falls back to IQelBaseContainer.
  const auto plain = [](PKnownTypeAttributes row) { return typeName(row) != "IInterface" && typeName(row) != "TObject"; };
  // The key is preferred when both types qualify. In the present list that happens just for pairs
  // of a type with itself, so the preference does not show; it would matter for a new pair such as
  // AnsiString/Integer.
  const PKnownTypeAttributes other = plain(key) ? key : plain(value) ? value : nullptr;
  if (!other) return "IQelBaseContainer";
  const std::string name = typeName(other);
  // The string alias needs its own case because its type row has an empty container interface
  // name. The stem rule would otherwise yield IQelStrContainer, which that row does not declare.
  if (name == "string") return "IQelStrBaseContainer";
  // The comparison uses full type names while the result uses the stem: IInterface/WideString
  // gives IQelWideStrContainer, and Double/TObject gives IQelDoubleContainer.
  for (const char* withContainer : {"AnsiString", "WideString", "UnicodeString", "Single", "Double", "Extended", "Float"})
    if (name == withContainer) return "IQel" + KnownTypeStem(other) + "Container";
  // Integer, Cardinal, Int64 and Pointer end here, so Integer/Integer derives from
  // IQelBaseContainer although its stem is not empty.
  return "IQelBaseContainer";
}

// Picks the base class of the map classes from one stem. In contrast to interfaceAncestor it
// prefers the value: IInterface/Integer gives TQelIntegerAbstractContainer, and the key decides
// when the value is IInterface or TObject, so AnsiString/TObject gives
// TQelAnsiStrAbstractContainer.
std::string ancestorClass(PKnownTypeAttributes key, PKnownTypeAttributes value) {
  // Must come before the stem rule: TObject's stem is empty, so the rule would produce
  // TQelAbstractContainer instead of this name.
  if (typeName(key) == "TObject" && typeName(value) == "TObject") return "TQelAbstractContainerBase";
  // With IInterface/TObject this is false, and the key's stem Intf is used, giving
  // TQelIntfAbstractContainer.
  const bool valueStem = typeName(value) != "IInterface" && typeName(value) != "TObject";
  return "TQel" + KnownTypeStem(valueStem ? value : key) + "AbstractContainer";
}

// Turns one pair into a full row: first the two type pointers, then the names derived from their
// stems. An attribute that is not set here stays an empty string.
TKnownMapAttributes makeMap(const PairDefinition& pair) {
  TKnownMapAttributes map;
  // KnownAllTypeRow checks its index and throws for a position outside the type table. As the
  // table is built while the program's static objects are initialized, a wrong position in kPairs
  // would end the program at startup.
  map.KeyAttributes = KnownAllTypeRow(pair.key);
  map.ValueAttributes = KnownAllTypeRow(pair.value);
  // The key's stem comes first, so AnsiString/IInterface gives AnsiStrIntf and the reversed pair
  // gives IntfAnsiStr. TObject adds nothing: IInterface/TObject gives just Intf, and
  // TObject/TObject gives an empty string and hence names such as IQelMap and TQelHashMap.
  const std::string stems = KnownTypeStem(map.KeyAttributes) + KnownTypeStem(map.ValueAttributes);
  // Map attributes share one enumeration with the type attributes, but their array starts at zero,
  // hence the subtraction. An identifier from before kFirstMapAttribute would index outside the
  // array.
  const auto set = [&map](A id, std::string value) { map.MapAttributes[Ord(id) - kFirstMapAttribute] = std::move(value); };
  // Also the prefix of the helper types. For Integer/Integer it is TQelIntegerIntegerHashMap,
  // followed by Entry, EntryArray or Bucket.
  const std::string hashMap = "TQel" + stems + "HashMap";
  // The sorted map has entry and entry array types built the same way, but no bucket type.
  const std::string sortedMap = "TQel" + stems + "SortedMap";
  set(A::maMapInterfaceName, "IQel" + stems + "Map");
  set(A::maMapInterfaceGUID, pair.mapInterfaceGUID);
  set(A::maMapInterfaceAncestorName, interfaceAncestor(map.KeyAttributes, map.ValueAttributes));
  set(A::maSortedMapInterfaceName, "IQel" + stems + "SortedMap");
  set(A::maSortedMapInterfaceGUID, pair.sortedMapInterfaceGUID);
  set(A::maMapAncestorClassName, ancestorClass(map.KeyAttributes, map.ValueAttributes));
  set(A::maHashMapEntryTypeName, hashMap + "Entry");
  set(A::maHashMapEntryArrayTypeName, hashMap + "EntryArray");
  set(A::maHashMapBucketTypeName, hashMap + "Bucket");
  set(A::maHashMapClassName, hashMap);
  set(A::maSortedMapEntryTypeName, sortedMap + "Entry");
  set(A::maSortedMapEntryArrayTypeName, sortedMap + "EntryArray");
  set(A::maSortedMapClassName, sortedMap);
  return map;
}

const std::array<TKnownMapAttributes, kKnownAllMapCount>& maps() {
  static const std::array<TKnownMapAttributes, kKnownAllMapCount> table = [] {
    std::array<TKnownMapAttributes, kKnownAllMapCount> made;
    for (int i = 0; i < std::ssize(kPairs); ++i) made[i] = makeMap(kPairs[i]);
    return made;
  }();
  return table;
}

}  // namespace

// Each reference below binds to a fixed position, which must be that of the same pair in kPairs.
// IntegerIntegerKnownMap, for example, takes 27, where the list has {9, 9}. Inserting a pair
// anywhere but at the end shifts the later indexes here and in both lists below, and the compiler
// would not notice.
const TKnownMapAttributes& IInterfaceIInterfaceKnownMap = maps()[0];
const TKnownMapAttributes& AnsiStringIInterfaceKnownMap = maps()[1];
const TKnownMapAttributes& IInterfaceAnsiStringKnownMap = maps()[2];
const TKnownMapAttributes& AnsiStringAnsiStringKnownMap = maps()[3];
const TKnownMapAttributes& WideStringIInterfaceKnownMap = maps()[4];
const TKnownMapAttributes& IInterfaceWideStringKnownMap = maps()[5];
const TKnownMapAttributes& WideStringWideStringKnownMap = maps()[6];
const TKnownMapAttributes& UnicodeStringIInterfaceKnownMap = maps()[7];
const TKnownMapAttributes& IInterfaceUnicodeStringKnownMap = maps()[8];
const TKnownMapAttributes& UnicodeStringUnicodeStringKnownMap = maps()[9];
// Positions 10 to 12 are pairs with the string alias; their two interface identifier attributes
// are empty.
const TKnownMapAttributes& StringIInterfaceKnownMap = maps()[10];
const TKnownMapAttributes& IInterfaceStringKnownMap = maps()[11];
const TKnownMapAttributes& StringStringKnownMap = maps()[12];
const TKnownMapAttributes& SingleIInterfaceKnownMap = maps()[13];
const TKnownMapAttributes& IInterfaceSingleKnownMap = maps()[14];
const TKnownMapAttributes& SingleSingleKnownMap = maps()[15];
const TKnownMapAttributes& DoubleIInterfaceKnownMap = maps()[16];
const TKnownMapAttributes& IInterfaceDoubleKnownMap = maps()[17];
const TKnownMapAttributes& DoubleDoubleKnownMap = maps()[18];
const TKnownMapAttributes& ExtendedIInterfaceKnownMap = maps()[19];
const TKnownMapAttributes& IInterfaceExtendedKnownMap = maps()[20];
const TKnownMapAttributes& ExtendedExtendedKnownMap = maps()[21];
// Positions 22 to 24 use the Float alias and likewise carry no identifiers.
const TKnownMapAttributes& FloatIInterfaceKnownMap = maps()[22];
const TKnownMapAttributes& IInterfaceFloatKnownMap = maps()[23];
const TKnownMapAttributes& FloatFloatKnownMap = maps()[24];
const TKnownMapAttributes& IntegerIInterfaceKnownMap = maps()[25];
const TKnownMapAttributes& IInterfaceIntegerKnownMap = maps()[26];
const TKnownMapAttributes& IntegerIntegerKnownMap = maps()[27];
const TKnownMapAttributes& CardinalIInterfaceKnownMap = maps()[28];
const TKnownMapAttributes& IInterfaceCardinalKnownMap = maps()[29];
const TKnownMapAttributes& CardinalCardinalKnownMap = maps()[30];
const TKnownMapAttributes& Int64IInterfaceKnownMap = maps()[31];
const TKnownMapAttributes& IInterfaceInt64KnownMap = maps()[32];
const TKnownMapAttributes& Int64Int64KnownMap = maps()[33];
const TKnownMapAttributes& PointerIInterfaceKnownMap = maps()[34];
const TKnownMapAttributes& IInterfacePointerKnownMap = maps()[35];
const TKnownMapAttributes& PointerPointerKnownMap = maps()[36];
// From here on the value is TObject, with the key running through the type positions 0 to 13, so
// the index is 37 plus the key's position. TObject as a key occurs just in the last row.
const TKnownMapAttributes& IInterfaceTObjectKnownMap = maps()[37];
const TKnownMapAttributes& AnsiStringTObjectKnownMap = maps()[38];
const TKnownMapAttributes& WideStringTObjectKnownMap = maps()[39];
const TKnownMapAttributes& UnicodeStringTObjectKnownMap = maps()[40];
const TKnownMapAttributes& StringTObjectKnownMap = maps()[41];
const TKnownMapAttributes& SingleTObjectKnownMap = maps()[42];
const TKnownMapAttributes& DoubleTObjectKnownMap = maps()[43];
const TKnownMapAttributes& ExtendedTObjectKnownMap = maps()[44];
const TKnownMapAttributes& FloatTObjectKnownMap = maps()[45];
const TKnownMapAttributes& IntegerTObjectKnownMap = maps()[46];
const TKnownMapAttributes& CardinalTObjectKnownMap = maps()[47];
const TKnownMapAttributes& Int64TObjectKnownMap = maps()[48];
const TKnownMapAttributes& PointerTObjectKnownMap = maps()[49];
const TKnownMapAttributes& TObjectTObjectKnownMap = maps()[50];

// An entry left out would become a null pointer at the end, and IsKnownMap dereferences each entry
// without a check.
const std::array<PKnownMapAttributes, kKnownAllMapCount> KnownAllMaps = {
    &maps()[0],
    &maps()[1],
    &maps()[2],
    &maps()[3],
    &maps()[4],
    &maps()[5],
    &maps()[6],
    &maps()[7],
    &maps()[8],
    &maps()[9],
    &maps()[10],
    &maps()[11],
    &maps()[12],
    &maps()[13],
    &maps()[14],
    &maps()[15],
    &maps()[16],
    &maps()[17],
    &maps()[18],
    &maps()[19],
    &maps()[20],
    &maps()[21],
    &maps()[22],
    &maps()[23],
    &maps()[24],
    &maps()[25],
    &maps()[26],
    &maps()[27],
    &maps()[28],
    &maps()[29],
    &maps()[30],
    &maps()[31],
    &maps()[32],
    &maps()[33],
    &maps()[34],
    &maps()[35],
    &maps()[36],
    &maps()[37],
    &maps()[38],
    &maps()[39],
    &maps()[40],
    &maps()[41],
    &maps()[42],
    &maps()[43],
    &maps()[44],
    &maps()[45],
    &maps()[46],
    &maps()[47],
    &maps()[48],
    &maps()[49],
    &maps()[50],
};

// Leaves out 10 to 12, 22 to 24, 41 and 45, the rows in which string or Float is the key, the
// value or both. The positions here therefore differ from those in KnownAllMaps after the first
// ten.
const std::array<PKnownMapAttributes, kKnownTrueMapCount> KnownTrueMaps = {
    &maps()[0],
    &maps()[1],
    &maps()[2],
    &maps()[3],
    &maps()[4],
    &maps()[5],
    &maps()[6],
    &maps()[7],
    &maps()[8],
    &maps()[9],
    &maps()[13],
    &maps()[14],
    &maps()[15],
    &maps()[16],
    &maps()[17],
    &maps()[18],
    &maps()[19],
    &maps()[20],
    &maps()[21],
    &maps()[25],
    &maps()[26],
    &maps()[27],
    &maps()[28],
    &maps()[29],
    &maps()[30],
    &maps()[31],
    &maps()[32],
    &maps()[33],
    &maps()[34],
    &maps()[35],
    &maps()[36],
    &maps()[37],
    &maps()[38],
    &maps()[39],
    &maps()[40],
    &maps()[42],
    &maps()[43],
    &maps()[44],
    &maps()[46],
    &maps()[47],
    &maps()[48],
    &maps()[49],
    &maps()[50],
};

// The order of the arguments matters: Integer with TObject finds row 46, while TObject with
// Integer finds nothing. Aliases are matched by their own names and not resolved, so string with
// string gives row 12 and not the AnsiString row. The result points into the shared table and must
// not be deleted.
PKnownMapAttributes IsKnownMap(std::string_view KeyTypeName, std::string_view ValueTypeName) {
  for (PKnownMapAttributes map : KnownAllMaps)
    if (SameText(typeName(map->KeyAttributes), KeyTypeName) && SameText(typeName(map->ValueAttributes), ValueTypeName))
      return map;
  // An unlisted pair is an ordinary outcome, so callers have to test for null before reading the
  // attributes.
  return nullptr;
}

}  // namespace qel
