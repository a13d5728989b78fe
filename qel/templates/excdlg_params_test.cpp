/*
 * Checks the exception dialog options from two sides: as published properties read and written by
 * name, and as the symbols, values and loop bounds of a template. The first tests compare the
 * property table and the grouped thread options with lists of expected values. The fixture tests
 * run template text through ApplyTemplate against one parameter object, so what a directive writes
 * can be read back through the getters afterwards. The last one carries a small unit through both
 * steps, the template and then its placeholders.
 */
#include "qel/templates/excdlg_params.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "qel/platform/native.h"

namespace qel {
namespace {

using K = TPropertyKind;

// One expected property. The value is compared as the text GetStrProp returns, whatever the kind,
// so a Boolean appears as "True" or "False".
struct PropertyCase {
  const char* name;
  K kind;
  const char* value;  // after creation; nullptr where reading it fails
  bool readOnly;
};

// The rows follow the order of the property table, because the test compares them by position; a
// property inserted there needs its row at the same place here. IgnoredException has no value
// since index 0 in an empty list raises.
const PropertyCase kProperties[] = {
    {"Language", K::tkEnumeration, "bpUnknown", false},
    {"Languages", K::tkSet, "bpUnknown", false},
    {"ActivePersonality", K::tkEnumeration, "bpUnknown", false},
    {"FileName", K::tkString, "", false},
    {"FormName", K::tkString, "ExceptionDialog", false},
    {"FormAncestor", K::tkString, "TForm", false},
    {"Designer", K::tkEnumeration, "bdVCL", false},
    {"ModalDialog", K::tkBoolean, "True", false},
    {"SendEMail", K::tkBoolean, "False", false},
    {"EMailAddress", K::tkString, "", false},
    {"EMailSubject", K::tkString, "", false},
    {"SizeableDialog", K::tkBoolean, "False", false},
    {"AutoScrollBars", K::tkBoolean, "True", false},
    {"DelayedTrace", K::tkBoolean, "True", false},
    {"HookDll", K::tkBoolean, "True", false},
    {"OSInfo", K::tkBoolean, "True", false},
    {"ModuleList", K::tkBoolean, "True", false},
    {"UnitVersioning", K::tkBoolean, "True", false},
    {"ActiveControls", K::tkBoolean, "True", false},
    {"CatchMainThread", K::tkBoolean, "False", false},
    {"DisableIfDebuggerAttached", K::tkBoolean, "False", false},
    {"LogFile", K::tkBoolean, "False", false},
    {"LogFileName", K::tkString,
     "ExtractFileName(Application.ExeName) + '-exception-' + FormatDateTime('yyyy-mm-dd', Date) + '.log'", false},
    {"AutoSaveWorkingDirectory", K::tkBoolean, "False", false},
    {"AutoSaveApplicationDirectory", K::tkBoolean, "False", false},
    {"AutoSaveDesktopDirectory", K::tkBoolean, "False", false},
    {"LogSaveDialog", K::tkBoolean, "False", false},
    {"TraceAllExceptions", K::tkBoolean, "False", false},
    {"TraceEAbort", K::tkBoolean, "False", false},
    {"IgnoredException", K::tkString, nullptr, true},
    {"IgnoredExceptions", K::tkStringList, "", false},
    {"IgnoredExceptionsIndex", K::tkInteger, "0", false},
    {"IgnoredExceptionsCount", K::tkInteger, "0", true},
    {"StackList", K::tkBoolean, "True", false},
    {"RawData", K::tkBoolean, "False", false},
    {"ModuleName", K::tkBoolean, "True", false},
    {"ModuleOffset", K::tkBoolean, "False", false},
    {"AllThreads", K::tkBoolean, "True", false},
    {"AllRegisterThreads", K::tkBoolean, "False", false},
    {"MainExceptionThreads", K::tkBoolean, "False", false},
    {"ExceptionThread", K::tkBoolean, "False", false},
    {"MainThread", K::tkBoolean, "False", false},
    {"ReportMainThread", K::tkBoolean, "True", true},
    {"ReportAllThreads", K::tkBoolean, "True", true},
    {"ReportExceptionThread", K::tkBoolean, "False", true},
    {"CodeDetails", K::tkBoolean, "True", false},
    {"VirtualAddress", K::tkBoolean, "False", false},
};

TEST(ExcDlgParams, PublishesTheDialogOptionsInOrderWithTheirValuesAfterCreation) {
  TQelExcDlgParams params;
  const std::vector<const TPropertyInfo*> list = params.GetPropertyTable().GetPropList();
  // Has to be an ASSERT: the loop below uses the index of one list in the other, and a longer
  // property list would read past the end of kProperties.
  ASSERT_EQ(list.size(), std::size(kProperties));
  for (std::size_t i = 0; i < list.size(); ++i) {
    const PropertyCase& c = kProperties[i];
    EXPECT_EQ(list[i]->Name, c.name) << i;
    EXPECT_EQ(list[i]->Kind, c.kind) << c.name;
    EXPECT_EQ(list[i]->IsReadOnly(), c.readOnly) << c.name;
    if (c.value) {
      EXPECT_EQ(GetStrProp(params, c.name), c.value) << c.name;
    }
  }
  // The option exists for C++ callers with its default of true, but looking it up by name has to
  // fail.
  EXPECT_TRUE(params.GetAddressOffset());
  EXPECT_FALSE(IsPublishedProp(params, "AddressOffset"));
  EXPECT_EQ(params.GetOptions(), (TPppOptions{TPppOption::poProcessDefines, TPppOption::poProcessMacros,
                                              TPppOption::poProcessValues}));
}

TEST(ExcDlgParams, GroupsTheThreadOptionsForTheTemplates) {
  struct ThreadCase {
    std::vector<std::pair<const char*, bool>> settings;
    bool reportMain, reportAll, reportException;
  };
  // Each row gives the settings and then the expected main, all and exception results. The first
  // has no settings and shows AllThreads at its default of true; the others turn it off so that
  // the effect of a single option can be seen. For MainExceptionThreads that gives true, false,
  // true.
  const ThreadCase kCases[] = {
      {{}, true, true, false},
      {{{"AllThreads", false}}, false, false, false},
      {{{"AllThreads", false}, {"MainExceptionThreads", true}}, true, false, true},
      {{{"AllThreads", false}, {"MainThread", true}}, true, false, false},
      {{{"AllThreads", false}, {"ExceptionThread", true}}, false, false, true},
      {{{"AllThreads", false}, {"AllRegisterThreads", true}}, true, true, false},
  };
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    // A new object for each row, so that settings do not carry over to the next.
    TQelExcDlgParams params;
    // Writes through the published names rather than the setters, which also proves that the names
    // in the table lead to the right fields.
    for (const auto& [name, value] : kCases[i].settings) SetPropValue(params, name, value);
    EXPECT_EQ(params.GetReportMainThread(), kCases[i].reportMain) << i;
    EXPECT_EQ(params.GetReportAllThreads(), kCases[i].reportAll) << i;
    EXPECT_EQ(params.GetReportExceptionThread(), kCases[i].reportException) << i;
  }
}

// Shares one parameter object among the Apply calls of a test, so a later template sees what an
// earlier one changed. Each test gets a fixture of its own, and with it the default options.
class ExcDlgTemplate : public ::testing::Test {
 protected:
  std::string Apply(const std::string& text) { return ApplyTemplate(text, params); }
  // Declared before params, which is constructed from *files: members are created in declaration
  // order and destroyed in reverse, so the file system outlives its user.
  std::unique_ptr<FileSystem> files = CreateNativeFileSystem();
  TQelExcDlgParams params{*files};
};

TEST_F(ExcDlgTemplate, ABooleanPropertyIsASymbolOfTheTemplate) {
  const std::string condition = "{$IFDEF SendEMail}mail{$ELSE}no mail{$ENDIF}";
  EXPECT_EQ(Apply(condition), "no mail");
  params.SetSendEMail(true);
  EXPECT_EQ(Apply(condition), "mail");
  // Defining and undefining in the template write the property, which stays so afterwards.
  Apply("{$UNDEF SendEMail}{$DEFINE SizeableDialog}");
  EXPECT_FALSE(params.GetSendEMail());
  EXPECT_TRUE(params.GetSizeableDialog());
  // The grouped values work as symbols although they are computed and have no setter. AllThreads
  // is still on, so the main thread is reported and the exception thread is not, which gives
  // "main-".
  EXPECT_EQ(Apply("{$IFDEF ReportMainThread}main{$ENDIF}{$IFNDEF ReportExceptionThread}-{$ENDIF}"), "main-");
}

TEST_F(ExcDlgTemplate, ValuesReadAsTextAndValueDirectivesWriteThem) {
  EXPECT_EQ(Apply("{$NOXSTRVALUE FormName}: {$NOXSTRVALUE FormAncestor} ({$NOXSTRVALUE Designer}, "
                  "{$NOXSTRVALUE Languages}, {$NOXINTVALUE IgnoredExceptionsCount})"),
            "ExceptionDialog: TForm (bdVCL, bpUnknown, 0)");
  // The set is written with brackets and a space after the comma, but reads back below as
  // "bpDelphi32,bpBCBuilder32" without either.
  Apply("{$NOXSETSTRVALUE Designer bdCLX}{$NOXSETSTRVALUE Languages [bpDelphi32, bpBCBuilder32]}"
        "{$NOXSETSTRVALUE EMailAddress support@example.com}{$NOXSETBOOLVALUE ModalDialog False}");
  EXPECT_EQ(params.GetDesigner(), TQelBorDesigner::bdCLX);
  EXPECT_EQ(params.GetLanguages(),
            (TQelBorPersonalities{TQelBorPersonality::bpDelphi32, TQelBorPersonality::bpBCBuilder32}));
  EXPECT_EQ(GetStrProp(params, "Languages"), "bpDelphi32,bpBCBuilder32");
  EXPECT_EQ(params.GetEMailAddress(), "support@example.com");
  EXPECT_FALSE(params.GetModalDialog());
}

TEST_F(ExcDlgTemplate, ALoopWalksTheIgnoredExceptions) {
  for (const char* name : {"EAbort", "EConvertError", "EMyError"}) params.GetIgnoredExceptions().Add(name);
  // The inner directive uses the (*$ *) form inside the body of the loop. The semicolon belongs to
  // the body too, so it follows each of the three names, the last included.
  EXPECT_EQ(Apply("{$NOXLOOP IgnoredExceptionsIndex IgnoredExceptionsCount(*$NOXSTRVALUE IgnoredException*);}"),
            "EAbort;EConvertError;EMyError;");
  // The loop leaves the index before the first entry, so code that reads IgnoredException
  // afterwards has to set a position first.
  EXPECT_EQ(params.GetIgnoredExceptionsIndex(), -1);
  EXPECT_EQ(GetStrProp(params, "IgnoredExceptions"), "EAbort,EConvertError,EMyError");
}

TEST_F(ExcDlgTemplate, BadNamesAndPositionsRaise) {
  EXPECT_THROW(Apply("{$NOXSTRVALUE IgnoredException}"), EListError);  // the list is empty
  EXPECT_THROW(Apply("{$NOXSTRVALUE NoSuchOption}"), EPropertyError);
  // The count is a known property without a setter, and writing it raises the same exception class
  // as an unknown name.
  EXPECT_THROW(Apply("{$NOXSETINTVALUE IgnoredExceptionsCount 3}"), EPropertyError);
  // The first name is valid and the second is not. The check after it shows that the set is not
  // changed in part: it still holds its old value.
  EXPECT_THROW(Apply("{$NOXSETSTRVALUE Languages bpDelphi32, bpCobol}"), EConvertError);
  EXPECT_EQ(GetStrProp(params, "Languages"), "bpUnknown");
}

// A dialog unit as a caller produces it: the template applied, then its placeholders filled.
TEST_F(ExcDlgTemplate, MakesADialogUnit) {
  constexpr const char* kUnit =
      "unit %MODULENAME%;\r\n"
      "{$IFDEF LogFile}\r\n"
      "const LogName = {$NOXSTRVALUE LogFileName};\r\n"
      "{$ENDIF}\r\n"
      "type\r\n"
      "  T%FORMNAME% = class(%ANCESTORNAME%)\r\n"
      "  end;\r\n";
  // Turns on the conditional block. The expected text has the constant but no empty lines where
  // the {$IFDEF} and {$ENDIF} lines stood.
  params.SetLogFile(true);
  params.SetFormName("CrashDialog");
  // Apply runs first and leaves the %...% placeholders alone; GetFinalSourceContent then fills
  // them with the module, form and ancestor names, in that order of arguments.
  const std::string unit =
      GetFinalSourceContent(Apply(kUnit), "CrashDlg", params.GetFormName(), params.GetFormAncestor());
  EXPECT_EQ(unit,
            "unit CrashDlg;\r\n"
            "const LogName = ExtractFileName(Application.ExeName) + '-exception-' + "
            "FormatDateTime('yyyy-mm-dd', Date) + '.log';\r\n"
            "type\r\n"
            "  TCrashDialog = class(TForm)\r\n"
            "  end;\r\n");
}

}  // namespace
}  // namespace qel
