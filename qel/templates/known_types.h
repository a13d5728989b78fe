// The element types the container templates know: fourteen rows of attribute values, two of
// them ("string" and "Float") aliases whose containers are those of a real type chosen at
// compile time.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "qel/templates/container_attributes.h"

namespace qel {

using TTypeAttributes = std::array<std::string, kTypeAttributeCount>;
using PKnownTypeAttributes = const TTypeAttributes*;

extern const TTypeAttributes& IInterfaceKnownType;
extern const TTypeAttributes& AnsiStringKnownType;
extern const TTypeAttributes& WideStringKnownType;
extern const TTypeAttributes& UnicodeStringKnownType;
extern const TTypeAttributes& StringKnownType;
extern const TTypeAttributes& SingleKnownType;
extern const TTypeAttributes& DoubleKnownType;
extern const TTypeAttributes& ExtendedKnownType;
extern const TTypeAttributes& FloatKnownType;
extern const TTypeAttributes& IntegerKnownType;
extern const TTypeAttributes& CardinalKnownType;
extern const TTypeAttributes& Int64KnownType;
extern const TTypeAttributes& PointerKnownType;
extern const TTypeAttributes& TObjectKnownType;

inline constexpr int kKnownAllTypeCount = 14;
inline constexpr int kKnownTrueTypeCount = 12;
// All fourteen rows in table order, and the twelve that are not aliases.
extern const std::array<PKnownTypeAttributes, kKnownAllTypeCount> KnownAllTypes;
extern const std::array<PKnownTypeAttributes, kKnownTrueTypeCount> KnownTrueTypes;

// Row `index` of KnownAllTypes, safe to use while other globals are made.
PKnownTypeAttributes KnownAllTypeRow(int index);
// The first row whose type name equals `TypeName` without regard to case; nullptr for none.
PKnownTypeAttributes IsKnownType(std::string_view TypeName);
// The stem of a known type's generated names ("Integer", "AnsiStr"; empty for TObject).
std::string KnownTypeStem(PKnownTypeAttributes row);

}  // namespace qel
