/*
 * Checks what a Delphi installation object reads from and writes to its component palette, Tools
 * menu and object repository. The tests build the installation over a simulated machine, whose
 * registry and files stand in for real ones, and reach the part under test through it. Palette and
 * repository data is seeded first, while the Tools menu starts empty and is filled through its
 * setters. Results are then checked both through the objects and in the stored registry values or
 * ini file.
 */
#include "qel/ide/ideconfig.h"

#include <gtest/gtest.h>

#include "qel/core/fileio.h"
#include "qel/core/inifile.h"
#include "tests/support/ide_fixtures.h"

namespace qel {
namespace {

using testing::HKCU;
using testing::IdeMachine;

TEST(Palette, TabsComponentsAndHiddenOnes) {
  IdeMachine ide;
  const std::string key = ide.RegisterDelphi("7.0");
  Registry& registry = ide.GetRegistry();
  RegWriteString(registry, HKCU, key + "\\Palette", "Standard", "StdCtrls.TButton; StdCtrls.TEdit");
  // TEdit stands in both the visible and the hidden list, while TPopupMenu is in the hidden one
  // alone; the expectations below depend on this overlap.
  RegWriteString(registry, HKCU, key + "\\Palette", "Standard.Hidden", "StdCtrls.TEdit;Menus.TPopupMenu");
  // A hidden list without a matching "Samples" value must not create a tab, so the count stays at
  // 2.
  RegWriteString(registry, HKCU, key + "\\Palette", "Samples.Hidden", "x");
  RegWriteString(registry, HKCU, key + "\\Palette", "additional", "");
  TQelDelphiInstallation d7(key, 0, ide.GetPlatform());
  TQelBorRADToolPalette& palette = d7.GetPalette();
  ASSERT_EQ(palette.GetTabNameCount(), 2);
  // The order disregards letter case: by character code "Standard" would come first, as 'S' is 83
  // and 'a' is 97.
  EXPECT_EQ(palette.GetTabNames(0), "additional");
  EXPECT_EQ(palette.GetTabNames(1), "Standard");
  EXPECT_FALSE(palette.TabNameExists("Samples"));
  EXPECT_TRUE(palette.TabNameExists("STANDARD"));

  TStringList items;
  // Hidden components are included here and unit names left out. TEdit appears once, marked as
  // hidden, and TPopupMenu follows the visible ones.
  palette.ComponentsOnTabToStrings(1, items, false, true);
  EXPECT_EQ(items.ToVector(), (std::vector<std::string>{"TButton", "TEdit", "TPopupMenu"}));
  EXPECT_EQ(items.GetObject(0), nullptr);
  EXPECT_EQ(items.GetObject(1), TQelBorRADToolPalette::HiddenMarker());
  EXPECT_EQ(items.GetObject(2), TQelBorRADToolPalette::HiddenMarker());
  items.Clear();
  palette.ComponentsOnTabToStrings(1, items, true, false);
  // Without the hidden components TEdit is still listed, because the visible value names it too.
  // The blank after the semicolon is not part of the name.
  EXPECT_EQ(items.ToVector(), (std::vector<std::string>{"StdCtrls.TButton", "StdCtrls.TEdit"}));
  items.Clear();
  palette.ComponentsOnTabToStrings(0, items, false, true);
  EXPECT_EQ(items.GetCount(), 0);

  // Deletion ignores letter case and takes the companion ".Hidden" value along; a second call
  // finds nothing and returns false.
  EXPECT_TRUE(palette.DeleteTabName("standard"));
  EXPECT_FALSE(palette.DeleteTabName("standard"));
  EXPECT_FALSE(registry.ReadValue(HKCU, key + "\\Palette", "Standard").has_value());
  EXPECT_FALSE(registry.ReadValue(HKCU, key + "\\Palette", "Standard.Hidden").has_value());
}

TEST(ToolsMenu, EntriesCountAndRemoval) {
  IdeMachine ide;
  const std::string key = ide.RegisterDelphi("7.0");
  TQelDelphiInstallation d7(key, 0, ide.GetPlatform());
  TQelBorRADToolIdeTool& tools = d7.GetIdeTools();
  EXPECT_EQ(tools.GetCount(), 0);
  // With no entries, index 0 is already out of range.
  EXPECT_THROW(tools.GetTitle(0), EQelError);
  tools.SetCount(3);
  for (int i = 0; i < 3; ++i) {
    tools.SetTitle(i, "Tool " + std::to_string(i));
    tools.SetPath(i, "C:\\Tools\\t" + std::to_string(i) + ".exe");
    tools.SetParameters(i, "$EDNAME");
    tools.SetWorkingDir(i, "C:\\W" + std::to_string(i));
  }
  tools.SetCount(2);  // smaller: ignored
  EXPECT_EQ(tools.GetCount(), 3);
  EXPECT_EQ(RegReadString(ide.GetRegistry(), HKCU, key + "\\Transfer", "Title1"), "Tool 1");
  // Paths are compared without regard to case, titles exactly, hence the -1 for "tool 1" below.
  EXPECT_EQ(tools.IndexOfPath("c:\\tools\\T2.EXE"), 2);
  EXPECT_EQ(tools.IndexOfTitle("tool 1"), -1);
  EXPECT_EQ(tools.IndexOfTitle("Tool 1"), 1);
  // Later entries move down with all their values: the former entry 2 is afterwards read at index
  // 1.
  tools.RemoveIndex(0);
  EXPECT_EQ(tools.GetCount(), 2);
  EXPECT_EQ(tools.GetTitle(0), "Tool 1");
  EXPECT_EQ(tools.GetPath(1), "C:\\Tools\\t2.exe");
  EXPECT_EQ(tools.GetWorkingDir(1), "C:\\W2");
  tools.RemoveIndex(5);  // beyond the count: nothing changes
  EXPECT_EQ(tools.GetCount(), 2);
  try {
    // A negative index throws, unlike one past the end; FAIL marks the test as failed if no
    // exception comes.
    tools.RemoveIndex(-1);
    FAIL();
  } catch (const EQelError& e) {
    EXPECT_STREQ(e.what(), "Index out of range");
  }
}

TEST(Repository, PagesObjectsAndRemoval) {
  IdeMachine ide;
  const std::string key = ide.RegisterDelphi("7.0");
  ide.WriteFile("C:\\Program Files\\Borland\\Delphi7\\Bin\\delphi32.dro",
                "[Repository Pages]\r\nForms=\r\nDialogs=\r\nProjects=\r\n\r\n[C:\\X\\FORMS\\MAIN]\r\nType=FormTemplate\r\n"
                "Name=Main\r\n\r\n[C:\\X\\FORMS\\OTHER]\r\nType=ProjectTemplate\r\n");
  TQelDelphiInstallation d7(key, 0, ide.GetPlatform());
  TQelBorRADToolRepository& repository = d7.GetRepository();
  EXPECT_EQ(repository.GetPages().ToVector(), (std::vector<std::string>{"Forms", "Dialogs", "Projects"}));
  // A known name is found whatever its case and returned as stored. Otherwise the index picks the
  // page: 1 gives "Dialogs", 9 an empty string and -1 an exception.
  EXPECT_EQ(repository.FindPage("dialogs", 0), "Dialogs");
  EXPECT_EQ(repository.FindPage("Unknown", 1), "Dialogs");
  EXPECT_EQ(repository.FindPage("Unknown", 9), "");
  EXPECT_THROW(repository.FindPage("Unknown", -1), EListError);

  repository.AddObject("C:\\Lib\\About.pas", "FormTemplate", "Forms", "About box", "C:\\Lib\\About.ico", "An about box",
                       "Me", "dfm");
  // The folder and file name match the section C:\X\FORMS\MAIN without regard to case or to the
  // .pas extension.
  repository.RemoveObjects("Forms\\", "main.pas", "FormTemplate");
  repository.RemoveObjects("Forms\\", "other.pas", "FormTemplate");  // another type: kept
  repository.CloseIniFile();
  // A separate reader opens the host file behind the simulated path, so the checks see what was
  // stored. The new section's name is the source path in capitals without its extension.
  TMemIniFile file(*ide.machine->GetFileSystem().HostPathOf(repository.GetFileName()));
  EXPECT_FALSE(file.SectionExists("C:\\X\\FORMS\\MAIN"));
  EXPECT_TRUE(file.SectionExists("C:\\X\\FORMS\\OTHER"));
  EXPECT_EQ(file.ReadString("C:\\LIB\\ABOUT", "Name", ""), "About box");
  EXPECT_EQ(file.ReadString("C:\\LIB\\ABOUT", "Designer", "<none>"), "dfm");  // version 7 is above 5
  EXPECT_FALSE(file.ValueExists("C:\\LIB\\ABOUT", "Ancestor"));
  EXPECT_EQ(file.ReadString("C:\\LIB\\ABOUT", "DefaultNewForm", ""), "false");

  // Version 5 lies on the other side of the limit: given both a designer and an ancestor, it
  // stores the ancestor.
  IdeMachine old;
  TQelDelphiInstallation d5(old.RegisterDelphi("5.0"), 0, old.GetPlatform());
  d5.GetRepository().AddObject("C:\\Lib\\About.pas", "FormTemplate", "Forms", "About", "", "", "", "dfm", "TForm");
  TMemIniFile file5(*old.machine->GetFileSystem().HostPathOf(d5.GetRepository().GetFileName()));
  EXPECT_FALSE(file5.ValueExists("C:\\LIB\\ABOUT", "Designer"));
  EXPECT_EQ(file5.ReadString("C:\\LIB\\ABOUT", "Ancestor", ""), "TForm");
}

}  // namespace
}  // namespace qel
