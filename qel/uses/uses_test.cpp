#include "qel/uses/uses.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "qel/core/fileio.h"
#include "qel/core/textfile.h"
#include "tests/support/test_support.h"

namespace qel {
namespace {

struct EditCase {
  const char* before;
  std::function<void(TUsesList&)> operation;
  const char* after;
};

TEST(UsesList, TheExamples) {
  const EditCase kCases[] = {
      {"", [](TUsesList& l) { EXPECT_EQ(l.Add("Foo"), 0); }, "uses\r\n  Foo;\r\n\r\n"},
      {"uses A, B;", [](TUsesList& l) { EXPECT_EQ(l.Add("C"), 2); }, "uses A, B, C;"},
      {"uses A, B;", [](TUsesList& l) { l.Insert(0, "X"); }, "uses X, A, B;"},
      {"uses A, B;", [](TUsesList& l) { l.Remove(0); }, "uses B;"},
      {"uses A, B;", [](TUsesList& l) { l.Remove(1); }, "uses A; "},
      {"uses A in 'a.pas', B;", [](TUsesList& l) { l.Remove(0); }, "uses B;"},
      {"uses A;", [](TUsesList& l) { l.Remove(0); }, " "},
      {"uses {c} A, (* d *) B;", [](TUsesList& l) { l.Insert(1, "X"); }, "uses {c} A, (* d *) X, B;"},
      {"uses A, B in 'b.pas' { x };", [](TUsesList& l) { l.Remove(1); }, "uses A; "},
  };
  for (const EditCase& c : kCases) {
    TUsesList list(c.before);
    c.operation(list);
    EXPECT_EQ(list.GetText(), c.after) << c.before;
  }
  TUsesList dotted("uses System.SysUtils, Classes;");
  EXPECT_EQ(dotted.GetItems(0), "System.SysUtils");
  EXPECT_EQ(dotted.IndexOf("system.sysutils"), 0);
}

TEST(UsesList, ReadingToleratesWhatEditingRefuses) {
  TUsesList prefix("usesA;");
  EXPECT_EQ(prefix.GetCount(), 1);
  EXPECT_EQ(prefix.GetItems(0), "A");
  EXPECT_EQ(TUsesList("USES X;").GetCount(), 1);
  TUsesList missingComma("uses A B;");
  EXPECT_EQ(missingComma.GetCount(), 2);
  EXPECT_EQ(missingComma.GetItems(1), "B");
  EXPECT_THROW(missingComma.IndexOf("B"), EUsesListError);
  EXPECT_THROW(missingComma.Remove(1), EUsesListError);
  EXPECT_EQ(missingComma.GetText(), "uses A B;");  // a failed removal changes nothing
  TUsesList open("uses A,");
  EXPECT_EQ(open.GetCount(), 1);
  EXPECT_EQ(open.Add("B"), -1);
  EXPECT_EQ(open.GetText(), "uses A,");
  try {
    open.GetItems(1);
    FAIL();
  } catch (const EUsesListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (1)");
  }
  EXPECT_THROW(open.GetItems(-1), EUsesListError);
  EXPECT_EQ(TUsesList("not a clause").GetCount(), 0);
  EXPECT_EQ(TUsesList("uses A;\0 B;").GetText(), "uses A;");
}

TEST(UsesList, EditingErrorsAndLineComments) {
  TUsesList list("uses A, B;");
  try {
    list.Add("b");
    FAIL();
  } catch (const EUsesListError& e) {
    EXPECT_STREQ(e.what(), "Duplicate unit 'b'");
  }
  EXPECT_THROW(list.Add("Two Words"), EUsesListError);
  EXPECT_THROW(list.Insert(0, "9lives"), EUsesListError);
  EXPECT_EQ(list.GetText(), "uses A, B;");  // restored after each failure
  EXPECT_THROW(list.Insert(2, "C"), EUsesListError);  // after the last entry: that is Add
  // "//" comments end at a line break of any form.
  for (const char* text : {"uses A, // first\r\n B;", "uses A, // first\n B;", "uses A, // first\r B;"}) {
    TUsesList commented(text);
    EXPECT_EQ(commented.GetCount(), 2) << text;
    EXPECT_EQ(commented.IndexOf("B"), 1) << text;
  }
  // After its only entry went, the list is empty and Add starts a new clause there.
  TUsesList single("uses A;");
  single.Remove(0);
  EXPECT_EQ(single.GetCount(), 0);
  EXPECT_EQ(single.IndexOf("A"), -1);
  EXPECT_EQ(single.Add("B"), 0);
  EXPECT_EQ(single.GetText(), "uses\r\n  B;\r\n\r\n ");
}

TEST(Goals, SplitAndJoinBackExactly) {
  const std::string program =
      "{ header }\r\nprogram Demo;\r\n\r\n{$APPTYPE CONSOLE}\r\nuses\r\n  System.SysUtils, // the RTL\r\n"
      "  Main in 'Main.pas' {Form1};\r\n\r\nbegin\r\nend.\r\n";
  std::unique_ptr<TCustomGoal> goal = CreateGoal(program);
  auto* programGoal = dynamic_cast<TProgramGoal*>(goal.get());
  ASSERT_NE(programGoal, nullptr);
  EXPECT_EQ(programGoal->GetTextBeforeUses(), "{ header }\r\nprogram Demo;\r\n\r\n{$APPTYPE CONSOLE}\r\n");
  EXPECT_EQ(programGoal->GetUsesList().GetCount(), 2);
  EXPECT_EQ(programGoal->GetUsesList().GetItems(1), "Main");
  EXPECT_EQ(goal->GetText(), program);

  const std::string unit =
      "unit U;\n\ninterface\n\nuses A, B;\n\ntype\n  T = class ImplementationDetails: Integer; end;\n\n"
      "implementation\n\nuses C;\n\nend.\n";
  std::unique_ptr<TCustomGoal> unitGoal = CreateGoal(unit);
  auto* u = dynamic_cast<TUnitGoal*>(unitGoal.get());
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->GetUsesIntf().GetCount(), 2);
  // Split at the word that starts with "implementation": the keyword test is a prefix test.
  EXPECT_EQ(u->GetTextAfterIntf(), "\n\ntype\n  T = class Implementation");
  EXPECT_EQ(u->GetUsesImpl().GetCount(), 0);
  EXPECT_EQ(unitGoal->GetText(), unit);

