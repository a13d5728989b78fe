// Message texts of the MSBuild project evaluation, under their resource-string names.
#pragma once

namespace qel {

inline constexpr const char* RsEReservedProperty = "Attempt to override or to delete a reserved MsBuild property";
inline constexpr const char* RsELocateXmlElem = "Unable to locate the XML element for MSBuild property \"%s\"";
inline constexpr const char* RsEEndOfString = "Invalid condition: end of string in condition \"%s\"";
inline constexpr const char* RsEMissingParenthesis = "Invalid condition: missing parenthesis in condition \"%s\"";
inline constexpr const char* RsEMSBuildPath = "Unable to locate MSBuild.exe";
inline constexpr const char* RsERegistryProperty = "Unable to evaluate registry property root=\"%s\" path=\"%s\" name=\"%s\"";
inline constexpr const char* RsEFunctionProperty = "Unable to evaluate function property \"%s\"";
inline constexpr const char* RsFunctionPropertyIgnored = "the property function $(%s) is not evaluated; taken as empty";
inline constexpr const char* RsENoProjectElem = "Project element expected, got \"%s\"";
inline constexpr const char* RsEUnknownSchema = "Unknown schema \"%s\"";
inline constexpr const char* RsEUnknownProperty = "Unknown property \"%s\"";
inline constexpr const char* RsEUnknownElement = "Unknown element \"%s\"";
inline constexpr const char* RsEMultipleProjectExtensions = "Multiple project extensions";
inline constexpr const char* RsEMultipleOtherwise = "Multiple otherwise";
inline constexpr const char* RsEConditionNotUnique = "Condition is not unique";
inline constexpr const char* RsEMissingTargetName = "Missing target name";
inline constexpr const char* RsEMissingTaskName = "Missing task name";
inline constexpr const char* RsEMissingAssembly = "Missing assembly";
inline constexpr const char* RsEMissingTaskParameter = "Missing task parameter";
inline constexpr const char* RsEMissingOutputName = "Missing output name";
// The guards that make every evaluation end.
inline constexpr const char* RsEConditionTooDeep = "Invalid condition: nested more than %d levels deep in %s";
inline constexpr const char* RsERecursiveProperty = "Property \"%s\" keeps expanding to a reference of itself";
inline constexpr const char* RsEExpansionLimit = "Property \"%s\" takes the evaluation past its limit of %s";
inline constexpr const char* RsEExpansionLimitValue = "%d MB of text in one value";
inline constexpr const char* RsEExpansionLimitText = "%d MB of text in all";
inline constexpr const char* RsEExpansionLimitSteps = "%d substitutions";
inline constexpr const char* RsECircularImport = "Circular import: %s";

}  // namespace qel
