/*
 * Checks the options of a new parameter object, the lifetime of what a template defines, and the
 * filling of placeholders. One parameter object goes through a successful template and then a
 * failing one, so the state has to be restored on both paths. The placeholder tests cover letter
 * case first and then the order of the replacements.
 */
#include "qel/templates/template_params.h"

#include <gtest/gtest.h>

#include "qel/platform/native.h"

namespace qel {
namespace {

using O = TPppOption;

TEST(TemplateParams, ProcessesDefinesMacrosAndValuesOnly) {
  TQelTemplateParams params;
  EXPECT_EQ(params.GetOptions(), (TPppOptions{O::poProcessDefines, O::poProcessMacros, O::poProcessValues}));
}

TEST(TemplateParams, WhatATemplateDefinesIsGoneAfterwards) {
  std::unique_ptr<FileSystem> files = CreateNativeFileSystem();
  TQelTemplateParams params(*files);
  params.Define("KEPT");
  // The DEFINE and UNDEF directives stay in the output, while the macro definition vanishes and
  // the conditional leaves only its body, "in".
  EXPECT_EQ(ApplyTemplate("{$DEFINE MADE}{$UNDEF KEPT}{$NOXDEFINEMACRO M(A) A}{$IFDEF MADE}in{$ENDIF}", params),
            "{$DEFINE MADE}{$UNDEF KEPT}in");
  EXPECT_EQ(params.GetDefine("MADE"), TTriState::ttUnknown);
  // KEPT was defined before the run, so popping the state undoes the template's UNDEF.
  EXPECT_EQ(params.GetDefine("KEPT"), TTriState::ttDefined);
  EXPECT_THROW(params.FindMacro(MacroKey("M", 1)), EPppState);
  // Also when the template fails half-way.
  EXPECT_ANY_THROW(ApplyTemplate("{$DEFINE MADE}{$NOXSTRVALUE Missing}", params));
  EXPECT_EQ(params.GetDefine("MADE"), TTriState::ttUnknown);
}

TEST(TemplateParams, FillsThePlaceholdersInAnyLetterCase) {
  EXPECT_EQ(GetFinalFormContent("object %formname%: T%FormName%\r\n  inherited %AncestorName%", "Dlg", "TForm"),
            "object Dlg: TDlg\r\n  inherited TForm");
  EXPECT_EQ(GetFinalHeaderContent("%MODULENAME%.h: class T%FORMNAME% : public %ANCESTORNAME%", "ExcDlg", "Dlg", "TForm"),
            "ExcDlg.h: class TDlg : public TForm");
  EXPECT_EQ(GetFinalSourceContent("unit %modulename%; T%FORMNAME% = class(%ANCESTORNAME%)", "ExcDlg", "Dlg", "TForm"),
            "unit ExcDlg; TDlg = class(TForm)");
}

TEST(TemplateParams, AReplacementIsSearchedOnlyForTheLaterPlaceholders) {
  struct Case {
    const char* formName;
    const char* ancestorName;
    const char* result;
  };
  // With the module name " Mod", the first row reads "A%MODULENAME% TForm" after the form and
  // ancestor passes, and the last pass makes it "A Mod TForm".
  const Case kCases[] = {
      {"A%MODULENAME%", "TForm", "A Mod TForm"},          // a later placeholder is replaced
      {"A%ANCESTORNAME%", "TForm", "ATForm TForm"},       // so is the next one
      {"A%FORMNAME%", "TForm", "A%FORMNAME% TForm"},      // the same one is not searched again
      {"Dlg", "T%formname%", "Dlg T%formname%"},          // nor an earlier one
  };
  for (const Case& c : kCases)
    EXPECT_EQ(GetFinalHeaderContent("%FORMNAME% %ANCESTORNAME%", " Mod", c.formName, c.ancestorName), c.result)
        << c.formName << " " << c.ancestorName;
}

}  // namespace
}  // namespace qel
