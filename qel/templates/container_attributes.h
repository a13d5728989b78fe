// The attributes of the container templates: every identifier, default value, compiler
// condition and interface identifier that differs between the element types (or the key
// and value type pairs) of a generated container. One enumeration in four consecutive
// ranges: the attributes of an element type, the views of a map's key type and value type
// onto them, and the map's own.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "qel/core/set.h"

namespace qel {

enum class TAllTypeAttributeID : std::uint8_t {
  taTypeName,  // 0
  taCondition,
  taDefines,
  taUndefs,
  taAlias,
  taAliasCondition,
  taDefaultValue,
  taConstKeyword,
  taOwnershipParameterName,
  taOwnershipInterfaceName,
  taOwnershipInterfaceGUID,
  taReleaserFunctionName,
  taReleaseEventName,
  taReleaseEventTypeName,
  taGetterFunctionName,
  taSetterProcedureName,
  taParameterName,
  taDynArrayTypeName,
  taMoveArrayProcedureName,
  taArrayPropertyName,
  taBaseContainerClassName,
  taBaseCollectionClassName,
  taIterateProcedureTypeName,
  taIterateProcedureName,
  taApplyFunctionTypeName,
  taApplyProcedureName,
  taCompareFunctionTypeName,
  taSimpleCompareFunctionName,
  taEqualityCompareFunctionTypeName,
  taSimpleEqualityCompareFunctionName,
  taHashConvertFunctionTypeName,
  taSimpleHashConvertFunctionName,
  taContainerInterfaceName,
  taContainerInterfaceGUID,
  taFlatContainerInterfaceName,
  taFlatContainerInterfaceGUID,
  taEqualityComparerInterfaceName,
  taEqualityComparerInterfaceGUID,
  taComparerInterfaceName,
  taComparerInterfaceGUID,
  taHashConverterInterfaceName,
  taHashConverterInterfaceGUID,
  taIteratorInterfaceName,
  taIteratorInterfaceGUID,
  taBinaryTreeIteratorInterfaceName,
  taBinaryTreeIteratorInterfaceGUID,
  taBinaryTreeNodeTypeName,
  taBinaryTreeClassName,
  taBinaryTreeBaseIteratorClassName,
  taBinaryTreePreOrderIteratorClassName,
  taBinaryTreeInOrderIteratorClassName,
  taBinaryTreePostOrderIteratorClassName,
  taCollectionInterfaceName,
  taCollectionInterfaceGUID,
  taListInterfaceName,
  taListInterfaceGUID,
  taSortProcedureTypeName,
  taSortProcedureName,
  taQuickSortProcedureName,
  taFindFunctionName,
  taCountObjectFunctionName,
  taCopyProcedureName,
  taGenerateProcedureName,
  taFillProcedureName,
  taReverseProcedureName,
  taArrayInterfaceName,
  taArrayInterfaceGUID,
  taArrayListClassName,
  taArrayIteratorClassName,
  taLinkedListItemClassName,
  taLinkedListClassName,
  taLinkedListIteratorClassName,
  taVectorClassName,
  taVectorIteratorClassName,
  taSetInterfaceName,
  taSetInterfaceGUID,
  taArraySetClassName,
  taHashSetBucketTypeName,
  taHashSetClassName,
  taHashSetIteratorClassName,
  taTreeIteratorInterfaceName,
  taTreeIteratorInterfaceGUID,
  taTreeInterfaceName,
  taTreeInterfaceGUID,
  taTreeNodeClassName,
  taTreeClassName,
  taTreeBaseIteratorClassName,
  taTreePreOrderIteratorClassName,
  taTreePostOrderIteratorClassName,
  taQueueInterfaceName,
  taQueueInterfaceGUID,
  taQueueClassName,
  taSortedSetInterfaceName,
  taSortedSetInterfaceGUID,
  taStackInterfaceName,
  taStackInterfaceGUID,
  taStackClassName,
  kaKeyTypeName,  // 97
  kaKeyOwnershipParameterName,
  kaKeyConstKeyword,
  kaKeyParameterName,
  kaKeyDefaultValue,
  kaKeySimpleCompareFunctionName,
  kaKeySimpleEqualityCompareFunctionName,
  kaKeySimpleHashConvertFunctionName,
  kaKeyBaseContainerClassName,
  kaKeyIteratorInterfaceName,
  kaKeySetInterfaceName,
  kaKeyCollectionInterfaceName,
  kaKeyArrayListClassName,
  kaKeyArraySetClassName,
  vaValueTypeName,  // 111
  vaValueOwnershipParameterName,
  vaValueConstKeyword,
  vaValueDefaultValue,
  vaValueSimpleCompareFunctionName,
  vaValueSimpleEqualityCompareFunctionName,
  vaValueBaseContainerClassName,
  vaValueCollectionInterfaceName,
  vaValueArrayListClassName,
  maMapInterfaceName,  // 120
  maMapInterfaceGUID,
  maMapInterfaceAncestorName,
  maSortedMapInterfaceName,
  maSortedMapInterfaceGUID,
  maMapAncestorClassName,
  maHashMapEntryTypeName,
  maHashMapEntryArrayTypeName,
  maHashMapBucketTypeName,
  maHashMapClassName,
  maSortedMapEntryTypeName,
  maSortedMapEntryArrayTypeName,
  maSortedMapClassName,
};
using TAllTypeAttributeIDs = Set<TAllTypeAttributeID>;
// The type, key and value attributes: ranges of the one enumeration (see CheckAttributeRange).
using TTypeAttributeID = TAllTypeAttributeID;
using TKeyAttributeID = TAllTypeAttributeID;
using TValueAttributeID = TAllTypeAttributeID;
using TMapAttributeID = TAllTypeAttributeID;

inline constexpr int kAttributeCount = 133;
inline constexpr int kTypeAttributeCount = 97;                 // 0 to 96
inline constexpr int kFirstKeyAttribute = 97;                  // to 110
inline constexpr int kFirstValueAttribute = 111;               // to 119
inline constexpr int kFirstMapAttribute = 120;                 // to 132
inline constexpr int kKeyAttributeCount = kFirstValueAttribute - kFirstKeyAttribute;
inline constexpr int kValueAttributeCount = kFirstMapAttribute - kFirstValueAttribute;
inline constexpr int kMapAttributeCount = kAttributeCount - kFirstMapAttribute;

inline constexpr int Ord(TAllTypeAttributeID id) { return static_cast<int>(id); }
inline constexpr TAllTypeAttributeID AttributeAt(int ordinal) { return static_cast<TAllTypeAttributeID>(ordinal); }

// The identifier of an attribute ("taStackClassName"), for messages.
std::string AttributeIdentifierName(TAllTypeAttributeID id);
// Raises the range-check error unless `id` lies within [first, first + count).
void CheckAttributeRange(TAllTypeAttributeID id, int first, int count);

// Whether an attribute holds an interface identifier, and the format of its default: one
// "%s" (the type name) for a type attribute, two (key and value type names) for a map
// attribute; empty for none.
struct TTypeAttributeInfo {
  bool IsGUID;
  const char* DefaultValue;
};
extern const std::array<TTypeAttributeInfo, kTypeAttributeCount> TypeAttributeInfos;
extern const std::array<TTypeAttributeInfo, kMapAttributeCount> MapAttributeInfos;
// The type attribute that each key attribute and each value attribute shows.
extern const std::array<TTypeAttributeID, kKeyAttributeCount> KeyAttributeInfos;
extern const std::array<TTypeAttributeID, kValueAttributeCount> ValueAttributeInfos;

}  // namespace qel
