// Building, installing and uninstalling packages, IDE packages and experts with the
// installation's own command-line tools, every step reported as a line to the output
// callback; and the tool wrappers the installation creates on first use.
#include "qel/compilers/project_sources.h"
#include "qel/core/format.h"
#include "qel/core/paths.h"
#include "qel/core/scope_exit.h"
#include "qel/core/text.h"
#include "qel/ide/installations.h"
#include "qel/ide/packages.h"
#include "qel/platform/debug_data_files.h"
#include "qel/resources/compilers.h"
#include "qel/resources/ide.h"

namespace qel {

namespace {

// The extension is given with its dot; letter case does not matter, so "P.DPK" counts as ".dpk".
bool hasExtension(const std::string& fileName, std::string_view extension) {
  return SameText(ExtractFileExt(fileName), extension);
}

// Marked as not returning, which lets the dispatching methods below end with a call to it instead
// of a return value.
[[noreturn]] void raise(const char* message, const std::string& argument) {
  throw EQelBorRADException(Format(message, {argument}));
}

}  // namespace

// ---- the tool wrappers ----

TQelDCC32& TQelBorRADToolInstallation::GetDCC32() {
  // The wrapper is made once and then reused, so folders and settings passed to its constructor
  // are those of the first call.
  if (FDCC32) return *FDCC32;
  if (!FCommandLineTools.Contains(TCommandLineTool::clDcc32)) raise(RsENotFound, "dcc32.exe");
  constexpr TQelBDSPlatform win32 = TQelBDSPlatform::bpWin32;
  // The library, object and DCP folders are those of Win32, the platform dcc32.exe builds for.
  FDCC32 = std::make_unique<TQelDCC32>(FBinFolderName, GetLongPathBug(), FDCCVersion, GetCompilerSettingsFormat(),
                                       GetSupportsNoConfig(), GetSupportsPlatform(), GetDCPOutputPath(win32),
                                       GetLibFolderName(win32), GetLibDebugFolderName(win32), GetObjFolderName(win32),
                                       FPlatform);
  // The environment is fetched when the compiler asks for it, not now. The lambda keeps this
  // pointer, so the installation has to stay at its address as long as the wrapper may call back.
  FDCC32->SetOnEnvironmentVariables([this]() -> const TStrings& { return GetEnvironmentVariables(); });
  return *FDCC32;
}

TQelBCC32& TQelBorRADToolInstallation::GetBCC32() {
  if (FBCC32) return *FBCC32;
  if (!FCommandLineTools.Contains(TCommandLineTool::clBcc32)) raise(RsENotFound, "bcc32.exe");
  FBCC32 = std::make_unique<TQelBCC32>(FBinFolderName, GetLongPathBug(), GetCompilerSettingsFormat(), FPlatform);
  return *FBCC32;
}

TQelBpr2Mak& TQelBorRADToolInstallation::GetBpr2Mak() {
  if (FBpr2Mak) return *FBpr2Mak;
  if (!FCommandLineTools.Contains(TCommandLineTool::clProj2Mak)) raise(RsENotFound, "bpr2mak.exe");
  FBpr2Mak = std::make_unique<TQelBpr2Mak>(FBinFolderName, GetLongPathBug(), GetCompilerSettingsFormat(), FPlatform);
  return *FBpr2Mak;
}

// Handed out as a shared pointer, so a caller such as compileBCB holds the tool for as long as it
// runs it. Option changes made through it stay, since the same object comes back next time.
std::shared_ptr<IQelCommandLineTool> TQelBorRADToolInstallation::GetMake() {
  if (FMake) return FMake;
  if (!FCommandLineTools.Contains(TCommandLineTool::clMake)) raise(RsENotFound, "make.exe");
  FMake = std::make_shared<TQelBorlandMake>(FBinFolderName, GetLongPathBug(), GetCompilerSettingsFormat(), FPlatform);
  // Added where the object is made, so that repeated calls do not add it again.
  FMake->GetOptions().Add("-l+");
  return FMake;
}

// Fetching each wrapper creates it if needed, so the callback also reaches tools that have not
// been used so far. The set is asked first because the getters raise an error for a tool that is
// absent.
void TQelBorRADToolInstallation::SetOutputCallback(TTextHandler CallbackMethod) {
  FOutputCallback = std::move(CallbackMethod);
  if (FCommandLineTools.Contains(TCommandLineTool::clBcc32)) GetBCC32().SetOutputCallback(FOutputCallback);
  if (FCommandLineTools.Contains(TCommandLineTool::clDcc32)) GetDCC32().SetOutputCallback(FOutputCallback);
  if (FCommandLineTools.Contains(TCommandLineTool::clMake)) GetMake()->SetOutputCallback(FOutputCallback);
  if (FCommandLineTools.Contains(TCommandLineTool::clProj2Mak)) GetBpr2Mak().SetOutputCallback(FOutputCallback);
}

// A file that is not there is not deleted, and no line says it was tried.
void TQelBorRADToolInstallation::deleteIfThere(const std::string& fileName) {
  if (FPlatform.GetFileSystem().FileExists(fileName)) OutputFileDelete(fileName);
}

// A failed deletion is reported as a line and returned, not thrown; the uninstall steps below
// ignore the result and carry on with the next file.
bool TQelBorRADToolInstallation::OutputFileDelete(const std::string& FileName) {
  OutputString(Format(RsDeletingFile, {FileName}));
  const bool deleted = FPlatform.GetFileSystem().FileDelete(FileName);
  OutputString(deleted ? RsFileDeletionOk : RsFileDeletionFailed);
  return deleted;
}

// ---- compiles ----

std::string CompilationResultLine(bool built, const TQelBorlandCommandLineTool* lastTool) {
  if (lastTool && built && lastTool->GetLastRunShownOnly()) return Format(RsWouldCompile, {lastTool->GetLastCommandLine()});
  if (built) return RsCompilationOk;
  if (!lastTool || lastTool->GetLastFailure().empty()) return RsCompilationFailed;
  return Format(RsCompilationFailedBecause, {lastTool->GetLastFailure()});
}

void TQelBorRADToolInstallation::reportCompilation(bool built, const TQelBorlandCommandLineTool* lastTool) {
  FCompileShownOnly = built && lastTool && lastTool->GetLastRunShownOnly();
  OutputString(CompilationResultLine(built, lastTool));
}

bool TQelBorRADToolInstallation::CompileDelphiPackage(const std::string& PackageName, const std::string& BPLPath,
                                                      const std::string& DCPPath) {
  return CompileDelphiPackage(PackageName, BPLPath, DCPPath, "");
}

bool TQelBorRADToolInstallation::CompileDelphiPackage(const std::string& PackageName, const std::string& BPLPath,
                                                      const std::string& DCPPath, const std::string& ExtraOptions) {
  OutputString(Format(RsCompilingPackage, {PackageName}));
  if (!IsDelphiPackage(PackageName)) raise(RsENotADelphiPackage, PackageName);
  // The map-file switch is an option of its own: after extra options that end with a path
  // option it would otherwise become part of the quoted path.
  std::vector<std::string> options{ExtraOptions};
  if (FMapCreate) options.push_back("-GD");
  TQelDCC32& dcc = GetDCC();
  bool result = dcc.MakePackage(PackageName, BPLPath, DCPPath, options, false);
  if (result && !dcc.GetLastRunShownOnly()) result = ProcessMapFile(BinaryFileName(BPLPath, PackageName, FPlatform));
  reportCompilation(result, &dcc);
  return result;
}

bool TQelBorRADToolInstallation::CompileDelphiProject(const std::string& ProjectName, const std::string& OutputDir,
                                                      const std::string& DcpSearchPath) {
  return CompileDelphiProject(ProjectName, OutputDir, DcpSearchPath, std::string());
}

bool TQelBorRADToolInstallation::CompileDelphiProject(const std::string& ProjectName, const std::string& OutputDir,
                                                      const std::string& DcpSearchPath, const std::string& ExtraOptions) {
  OutputString(Format(RsCompilingProject, {ProjectName}));
  if (!IsDelphiProject(ProjectName)) raise(RsENotADelphiProject, ProjectName);
  std::vector<std::string> options{FMapCreate ? "-GD" : ""};
  if (!ExtraOptions.empty()) options.push_back(ExtraOptions);
  TQelDCC32& dcc = GetDCC32();
  bool result = dcc.MakeProject(ProjectName, OutputDir, DcpSearchPath, options, false);
  if (result && !dcc.GetLastRunShownOnly()) result = ProcessMapFile(BinaryFileName(OutputDir, ProjectName, FPlatform));
  reportCompilation(result, &dcc);
  return result;
}

bool TQelBorRADToolInstallation::CompileBCBPackage(const std::string& PackageName, const std::string& BPLPath,
                                                   const std::string&) {
  OutputString(Format(RsCompilingPackage, {PackageName}));
  if (!IsBCBPackage(PackageName)) raise(RsENotABcbPackage, PackageName);
  const TQelBorlandCommandLineTool* lastTool = nullptr;
  const bool result = compileBCB(PackageName, BPLPath, lastTool);
  reportCompilation(result, lastTool);
  return result;
}

bool TQelBorRADToolInstallation::CompileBCBProject(const std::string& ProjectName, const std::string& OutputDir,
                                                   const std::string&) {
  OutputString(Format(RsCompilingProject, {ProjectName}));
  if (!IsBCBProject(ProjectName)) raise(RsENotABcbProject, ProjectName);
  const TQelBorlandCommandLineTool* lastTool = nullptr;
  const bool result = compileBCB(ProjectName, OutputDir, lastTool);
  reportCompilation(result, lastTool);
  return result;
}

// The makefile the converter writes (or the one beside the source), built with make in the
// source's folder; the caller's folder is back on every path out. `lastTool` is the tool
// that ran last (none when there was no makefile to build).
bool TQelBorRADToolInstallation::compileBCB(const std::string& sourceName, const std::string& outputFolder,
                                            const TQelBorlandCommandLineTool*& lastTool) {
  FileSystem& files = FPlatform.GetFileSystem();
  const std::string savedFolder = files.GetCurrentFolder();
  files.SetCurrentFolder(PathRemoveSeparator(ExtractFilePath(sourceName)));
  ScopeExit restoreFolder([&] { files.SetCurrentFolder(savedFolder); });

  const std::string makefile = StrTrimQuotes(ChangeFileExt(sourceName, ".mak"));
  bool converted;
  if (FCommandLineTools.Contains(TCommandLineTool::clProj2Mak)) {
    TQelBpr2Mak& converter = GetBpr2Mak();
    lastTool = &converter;
    converted = converter.Execute(StringsToStr(converter.GetOptions(), " ", true) + " " + ExtractFileName(sourceName));
  } else {
    converted = files.FileExists(makefile);
  }
  // Make is needed only for what it is asked to do: a build with nothing to build fails
  // as a failed compile, also where the IDE has no make.
  if (FMapCreate) GetMake()->GetOptions().Add("-DMAPFLAGS=-s");
  if (!converted) return false;
  const std::shared_ptr<IQelCommandLineTool> make = GetMake();
  const auto* makeTool = dynamic_cast<const TQelBorlandCommandLineTool*>(make.get());
  lastTool = makeTool;
  if (!make->Execute(Format("%s -f%s", {StringsToStr(make->GetOptions(), " ", true), StrDoubleQuote(makefile)})))
    return false;
  if (makeTool && makeTool->GetLastRunShownOnly()) return true;
  return ProcessMapFile(BinaryFileName(outputFolder, sourceName, FPlatform));
}

// Turns the map file beside a binary into debug data, either put into the binary or written to a
// file of its own. Without FTdbgCreate it does nothing and returns true, so the compile keeps its
// result and the map file stays, whatever FMapDelete says. The parameter hides the free function
// of the same name inside this method.
bool TQelBorRADToolInstallation::ProcessMapFile(const std::string& BinaryFileName) {
  if (!FTdbgCreate) return true;
  FileSystem& files = FPlatform.GetFileSystem();
  const std::string mapFileName = ChangeFileExt(BinaryFileName, ".map");
  bool ok;
  if (FTdbgInsert) {
    OutputString(Format(RsInsertingTdbg, {BinaryFileName}));
    std::string bugUnit;
    std::int64_t mapSize = 0, debugSize = 0;
    ok = InsertDebugDataIntoExecutableFile(files, BinaryFileName, mapFileName, bugUnit, mapSize, debugSize);
    // Written before the result is looked at, so the line with the unit and the sizes appears for
    // a failed insertion too.
    OutputString(Format(RsTdbgInfo, {bugUnit, mapSize, debugSize}));
  } else {
    OutputString(Format(RsCreatingTdbg, {BinaryFileName}));
    ok = ConvertMapFileToTdbgFile(files, mapFileName);
  }
  // Leaves before the deletion below, so the map file is still there after a failure.
  if (!ok) {
    OutputString(RsTdbgInfoFailed);
    return false;
  }
  OutputString(RsTdbgInfoOk);
  // The debug data exists by now, so a map file that cannot be deleted is reported but does not
  // turn success into failure.
  if (FMapDelete) OutputFileDelete(mapFileName);
  return true;
}

// The extension alone picks the compiler: .bpk goes to C++, .dpk to Delphi, and anything else
// raises an error that names the extension.
bool TQelBorRADToolInstallation::CompilePackage(const std::string& PackageName, const std::string& BPLPath,
                                                const std::string& DCPPath) {
  if (hasExtension(PackageName, ".bpk")) return CompileBCBPackage(PackageName, BPLPath, DCPPath);
  if (hasExtension(PackageName, ".dpk")) return CompileDelphiPackage(PackageName, BPLPath, DCPPath);
  raise(RsEUnknownPackageExtension, ExtractFileExt(PackageName));
}

// Works like CompilePackage with the project extensions .bpr and .dpr; other project files are
// refused by their extension.
bool TQelBorRADToolInstallation::CompileProject(const std::string& ProjectName, const std::string& OutputDir,
                                                const std::string& DcpSearchPath) {
  if (hasExtension(ProjectName, ".bpr")) return CompileBCBProject(ProjectName, OutputDir, DcpSearchPath);
  if (hasExtension(ProjectName, ".dpr")) return CompileDelphiProject(ProjectName, OutputDir, DcpSearchPath);
  raise(RsEUnknownProjectExtension, ExtractFileExt(ProjectName));
}

// The debug data an install made beside the binary's map file, when it made any.
void TQelBorRADToolInstallation::deleteDebugData(const std::string& binaryFileName) {
  deleteIfThere(ChangeFileExt(binaryFileName, ".tdbg"));
}

// ---- packages and IDE packages ----

bool TQelBorRADToolInstallation::readPackageInfo(const std::string& packageName, SourceLanguage language,
                                                 std::string* description) {
  bool runOnly = false;
  if (language == SourceLanguage::slDelphi) GetDPKFileInfo(packageName, runOnly, nullptr, description, FPlatform);
  else GetBPKFileInfo(packageName, runOnly, nullptr, description, FPlatform);
  return runOnly;
}

bool TQelBorRADToolInstallation::buildAndRegisterPackage(const std::string& PackageName, const std::string& BPLPath,
                                                         const std::string& DCPPath, PackageList list,
                                                         SourceLanguage language) {
  const bool idePackage = list == PackageList::plIdePackages;
  const bool delphi = language == SourceLanguage::slDelphi;
  OutputString(Format(idePackage ? RsIdePackageInstallationStarted : RsPackageInstallationStarted, {PackageName}));
  std::string description;
  if (readPackageInfo(PackageName, language, &description)) throw EQelBorRADException(RsECannotInstallRunOnly);
  // The source gives a Pascal literal ('Tools'); the IDE lists the text.
  description = pascalStringValue(description);
  bool ok = false;
  if (delphi ? CompileDelphiPackage(PackageName, BPLPath, DCPPath) : CompileBCBPackage(PackageName, BPLPath, DCPPath)) {
    const std::string binary = BinaryFileName(BPLPath, PackageName, FPlatform);
    ok = idePackage ? RegisterIDEPackage(binary, description) : RegisterPackage(binary, description);
  }
  OutputString(idePackage ? RsIdePackageInstallationFinished : RsPackageInstallationFinished);
  return ok;
}

bool TQelBorRADToolInstallation::unregisterAndDeletePackage(const std::string& PackageName, const std::string& BPLPath,
                                                            const std::string& DCPPath, PackageList list,
                                                            SourceLanguage language) {
  const bool idePackage = list == PackageList::plIdePackages;
  const bool delphi = language == SourceLanguage::slDelphi;
  OutputString(Format(idePackage ? RsIdePackageUninstallationStarted : RsPackageUninstallationStarted, {PackageName}));
  if (delphi && !IsDelphiPackage(PackageName)) raise(RsENotADelphiPackage, PackageName);
  if (!delphi && !IsBCBPackage(PackageName)) raise(RsENotABcbPackage, PackageName);
  const bool runOnly = readPackageInfo(PackageName, language, nullptr);
  const std::string binary = BinaryFileName(BPLPath, PackageName, FPlatform);
  bool ok = true;
  if (!runOnly) ok = idePackage ? UnregisterIDEPackage(binary) : UnregisterPackage(binary);
  // A run-only package is not installed, but one registered by hand must not be left
  // pointing at the file deleted below.
  else if (GetIdePackages().HasPackage(binary)) ok = UnregisterPackage(binary);
  if (ok) {
    const std::string packageFiles = PathAddSeparator(DCPPath) + PathExtractFileNameNoExt(PackageName);
    deleteIfThere(binary);
    if (delphi) {
      deleteIfThere(packageFiles + ".dcp");
    } else {
      deleteIfThere(packageFiles + ".bpi");
      deleteIfThere(packageFiles + ".lib");
    }
    deleteIfThere(ChangeFileExt(binary, ".map"));
    if (!delphi) deleteIfThere(ChangeFileExt(binary, ".tds"));
    deleteDebugData(binary);
  }
  OutputString(idePackage ? RsIdePackageUninstallationFinished : RsPackageUninstallationFinished);
  return ok;
}

bool TQelBorRADToolInstallation::InstallDelphiPackage(const std::string& PackageName, const std::string& BPLPath,
                                                      const std::string& DCPPath) {
  return buildAndRegisterPackage(PackageName, BPLPath, DCPPath, PackageList::plPackages, SourceLanguage::slDelphi);
}
bool TQelBorRADToolInstallation::UninstallDelphiPackage(const std::string& PackageName, const std::string& BPLPath,
                                                        const std::string& DCPPath) {
  return unregisterAndDeletePackage(PackageName, BPLPath, DCPPath, PackageList::plPackages, SourceLanguage::slDelphi);
}
bool TQelBorRADToolInstallation::InstallBCBPackage(const std::string& PackageName, const std::string& BPLPath,
                                                   const std::string& DCPPath) {
  return buildAndRegisterPackage(PackageName, BPLPath, DCPPath, PackageList::plPackages, SourceLanguage::slCppBuilder);
}
bool TQelBorRADToolInstallation::UninstallBCBPackage(const std::string& PackageName, const std::string& BPLPath,
                                                     const std::string& DCPPath) {
  return unregisterAndDeletePackage(PackageName, BPLPath, DCPPath, PackageList::plPackages,
                                    SourceLanguage::slCppBuilder);
}
bool TQelBorRADToolInstallation::InstallDelphiIdePackage(const std::string& PackageName, const std::string& BPLPath,
                                                         const std::string& DCPPath) {
  return buildAndRegisterPackage(PackageName, BPLPath, DCPPath, PackageList::plIdePackages, SourceLanguage::slDelphi);
}
bool TQelBorRADToolInstallation::UninstallDelphiIdePackage(const std::string& PackageName, const std::string& BPLPath,
                                                           const std::string& DCPPath) {
  return unregisterAndDeletePackage(PackageName, BPLPath, DCPPath, PackageList::plIdePackages,
                                    SourceLanguage::slDelphi);
}
bool TQelBorRADToolInstallation::InstallBCBIdePackage(const std::string& PackageName, const std::string& BPLPath,
                                                      const std::string& DCPPath) {
  return buildAndRegisterPackage(PackageName, BPLPath, DCPPath, PackageList::plIdePackages,
                                 SourceLanguage::slCppBuilder);
}
bool TQelBorRADToolInstallation::UninstallBCBIdePackage(const std::string& PackageName, const std::string& BPLPath,
                                                        const std::string& DCPPath) {
  return unregisterAndDeletePackage(PackageName, BPLPath, DCPPath, PackageList::plIdePackages,
                                    SourceLanguage::slCppBuilder);
}

// Chooses by extension like CompilePackage. An unknown extension raises an error before any
// starting line is written.
bool TQelBorRADToolInstallation::InstallPackage(const std::string& PackageName, const std::string& BPLPath,
                                                const std::string& DCPPath) {
  if (hasExtension(PackageName, ".bpk")) return InstallBCBPackage(PackageName, BPLPath, DCPPath);
  if (hasExtension(PackageName, ".dpk")) return InstallDelphiPackage(PackageName, BPLPath, DCPPath);
  raise(RsEUnknownPackageExtension, ExtractFileExt(PackageName));
}

// Uses the same extensions as InstallPackage, so a source accepted there finds its matching
// uninstall. The paths must be those of the install, because the files to delete are worked out
// from them again.
bool TQelBorRADToolInstallation::UninstallPackage(const std::string& PackageName, const std::string& BPLPath,
                                                  const std::string& DCPPath) {
  if (hasExtension(PackageName, ".bpk")) return UninstallBCBPackage(PackageName, BPLPath, DCPPath);
  if (hasExtension(PackageName, ".dpk")) return UninstallDelphiPackage(PackageName, BPLPath, DCPPath);
  raise(RsEUnknownPackageExtension, ExtractFileExt(PackageName));
}

// Separate from InstallPackage because the extension cannot tell an IDE package from an ordinary
// one; the caller decides by the method it calls.
bool TQelBorRADToolInstallation::InstallIDEPackage(const std::string& PackageName, const std::string& BPLPath,
                                                   const std::string& DCPPath) {
  if (hasExtension(PackageName, ".bpk")) return InstallBCBIdePackage(PackageName, BPLPath, DCPPath);
  if (hasExtension(PackageName, ".dpk")) return InstallDelphiIdePackage(PackageName, BPLPath, DCPPath);
  raise(RsEUnknownIdePackageExtension, ExtractFileExt(PackageName));
}

// Has to be paired with InstallIDEPackage: UninstallPackage would go to UnregisterPackage and not
// to UnregisterIDEPackage.
bool TQelBorRADToolInstallation::UninstallIDEPackage(const std::string& PackageName, const std::string& BPLPath,
                                                     const std::string& DCPPath) {
  if (hasExtension(PackageName, ".bpk")) return UninstallBCBIdePackage(PackageName, BPLPath, DCPPath);
  if (hasExtension(PackageName, ".dpk")) return UninstallDelphiIdePackage(PackageName, BPLPath, DCPPath);
  raise(RsEUnknownIdePackageExtension, ExtractFileExt(PackageName));
}

// ---- experts ----

bool TQelBorRADToolInstallation::buildAndRegisterExpert(const std::string& ProjectName, const std::string& OutputDir,
                                                        const std::string& DcpSearchPath, SourceLanguage language) {
  const bool delphi = language == SourceLanguage::slDelphi;
  OutputString(Format(RsExpertInstallationStarted, {ProjectName}));
  std::string description = PathExtractFileNameNoExt(ProjectName);
  if (!delphi) {
    std::string binary;
    GetBPRFileInfo(ProjectName, binary, &description, FPlatform);
  }
  bool ok = false;
  if (delphi ? CompileDelphiProject(ProjectName, OutputDir, DcpSearchPath)
             : CompileBCBProject(ProjectName, OutputDir, DcpSearchPath))
    ok = RegisterExpert(BinaryFileName(OutputDir, ProjectName, FPlatform), description);
  OutputString(RsExpertInstallationFinished);
  return ok;
}

bool TQelBorRADToolInstallation::unregisterAndDeleteExpert(const std::string& ProjectName, const std::string& OutputDir,
                                                           SourceLanguage language) {
  const bool delphi = language == SourceLanguage::slDelphi;
  OutputString(Format(RsExpertUninstallationStarted, {ProjectName}));
  if (delphi && !IsDelphiProject(ProjectName)) raise(RsENotADelphiProject, ProjectName);
  if (!delphi && !IsBCBProject(ProjectName)) raise(RsENotABcbProject, ProjectName);
  const std::string binary = BinaryFileName(OutputDir, ProjectName, FPlatform);
  const bool ok = UnregisterExpert(binary);
  if (ok) {
    deleteIfThere(binary);
    deleteDebugData(binary);
  }
  OutputString(RsExpertUninstallationFinished);
  return ok;
}

bool TQelBorRADToolInstallation::InstallDelphiExpert(const std::string& ProjectName, const std::string& OutputDir,
                                                     const std::string& DcpSearchPath) {
  return buildAndRegisterExpert(ProjectName, OutputDir, DcpSearchPath, SourceLanguage::slDelphi);
}
bool TQelBorRADToolInstallation::UninstallDelphiExpert(const std::string& ProjectName, const std::string& OutputDir) {
  return unregisterAndDeleteExpert(ProjectName, OutputDir, SourceLanguage::slDelphi);
}
bool TQelBorRADToolInstallation::InstallBCBExpert(const std::string& ProjectName, const std::string& OutputDir,
                                                  const std::string& DcpSearchPath) {
  return buildAndRegisterExpert(ProjectName, OutputDir, DcpSearchPath, SourceLanguage::slCppBuilder);
}
bool TQelBorRADToolInstallation::UninstallBCBExpert(const std::string& ProjectName, const std::string& OutputDir) {
  return unregisterAndDeleteExpert(ProjectName, OutputDir, SourceLanguage::slCppBuilder);
}

// The project's extension selects the language as in CompileProject, and an unknown one raises an
// error before anything is compiled or registered.
bool TQelBorRADToolInstallation::InstallExpert(const std::string& ProjectName, const std::string& OutputDir,
                                               const std::string& DcpSearchPath) {
  if (hasExtension(ProjectName, ".bpr")) return InstallBCBExpert(ProjectName, OutputDir, DcpSearchPath);
  if (hasExtension(ProjectName, ".dpr")) return InstallDelphiExpert(ProjectName, OutputDir, DcpSearchPath);
  raise(RsEUnknownProjectExtension, ExtractFileExt(ProjectName));
}

// Takes no search path, since nothing is compiled when an expert is removed.
bool TQelBorRADToolInstallation::UninstallExpert(const std::string& ProjectName, const std::string& OutputDir) {
  if (hasExtension(ProjectName, ".bpr")) return UninstallBCBExpert(ProjectName, OutputDir);
  if (hasExtension(ProjectName, ".dpr")) return UninstallDelphiExpert(ProjectName, OutputDir);
  raise(RsEUnknownProjectExtension, ExtractFileExt(ProjectName));
}

// ---- the Delphi class's own install ----

bool TQelDelphiInstallation::InstallPackage(const std::string& PackageName, const std::string& BPLPath,
                                            const std::string& DCPPath) {
  // Goes straight to the Delphi install without looking at the extension, so a .bpk is not passed
  // on to the C++ install as it is in the general method.
  return InstallDelphiPackage(PackageName, BPLPath, DCPPath);
}

}  // namespace qel