  std::unique_ptr<TCustomGoal> library = CreateGoal("library L;\nexports F;\nend.");
  ASSERT_NE(dynamic_cast<TLibraryGoal*>(library.get()), nullptr);
  EXPECT_EQ(dynamic_cast<TLibraryGoal*>(library.get())->GetUsesList().GetCount(), 0);
  EXPECT_EQ(CreateGoal("package P;\nrequires rtl;\nend."), nullptr);
  try {
    CreateGoal("program P(input);\nbegin end.");
    FAIL();
  } catch (const EUsesListError& e) {
    EXPECT_STREQ(e.what(), "Invalid program");
  }
  EXPECT_THROW(CreateGoal("unit U;\ninterface\nend."), EUsesListError);
  EXPECT_THROW(CreateGoal("program P;\nuses A B C,;\nbegin end."), EUsesListError);
}

TEST(Goals, ANulIsOneMoreCharacter) {
  using namespace std::string_literals;
  const std::string kSources[] = {
      "program P;\nuses A;\nbegin end.\0 tail\r\n"s,
      "unit U;\ninterface\n{\0}uses A;\nimplementation\nuses B; // \0\nend.\0\0"s,
      "library L;\0\nuses A;\nend."s,
  };
  for (const std::string& source : kSources) {
    std::unique_ptr<TCustomGoal> goal = CreateGoal(source);
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->GetText(), source);
  }
  std::unique_ptr<TCustomGoal> unit = CreateGoal(kSources[1]);
  EXPECT_EQ(dynamic_cast<TUnitGoal&>(*unit).GetUsesIntf().GetCount(), 1);
  EXPECT_EQ(dynamic_cast<TUnitGoal&>(*unit).GetUsesImpl().GetItems(0), "B");
  // A NUL where an entry or a separator stands is no end of the clause but a fault in it.
  EXPECT_THROW(TUsesList("uses A\0;"s), EUsesListError);
}

TEST(UsesList, UnitNamesInOneWalk) {
  const std::vector<std::string> kEmpty;
  EXPECT_EQ(TUsesList().unitNames(), kEmpty);
  EXPECT_EQ(TUsesList("uses A in 'a.pas', {c} B.C D;").unitNames(), (std::vector<std::string>{"A", "B.C", "D"}));
  TUsesList single("uses A;");
  single.Remove(0);
  EXPECT_EQ(single.unitNames(), kEmpty);
}

struct PackageCase {
  const char* text;
  const char* name;
  std::vector<std::string> requiredPackages;
  std::vector<std::string> containedUnits;  // "Name" or "Name=file"
};

std::vector<std::string> containedAsText(const PackageClauses& clauses) {
  std::vector<std::string> units;
  for (const ContainedUnit& unit : clauses.containedUnits)
    units.push_back(unit.fileName.empty() ? unit.name : unit.name + "=" + unit.fileName);
  return units;
}

