// The component palette, the object repository of the older IDEs ("delphi32.dro" in the
// binary folder) and the IDE's tools menu (the "Transfer" entries) of an installation.
#pragma once

#include <memory>
#include <string>

#include "qel/core/inifile.h"
#include "qel/core/object.h"
#include "qel/core/strings.h"
#include "qel/core/textfile.h"
#include "qel/ide/installations.h"

namespace qel {

class TQelBorRADToolPalette : public TQelBorRADToolInstallationObject {
 public:
  explicit TQelBorRADToolPalette(TQelBorRADToolInstallation& installation);

  const std::string& GetKey() const { return FKey; }
  int GetTabNameCount() const { return FTabNames.GetCount(); }
  std::string GetTabNames(int index) const { return FTabNames.Get(index); }
  std::string GetComponentsOnTab(int index) const;
  std::string GetHiddenComponentsOnTab(int index) const;
  // The components of a tab, sorted, without their unit names unless asked; hidden ones
  // carry the marker kHiddenComponent in their object slot.
  void ComponentsOnTabToStrings(int index, TStrings& strings, bool includeUnitName, bool includeHiddenComponents) const;
  bool DeleteTabName(const std::string& tabName);
  bool TabNameExists(const std::string& tabName) const;

  // The object-slot marker of a hidden component (a flag, not an object of the list);
  // compare, never free.
  static TObject* HiddenMarker();

 private:
  void ReadTabNames();

  std::string FKey = "Palette";
  TStringList FTabNames;
};

class TQelBorRADToolRepository : public TQelBorRADToolInstallationObject {
 public:
  explicit TQelBorRADToolRepository(TQelBorRADToolInstallation& installation);
  ~TQelBorRADToolRepository() override;

  const std::string& GetFileName() const { return FFileName; }
  // The repository file, opened on first use.
  TMemIniFile& GetIniFile();
  const TStrings& GetPages() const { return FPages; }

  void AddObject(const std::string& fileName, const std::string& objectType, const std::string& pageName,
                 const std::string& objectName, const std::string& iconFileName, const std::string& description,
                 const std::string& author, const std::string& designer, const std::string& ancestor = "");
  void RemoveObjects(const std::string& partialPath, const std::string& fileName, const std::string& objectType);
  std::string FindPage(const std::string& name, int optionalIndex) const;
  // Writes the file when it changed (in the encoding it had) and closes it; the next use
  // opens it again.
  void CloseIniFile();

 private:
  std::unique_ptr<TMemIniFile> FIniFile;
  std::string FFileName;
  TTextEncoding FEncoding = TTextEncoding::teUtf8;
  std::string FReadText;  // as read, to tell whether it changed
  TStringList FPages;
};

class TQelBorRADToolIdeTool : public TQelBorRADToolInstallationObject {
 public:
  explicit TQelBorRADToolIdeTool(TQelBorRADToolInstallation& installation)
      : TQelBorRADToolInstallationObject(installation) {}

  const std::string& GetKey() const { return FKey; }
  int GetCount() const;
  // Raises the count only: a smaller or equal value is ignored.
  void SetCount(int value);
  std::string GetTitle(int index) const { return read("Title%d", index); }
  void SetTitle(int index, const std::string& value) { write("Title%d", index, value); }
  std::string GetPath(int index) const { return read("Path%d", index); }
  void SetPath(int index, const std::string& value) { write("Path%d", index, value); }
  std::string GetParameters(int index) const { return read("Params%d", index); }
  void SetParameters(int index, const std::string& value) { write("Params%d", index, value); }
  std::string GetWorkingDir(int index) const { return read("WorkingDir%d", index); }
  void SetWorkingDir(int index, const std::string& value) { write("WorkingDir%d", index, value); }
  int IndexOfPath(const std::string& value) const;
  int IndexOfTitle(const std::string& value) const;
  void RemoveIndex(int index);

 private:
  void CheckIndex(int index) const;
  std::string read(const char* name, int index) const;
  void write(const char* name, int index, const std::string& value);

  std::string FKey = "Transfer";
};

}  // namespace qel
