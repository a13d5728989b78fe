// The parameters of the exception dialog templates: the options of a dialog that reports an
// exception (stack trace, module and thread lists, system information, log file, e-mail) as
// the published properties a dialog template reads. A Boolean property is also a symbol of
// the template's conditions; the ignored exceptions are walked by a NOXLOOP over
// IgnoredExceptionsIndex and IgnoredExceptionsCount reading IgnoredException.
#pragma once

#include <cstdint>
#include <string>

#include "qel/core/personalities.h"
#include "qel/core/strings.h"
#include "qel/templates/template_params.h"

namespace qel {

// Holds each option in a field of its own, with a plain getter and setter that neither check the
// value nor touch another option. The thread flags are therefore not exclusive, and several can be
// on together; the three GetReport methods combine them when read. Templates reach the options by
// name through GetPropertyTable, so a new option needs a field, its accessors and an entry in that
// table before a template can see it.
class TQelExcDlgParams : public TQelTemplateParams {
 public:
  TQelExcDlgParams();
  // The file system is handed on to the base class, which the options themselves do not use. The
  // constructor is explicit so that a FileSystem does not turn into a parameter object unnoticed.
  explicit TQelExcDlgParams(FileSystem& fileSystem);

  // Lookups by name start from this override, so the options are found even through a reference to
  // the base class.
  const TPropertyTable& GetPropertyTable() const override;

