// What the preprocessor knows besides the text it reads: the options of a run, the defined
// and undefined symbols, the include search path and exclusions, the macros, and the typed
// values that directives read and write (the published properties of the state object). The
// state is a stack of levels; a level pushed before a branch, a sub-parse or an expansion
// and popped after it takes with it whatever was defined inside.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "qel/containers/interfaces.h"
#include "qel/core/errors.h"
#include "qel/core/properties.h"
#include "qel/core/set.h"

namespace qel {

class FileSystem;

QEL_DECLARE_ERROR(EPppState, EQelError);

enum class TTriState : std::uint8_t { ttUnknown, ttUndef, ttDefined };

// poProcessIfConditions is ours, after the others: {$IF}, {$ELSEIF} and {$IFEND} become
// conditions (decided with the defines) instead of ordinary text.
enum class TPppOption : std::uint8_t {
  poProcessIncludes, poProcessDefines, poStripComments, poProcessMacros, poProcessValues, poNoWarningHeader,
  poKeepTabAndSpaces, poIgnoreUnterminatedStrings, poProcessIfConditions,
};
using TPppOptions = Set<TPppOption>;

using TDynStringArray = std::vector<std::string>;
using TDynWideStringArray = std::vector<std::string>;

// How symbols and typed values are read and written.
class TPppProvider : public TPersistent {
 public:
  virtual bool GetBoolValue(const std::string& name) = 0;
  virtual TTriState GetDefine(const std::string& symbol) = 0;
  virtual std::int32_t GetIntegerValue(const std::string& name) = 0;
  virtual std::string GetStringValue(const std::string& name) = 0;
  virtual void SetBoolValue(const std::string& name, bool value) = 0;
  virtual void SetDefine(const std::string& symbol, TTriState value) = 0;
  virtual void SetIntegerValue(const std::string& name, std::int32_t value) = 0;
  virtual void SetStringValue(const std::string& name, const std::string& value) = 0;
};

// One level of the stack.
class TPppStateItem : public TObject {
 public:
  std::shared_ptr<IQelUnicodeStrMap> DefinedKeywords;  // symbol to its TTriState (TriStateObject)
  std::shared_ptr<IQelUnicodeStrList> ExcludedFiles;
  std::shared_ptr<IQelUnicodeStrIntfMap> Macros;  // key to record: parameter names, then the body
  std::shared_ptr<IQelUnicodeStrList> SearchPath;
  TTriState TriState = TTriState::ttDefined;  // ttUndef: the text lies in an excluded branch
};

// The objects that stand for the three states in a defines map's object slot.
TObject* TriStateObject(TTriState value);
TTriState TriStateOf(const TObject* object);

class TPppState : public TPppProvider {
 public:
  // Include files are looked up on `fileSystem` (by default the platform's).
  TPppState();
  explicit TPppState(FileSystem& fileSystem);
  ~TPppState() override;
  TPppState(const TPppState&) = delete;
  TPppState& operator=(const TPppState&) = delete;

  const TPropertyTable& GetPropertyTable() const override;

  bool GetBoolValue(const std::string& name) override;
  TTriState GetDefine(const std::string& symbol) override;
  std::int32_t GetIntegerValue(const std::string& name) override;
  std::string GetStringValue(const std::string& name) override;
  void SetBoolValue(const std::string& name, bool value) override;
  void SetDefine(const std::string& symbol, TTriState value) override;
  void SetIntegerValue(const std::string& name, std::int32_t value) override;
  void SetStringValue(const std::string& name, const std::string& value) override;

  // Makes a new level object: a derived state overrides it to keep levels of its own class.
  virtual std::unique_ptr<TPppStateItem> StateItemClass() const;
  // Fills a new level: fresh containers without an old level, else copies of the old one's.
  virtual void InternalPushState(const TPppStateItem* oldItem, TPppStateItem& newItem);
  // Expands a call of the macro `name` with the given values.
  virtual std::string ExpandMacro(const std::string& name, const TDynStringArray& paramValues);

  void PushState();
  void PopState();
  TPppStateItem& PeekStateItem();

  TTriState GetTriState() { return PeekStateItem().TriState; }
  // A level already excluded stays excluded.
  void SetTriState(TTriState value);
  TPppOptions GetOptions() const { return FOptions; }
  void SetOptions(TPppOptions value) { FOptions = value; }

  void Define(const std::string& symbol) { SetDefine(symbol, TTriState::ttDefined); }
  void Undef(const std::string& symbol) { SetDefine(symbol, TTriState::ttUndef); }

  // The numbers an {$IF} condition may compare (CompilerVersion, RTLVersion), by name in
  // any letter case; a name not given leaves its comparisons undecided.
  void SetConditionConstant(const std::string& name, double value);
  std::optional<double> GetConditionConstant(const std::string& name) const;

  void AddToSearchPath(const std::string& name);
  void AddFileToExclusionList(const std::string& name);
  bool IsFileExcluded(const std::string& name);
  // The bytes of the include file `name`: as named, else from the first folder of the search
  // path that holds it. EPppState when none does.
  std::string FindFile(const std::string& name);

  void DefineMacro(const std::string& name, const TDynStringArray& paramNames, const std::string& value);
  void UndefMacro(const std::string& name, const TDynStringArray& paramNames);
  // The record stored under `key` (name, back-quote, parameter count).
  std::shared_ptr<IQelUnicodeStrList> FindMacro(const std::string& key);
  // The values in parameter order: by name when every value is name=value with a declared
  // name, else as written.
  TDynWideStringArray AssociateParameters(const IQelUnicodeStrList* paramNames, const TDynStringArray& paramValues);

 protected:
  IQelUnicodeStrMap& InternalPeekDefines() { return *PeekStateItem().DefinedKeywords; }
  IQelUnicodeStrList& InternalPeekExcludedFiles() { return *PeekStateItem().ExcludedFiles; }
  IQelUnicodeStrIntfMap& InternalPeekMacros() { return *PeekStateItem().Macros; }
  IQelUnicodeStrList& InternalPeekSearchPath() { return *PeekStateItem().SearchPath; }
  TTriState InternalPeekTriState() { return PeekStateItem().TriState; }

 private:
  FileSystem& FFileSystem;
  std::unique_ptr<IQelStack> FStateStack;
  bool FBaseLevelMade = false;
  TPppOptions FOptions;
  std::vector<std::pair<std::string, double>> FConditionConstants;
};

// The key of a macro: its name, a back-quote and its parameter count.
std::string MacroKey(const std::string& name, std::size_t paramCount);

}  // namespace qel
