// Message texts and names of the IDE installations subsystem, under their resource-string names.
#pragma once

namespace qel {

// Holds product and edition names, progress and result texts for packages, experts and debug data,
// and errors about installations and suite manifests. The names have no marks and can serve as
// arguments to other texts, as the product in RsNeedUpdate. Work on packages and experts has a
// starting text that names the item and fixed texts for the outcome, so an outcome makes sense
// only after its start.
inline constexpr const char* RsDelphiName = "Delphi";
inline constexpr const char* RsBCBName = "C++Builder";
inline constexpr const char* RsCSharpName = "C#Builder";
inline constexpr const char* RsBDSName = "Borland Developer Studio";
inline constexpr const char* RsRSName = "RAD Studio";
inline constexpr const char* RsPersonal = "Personal";
inline constexpr const char* RsStandard = "Standard";
inline constexpr const char* RsProfessional = "Professional";
inline constexpr const char* RsEnterprise = "Enterprise";
inline constexpr const char* RsClientServer = "Client/Server";
inline constexpr const char* RsArchitect = "Architect";
inline constexpr const char* RsUpdatePackName = "Update Pack #%d";
// The pack number comes before the product name: 2 and Delphi give "You should install latest
// Update Pack #2 for Delphi".
inline constexpr const char* RsNeedUpdate = "You should install latest Update Pack #%d for %s";
inline constexpr const char* RsEPlatformNotValid = "This installation cannot generate binaries for an unknown platform";
inline constexpr const char* RsEIndexOufOfRange = "Index out of range";

// Packages and experts.
inline constexpr const char* RsRegisteringPackage = "Registering package %s";
// Ide packages have their own starting text, but share the two outcome texts below with plain
// packages and experts.
inline constexpr const char* RsRegisteringIdePackage = "Registering ide package %s";
inline constexpr const char* RsRegisteringExpert = "Registering expert %s";
// Names no item, so it must follow the text that does.
inline constexpr const char* RsRegistrationOk = "Registration ok";
inline constexpr const char* RsRegistrationFailed = "Registration failed";
inline constexpr const char* RsUnregisteringPackage = "Removing from registry package %s";
inline constexpr const char* RsUnregisteringIdePackage = "Removing from registry ide package %s";
inline constexpr const char* RsUnregisteringExpert = "Removing from registry expert %s";
// Shared by packages, ide packages and experts, like the registration outcomes above.
inline constexpr const char* RsUnregistrationOk = "Unregistration ok";
inline constexpr const char* RsUnregistrationFailed = "Unregistration failed";

// Build, install and uninstall.
inline constexpr const char* RsCompilingPackage = "Compiling package %s";
inline constexpr const char* RsCompilingProject = "Compiling project %s";
inline constexpr const char* RsCompilationOk = "Compilation success";
inline constexpr const char* RsCompilationFailed = "Compilation failure";
inline constexpr const char* RsCompilationFailedBecause = "Compilation failure: %s";
inline constexpr const char* RsWouldCompile = "would compile: %s";
inline constexpr const char* RsIfTheCompileSucceeds = "%s (if the compile succeeds)";
inline constexpr const char* RsPackageInstallationStarted = "Installing package %s";
inline constexpr const char* RsPackageInstallationFinished = "Installation of package finished";
inline constexpr const char* RsIdePackageInstallationStarted = "Installing ide package %s";
inline constexpr const char* RsIdePackageInstallationFinished = "Installation of ide package finished";
inline constexpr const char* RsExpertInstallationStarted = "Installing expert %s";
inline constexpr const char* RsExpertInstallationFinished = "Installation of expert finished";
inline constexpr const char* RsPackageUninstallationStarted = "Uninstalling package %s";
inline constexpr const char* RsPackageUninstallationFinished = "Uninstallation of package finished";
inline constexpr const char* RsIdePackageUninstallationStarted = "Uninstalling ide package %s";
inline constexpr const char* RsIdePackageUninstallationFinished = "Uninstallation of ide package finished";
inline constexpr const char* RsExpertUninstallationStarted = "Uninstalling expert %s";
inline constexpr const char* RsExpertUninstallationFinished = "Uninstallation of expert finished";
inline constexpr const char* RsDeletingFile = "Deleting file %s";
inline constexpr const char* RsFileDeletionOk = "File deletion success";
inline constexpr const char* RsFileDeletionFailed = "File deletion failure";
inline constexpr const char* RsCreatingTdbg = "Creating TAVU Debug informations for %s";
inline constexpr const char* RsInsertingTdbg = "Inserting TAVU Debug informations in %s";
inline constexpr const char* RsTdbgInfo = "Bug unit: %s; MAP size: %d; Debug size: %d";
inline constexpr const char* RsTdbgInfoOk = "TDBG successfully generated";
inline constexpr const char* RsTdbgInfoFailed = "Cannot generate TDBG informations";
inline constexpr const char* RsENotFound = "%s not found";
inline constexpr const char* RsENotADelphiPackage = "%s not a Delphi package source file";
inline constexpr const char* RsENotADelphiProject = "%s not a Delphi project source file";
inline constexpr const char* RsENotABcbPackage = "%s not a C++Builder package source file";
inline constexpr const char* RsENotABcbProject = "%s not a C++Builder project source file";
inline constexpr const char* RsEUnknownPackageExtension = "%s not a known package extension";
inline constexpr const char* RsEUnknownIdePackageExtension = "%s not a known IDE package extension";
inline constexpr const char* RsECannotInstallRunOnly = "A run-only package cannot be installed";
inline constexpr const char* RsRunOnlyPackageBuilt = "Run-only package %s: built and added to the search path, not registered";

// Why doctor --fix left a removal alone.
inline constexpr const char* RsDoctorStoresDiffer =
    "the registry and EnvOptions.proj differ for this path: add --sync-from registry or --sync-from envoptions to choose which wins";
inline constexpr const char* RsDoctorValueChanged = "the value changed since it was checked";
inline constexpr const char* RsDoctorValueNotWritable = "this release keeps no such value to write";

// BDS and RAD Studio.
inline constexpr const char* RsERsVars = "Query of RsVars for %s %d reported the following error \"%s\"";
inline constexpr const char* RsMsBuildNotSupported = "MSBuild is not supported by this IDE";
inline constexpr const char* RsCleaningPackageCache = "Cleaning package cache for %s";
inline constexpr const char* RsCleaningOk = "Cleaning ok";
inline constexpr const char* RsCleaningFailed = "Cleaning failed";
// The argument is the installation's name, not the package.
inline constexpr const char* RsEDualPackageNotSupported = "This installation of %s doesn't support dual packages";
inline constexpr const char* RsENoSupportedPersonality = "No personalities supported";
// Names its platform in the text, as the OSX one does, while RsEPlatformNotValid covers a platform
// that is unknown.
inline constexpr const char* RsEWin64PlatformNotValid = "This installation cannot generate binaries for Win64";
inline constexpr const char* RsEOSXPlatformNotValid = "This installation cannot generate binaries for OSX";
inline constexpr const char* RsENoCommandLineCompiler = "This edition has no command-line compiler (%s)";
// The original file comes first and its backup second. The closing words promise that the file is
// unchanged, so this text fits only where the rename failed and nothing else was altered.
inline constexpr const char* RsEEnvOptionsNotRenamed = "%s cannot be renamed to its backup %s; it was left as it was";

// Component-suite manifests.
inline constexpr const char* RsESuiteManifestAt = "%s, line %d: %s";
// Gives the cause alone, without file or line; RsESuiteManifestAt has a last %s that can take such
// a text.
inline constexpr const char* RsESuiteJson = "malformed JSON: %s";
// The number is the deepest nesting still allowed, so with 20 it is the twenty-first level that
// fails.
inline constexpr const char* RsESuiteTooDeep = "lists and objects nested deeper than %d levels";
inline constexpr const char* RsESuiteUnknownKey = "unknown key \"%s\"";
inline constexpr const char* RsESuiteDuplicateKey = "key \"%s\" is given twice";
inline constexpr const char* RsESuiteMissingKey = "key \"%s\" is missing";
// The second argument completes the sentence and so needs its own article, as in: key "name" takes
// a string.
inline constexpr const char* RsESuiteWrongType = "key \"%s\" takes %s";
// Covers a brace without its partner as well as an unknown name between braces; the second
// argument is the offending piece.
inline constexpr const char* RsESuitePlaceholder = "key \"%s\": unknown placeholder or lone brace \"%s\"";
inline constexpr const char* RsESuitePlatform = "key \"%s\": no platform is named \"%s\"";
// The permitted platforms are written into the text, so a change to that rule must be made here
// too.
inline constexpr const char* RsESuiteDesignPlatform = "key \"%s\": a design-time package is built for Win32 and Win64 only";
inline constexpr const char* RsESuiteCode = "key \"%s\": \"%s\" is not a version code (such as d7 or d29)";
// Takes the key and the two ends of the range. Equal ends are a valid range by this wording; d12
// to d7 is not, because the first lies after the last.
inline constexpr const char* RsESuiteRange = "key \"%s\": %s to %s is no range of releases (codes of one kind, the first not after the last)";
// The order is the prefix before the colon, then the suite, then the release it lacks.
inline constexpr const char* RsESuiteReleaseNotSupported = "%s: the suite %s does not support %s";
// Carries its own file and line, so wrapping it in RsESuiteManifestAt would give the position
// twice.
inline constexpr const char* RsESuiteNoSource = "%s, line %d: package %s has no source for %s";

}  // namespace qel