TEST(PackageClauses, RequiresAndContains) {
  const PackageCase kCases[] = {
      {"package P;\r\n\r\n{$R *.res}\r\n{$DESCRIPTION 'x'}\r\nrequires\r\n  rtl,\r\n  vcl;\r\n\r\ncontains\r\n"
       "  A in 'a.pas',\r\n  B in '..\\src\\B.pas' {Form1},\r\n  C;\r\n\r\nend.",
       "P", {"rtl", "vcl"}, {"A=a.pas", "B=..\\src\\B.pas", "C"}},
      {"(* header *) PACKAGE Dotted.Name; REQUIRES rtl; END.", "Dotted.Name", {"rtl"}, {}},
      {"package P; contains U; end.", "P", {}, {"U"}},
      {"package P;\nend.", "P", {}, {}},
      {"package P; requires {$IFDEF X} a, {$ENDIF} // b\n b (* c *); contains X.Y in 'x.pas'; end.", "P", {"a", "b"},
       {"X.Y=x.pas"}},
  };
  for (const PackageCase& c : kCases) {
    const PackageClauses clauses = readPackageClauses(c.text);
    EXPECT_EQ(clauses.packageName, c.name) << c.text;
    EXPECT_EQ(clauses.requiredPackages, c.requiredPackages) << c.text;
    EXPECT_EQ(containedAsText(clauses), c.containedUnits) << c.text;
  }
}

TEST(PackageClauses, MalformedTextsAreNamedWithTheirLine) {
  const struct {
    const char* text;
    const char* message;
  } kCases[] = {
      {"", "Invalid package at line 1"},
      {"unit U;", "Invalid package at line 1"},
      {"packages P;", "Invalid package at line 1"},
      {"package P\nrequires rtl;", "Invalid package at line 2"},
      {"package P;\r\nrequires\r\n  rtl\r\n  vcl;", "Invalid requires clause at line 4"},
      {"package P;\rrequires rtl,;", "Invalid requires clause at line 2"},
      {"package P; requires rtl", "Invalid requires clause at line 1"},
      {"package P; requires rtl in 'rtl.dcp';", "Invalid requires clause at line 1"},
      {"package P;\ncontains A in a.pas;", "Invalid contains clause at line 2"},
      {"package P; contains A in 'a.pas;", "Invalid contains clause at line 1"},
      {"package P; contains A, {B;", "Invalid contains clause at line 1"},
      {"package P; contains A;\n\nuses B; end.", "Invalid package at line 3"},
      {"package P; contains A; requires B; end.", "Invalid package at line 1"},
      {"package P; contains A;", "Invalid package at line 1"},
      {"package P; requiresX A; end.", "Invalid package at line 1"},
  };
  for (const auto& c : kCases) {
    try {
      readPackageClauses(c.text);
      ADD_FAILURE() << c.text;
    } catch (const EUsesListError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.text;
    }
  }
}

TEST(PackageClausesCorpus, EveryPackageSourceReads) {
  QEL_REQUIRE_OR_SKIP(!testing::CorpusDir().empty(), "the corpus");
  const auto clausesOfFile = [](const std::string& name) { return readPackageClauses(DecodeText(ReadFileBytes(name))); };
  for (const std::string& file : testing::CorpusFiles("dpk")) {
    try {
      const PackageClauses clauses = clausesOfFile(file);
      EXPECT_FALSE(clauses.requiredPackages.empty()) << file;
      EXPECT_FALSE(clauses.containedUnits.empty()) << file;
    } catch (const EUsesListError& e) {
      ADD_FAILURE() << file << ": " << e.what();
    }
  }
  // Read off the files by hand.
  const PackageClauses design = clausesOfFile(testing::CorpusDir() + "/dpk/MarcoDelphiBooks_MasteringDelphi7_MdDesPk.dpk");
  EXPECT_EQ(design.packageName, "MdDesPk");
  EXPECT_EQ(design.requiredPackages, (std::vector<std::string>{"vcl", "Mdpack", "designide"}));
  EXPECT_EQ(containedAsText(design), (std::vector<std::string>{"PeSound=PeSound.pas", "PeFSound=PeFSound.pas",
                                                               "MdCompEdit=MdCompEdit.pas", "MdArrReg=MdArrReg.pas"}));
  const PackageClauses png = clausesOfFile(testing::CorpusDir() + "/dpk/TurboPack_PNGComponents_11up_PngComponentsDDesign.dpk");
  EXPECT_EQ(png.packageName, "PngComponentsDDesign");
  EXPECT_EQ(png.requiredPackages, (std::vector<std::string>{"designide", "PngComponentsD"}));
  ASSERT_EQ(png.containedUnits.size(), 3u);
  EXPECT_EQ(png.containedUnits[2].name, "PngImageListEditor");
  EXPECT_EQ(png.containedUnits[2].fileName, "..\\..\\..\\Design\\PngImageListEditor.pas");
}

}  // namespace
}  // namespace qel
