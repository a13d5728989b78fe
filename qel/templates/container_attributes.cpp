/*
 * Holds the constant tables that describe the attributes of generated containers, and the range
 * check that guards a lookup by attribute. The tables are read by position: the identifier names
 * run over the whole enumeration, while the defaults and the key and value mappings each start at
 * zero with the first attribute of their own range. A lookup in a later range therefore subtracts
 * the first ordinal of that range. The key and value tables hold no defaults of their own but lead
 * to a type attribute. A change to the enumeration has to be repeated here at the same position,
 * along with the counts and range starts in the header.
 */
#include "qel/templates/container_attributes.h"

#include "qel/core/errors.h"
#include "qel/resources/core.h"

namespace qel {

namespace {

// The entries follow the ordinals: index 0 is taTypeName, 97 is kaKeyTypeName, 111 is
// vaValueTypeName and 120 is maMapInterfaceName. Too many entries fail to compile, but too few
// leave null pointers at the end, from which no std::string may be built, and two entries in the
// wrong order give a wrong name without any error. Insert a new name at the place its enumerator
// has, not at the end of the list.
constexpr const char* kIdentifierNames[kAttributeCount] = {
    "taTypeName",
    "taCondition",
    "taDefines",
    "taUndefs",
    "taAlias",
    "taAliasCondition",
    "taDefaultValue",
    "taConstKeyword",
    "taOwnershipParameterName",
    "taOwnershipInterfaceName",
    "taOwnershipInterfaceGUID",
    "taReleaserFunctionName",
    "taReleaseEventName",
    "taReleaseEventTypeName",
    "taGetterFunctionName",
    "taSetterProcedureName",
    "taParameterName",
    "taDynArrayTypeName",
    "taMoveArrayProcedureName",
    "taArrayPropertyName",
    "taBaseContainerClassName",
    "taBaseCollectionClassName",
    "taIterateProcedureTypeName",
    "taIterateProcedureName",
    "taApplyFunctionTypeName",
    "taApplyProcedureName",
    "taCompareFunctionTypeName",
    "taSimpleCompareFunctionName",
    "taEqualityCompareFunctionTypeName",
    "taSimpleEqualityCompareFunctionName",
    "taHashConvertFunctionTypeName",
    "taSimpleHashConvertFunctionName",
    "taContainerInterfaceName",
    "taContainerInterfaceGUID",
    "taFlatContainerInterfaceName",
    "taFlatContainerInterfaceGUID",
    "taEqualityComparerInterfaceName",
    "taEqualityComparerInterfaceGUID",
    "taComparerInterfaceName",
    "taComparerInterfaceGUID",
    "taHashConverterInterfaceName",
    "taHashConverterInterfaceGUID",
    "taIteratorInterfaceName",
    "taIteratorInterfaceGUID",
    "taBinaryTreeIteratorInterfaceName",
    "taBinaryTreeIteratorInterfaceGUID",
    "taBinaryTreeNodeTypeName",
    "taBinaryTreeClassName",
    "taBinaryTreeBaseIteratorClassName",
    "taBinaryTreePreOrderIteratorClassName",
    "taBinaryTreeInOrderIteratorClassName",
    "taBinaryTreePostOrderIteratorClassName",
    "taCollectionInterfaceName",
    "taCollectionInterfaceGUID",
    "taListInterfaceName",
    "taListInterfaceGUID",
    "taSortProcedureTypeName",
    "taSortProcedureName",
    "taQuickSortProcedureName",
    "taFindFunctionName",
    "taCountObjectFunctionName",
    "taCopyProcedureName",
    "taGenerateProcedureName",
    "taFillProcedureName",
    "taReverseProcedureName",
    "taArrayInterfaceName",
    "taArrayInterfaceGUID",
    "taArrayListClassName",
    "taArrayIteratorClassName",
    "taLinkedListItemClassName",
    "taLinkedListClassName",
    "taLinkedListIteratorClassName",
    "taVectorClassName",
    "taVectorIteratorClassName",
    "taSetInterfaceName",
    "taSetInterfaceGUID",
    "taArraySetClassName",
    "taHashSetBucketTypeName",
    "taHashSetClassName",
    "taHashSetIteratorClassName",
    "taTreeIteratorInterfaceName",
    "taTreeIteratorInterfaceGUID",
    "taTreeInterfaceName",
    "taTreeInterfaceGUID",
    "taTreeNodeClassName",
    "taTreeClassName",
    "taTreeBaseIteratorClassName",
    "taTreePreOrderIteratorClassName",
    "taTreePostOrderIteratorClassName",
    "taQueueInterfaceName",
    "taQueueInterfaceGUID",
    "taQueueClassName",
    "taSortedSetInterfaceName",
    "taSortedSetInterfaceGUID",
    "taStackInterfaceName",
    "taStackInterfaceGUID",
    "taStackClassName",
    "kaKeyTypeName",
    "kaKeyOwnershipParameterName",
    "kaKeyConstKeyword",
    "kaKeyParameterName",
    "kaKeyDefaultValue",
    "kaKeySimpleCompareFunctionName",
    "kaKeySimpleEqualityCompareFunctionName",
    "kaKeySimpleHashConvertFunctionName",
    "kaKeyBaseContainerClassName",
    "kaKeyIteratorInterfaceName",
    "kaKeySetInterfaceName",
    "kaKeyCollectionInterfaceName",
    "kaKeyArrayListClassName",
    "kaKeyArraySetClassName",
    "vaValueTypeName",
    "vaValueOwnershipParameterName",
    "vaValueConstKeyword",
    "vaValueDefaultValue",
    "vaValueSimpleCompareFunctionName",
    "vaValueSimpleEqualityCompareFunctionName",
    "vaValueBaseContainerClassName",
    "vaValueCollectionInterfaceName",
    "vaValueArrayListClassName",
    "maMapInterfaceName",
    "maMapInterfaceGUID",
    "maMapInterfaceAncestorName",
    "maSortedMapInterfaceName",
    "maSortedMapInterfaceGUID",
    "maMapAncestorClassName",
    "maHashMapEntryTypeName",
    "maHashMapEntryArrayTypeName",
    "maHashMapBucketTypeName",
    "maHashMapClassName",
    "maSortedMapEntryTypeName",
    "maSortedMapEntryArrayTypeName",
    "maSortedMapClassName",
};

}  // namespace

// Looks the name up by ordinal after checking it against the full enumeration, so it accepts type,
// key, value and map attributes alike. An ordinal outside 0 to 132 ends in ERangeError instead of
// a result.
std::string AttributeIdentifierName(TAllTypeAttributeID id) {
  // The enumeration is stored in eight bits, and AttributeAt casts an integer without checking it,
  // so an id can hold a value from 133 to 255 that names no enumerator. The check has to come
  // before the lookup, or such an id would read past the end of the table.
  CheckAttributeRange(id, 0, kAttributeCount);
  // A scoped enumeration does not convert to an integer by itself, hence Ord. The literal is
  // copied into a new string, which the caller owns.
  return kIdentifierNames[Ord(id)];
}

// The range is half open and is given as a first ordinal and a length, which matches the constants
// of the header. With kFirstKeyAttribute (97) and kKeyAttributeCount (14), ordinals 97 to 110
// pass, while 96 and 111 throw. A count of 0 refuses every id. Nothing is returned, so a caller
// that goes on may use the ordinal, less the first one, as an index into the table of that range.
void CheckAttributeRange(TAllTypeAttributeID id, int first, int count) {
  // Ord yields an int, so the sum and both comparisons are done in int, not in the eight bits of
  // the enumeration. The stored value is unsigned, so the lower test matters only for ranges that
  // start above 0. The same text is thrown for every failure; it names neither the attribute nor
  // the range.
  if (Ord(id) < first || Ord(id) >= first + count) throw ERangeError(SRangeError);
}

using A = TAllTypeAttributeID;

// The simple equality-compare function, the map interface and the sorted-map interface have
// defaults of their own: with the names of the compare function and of the classes they
// would declare one identifier twice for a type of the user's own.
const std::array<TTypeAttributeInfo, kTypeAttributeCount> TypeAttributeInfos = {{
    {false, ""},  // taTypeName
    {false, ""},  // taCondition
    {false, ""},  // taDefines
    {false, ""},  // taUndefs
    {false, ""},  // taAlias
    {false, ""},  // taAliasCondition
    {false, ""},  // taDefaultValue
    {false, ""},  // taConstKeyword
    {false, ""},  // taOwnershipParameterName
    {false, "IQel%sOwner"},  // taOwnershipInterfaceName
    {true, ""},  // taOwnershipInterfaceGUID
    {false, "Free%s"},  // taReleaserFunctionName
    {false, "OnFree%s"},  // taReleaseEventName
    {false, "TFree%sEvent"},  // taReleaseEventTypeName
    {false, "Get%s"},  // taGetterFunctionName
    {false, "Set%s"},  // taSetterProcedureName
    {false, "A%s"},  // taParameterName
    {false, "TDyn%sArray"},  // taDynArrayTypeName
    {false, "MoveArray"},  // taMoveArrayProcedureName
    {false, "%ss"},  // taArrayPropertyName
    {false, ""},  // taBaseContainerClassName
    {false, ""},  // taBaseCollectionClassName
    {false, "T%sIterateFunction"},  // taIterateProcedureTypeName
    {false, "Iterate"},  // taIterateProcedureName
    {false, "T%sApplyFunction"},  // taApplyFunctionTypeName
    {false, "Apply"},  // taApplyProcedureName
    {false, "T%sCompareFunction"},  // taCompareFunctionTypeName
    {false, "%sSimpleCompare"},  // taSimpleCompareFunctionName
    {false, "T%sEqualityCompare"},  // taEqualityCompareFunctionTypeName
    {false, "%sSimpleEqualityCompare"},  // taSimpleEqualityCompareFunctionName
    {false, "T%sHashConvert"},  // taHashConvertFunctionTypeName
    {false, "%sSimpleHashConvert"},  // taSimpleHashConvertFunctionName
    {false, ""},  // taContainerInterfaceName
    {true, ""},  // taContainerInterfaceGUID
    {false, ""},  // taFlatContainerInterfaceName
    {true, ""},  // taFlatContainerInterfaceGUID
    {false, "IQel%sEqualityComparer"},  // taEqualityComparerInterfaceName
    {true, ""},  // taEqualityComparerInterfaceGUID
    {false, "IQel%sComparer"},  // taComparerInterfaceName
    {true, ""},  // taComparerInterfaceGUID
    {false, "IQel%sHashConverter"},  // taHashConverterInterfaceName
    {true, ""},  // taHashConverterInterfaceGUID
    {false, "IQel%sIterator"},  // taIteratorInterfaceName
    {true, ""},  // taIteratorInterfaceGUID
    {false, "IQel%sBinaryTreeIterator"},  // taBinaryTreeIteratorInterfaceName
    {true, ""},  // taBinaryTreeIteratorInterfaceGUID
    {false, "TQel%sBinaryNode"},  // taBinaryTreeNodeTypeName
    {false, "TQel%sBinaryTree"},  // taBinaryTreeClassName
    {false, "TQel%sBinaryTreeIterator"},  // taBinaryTreeBaseIteratorClassName
    {false, "TQelPreOrder%sBinaryTreeIterator"},  // taBinaryTreePreOrderIteratorClassName
    {false, "TQelInOrder%sBinaryTreeIterator"},  // taBinaryTreeInOrderIteratorClassName
    {false, "TQelPostOrder%sBinaryTreeIterator"},  // taBinaryTreePostOrderIteratorClassName
    {false, "IQel%sCollection"},  // taCollectionInterfaceName
    {true, ""},  // taCollectionInterfaceGUID
    {false, "IQel%sList"},  // taListInterfaceName
    {true, ""},  // taListInterfaceGUID
    {false, "T%sSortProc"},  // taSortProcedureTypeName
    {false, "Sort"},  // taSortProcedureName
    {false, "QuickSort"},  // taQuickSortProcedureName
    {false, "Find"},  // taFindFunctionName
    {false, "CountObject"},  // taCountObjectFunctionName
    {false, "Copy"},  // taCopyProcedureName
    {false, "Generate"},  // taGenerateProcedureName
    {false, "Fill"},  // taFillProcedureName
    {false, "Reverse"},  // taReverseProcedureName
    {false, "IQel%sArray"},  // taArrayInterfaceName
    {true, ""},  // taArrayInterfaceGUID
    {false, "TQel%sArrayList"},  // taArrayListClassName
    {false, "TQel%sArrayIterator"},  // taArrayIteratorClassName
    {false, "TQel%sLinkedListItem"},  // taLinkedListItemClassName
    {false, "TQel%sLinkedList"},  // taLinkedListClassName
    {false, "TQel%sLinkedListIterator"},  // taLinkedListIteratorClassName
    {false, "TQel%sVector"},  // taVectorClassName
    {false, "TQel%sVectorIterator"},  // taVectorIteratorClassName
    {false, "IQel%sSet"},  // taSetInterfaceName
    {true, ""},  // taSetInterfaceGUID
    {false, "TQel%sArraySet"},  // taArraySetClassName
    {false, "TQel%sHashSetBucket"},  // taHashSetBucketTypeName
    {false, "TQel%sHashSet"},  // taHashSetClassName
    {false, "TQel%sHashSetIterator"},  // taHashSetIteratorClassName
    {false, "IQel%sTreeIterator"},  // taTreeIteratorInterfaceName
    {true, ""},  // taTreeIteratorInterfaceGUID
    {false, "IQel%sTree"},  // taTreeInterfaceName
    {true, ""},  // taTreeInterfaceGUID
    {false, "TQel%sTreeNode"},  // taTreeNodeClassName
    {false, "TQel%sTree"},  // taTreeClassName
    {false, "TQel%sTreeIterator"},  // taTreeBaseIteratorClassName
    {false, "TQelPreOrder%sTreeIterator"},  // taTreePreOrderIteratorClassName
    {false, "TQelPostOrder%sTreeIterator"},  // taTreePostOrderIteratorClassName
    {false, "IQel%sQueue"},  // taQueueInterfaceName
    {true, ""},  // taQueueInterfaceGUID
    {false, "TQel%sQueue"},  // taQueueClassName
    {false, "IQel%sSortedSet"},  // taSortedSetInterfaceName
    {true, ""},  // taSortedSetInterfaceGUID
    {false, "IQel%sStack"},  // taStackInterfaceName
    {true, ""},  // taStackInterfaceGUID
    {false, "TQel%sStack"},  // taStackClassName
}};

// Indexed by the ordinal less kFirstMapAttribute: maHashMapClassName has ordinal 129 and is entry
// 9, "TQel%s%sHashMap". The first %s takes the key type name and the second the value type name,
// so Integer and String give TQelIntegerStringHashMap. The two ancestor names have no placeholder
// and are therefore the same for every pair of types. The rows marked as interface identifiers
// have an empty default, because an identifier cannot be formed from type names. A missing row
// would not stop the build but would leave a null default at the end.
const std::array<TTypeAttributeInfo, kMapAttributeCount> MapAttributeInfos = {{
    {false, "IQel%s%sMap"},  // maMapInterfaceName
    {true, ""},  // maMapInterfaceGUID
    {false, "IQelBaseContainer"},  // maMapInterfaceAncestorName
    {false, "IQel%s%sSortedMap"},  // maSortedMapInterfaceName
    {true, ""},  // maSortedMapInterfaceGUID
    {false, "TQelContainer"},  // maMapAncestorClassName
    {false, "TQel%s%sHashEntry"},  // maHashMapEntryTypeName
    {false, "TQel%s%sHashEntryArray"},  // maHashMapEntryArrayTypeName
    {false, "TQel%s%sHashBucket"},  // maHashMapBucketTypeName
    {false, "TQel%s%sHashMap"},  // maHashMapClassName
    {false, "TQel%s%sSortedEntry"},  // maSortedMapEntryTypeName
    {false, "TQel%s%sSortedEntryArray"},  // maSortedMapEntryArrayTypeName
    {false, "TQel%s%sSortedMap"},  // maSortedMapClassName
}};

// The entries stand in the order of the ka enumerators, so an ordinal less kFirstKeyAttribute
// finds its type attribute: kaKeyIteratorInterfaceName is 106, and entry 9 is
// taIteratorInterfaceName. This redirection lets a map use the names already held for its key type
// instead of keeping copies. Type attributes that are not listed, such as taCondition and
// taDefines, have no key view and must be read from the key's type information directly.
const std::array<TTypeAttributeID, kKeyAttributeCount> KeyAttributeInfos = {
    A::taTypeName, A::taOwnershipParameterName, A::taConstKeyword, A::taParameterName, A::taDefaultValue, A::taSimpleCompareFunctionName, A::taSimpleEqualityCompareFunctionName, A::taSimpleHashConvertFunctionName, A::taBaseContainerClassName, A::taIteratorInterfaceName, A::taSetInterfaceName, A::taCollectionInterfaceName, A::taArrayListClassName, A::taArraySetClassName};
// The same scheme for the vaValue enumerators, counted from kFirstValueAttribute:
// vaValueArrayListClassName is 119, which gives entry 8, taArrayListClassName. The list is shorter
// than the one for keys, as it has no parameter name, hash conversion, iterator, set or array set.
// Positions therefore differ between the two tables: entry 3 is taDefaultValue here but
// taParameterName for keys. An index worked out for one table must not be used with the other.
const std::array<TTypeAttributeID, kValueAttributeCount> ValueAttributeInfos = {
    A::taTypeName, A::taOwnershipParameterName, A::taConstKeyword, A::taDefaultValue, A::taSimpleCompareFunctionName, A::taSimpleEqualityCompareFunctionName, A::taBaseContainerClassName, A::taCollectionInterfaceName, A::taArrayListClassName};

}  // namespace qel