  TQelBorPersonality GetLanguage() const { return FLanguage; }
  // Language, Languages and ActivePersonality are independent: setting one leaves the other two as
  // they were.
  void SetLanguage(TQelBorPersonality Value) { FLanguage = Value; }
  TQelBorPersonalities GetLanguages() const { return FLanguages; }
  // Replaces the whole set. To add one personality, read the set, extend the copy and write it
  // back.
  void SetLanguages(TQelBorPersonalities Value) { FLanguages = Value; }
  TQelBorPersonality GetActivePersonality() const { return FActivePersonality; }
  void SetActivePersonality(TQelBorPersonality Value) { FActivePersonality = Value; }
  const std::string& GetFileName() const { return FFileName; }
  void SetFileName(const std::string& Value) { FFileName = Value; }
  const std::string& GetFormName() const { return FFormName; }
  void SetFormName(const std::string& Value) { FFormName = Value; }
  const std::string& GetFormAncestor() const { return FFormAncestor; }
  void SetFormAncestor(const std::string& Value) { FFormAncestor = Value; }
  TQelBorDesigner GetDesigner() const { return FDesigner; }
  void SetDesigner(TQelBorDesigner Value) { FDesigner = Value; }
  bool GetModalDialog() const { return FModalDialog; }
  void SetModalDialog(bool Value) { FModalDialog = Value; }
  bool GetSendEMail() const { return FSendEMail; }
  // A template can call this too: {$DEFINE SendEMail} and {$UNDEF SendEMail} write the property.
  // The change outlasts the template, so a parameter object used for a second one starts with what
  // the first left behind.
  void SetSendEMail(bool Value) { FSendEMail = Value; }
  const std::string& GetEMailAddress() const { return FEMailAddress; }
  void SetEMailAddress(const std::string& Value) { FEMailAddress = Value; }
  const std::string& GetEMailSubject() const { return FEMailSubject; }
  void SetEMailSubject(const std::string& Value) { FEMailSubject = Value; }
  bool GetSizeableDialog() const { return FSizeableDialog; }
  void SetSizeableDialog(bool Value) { FSizeableDialog = Value; }
  bool GetAutoScrollBars() const { return FAutoScrollBars; }
  void SetAutoScrollBars(bool Value) { FAutoScrollBars = Value; }
  bool GetDelayedTrace() const { return FDelayedTrace; }
  void SetDelayedTrace(bool Value) { FDelayedTrace = Value; }
  bool GetHookDll() const { return FHookDll; }
  void SetHookDll(bool Value) { FHookDll = Value; }
  bool GetOSInfo() const { return FOSInfo; }
  void SetOSInfo(bool Value) { FOSInfo = Value; }
  bool GetModuleList() const { return FModuleList; }
  void SetModuleList(bool Value) { FModuleList = Value; }
  bool GetUnitVersioning() const { return FUnitVersioning; }
  void SetUnitVersioning(bool Value) { FUnitVersioning = Value; }
  bool GetActiveControls() const { return FActiveControls; }
  void SetActiveControls(bool Value) { FActiveControls = Value; }
  bool GetCatchMainThread() const { return FCatchMainThread; }
  void SetCatchMainThread(bool Value) { FCatchMainThread = Value; }
  bool GetDisableIfDebuggerAttached() const { return FDisableIfDebuggerAttached; }
  void SetDisableIfDebuggerAttached(bool Value) { FDisableIfDebuggerAttached = Value; }
  bool GetLogFile() const { return FLogFile; }
  void SetLogFile(bool Value) { FLogFile = Value; }
  // A Pascal expression that the generated unit evaluates at run time, not a file name.
  const std::string& GetLogFileName() const { return FLogFileName; }
  // The text goes into the generated source as it stands, so a fixed name needs its own Pascal
  // quotes: 'crash.log' with the quotes, not crash.log.
  void SetLogFileName(const std::string& Value) { FLogFileName = Value; }
  bool GetAutoSaveWorkingDirectory() const { return FAutoSaveWorkingDirectory; }
  // The three AutoSave directories are separate flags, so more than one may be on at once.
  void SetAutoSaveWorkingDirectory(bool Value) { FAutoSaveWorkingDirectory = Value; }
  bool GetAutoSaveApplicationDirectory() const { return FAutoSaveApplicationDirectory; }
  void SetAutoSaveApplicationDirectory(bool Value) { FAutoSaveApplicationDirectory = Value; }
  bool GetAutoSaveDesktopDirectory() const { return FAutoSaveDesktopDirectory; }
  void SetAutoSaveDesktopDirectory(bool Value) { FAutoSaveDesktopDirectory = Value; }
  bool GetLogSaveDialog() const { return FLogSaveDialog; }
  void SetLogSaveDialog(bool Value) { FLogSaveDialog = Value; }
  bool GetTraceAllExceptions() const { return FTraceAllExceptions; }
  void SetTraceAllExceptions(bool Value) { FTraceAllExceptions = Value; }
  bool GetTraceEAbort() const { return FTraceEAbort; }
  void SetTraceEAbort(bool Value) { FTraceEAbort = Value; }
  // The ignored exception at IgnoredExceptionsIndex; EListError outside the list.
  std::string GetIgnoredException() const;
  const TStrings& GetIgnoredExceptions() const { return FIgnoredExceptions; }
  // Gives direct access to the list, so entries can be added in place, with the count following at
  // once. On a non-const object this overload is chosen even for reading.
  TStrings& GetIgnoredExceptions() { return FIgnoredExceptions; }
  // Fills the object's own list from Value instead of keeping a reference to it. The index is not
  // reset, so after a shorter list it may lie past the end, and GetIgnoredException then raises.
  void SetIgnoredExceptions(const TStrings& Value) { FIgnoredExceptions.Assign(Value); }
  std::int32_t GetIgnoredExceptionsIndex() const { return FIgnoredExceptionsIndex; }
  // Takes any value, including one outside the list; the check happens only when
  // GetIgnoredException reads. A loop in a template moves the index through this property and
  // leaves it at -1.
  void SetIgnoredExceptionsIndex(std::int32_t Value) { FIgnoredExceptionsIndex = Value; }
  // Read from the list on each call, so it cannot disagree with the entries; there is no setter,
  // and a template that tries to write it gets an EPropertyError.
  std::int32_t GetIgnoredExceptionsCount() const { return FIgnoredExceptions.GetCount(); }
  bool GetStackList() const { return FStackList; }
  void SetStackList(bool Value) { FStackList = Value; }
  bool GetRawData() const { return FRawData; }
  void SetRawData(bool Value) { FRawData = Value; }
  bool GetModuleName() const { return FModuleName; }
  void SetModuleName(bool Value) { FModuleName = Value; }
  bool GetModuleOffset() const { return FModuleOffset; }
  void SetModuleOffset(bool Value) { FModuleOffset = Value; }
  bool GetAllThreads() const { return FAllThreads; }
  void SetAllThreads(bool Value) { FAllThreads = Value; }
  // The accessors and the published property say AllRegisterThreads while the field says
  // Registered; templates have to use the published spelling.
  bool GetAllRegisterThreads() const { return FAllRegisteredThreads; }
  void SetAllRegisterThreads(bool Value) { FAllRegisteredThreads = Value; }
  bool GetMainExceptionThreads() const { return FMainExceptionThreads; }
  void SetMainExceptionThreads(bool Value) { FMainExceptionThreads = Value; }
  bool GetExceptionThread() const { return FExceptionThread; }
  void SetExceptionThread(bool Value) { FExceptionThread = Value; }
  bool GetMainThread() const { return FMainThread; }
  void SetMainThread(bool Value) { FMainThread = Value; }
  // The thread options as the templates group them: the main thread alone, with the
  // exception thread, or among all threads; the exception thread alone or with the main one.
  bool GetReportMainThread() const;
  bool GetReportAllThreads() const;
  bool GetReportExceptionThread() const;
  bool GetCodeDetails() const { return FCodeDetails; }
  void SetCodeDetails(bool Value) { FCodeDetails = Value; }
  bool GetVirtualAddress() const { return FVirtualAddress; }
  void SetVirtualAddress(bool Value) { FVirtualAddress = Value; }
  // Kept for callers; not published, so templates do not see it.
  bool GetAddressOffset() const { return FAddressOffset; }
  void SetAddressOffset(bool Value) { FAddressOffset = Value; }

