// The key and value type pairs the container templates know as maps: fifty-one rows, eight
// of them with an alias type ("string" or "Float") on one side.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "qel/templates/known_types.h"

namespace qel {

using TMapAttributes = std::array<std::string, kMapAttributeCount>;

// One row of the table: the names derived for a pair, plus the two type rows they were derived
// from.
struct TKnownMapAttributes {
  // Indexed by the attribute's ordinal minus kFirstMapAttribute, not by the ordinal itself,
  // because the map attributes follow others in the shared enumeration.
  TMapAttributes MapAttributes;
  // Points into the known types table and owns nothing. It has to be the address of the original
  // row, since KnownTypeStem recognizes a row by address and not by content.
  PKnownTypeAttributes KeyAttributes;
  // Held on the same terms as KeyAttributes; both point to one row when a type is paired with
  // itself.
  PKnownTypeAttributes ValueAttributes;
};
using PKnownMapAttributes = const TKnownMapAttributes*;

// These references are bound while known_maps.cpp initializes its static objects. A static
// initializer in another source file may run earlier, so it should not rely on them or on the two
// lists below.
extern const TKnownMapAttributes& IInterfaceIInterfaceKnownMap;
extern const TKnownMapAttributes& AnsiStringIInterfaceKnownMap;
extern const TKnownMapAttributes& IInterfaceAnsiStringKnownMap;
extern const TKnownMapAttributes& AnsiStringAnsiStringKnownMap;
extern const TKnownMapAttributes& WideStringIInterfaceKnownMap;
extern const TKnownMapAttributes& IInterfaceWideStringKnownMap;
extern const TKnownMapAttributes& WideStringWideStringKnownMap;
extern const TKnownMapAttributes& UnicodeStringIInterfaceKnownMap;
extern const TKnownMapAttributes& IInterfaceUnicodeStringKnownMap;
extern const TKnownMapAttributes& UnicodeStringUnicodeStringKnownMap;
// For string and Float pairs the interface identifier attributes are empty, so code that needs an
// identifier should work from KnownTrueMaps.
extern const TKnownMapAttributes& StringIInterfaceKnownMap;
extern const TKnownMapAttributes& IInterfaceStringKnownMap;
extern const TKnownMapAttributes& StringStringKnownMap;
extern const TKnownMapAttributes& SingleIInterfaceKnownMap;
extern const TKnownMapAttributes& IInterfaceSingleKnownMap;
extern const TKnownMapAttributes& SingleSingleKnownMap;
extern const TKnownMapAttributes& DoubleIInterfaceKnownMap;
extern const TKnownMapAttributes& IInterfaceDoubleKnownMap;
extern const TKnownMapAttributes& DoubleDoubleKnownMap;
extern const TKnownMapAttributes& ExtendedIInterfaceKnownMap;
extern const TKnownMapAttributes& IInterfaceExtendedKnownMap;
extern const TKnownMapAttributes& ExtendedExtendedKnownMap;
extern const TKnownMapAttributes& FloatIInterfaceKnownMap;
extern const TKnownMapAttributes& IInterfaceFloatKnownMap;
extern const TKnownMapAttributes& FloatFloatKnownMap;
extern const TKnownMapAttributes& IntegerIInterfaceKnownMap;
extern const TKnownMapAttributes& IInterfaceIntegerKnownMap;
extern const TKnownMapAttributes& IntegerIntegerKnownMap;
extern const TKnownMapAttributes& CardinalIInterfaceKnownMap;
extern const TKnownMapAttributes& IInterfaceCardinalKnownMap;
extern const TKnownMapAttributes& CardinalCardinalKnownMap;
extern const TKnownMapAttributes& Int64IInterfaceKnownMap;
extern const TKnownMapAttributes& IInterfaceInt64KnownMap;
extern const TKnownMapAttributes& Int64Int64KnownMap;
extern const TKnownMapAttributes& PointerIInterfaceKnownMap;
extern const TKnownMapAttributes& IInterfacePointerKnownMap;
extern const TKnownMapAttributes& PointerPointerKnownMap;
// For pairs with TObject the derived names carry just the other type's stem, because TObject's
// stem is empty.
extern const TKnownMapAttributes& IInterfaceTObjectKnownMap;
extern const TKnownMapAttributes& AnsiStringTObjectKnownMap;
extern const TKnownMapAttributes& WideStringTObjectKnownMap;
extern const TKnownMapAttributes& UnicodeStringTObjectKnownMap;
extern const TKnownMapAttributes& StringTObjectKnownMap;
extern const TKnownMapAttributes& SingleTObjectKnownMap;
extern const TKnownMapAttributes& DoubleTObjectKnownMap;
extern const TKnownMapAttributes& ExtendedTObjectKnownMap;
extern const TKnownMapAttributes& FloatTObjectKnownMap;
extern const TKnownMapAttributes& IntegerTObjectKnownMap;
extern const TKnownMapAttributes& CardinalTObjectKnownMap;
extern const TKnownMapAttributes& Int64TObjectKnownMap;
extern const TKnownMapAttributes& PointerTObjectKnownMap;
extern const TKnownMapAttributes& TObjectTObjectKnownMap;

// Sizes the pair list, the table and KnownAllMaps alike, so it has to grow together with all
// three.
inline constexpr int kKnownAllMapCount = 51;
// The 51 pairs less the eight that involve string or Float.
inline constexpr int kKnownTrueMapCount = 43;
// All fifty-one pairs in table order, and the forty-three without an alias type.
extern const std::array<PKnownMapAttributes, kKnownAllMapCount> KnownAllMaps;
// Holds the same addresses as KnownAllMaps, so a row found through one list can be compared by
// pointer with a row from the other.
extern const std::array<PKnownMapAttributes, kKnownTrueMapCount> KnownTrueMaps;

// The first row whose key and value type names equal the two names without regard to case;
// nullptr for none.
PKnownMapAttributes IsKnownMap(std::string_view KeyTypeName, std::string_view ValueTypeName);

}  // namespace qel
