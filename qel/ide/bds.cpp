#include "qel/ide/bds.h"

#include "qel/compilers/project_sources.h"
#include "qel/core/format.h"
#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/ide/packages.h"
#include "qel/platform/environment.h"
#include "qel/platform/module_resources.h"
#include "qel/resources/ide.h"

namespace qel {

namespace {

using P = TQelBorPersonality;

// The row of the release table, or nullptr for a number no release carries.
const TBDSReleaseInfo* releaseOf(int version) { return FindBDSRelease(version); }

// The English words of the IDE's folder names in the user's language: found in the string
// table of the core module, then read from its translation for the user interface's
// language (DEU, else DE). A word the module lacks, and every word of a release outside
// the table, stays English.
std::vector<std::string> translatedWords(const std::string& rootDir, int version, std::vector<std::string> words,
                                         Platform& platform) {
  // Without a row there is no number to build the module's file name from, so the words go back
  // unchanged.
  const TBDSReleaseInfo* release = releaseOf(version);
  if (!release) return words;
  // The stem shared by the core module and its translations: ".bpl" is added for the first and "."
  // with the language for the others.
  const std::string module = PathAddSeparator(rootDir) + "Bin\\coreide" + release->CoreIdeNumber;
  // One string identifier for each word, at the same index; 0 marks a word not found yet.
  std::vector<int> identifiers(words.size(), 0);
  if (auto core = platform.GetModuleResources().OpenModule(module + ".bpl")) {
    // The word is looked up by its text to learn its identifier, since the translation holds the
    // same string under the same identifier but with other text.
    for (int block : core->GetStringBlockIds()) {
      const std::vector<std::string> strings = core->LoadStringBlock(block);
      // Windows stores strings in blocks of 16 numbered from 1, so position 3 of block 5 has the
      // identifier (5 - 1) * 16 + 3 = 67. The first match for a word wins, as later ones find its
      // identifier set.
      for (std::size_t position = 0; position < strings.size(); ++position)
        for (std::size_t i = 0; i < words.size(); ++i)
          if (identifiers[i] == 0 && strings[position].size() == words[i].size() && SameText(strings[position], words[i]))
            identifiers[i] = (block - 1) * 16 + static_cast<int>(position);
    }
  }
  const std::string language = platform.GetEnvironment().GetUILanguageAbbreviation();
  if (language.empty()) return words;
  FileSystem& files = platform.GetFileSystem();
  std::string translation = module + "." + language;
  // The full abbreviation is tried first, then its first two letters. With neither file present
  // the English words stand.
  if (!files.FileExists(translation)) translation = module + "." + language.substr(0, 2);
  if (!files.FileExists(translation)) return words;
  const auto translated = platform.GetModuleResources().OpenModule(translation);
  if (!translated) return words;
  // Replaces the words one at a time, so some may be translated while others stay English. A
  // translated text is cut to 1023 characters.
  for (std::size_t i = 0; i < words.size(); ++i)
    if (identifiers[i] != 0)
      if (const auto text = translated->LoadString(identifiers[i])) words[i] = text->substr(0, 1023);
  return words;
}

}  // namespace

// The base class is initialised first, which is why the version number can already be read for the
// Help 2 manager.
TQelBDSInstallation::TQelBDSInstallation(std::string configDataLocation, std::uint32_t rootKey, Platform& platform)
    : TQelBorRADToolInstallation(TQelBorRADToolKind::brBorlandDevStudio, std::move(configDataLocation), rootKey, platform),
      FHelp2Manager(std::make_unique<TQelHelp2Manager>(GetIDEVersionNumber(), platform)) {
  // The IDE copies the machine's "Personalities" into the user's configuration when it first
  // starts; before that (an installer running right after the IDE's setup) the machine's
  // key is the one that says what is installed.
  TRegistryIniFile& config = GetConfigData();
  // Decided once for all names below: either the user's section is used or the machine's key, and
  // the two are not mixed.
  const bool perUser = config.SectionExists("Personalities");
  const std::string machineKey = PathAddSeparator(GetConfigDataLocation()) + "Personalities";
  // A personality counts as present when its value is not empty, so a missing value and an empty
  // one are treated alike.
  const auto present = [&](const char* name) {
    if (perUser) return !config.ReadString("Personalities", name, "").empty();
    return !RegReadStringDef(GetPlatform().GetRegistry(), TRootKey::rkLocalMachine, machineKey, name, "").empty();
  };
  if (present("C#Builder")) FPersonalities.Include(P::bpCSBuilder32);
  if (present("BCB")) FPersonalities.Include(P::bpBCBuilder32);
  if (present("Delphi.Win32")) FPersonalities.Include(P::bpDelphi32);
  // Either name stands for .NET, and from release 5 on it brings the 64-bit .NET personality as
  // well.
  if (present("Delphi.NET") || present("Delphi8")) {
    FPersonalities.Include(P::bpDelphiNet32);
    if (GetIDEVersionNumber() >= 5) FPersonalities.Include(P::bpDelphiNet64);
  }
  // The compilers found add to what the configuration says. Delphi32 can come from both sources,
  // while the 64-bit and OS X personalities come from this step alone.
  const TCommandLineTools tools = GetCommandLineTools();
  if (tools.Contains(TCommandLineTool::clDcc32)) FPersonalities.Include(P::bpDelphi32);
  if (tools.Contains(TCommandLineTool::clDcc64)) FPersonalities.Include(P::bpDelphi64);
  if (tools.Contains(TCommandLineTool::clDccOSX32)) FPersonalities.Include(P::bpDelphiOSX32);
  if (tools.Contains(TCommandLineTool::clBcc64)) FPersonalities.Include(P::bpBCBuilder64);
  // The platforms the releases after 10.2 added are known by their compilers alone.
  if (GetIDEVersionNumber() > kBDSReleaseCount) {
    FileSystem& files = GetPlatform().GetFileSystem();
    // An empty name means the platform has no such compiler. Without the test for it, the path
    // checked would be the Bin folder itself.
    const auto present = [&](const char* exe) { return *exe && files.FileExists(GetBinFolderName() + exe); };
    // Walks the platforms by their numbers from bpWin64x up, so it depends on the later platforms
    // following one another in the enumeration.
    for (int i = static_cast<int>(TQelBDSPlatform::bpWin64x); i < kBDSPlatformCount; ++i) {
      const auto later = static_cast<TQelBDSPlatform>(i);
      if (later == TQelBDSPlatform::bpWin64x && GetIDEVersionNumber() < 23) continue;  // came with RAD Studio 12
      // One of the two compilers is enough for the platform to count as installed.
      if (present(DelphiCompilerExeName(later)) || present(CppCompilerExeName(later))) FLaterPlatforms.Include(later);
    }
  }
}

// Fixes the order of release here instead of leaving it to the order in which the members are
// declared: the compilers first, the Help 2 manager last.
TQelBDSInstallation::~TQelBDSInstallation() {
  FDCCIL.reset();
  FDCC64.reset();
  FBCC64.reset();
  FDCCOSX32.reset();
  for (std::unique_ptr<TQelDCC32>& compiler : FLaterCompilers) compiler.reset();
  FHelp2Manager.reset();
}

// Gives 1 for releases 9 and 10 and 0 for all others, including numbers outside the release table.
int TQelBDSInstallation::LatestUpdatePackFor(int version) { return version == 9 || version == 10 ? 1 : 0; }

// ---- names ----

std::string TQelBDSInstallation::RadToolName(int IDEVersionNumber) {
  // A number outside the table gets the general product name.
  const TBDSReleaseInfo* release = releaseOf(IDEVersionNumber);
  return release ? release->ProductName : RsBDSName;
}

std::string TQelBDSInstallation::RadToolName() const {
  // Release 5 installed with one personality is named after it.
  if (GetIDEVersionNumber() == 5) {
    // Compares the whole set, not just membership. Delphi32 together with any other personality
    // does not match and falls through to the name in the release table.
    if (FPersonalities == TQelBorPersonalities{P::bpDelphi32}) return RsDelphiName;
    if (FPersonalities == TQelBorPersonalities{P::bpBCBuilder32}) return RsBCBName;
  }
  return RadToolName(GetIDEVersionNumber());
}

std::string TQelBDSInstallation::GetName() const {
  if (const TBDSReleaseInfo* release = releaseOf(GetIDEVersionNumber()))
    return Format("%s %s", {RadToolName(), release->VersionText});
  // The stars mark a number the table does not know: version 99 ends in "***99***".
  return Format("%s ***%d***", {RadToolName(), GetIDEVersionNumber()});
}

// Up to release 4 the base class's check is enough. Later releases also need the MSBuild options
// file and rsvars.bat, and both must exist.
bool TQelBDSInstallation::GetValid() const {
  if (!TQelBorRADToolInstallation::GetValid()) return false;
  if (GetIDEVersionNumber() <= 4) return true;
  FileSystem& files = GetPlatform().GetFileSystem();
  return files.FileExists(GetMsBuildEnvOptionsFileName()) &&
         files.FileExists(GetRADStudioVarsFileName(GetRootDir(), GetIDEVersionNumber()));
}

// ---- rsvars.bat ----

std::string TQelBDSInstallation::GetRADStudioVarsFileName(const std::string& RootDir, int IDEVersionNumber) {
  // Raises for releases before 5, so code that may meet an older one has to test the number first,
  // as GetRADStudioVars and GetValid do.
  if (IDEVersionNumber < 5)
    throw EQelBorRADException(Format(RsERsVars, {RadToolName(IDEVersionNumber), IDEVersionNumber, RsMsBuildNotSupported}));
  // The separator is taken off the root and put back by the format, so "C:\RS" and "C:\RS\" both
  // give "C:\RS\bin\rsvars.bat".
  return Format("%s%sbin%srsvars.bat", {PathRemoveSeparator(RootDir), "\\", "\\"});
}

void TQelBDSInstallation::GetRADStudioVars(const std::string& RootDir, int IDEVersionNumber, TStrings& Variables,
                                           Platform& platform) {
  // For older releases this returns at once and leaves Variables as it was.
  if (IDEVersionNumber < 5) return;
  // The process's variables go in before the script's lines, so that a reference such as %PATH% in
  // the script has a value to expand to. The lines then run in file order, each seeing what
  // earlier ones set.
  GetEnvironmentVars(platform.GetEnvironment(), Variables, false);
  for (const std::string& line : platform.GetFileSystem().LoadTextFile(GetRADStudioVarsFileName(RootDir, IDEVersionNumber)).lines)
    InterpretSetVariable(line, Variables);
}

// Handles one line of a batch file, and anything but an assignment leaves Variables alone. For
// example "@SET BDS=C:\RS" stores "C:\RS" under "BDS".
void TQelBDSInstallation::InterpretSetVariable(const std::string& Line, TStrings& Variables) {
  // Counts the characters 1 to 32 as blanks. The bounds test inside lets the loops below call it
  // at the end of the line.
  const auto blank = [&](std::size_t i) { return i < Line.size() && static_cast<unsigned char>(Line[i]) >= 1 && static_cast<unsigned char>(Line[i]) <= 32; };
  std::size_t pos = 0;
  while (pos < Line.size() && (blank(pos) || Line[pos] == '@')) ++pos;
  const std::size_t wordStart = pos;
  while (pos < Line.size() && static_cast<unsigned char>(Line[pos]) > 32) ++pos;
  // The line ended with its first word, so there is no room for a name and a value.
  if (pos >= Line.size()) return;
  // The word is "set", or the start of it, in any case.
  const std::string_view word = std::string_view(Line).substr(wordStart, pos - wordStart);
  // Longer words are turned away by their length, so "setlocal" is not taken for "set". Words of
  // up to three letters must match the beginning of "set", which excludes "rem".
  if (word.size() > 3 || !SameText(word, std::string_view("set").substr(0, word.size()))) return;
  while (blank(pos)) ++pos;
  // The name runs up to the first '=', so later ones belong to the value and blanks inside the
  // name are kept. A line with no '=', or with nothing before it, is ignored.
  const std::size_t equals = Line.find('=', pos);
  if (equals == std::string::npos || equals == pos) return;
  const std::string name = Line.substr(pos, equals - pos);
  std::string value;
  // Copies the value and replaces each %NAME% on the way. With BDS set to "C:\RS", "%BDS%\bin"
  // becomes "C:\RS\bin". A replaced text is not scanned again.
  for (std::size_t i = equals + 1; i < Line.size(); ++i) {
    if (Line[i] != '%') {
      value += Line[i];
      continue;
    }
    // A '%' without a partner takes the rest of the line as the name: find returns npos, which min
    // brings down to the line's length. The loop then ends, because i is moved to the closing
    // position.
    const std::size_t close = std::min(Line.find('%', i + 1), Line.size());
    value += Variables.GetValue(Line.substr(i + 1, close - i - 1));
    i = close;
  }
  if (!value.empty()) {
    Variables.SetValue(name, value);
    return;
  }
  // "set X=" leaves X present with an empty value, replacing a value it had, as the
  // batch file's later lines then see it.
  const int index = Variables.IndexOfName(name);
  if (index >= 0) Variables.Put(index, name + "=");
  else Variables.Add(name + "=");
}

// Completes the base class's list and returns that same list, so callers share it and see each
// other's changes.
TStrings& TQelBDSInstallation::GetEnvironmentVariables() {
  TStrings& list = TQelBorRADToolInstallation::GetEnvironmentVariables();
  if (FEnvironmentFromScript) return list;
  // Set before the work begins, so a call made while the list is being built gets it as it stands
  // instead of starting over.
  FEnvironmentFromScript = true;
  const int n = GetIDEVersionNumber();
  if (n > 4) {
    // The script's values first; the installation's own (and the process's) override them.
    TStringList own;
    // The copy is needed because the list is cleared and refilled by the script before these
    // entries are laid over it.
    own.Assign(list);
    list.Clear();
    GetRADStudioVars(GetRootDir(), n, list, GetPlatform());
    // Each value is expanded against the list as filled so far, so it can refer to the script's
    // variables and to own entries handled before it.
    for (int i = 0; i < own.GetCount(); ++i)
      list.SetValue(own.GetName(i), ExpandEnvironmentVarCustom(own.GetValueFromIndex(i), list));
    // The IDE sets these two for itself, and the paths of its options file start with them;
    // without them those paths would lose their first folder.
    if (list.IndexOfName("BDSLIB") < 0) list.SetValue("BDSLIB", PathAddSeparator(GetRootDir()) + "lib");
    // May be empty, in which case BDSUSERDIR is left unset.
    const std::string userFolder = StudioFolderIn(GetPersonalFolder(GetPlatform().GetShellFolders()));
    if (list.IndexOfName("BDSUSERDIR") < 0 && !userFolder.empty()) list.SetValue("BDSUSERDIR", userFolder);
    return list;
  }
  // Up to release 4 no script is read, and the three folders are filled in here. The test is for
  // an empty value, so an entry that is present but empty is replaced too, unlike BDSLIB above,
  // where presence alone counts.
  if (list.GetValue("BDS").empty()) list.SetValue("BDS", PathRemoveSeparator(GetRootDir()));
  if (list.GetValue("BDSPROJECTSDIR").empty()) list.SetValue("BDSPROJECTSDIR", GetDefaultProjectsDir());
  if (list.GetValue("BDSCOMMONDIR").empty()) list.SetValue("BDSCOMMONDIR", GetCommonProjectsDir());
  return list;
}

// ---- projects folders ----

std::string TQelBDSInstallation::GetDefaultProjectsDirectory(const std::string& RootDir, int IDEVersionNumber,
                                                             Platform& platform) {
  // The positions matter below: word 0 is the folder of the older releases, words 1 and 2 make up
  // the newer path. Each word is translated on its own.
  const std::vector<std::string> words =
      translatedWords(RootDir, IDEVersionNumber, {"Borland Studio Projects", "RAD Studio", "Projects"}, platform);
  // From release 5 on this is "RAD Studio\Projects" in the user's language, before that the single
  // folder "Borland Studio Projects".
  const std::string folder = IDEVersionNumber >= 5 ? words[1] + "\\" + words[2] : words[0];
  return PathAddSeparator(GetPersonalFolder(platform.GetShellFolders())) + folder;
}

std::string TQelBDSInstallation::GetCommonProjectsDirectory(const std::string& RootDir, int IDEVersionNumber,
                                                            Platform& platform) {
  // The older releases have no common folder of their own, so they share the default one.
  if (IDEVersionNumber < 5) return GetDefaultProjectsDirectory(RootDir, IDEVersionNumber, platform);
  TStringList variables;
  GetRADStudioVars(RootDir, IDEVersionNumber, variables, platform);
  // A value from the script or the process's environment wins over the folder worked out below.
  const std::string common = variables.GetValue("BDSCOMMONDIR");
  if (!common.empty()) return common;
  const std::string name = translatedWords(RootDir, IDEVersionNumber, {"RAD Studio"}, platform)[0];
  // For version 8 and an English IDE this gives "RAD Studio\8.0" under the common documents
  // folder.
  return Format("%s%s%d.0", {PathAddSeparator(GetCommonDocumentsFolder(platform.GetShellFolders())), PathAddSeparator(name),
                             IDEVersionNumber});
}

std::string TQelBDSInstallation::GetDefaultProjectsDir() {
  return GetDefaultProjectsDirectory(GetRootDir(), GetIDEVersionNumber(), GetPlatform());
}

std::string TQelBDSInstallation::GetCommonProjectsDir() {
  return GetCommonProjectsDirectory(GetRootDir(), GetIDEVersionNumber(), GetPlatform());
}

// ---- packages ----

bool TQelBDSInstallation::CleanPackageCache(const std::string& BinaryFileName) {
  // True is also the answer when there is nothing to clean: an old release, or no cache entry for
  // the package.
  bool result = true;
  if (GetIDEVersionNumber() <= 2) return result;
  try {
    const std::string fileName = ExtractFileName(BinaryFileName);
    OutputString(Format(RsCleaningPackageCache, {fileName}));
    // The entry is keyed by file name without the folder, so packages of the same name in
    // different folders share one.
    const std::string key = PathAddSeparator(GetConfigDataLocation()) + "Package Cache\\" + fileName;
    Registry& registry = GetPlatform().GetRegistry();
    // A missing key is a success. The result turns false when the deletion itself reports failure.
    if (registry.KeyExists(GetRootKey(), key)) result = registry.DeleteKeyTree(GetRootKey(), key);
    OutputString(result ? RsCleaningOk : RsCleaningFailed);
  } catch (...) {
    // Cleaning is a courtesy to the IDE: whatever stops it leaves the registration to go on.
  }
  return result;
}

bool TQelBDSInstallation::RegisterPackage(const std::string& BinaryFileName, const std::string& Description) {
  // The cache entry goes before the registration is written. The result is ignored, so a failed
  // cleaning does not stop the registration.
  if (GetIDEVersionNumber() > 2) CleanPackageCache(BinaryFileName);
  return TQelBorRADToolInstallation::RegisterPackage(BinaryFileName, Description);
}

bool TQelBDSInstallation::UnregisterPackage(const std::string& BinaryFileName) {
  // As in RegisterPackage, the cache entry goes first and its result is not looked at.
  if (GetIDEVersionNumber() > 2) CleanPackageCache(BinaryFileName);
  return TQelBorRADToolInstallation::UnregisterPackage(BinaryFileName);
}

void TQelBDSInstallation::SetDualPackageInstallation(bool Value) {
  // Turning the option on needs the C++ personality; turning it off is accepted for any
  // installation.
  if (Value && !FPersonalities.Contains(P::bpBCBuilder32))
    throw EQelBorRADException(Format(RsEDualPackageNotSupported, {GetName()}));
  FDualPackageInstallation = Value;
}

bool TQelBDSInstallation::CompileDelphiPackage(const std::string& PackageName, const std::string& BPLPath,
                                               const std::string& DCPPath, const std::string& ExtraOptions) {
  if (!FDualPackageInstallation)
    return TQelBorRADToolInstallation::CompileDelphiPackage(PackageName, BPLPath, DCPPath, ExtraOptions);
  if (!FPersonalities.Contains(P::bpBCBuilder32)) throw EQelBorRADException(Format(RsEDualPackageNotSupported, {GetName()}));
  // The folder is put in quotes below, and by the usual Windows rules for arguments a backslash
  // right before the closing quote would escape it. Both -NB and -NO get this same folder.
  const std::string folder = PathRemoveSeparator(DCPPath);
  return TQelBorRADToolInstallation::CompileDelphiPackage(
      PackageName, BPLPath, DCPPath, Format("%s -JL -NB\"%s\" -NO\"%s\"", {ExtraOptions, folder, folder}));
}

bool TQelBDSInstallation::CompileDelphiDotNetProject(const std::string& ProjectName, const std::string& OutputDir,
                                                     TQelBDSPlatform PEFormat, const std::string& ExtraOptions) {
  const int n = GetIDEVersionNumber();
  if (n < 2) throw EQelBorRADException(RsENoSupportedPersonality);
  if (IsDelphiProject(ProjectName)) OutputString(Format(RsCompilingProject, {ProjectName}));
  else if (IsDelphiPackage(ProjectName)) OutputString(Format(RsCompilingPackage, {ProjectName}));
  else throw EQelBorRADException(Format(RsENotADelphiProject, {ProjectName}));
  std::string platformText;
  switch (PEFormat) {
    case TQelBDSPlatform::bpWin32: platformText = n >= 3 ? "x86" : ""; break;
    case TQelBDSPlatform::bpWin64:
      if (n < 3) throw EQelBorRADException(RsEWin64PlatformNotValid);
      platformText = "x64";
      break;
    case TQelBDSPlatform::bpOSX32: throw EQelBorRADException(RsEOSXPlatformNotValid);
    default: throw EQelBorRADException(RsEPlatformNotValid);
  }
  const std::string options = Format("%s --platform:%s %s", {ExtraOptions, platformText, FPdbCreate ? "-V" : ""});
  TQelDCCIL& dccil = GetDCCIL();
  const bool result = dccil.MakeProject(ProjectName, OutputDir, options, false);
  reportCompilation(result, &dccil);
  return result;
}

// ---- the other compilers ----

void TQelBDSInstallation::requireTool(TCommandLineTool tool, const char* exeName) const {
  // Tests the set of detected tools, not the disk. The file name is used for the message alone.
  if (!GetCommandLineTools().Contains(tool)) throw EQelBorRADException(Format(RsENotFound, {exeName}));
}

// Made as the 32-bit compiler is, with the folders of its own platform, and without the
// environment hook: these compilers are for callers that build for those platforms themselves.
template <class Compiler, class... Leading>
std::unique_ptr<Compiler> TQelBDSInstallation::makeCompiler(const std::string& dcpPath, const std::string& libFolder,
                                                            const std::string& libDebugFolder, const std::string& objFolder,
                                                            const Leading&... leading) {
  // `leading` holds the arguments some compilers take before the common ones, such as the program
  // and platform names of TQelDCCPlatform. The rest keeps the order the constructors share.
  return std::make_unique<Compiler>(leading..., GetBinFolderName(), GetLongPathBug(), GetDCCVersion(),
                                    GetCompilerSettingsFormat(), GetSupportsNoConfig(), GetSupportsPlatform(), dcpPath,
                                    libFolder, libDebugFolder, objFolder, GetPlatform());
}

// Looks up the four folders of a platform and passes them to the overload above. The type of the
// first argument, a platform or a string, decides which overload a call gets.
template <class Compiler, class... Leading>
std::unique_ptr<Compiler> TQelBDSInstallation::makeCompiler(TQelBDSPlatform platform, const Leading&... leading) {
  return makeCompiler<Compiler>(GetDCPOutputPath(platform), GetLibFolderName(platform), GetLibDebugFolderName(platform),
                                GetObjFolderName(platform), leading...);
}

// Returns the kept compiler if there is one, so the tool is checked on first use alone. The
// installation owns the object, and the reference is valid for as long as the installation lives.
TQelDCC32& TQelBDSInstallation::GetDCC64() {
  if (FDCC64) return *FDCC64;
  requireTool(TCommandLineTool::clDcc64, "dcc64.exe");
  FDCC64 = makeCompiler<TQelDCC64>(TQelBDSPlatform::bpWin64);
  return *FDCC64;
}

// Follows the pattern of GetDCC64, with the folders of the OS X platform.
TQelDCC32& TQelBDSInstallation::GetDCCOSX32() {
  if (FDCCOSX32) return *FDCCOSX32;
  requireTool(TCommandLineTool::clDccOSX32, "dccosx.exe");
  FDCCOSX32 = makeCompiler<TQelDCCOSX32>(TQelBDSPlatform::bpOSX32);
  return *FDCCOSX32;
}

// The three older platforms have getters of their own. The later ones share an array of compilers,
// created on demand as well.
TQelDCC32& TQelBDSInstallation::GetDCCFor(TQelBDSPlatform platform) {
  switch (platform) {
    case TQelBDSPlatform::bpWin32: return GetDCC();
    case TQelBDSPlatform::bpWin64: return GetDCC64();
    case TQelBDSPlatform::bpOSX32: return GetDCCOSX32();
    default: break;
  }
  // A reference to the platform's own slot, indexed by its number, so the assignment further down
  // stores the compiler for later calls.
  std::unique_ptr<TQelDCC32>& compiler = FLaterCompilers[static_cast<std::size_t>(platform)];
  if (compiler) return *compiler;
  const std::string exe = DelphiCompilerExeName(platform);
  // An empty name means there is no Delphi compiler for this platform at all, which is a different
  // error from one that is not installed.
  if (exe.empty()) throw EQelBorRADException(RsEPlatformNotValid);
  if (!GetPlatform().GetFileSystem().FileExists(GetBinFolderName() + exe)) throw EQelBorRADException(Format(RsENotFound, {exe}));
  CheckPlatform(platform);
  compiler = makeCompiler<TQelDCCPlatform>(platform, exe, PlatformName(platform));
  // A callback set earlier could not reach this compiler, because SetOutputCallback skips empty
  // slots, so it is handed over on creation.
  if (GetOutputCallback()) compiler->SetOutputCallback(GetOutputCallback());
  return *compiler;
}

TQelDCCIL& TQelBDSInstallation::GetDCCIL() {
  if (FDCCIL) return *FDCCIL;
  requireTool(TCommandLineTool::clDccIL, "dccil.exe");
  // Either Win32 personality means that the Win32 folders exist to be used.
  if (FPersonalities.Contains(P::bpDelphi32) || FPersonalities.Contains(P::bpBCBuilder32)) {
    FDCCIL = makeCompiler<TQelDCCIL>(TQelBDSPlatform::bpWin32);
    return *FDCCIL;
  }
  // An IDE for .NET alone (Delphi 8, C#Builder) has no Win32 platform to take folders of:
  // its compiler gets the library folders under the root, and builds no packages against DCPs.
  const std::string lib = PathAddSeparator(GetRootDir()) + "lib\\";
  // The strings select the overload that takes folders directly. The DCP and object folders are
  // left empty.
  FDCCIL = makeCompiler<TQelDCCIL>("", lib, lib + "debug\\", "");
  return *FDCCIL;
}

TQelBCC32& TQelBDSInstallation::GetBCC64() {
  if (FBCC64) return *FBCC64;
  requireTool(TCommandLineTool::clBcc64, "bcc64.exe");
  // Takes neither a Delphi compiler version nor library folders, so it is built directly instead
  // of through makeCompiler.
  FBCC64 = std::make_unique<TQelBCC64>(GetBinFolderName(), GetLongPathBug(), GetCompilerSettingsFormat(), GetPlatform());
  return *FBCC64;
}

// Each tool is tested first because the getters raise for a missing one. For a tool that is
// present the getter creates the compiler if need be, so after this call all the detected ones
// listed here exist.
void TQelBDSInstallation::SetOutputCallback(TTextHandler CallbackMethod) {
  TQelBorRADToolInstallation::SetOutputCallback(CallbackMethod);
  const TCommandLineTools tools = GetCommandLineTools();
  if (tools.Contains(TCommandLineTool::clDcc64)) GetDCC64().SetOutputCallback(CallbackMethod);
  if (tools.Contains(TCommandLineTool::clDccOSX32)) GetDCCOSX32().SetOutputCallback(CallbackMethod);
  if (tools.Contains(TCommandLineTool::clBcc64)) GetBCC64().SetOutputCallback(CallbackMethod);
  if (tools.Contains(TCommandLineTool::clDccIL)) GetDCCIL().SetOutputCallback(CallbackMethod);
  // Passes the callback to the later compilers that exist already; GetDCCFor gives it to the
  // others when it creates them.
  for (const std::unique_ptr<TQelDCC32>& compiler : FLaterCompilers)
    if (compiler) compiler->SetOutputCallback(CallbackMethod);
}

}  // namespace qel
