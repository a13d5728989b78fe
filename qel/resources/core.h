// Message texts of the core library, under their resource-string names; filled with Format.
#pragma once

namespace qel {

inline constexpr const char* SListIndexError = "List index out of bounds (%d)";
inline constexpr const char* SSortedListError = "Operation not allowed on sorted list";
inline constexpr const char* SDuplicateString = "String list does not allow duplicates";
inline constexpr const char* SRangeError = "Range check error";
inline constexpr const char* SInvalidInteger = "'%s' is not a valid integer value";
inline constexpr const char* SInvalidFloat = "'%s' is not a valid floating point value";
inline constexpr const char* SInvalidBoolean = "'%s' is not a valid boolean value";
inline constexpr const char* SInvalidFormat = "Format '%s' invalid or incompatible with argument";
inline constexpr const char* SArgumentMissing = "No argument for format '%s'";
inline constexpr const char* SAbstractError = "Abstract method %s called";
inline constexpr const char* SInvalidCast = "Invalid class typecast";
inline constexpr const char* SUnknownProperty = "Property %s does not exist";
inline constexpr const char* SReadOnlyProperty = "Property %s is read-only";
inline constexpr const char* SInvalidPropertyValue = "Invalid property value '%s' for %s";
inline constexpr const char* SFOpenError = "Cannot open file \"%s\": %s";
inline constexpr const char* SFCreateError = "Cannot create file \"%s\": %s";
inline constexpr const char* SFWriteError = "Cannot write file \"%s\": %s";
inline constexpr const char* SFIsFolder = "%s is a folder";
inline constexpr const char* SFIsDevice = "%s is a device";
inline constexpr const char* SFNotRegularFile = "%s is not a regular file";
inline constexpr const char* SFReadOnly = "%s is read-only";
inline constexpr const char* SFNoSpace = "no space left on device";
inline constexpr const char* SFLinkLoop = "too many levels of symbolic links";
inline constexpr const char* SXmlParseError = "%s, line %d, column %d: %s";
inline constexpr const char* SXmlTooDeep = "elements nested more than %d levels deep";
inline constexpr const char* SXmlTooLarge = "XML text larger than %d MB";
inline constexpr const char* SXmlNoRoot = "XML document has no root element";
inline constexpr const char* SXmlNoChild = "Element \"%s\" has no child \"%s\"";
inline constexpr const char* SXmlBadComment = "a comment cannot hold \"--\" or end with \"-\": \"%s\"";

}  // namespace qel
