#include "qel/ide/ideconfig.h"

#include "qel/core/format.h"
#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/core/textfile.h"
#include "qel/resources/ide.h"

namespace qel {

// ---- palette ----

TObject* TQelBorRADToolPalette::HiddenMarker() {
  // One object with static lifetime gives one address for the whole run, so markers taken at
  // different times compare equal.
  static TObject marker;
  return &marker;
}

TQelBorRADToolPalette::TQelBorRADToolPalette(TQelBorRADToolInstallation& installation)
    : TQelBorRADToolInstallationObject(installation) {
  // Set before the first name is added, so that names land in order and a repeated one is dropped.
  // The tab indexes of the other methods are positions in this sorted list, not the order in the
  // configuration.
  FTabNames.SetSorted(true);
  FTabNames.SetDuplicates(TDuplicates::dupIgnore);
  ReadTabNames();
}

// A missing section leaves the list empty. Of "Standard" and "Standard.Hidden" only the first
// becomes a tab, so a hidden list without its plain partner is not listed.
void TQelBorRADToolPalette::ReadTabNames() {
  TRegistryIniFile& config = GetInstallation().GetConfigData();
  if (!config.SectionExists(FKey)) return;
  TStringList names;
  config.ReadSection(FKey, names);
  for (int i = 0; i < names.GetCount(); ++i)
    if (names[i].find(".Hidden") == std::string::npos) FTabNames.Add(names[i]);
}

std::string TQelBorRADToolPalette::GetComponentsOnTab(int index) const {
  return GetInstallation().GetConfigData().ReadString(FKey, FTabNames.Get(index), "");
}

std::string TQelBorRADToolPalette::GetHiddenComponentsOnTab(int index) const {
  return GetInstallation().GetConfigData().ReadString(FKey, FTabNames.Get(index) + ".Hidden", "");
}

namespace {

// Calls `add` for each item of a ";" list, trimmed, without its unit name unless asked.
template <typename Add>
void forEachComponent(std::string text, bool includeUnitName, Add add) {
  // back() below must not be called on an empty string.
  if (text.empty()) return;
  // With a closing semicolon on the last item too, find succeeds in each round of the loop.
  if (text.back() != ';') text += ';';
  // A lone semicolon ends the loop: "A;;" gives only A, while "A;;B" passes an empty item between
  // the two.
  while (text.size() > 1) {
    const std::size_t separator = text.find(';');
    std::string item = Trim(text.substr(0, separator));
    // Cuts through the first dot: "StdCtrls.TButton" becomes "TButton", and an item without a dot
    // stays whole.
    if (!includeUnitName) {
      const std::size_t dot = item.find('.');
      if (dot != std::string::npos) item.erase(0, dot + 1);
    }
    add(item);
    text.erase(0, separator + 1);
  }
}

}  // namespace

void TQelBorRADToolPalette::ComponentsOnTabToStrings(int index, TStrings& strings, bool includeUnitName,
                                                     bool includeHiddenComponents) const {
  TStringList items;
  items.SetDuplicates(TDuplicates::dupIgnore);
  forEachComponent(GetComponentsOnTab(index), includeUnitName, [&](const std::string& item) { items.Add(item); });
  // Sorted before the hidden items are merged, because Find is meant for a sorted list. A hidden
  // item that is already there only gets the marker; a new one is added and marked at the position
  // Add returns.
  items.SetSorted(true);
  if (includeHiddenComponents) {
    forEachComponent(GetHiddenComponentsOnTab(index), includeUnitName, [&](const std::string& item) {
      int position;
      if (items.Find(item, position))
        items.PutObject(position, HiddenMarker());
      else
        items.PutObject(items.Add(item), HiddenMarker());
    });
  }
  // Appends to the caller's list, whose earlier content stays.
  strings.AddStrings(items);
}

bool TQelBorRADToolPalette::DeleteTabName(const std::string& tabName) {
  const int index = FTabNames.IndexOf(tabName);
  if (index < 0) return false;
  TRegistryIniFile& config = GetInstallation().GetConfigData();
  // The keys are deleted under the name as the list holds it, not as the caller spelled it. Later
  // tabs move down by one index afterwards.
  const std::string stored = FTabNames.Get(index);
  config.DeleteKey(FKey, stored);
  config.DeleteKey(FKey, stored + ".Hidden");
  FTabNames.Delete(index);
  return true;
}

bool TQelBorRADToolPalette::TabNameExists(const std::string& tabName) const { return FTabNames.IndexOf(tabName) >= 0; }

// ---- repository ----

TQelBorRADToolRepository::TQelBorRADToolRepository(TQelBorRADToolInstallation& installation)
    : TQelBorRADToolInstallationObject(installation), FFileName(installation.GetBinFolderName() + "delphi32.dro") {
  // The pages are read once, here; later changes of the file do not reach FPages.
  GetIniFile().ReadSection("Repository Pages", FPages);
  FIniFile.reset();  // the file is open only while in use
}

TQelBorRADToolRepository::~TQelBorRADToolRepository() = default;

// Read and written through the installation's file system, so that the layers over it (a
// dry run's, the change journal's) see the file as any other change.
TMemIniFile& TQelBorRADToolRepository::GetIniFile() {
  if (!FIniFile) {
    FileSystem& files = GetInstallation().GetPlatform().GetFileSystem();
    FIniFile = std::make_unique<TMemIniFile>(std::string());
    if (files.FileExists(FFileName)) FIniFile->SetText(DecodeText(files.ReadFile(FFileName), &FEncoding));
    FReadText = FIniFile->GetText();
  }
  return *FIniFile;
}

void TQelBorRADToolRepository::CloseIniFile() {
  if (FIniFile && FIniFile->GetText() != FReadText)
    GetInstallation().GetPlatform().GetFileSystem().WriteFile(FFileName, EncodeText(FIniFile->GetText(), FEncoding));
  FIniFile.reset();
}

void TQelBorRADToolRepository::AddObject(const std::string& fileName, const std::string& objectType,
                                         const std::string& pageName, const std::string& objectName,
                                         const std::string& iconFileName, const std::string& description,
                                         const std::string& author, const std::string& designer,
                                         const std::string& ancestor) {
  TMemIniFile& ini = GetIniFile();
  // The section is the upper-case path without extension: "C:\Repo\Form1.pas" is kept under
  // "C:\REPO\FORM1".
  const std::string section = AnsiUpperCase(PathRemoveExtension(fileName));
  // An entry may stand under the full file name or under the section name. Both go first, so that
  // an old Ancestor, for one, does not survive when the new object has none.
  ini.EraseSection(fileName);
  ini.EraseSection(section);
  ini.WriteString(section, "Type", objectType);
  ini.WriteString(section, "Name", objectName);
  ini.WriteString(section, "Page", pageName);
  ini.WriteString(section, "Icon", iconFileName);
  ini.WriteString(section, "Description", description);
  ini.WriteString(section, "Author", author);
  if (!ancestor.empty()) ini.WriteString(section, "Ancestor", ancestor);
  const TQelBorRADToolInstallation& installation = GetInstallation();
  // The kind is tested first because BDS numbers start low: release 4 would fail the comparison
  // with 5.
  if (installation.RadToolKind() == TQelBorRADToolKind::brBorlandDevStudio || installation.GetVersionNumber() > 5)
    ini.WriteString(section, "Designer", designer);
  ini.WriteString(section, "DefaultNewForm", "false");
  ini.WriteString(section, "DefaultMainForm", "false");
  CloseIniFile();
}

void TQelBorRADToolRepository::RemoveObjects(const std::string& partialPath, const std::string& fileName,
                                             const std::string& objectType) {
  TMemIniFile& ini = GetIniFile();
  const std::string wantedName = PathExtractFileNameNoExt(fileName);
  TStringList sections;
  ini.ReadSections(sections);
  // `sections` is a separate list of names, so erasing from the INI file does not disturb the
  // loop.
  for (int i = 0; i < sections.GetCount(); ++i) {
    const std::string section = sections[i];
    if (ini.ReadString(section, "Type", "") != objectType) continue;
    if (!AnsiSameText(PathExtractFileNameNoExt(section), wantedName)) continue;
    const std::string folder = PathAddSeparator(ExtractFileDir(section));
    // `folder` ends in a separator, so `partialPath` needs one too: "objrepos\" matches
    // "C:\REPO\OBJREPOS\" in its last 9 characters. An empty one matches any folder. The size test
    // comes first to keep the subtraction from wrapping around.
    if (folder.size() < partialPath.size() || !AnsiSameText(folder.substr(folder.size() - partialPath.size()), partialPath))
      continue;
    ini.EraseSection(section);
  }
}

// An unknown name falls back to the page at `optionalIndex`, which must not be negative, and past
// the last page to an empty string.
std::string TQelBorRADToolRepository::FindPage(const std::string& name, int optionalIndex) const {
  const int index = FPages.IndexOf(name);
  if (index >= 0) return FPages.Get(index);
  if (optionalIndex < FPages.GetCount()) return FPages.Get(optionalIndex);
  return std::string();
}

// ---- tools menu ----

int TQelBorRADToolIdeTool::GetCount() const { return GetInstallation().GetConfigData().ReadInteger(FKey, "Count", 0); }

// To append an entry, raise the count first: the setters refuse an index that is not below it.
void TQelBorRADToolIdeTool::SetCount(int value) {
  if (value > GetCount()) GetInstallation().GetConfigData().WriteInteger(FKey, "Count", value);
}

void TQelBorRADToolIdeTool::CheckIndex(int index) const {
  if (index < 0 || index >= GetCount()) throw EQelError(RsEIndexOufOfRange);
}

// `name` is a pattern: "Title%d" with index 2 reads "Title2". A missing value reads as empty.
std::string TQelBorRADToolIdeTool::read(const char* name, int index) const {
  CheckIndex(index);
  return GetInstallation().GetConfigData().ReadString(FKey, Format(name, {index}), "");
}

void TQelBorRADToolIdeTool::write(const char* name, int index, const std::string& value) {
  CheckIndex(index);
  GetInstallation().GetConfigData().WriteString(FKey, Format(name, {index}), value);
}

int TQelBorRADToolIdeTool::IndexOfPath(const std::string& value) const {
  for (int i = 0, n = GetCount(); i < n; ++i)
    if (SamePath(GetPath(i), value)) return i;
  return -1;
}

// Titles must match exactly, letter case included, whereas IndexOfPath leaves the comparison to
// SamePath.
int TQelBorRADToolIdeTool::IndexOfTitle(const std::string& value) const {
  for (int i = 0, n = GetCount(); i < n; ++i)
    if (GetTitle(i) == value) return i;
  return -1;
}

void TQelBorRADToolIdeTool::RemoveIndex(int index) {
  const int count = GetCount();
  if (index >= count) return;
  // Moves upwards, so each entry is read before it is overwritten. Removing 0 of 3 copies 1 to 0
  // and 2 to 1; the values of slot 2 stay stored, out of reach while the count is 2.
  for (int i = index; i < count - 1; ++i) {
    SetParameters(i, GetParameters(i + 1));
    SetPath(i, GetPath(i + 1));
    SetTitle(i, GetTitle(i + 1));
    SetWorkingDir(i, GetWorkingDir(i + 1));
  }
  // Matters for index -1 with a count of 0: the loop does not run then, and Count would become -1.
  if (index < 0) CheckIndex(index);  // a negative index fails like the first copy would
  GetInstallation().GetConfigData().WriteInteger(FKey, "Count", count - 1);
}

}  // namespace qel
