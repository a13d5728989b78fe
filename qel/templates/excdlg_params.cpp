// The exception dialog parameters: their property table and the computed values.
#include "qel/templates/excdlg_params.h"

namespace qel {

namespace {

// Builds the names so that position n holds the name of ordinal n, which ties a name in a
// property's text to its enumerator. The cast relies on the ordinals running without gaps from 0
// to kPersonalityCount - 1.
std::vector<std::string> personalityNames() {
  std::vector<std::string> names;
  for (int ordinal = 0; ordinal < kPersonalityCount; ++ordinal)
    names.push_back(PersonalityName(static_cast<TQelBorPersonality>(ordinal)));
  return names;
}

}  // namespace

// The options take their values from the member initializers in the header, so both constructors
// start with the same settings and differ only in how the base is created.
TQelExcDlgParams::TQelExcDlgParams() = default;
TQelExcDlgParams::TQelExcDlgParams(FileSystem& fileSystem) : TQelTemplateParams(fileSystem) {}

// The index is not checked here; the list's Get raises for a bad one. That is the state after
// creation, when the index is 0 and the list is empty, so add an entry before reading.
std::string TQelExcDlgParams::GetIgnoredException() const { return FIgnoredExceptions.Get(FIgnoredExceptionsIndex); }

// Any one of four options is enough. With AllThreads off and MainExceptionThreads on this is true
// while GetReportAllThreads stays false. ExceptionThread alone does not count.
bool TQelExcDlgParams::GetReportMainThread() const {
  return FMainThread || FMainExceptionThreads || FAllThreads || FAllRegisteredThreads;
}
// Both options tested here are also tested in GetReportMainThread, so a true result implies a true
// one there. Keep that when changing either method.
bool TQelExcDlgParams::GetReportAllThreads() const { return FAllThreads || FAllRegisteredThreads; }
// The all-threads options are left out on purpose of the grouping: after creation AllThreads is
// on, yet this returns false.
bool TQelExcDlgParams::GetReportExceptionThread() const { return FExceptionThread || FMainExceptionThreads; }

// The table is a function-local static, built on the first call and shared by every instance; it
// holds member pointers, not values, so it stays right for each object. The quoted names are what
// templates use, which makes renaming one a change to the templates, while a C++ accessor can be
// renamed freely. An entry without a setter is read-only. The names of Designer have to follow the
// order of the enumerators, and the cast at IgnoredExceptions picks the const one of two
// overloads. A new entry also needs its row, at the same position, in the test's list.
const TPropertyTable& TQelExcDlgParams::GetPropertyTable() const {
  using C = TQelExcDlgParams;
  // In declaration order: templates and callers that list the properties see them so.
  static const TPropertyTable table("TQelExcDlgParams", &TQelTemplateParams::GetPropertyTable(), {
      EnumerationProperty<C, TQelBorPersonality>("Language", personalityNames(), &C::GetLanguage, &C::SetLanguage),
      SetProperty<C, TQelBorPersonality>("Languages", personalityNames(), &C::GetLanguages, &C::SetLanguages),
      EnumerationProperty<C, TQelBorPersonality>("ActivePersonality", personalityNames(), &C::GetActivePersonality,
                                                 &C::SetActivePersonality),
      StringProperty<C>("FileName", &C::GetFileName, &C::SetFileName),
      StringProperty<C>("FormName", &C::GetFormName, &C::SetFormName),
      StringProperty<C>("FormAncestor", &C::GetFormAncestor, &C::SetFormAncestor),
      EnumerationProperty<C, TQelBorDesigner>("Designer", {"bdVCL", "bdCLX"}, &C::GetDesigner, &C::SetDesigner),
      BooleanProperty<C>("ModalDialog", &C::GetModalDialog, &C::SetModalDialog),
      BooleanProperty<C>("SendEMail", &C::GetSendEMail, &C::SetSendEMail),
      StringProperty<C>("EMailAddress", &C::GetEMailAddress, &C::SetEMailAddress),
      StringProperty<C>("EMailSubject", &C::GetEMailSubject, &C::SetEMailSubject),
      BooleanProperty<C>("SizeableDialog", &C::GetSizeableDialog, &C::SetSizeableDialog),
      BooleanProperty<C>("AutoScrollBars", &C::GetAutoScrollBars, &C::SetAutoScrollBars),
      BooleanProperty<C>("DelayedTrace", &C::GetDelayedTrace, &C::SetDelayedTrace),
      BooleanProperty<C>("HookDll", &C::GetHookDll, &C::SetHookDll),
      BooleanProperty<C>("OSInfo", &C::GetOSInfo, &C::SetOSInfo),
      BooleanProperty<C>("ModuleList", &C::GetModuleList, &C::SetModuleList),
      BooleanProperty<C>("UnitVersioning", &C::GetUnitVersioning, &C::SetUnitVersioning),
      BooleanProperty<C>("ActiveControls", &C::GetActiveControls, &C::SetActiveControls),
      BooleanProperty<C>("CatchMainThread", &C::GetCatchMainThread, &C::SetCatchMainThread),
      BooleanProperty<C>("DisableIfDebuggerAttached", &C::GetDisableIfDebuggerAttached,
                         &C::SetDisableIfDebuggerAttached),
      BooleanProperty<C>("LogFile", &C::GetLogFile, &C::SetLogFile),
      StringProperty<C>("LogFileName", &C::GetLogFileName, &C::SetLogFileName),
      BooleanProperty<C>("AutoSaveWorkingDirectory", &C::GetAutoSaveWorkingDirectory, &C::SetAutoSaveWorkingDirectory),
      BooleanProperty<C>("AutoSaveApplicationDirectory", &C::GetAutoSaveApplicationDirectory,
                         &C::SetAutoSaveApplicationDirectory),
      BooleanProperty<C>("AutoSaveDesktopDirectory", &C::GetAutoSaveDesktopDirectory, &C::SetAutoSaveDesktopDirectory),
      BooleanProperty<C>("LogSaveDialog", &C::GetLogSaveDialog, &C::SetLogSaveDialog),
      BooleanProperty<C>("TraceAllExceptions", &C::GetTraceAllExceptions, &C::SetTraceAllExceptions),
      BooleanProperty<C>("TraceEAbort", &C::GetTraceEAbort, &C::SetTraceEAbort),
      StringProperty<C>("IgnoredException", &C::GetIgnoredException),
      StringListProperty<C>("IgnoredExceptions", static_cast<const TStrings& (C::*)() const>(&C::GetIgnoredExceptions),
                            &C::SetIgnoredExceptions),
      IntegerProperty<C>("IgnoredExceptionsIndex", &C::GetIgnoredExceptionsIndex, &C::SetIgnoredExceptionsIndex),
      IntegerProperty<C>("IgnoredExceptionsCount", &C::GetIgnoredExceptionsCount),
      BooleanProperty<C>("StackList", &C::GetStackList, &C::SetStackList),
      BooleanProperty<C>("RawData", &C::GetRawData, &C::SetRawData),
      BooleanProperty<C>("ModuleName", &C::GetModuleName, &C::SetModuleName),
      BooleanProperty<C>("ModuleOffset", &C::GetModuleOffset, &C::SetModuleOffset),
      BooleanProperty<C>("AllThreads", &C::GetAllThreads, &C::SetAllThreads),
      BooleanProperty<C>("AllRegisterThreads", &C::GetAllRegisterThreads, &C::SetAllRegisterThreads),
      BooleanProperty<C>("MainExceptionThreads", &C::GetMainExceptionThreads, &C::SetMainExceptionThreads),
      BooleanProperty<C>("ExceptionThread", &C::GetExceptionThread, &C::SetExceptionThread),
      BooleanProperty<C>("MainThread", &C::GetMainThread, &C::SetMainThread),
      BooleanProperty<C>("ReportMainThread", &C::GetReportMainThread),
      BooleanProperty<C>("ReportAllThreads", &C::GetReportAllThreads),
      BooleanProperty<C>("ReportExceptionThread", &C::GetReportExceptionThread),
      BooleanProperty<C>("CodeDetails", &C::GetCodeDetails, &C::SetCodeDetails),
      BooleanProperty<C>("VirtualAddress", &C::GetVirtualAddress, &C::SetVirtualAddress),
  });
  // The reference stays valid after the call because the table is static.
  return table;
}

}  // namespace qel