 private:
  TQelBorPersonality FLanguage = TQelBorPersonality::bpUnknown;
  // A set with bpUnknown as its one member, not an empty set, so it reads as "bpUnknown".
  TQelBorPersonalities FLanguages{TQelBorPersonality::bpUnknown};
  TQelBorPersonality FActivePersonality = TQelBorPersonality::bpUnknown;
  std::string FFileName;
  // Without a leading T, which the unit text adds itself: "T%FORMNAME%" becomes TExceptionDialog.
  std::string FFormName = "ExceptionDialog";
  std::string FFormAncestor = "TForm";
  TQelBorDesigner FDesigner = TQelBorDesigner::bdVCL;
  bool FModalDialog = true;
  bool FSendEMail = false;
  std::string FEMailAddress;
  std::string FEMailSubject;
  bool FSizeableDialog = false;
  bool FAutoScrollBars = true;
  bool FDelayedTrace = true;
  bool FHookDll = true;
  bool FOSInfo = true;
  bool FModuleList = true;
  bool FUnitVersioning = true;
  bool FActiveControls = true;
  bool FCatchMainThread = false;
  bool FDisableIfDebuggerAttached = false;
  bool FLogFile = false;
  // The single quotes belong to the Pascal expression; the C++ string holds them as ordinary
  // characters.
  std::string FLogFileName =
      "ExtractFileName(Application.ExeName) + '-exception-' + FormatDateTime('yyyy-mm-dd', Date) + '.log'";
  bool FAutoSaveWorkingDirectory = false;
  bool FAutoSaveApplicationDirectory = false;
  bool FAutoSaveDesktopDirectory = false;
  bool FLogSaveDialog = false;
  bool FTraceAllExceptions = false;
  bool FTraceEAbort = false;
  TStringList FIgnoredExceptions;
  // Points at the first entry, which exists only once something has been added to the list.
  std::int32_t FIgnoredExceptionsIndex = 0;
  bool FStackList = true;
  bool FRawData = false;
  bool FModuleName = true;
  bool FModuleOffset = false;
  // On from the start, which makes ReportMainThread and ReportAllThreads true. Turn it off first
  // to narrow the report, since switching on MainThread alone changes none of the three grouped
  // values.
  bool FAllThreads = true;
  bool FAllRegisteredThreads = false;
  bool FMainExceptionThreads = false;
  bool FExceptionThread = false;
  bool FMainThread = false;
  bool FCodeDetails = true;
  bool FVirtualAddress = false;
  // Has no entry in the property table, so only the C++ accessors reach it.
  bool FAddressOffset = true;
};

}  // namespace qel
