#include "qel/preprocessor/state.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "qel/containers/containers.h"
#include "qel/core/format.h"
#include "qel/core/strings.h"
#include "qel/core/text.h"
#include "qel/platform/platform.h"
#include "qel/resources/core.h"
#include "qel/resources/preprocessor.h"

namespace qel {

namespace {

constexpr int kContainerCapacity = 16;

template <typename I>
std::shared_ptr<I> cloneAs(const std::shared_ptr<I>& container) {
  return std::dynamic_pointer_cast<I>(container->IntfClone());
}

struct TTextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

std::string placeholder(std::size_t index) { return "%" + std::to_string(index) + ":s"; }

// Whether a parameter name can match text of a placeholder ("%12:s") put in before it: a
// name of digits only, or one that starts with the placeholder's closing "s". Any other
// identifier matches only text of the body itself.
bool canMatchPlaceholder(std::string_view name) {
  return !name.empty() && (AsciiLower(name[0]) == 's' || std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; }));
}

// Where each of the names [first, last) occurs in the text, letters compared without regard
// to ASCII case, from the left; a name written twice occurs only under its first index.
std::vector<std::vector<std::size_t>> placesOfNames(const std::string& text, const TDynStringArray& names,
                                                    std::size_t first, std::size_t last) {
  std::unordered_map<std::string, std::size_t, TTextHash, std::equal_to<>> indexOf;  // the lowered name's first index
  std::vector<std::size_t> lengths;
  for (std::size_t i = first; i < last; ++i)
    if (!names[i].empty() && indexOf.emplace(LowerCase(names[i]), i).second) lengths.push_back(names[i].size());
  std::ranges::sort(lengths);
  lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
  const std::string lowered = LowerCase(text);
  std::vector<std::vector<std::size_t>> places(last - first);
  for (std::size_t pos = 0; pos < lowered.size(); ++pos)
    for (std::size_t length : lengths) {
      if (length > lowered.size() - pos) break;
      if (const auto found = indexOf.find(std::string_view(lowered).substr(pos, length)); found != indexOf.end())
        places[found->second - first].push_back(pos);
    }
  return places;
}

// Replaces the names [first, last), none of which can match a placeholder, as replacing
// them one after the other would, in one pass over the text: the places where each name
// occurs are found together, then each name in turn takes those of its places, from the
// left, that no name before it took.
std::string replaceInOnePass(const std::string& text, const TDynStringArray& names, std::size_t first, std::size_t last) {
  const std::vector<std::vector<std::size_t>> places = placesOfNames(text, names, first, last);
  std::vector<bool> taken(text.size(), false);
  std::vector<std::size_t> nameAt(text.size(), std::string::npos);  // the name replaced from here
  for (std::size_t i = first; i < last; ++i) {
    const std::size_t length = names[i].size();
    std::size_t free = 0;  // a name's own places do not overlap: each search goes on after a replacement
    for (std::size_t pos : places[i - first]) {
      if (pos < free || std::any_of(taken.begin() + pos, taken.begin() + pos + length, std::identity())) continue;
      std::fill(taken.begin() + pos, taken.begin() + pos + length, true);
      nameAt[pos] = i;
      free = pos + length;
    }
  }
  std::string result;
  result.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    if (nameAt[pos] == std::string::npos) {
      result += text[pos++];
      continue;
    }
    result += placeholder(nameAt[pos]);
    pos += names[nameAt[pos]].size();
  }
  return result;
}

// A macro body as it is stored: each parameter name replaced by its placeholder "%0:s",
// "%1:s", ..., by plain replacement in parameter order (letters compared without regard to
// ASCII case, whatever the word boundaries), so that a name may hit a placeholder put in
// before it. The names that cannot are replaced a run at a time in one pass, which keeps
// many parameters linear; one that can is replaced on its own.
std::string withPlaceholders(std::string body, const TDynStringArray& names) {
  for (std::size_t first = 0; first < names.size();) {
    if (canMatchPlaceholder(names[first])) {
      StrReplace(body, names[first], placeholder(first), {TReplaceFlag::rfReplaceAll, TReplaceFlag::rfIgnoreCase});
      ++first;
      continue;
    }
    std::size_t last = first;
    while (last < names.size() && !canMatchPlaceholder(names[last])) ++last;
    body = replaceInOnePass(body, names, first, last);
    first = last;
  }
  return body;
}

}  // namespace

// The objects carry no data; their addresses are the values. They are static, so a pointer kept in
// a map stays valid however often levels are copied or dropped, and the enum's own number (0 to 2)
// is the index.
TObject* TriStateObject(TTriState value) {
  static TObject objects[3];
  return &objects[static_cast<int>(value)];
}

// Compares addresses, not contents. Null, a foreign object and the ttUnknown object itself all
// fall through to ttUnknown.
TTriState TriStateOf(const TObject* object) {
  for (TTriState value : {TTriState::ttUndef, TTriState::ttDefined})
    if (object == TriStateObject(value)) return value;
  return TTriState::ttUnknown;
}

// Because the count is part of the key, macros of one name with different numbers of parameters
// exist side by side: M with one parameter is M`1, without any it is M`0.
std::string MacroKey(const std::string& name, std::size_t paramCount) {
  return Format("%s`%d", {name, static_cast<std::int64_t>(paramCount)});
}

TPppState::TPppState() : TPppState(Platform::Default().GetFileSystem()) {}

// Only a reference is kept, so the file system must outlive the state.
TPppState::TPppState(FileSystem& fileSystem)
    : FFileSystem(fileSystem), FStateStack(std::make_unique<TQelStack>(kContainerCapacity, true)) {}

TPppState::~TPppState() = default;

const TPropertyTable& TPppState::GetPropertyTable() const {
  static const TPropertyTable table("TPppState", nullptr, {});
  return table;
}

// ---- levels ----

std::unique_ptr<TPppStateItem> TPppState::StateItemClass() const { return std::make_unique<TPppStateItem>(); }

void TPppState::InternalPushState(const TPppStateItem* oldItem, TPppStateItem& newItem) {
  if (!oldItem) {
    // Symbols, macros and exclusions compare without regard to case; the maps do it
    // themselves, so a lookup is one probe.
    newItem.DefinedKeywords = std::make_shared<TQelUnicodeStrHashMap>(kContainerCapacity, false);
    newItem.ExcludedFiles = std::make_shared<TQelUnicodeStrArrayList>(kContainerCapacity);
    newItem.Macros = std::make_shared<TQelUnicodeStrIntfHashMap>(kContainerCapacity, false);
    newItem.SearchPath = std::make_shared<TQelUnicodeStrArrayList>(kContainerCapacity);
    // The base level counts as included, so text outside any condition is processed.
    newItem.TriState = TTriState::ttDefined;
    return;
  }
  // Macro records never change once stored, so the copies share them.
  newItem.DefinedKeywords = cloneAs(oldItem->DefinedKeywords);
  newItem.ExcludedFiles = cloneAs(oldItem->ExcludedFiles);
  newItem.Macros = cloneAs(oldItem->Macros);
  newItem.SearchPath = cloneAs(oldItem->SearchPath);
  // Carrying the branch state over keeps a level pushed inside an excluded branch excluded as
  // well, since SetTriState cannot lift ttUndef.
  newItem.TriState = oldItem->TriState;
}

void TPppState::PushState() {
  std::unique_ptr<TPppStateItem> item = StateItemClass();
  // Peeking makes the base level if there is none yet, so a first push leaves two levels on the
  // stack. The new item stays in its unique_ptr until it is filled, which frees it if filling
  // throws.
  InternalPushState(&PeekStateItem(), *item);
  FStateStack->Push(item.release());
}

void TPppState::PopState() {
  // The base level cannot be popped. A state that was never used has no level at all and gives the
  // same error.
  if (FStateStack->Size() <= 1) throw EPppState(RsPppStackUnderflow);
  FStateStack->Pop();
}

TPppStateItem& TPppState::PeekStateItem() {
  // The base level is made on first use rather than in the constructor, so that a derived
  // class's StateItemClass and InternalPushState make it.
  if (!FBaseLevelMade) {
    // The flag is set before the level is built, so an override of InternalPushState that peeks
    // during this step gets the empty-stack error below instead of endless recursion.
    FBaseLevelMade = true;
    std::unique_ptr<TPppStateItem> item = StateItemClass();
    InternalPushState(nullptr, *item);
    FStateStack->Push(item.release());
  }
  if (FStateStack->Empty()) throw EPppState(RsPppStackEmpty);
  return static_cast<TPppStateItem&>(*FStateStack->Peek());
}

void TPppState::SetTriState(TTriState value) {
  TPppStateItem& item = PeekStateItem();
  // Once a level is ttUndef, only popping it leads back to an included state.
  if (item.TriState != TTriState::ttUndef) item.TriState = value;
}

// ---- symbols ----

TTriState TPppState::GetDefine(const std::string& symbol) {
  const TTriState stored = TriStateOf(InternalPeekDefines().GetValue(symbol));
  // A stored state wins over a property of the same name. A stored ttUnknown reads like a missing
  // key, so the property then decides.
  if (stored != TTriState::ttUnknown) return stored;
  if (IsPublishedProp(*this, symbol)) return GetBoolProp(*this, symbol) ? TTriState::ttDefined : TTriState::ttUndef;
  return TTriState::ttUnknown;
}

void TPppState::SetDefine(const std::string& symbol, TTriState value) {
  IQelUnicodeStrMap& defines = InternalPeekDefines();
  // A Boolean property cannot express ttUnknown, so that value goes into the map. From then on the
  // key exists, and later changes at this level go to the map too, leaving the property alone.
  if (!defines.ContainsKey(symbol) && value != TTriState::ttUnknown && IsPublishedProp(*this, symbol)) {
    // A symbol backed by a property is not scoped by the levels.
    SetPropValue(*this, symbol, value == TTriState::ttDefined);
    return;
  }
  defines.PutValue(symbol, TriStateObject(value));  // an existing key keeps its spelling
}

// ---- typed values ----

bool TPppState::GetBoolValue(const std::string& name) { return GetBoolProp(*this, name); }

std::int32_t TPppState::GetIntegerValue(const std::string& name) {
  const std::int64_t value = detail::toInteger(GetPropValue(*this, name));
  // The check comes before narrowing, so 2147483648 raises ERangeError instead of wrapping to a
  // negative number.
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    throw ERangeError(SRangeError);
  return static_cast<std::int32_t>(value);
}

std::string TPppState::GetStringValue(const std::string& name) { return GetStrProp(*this, name); }
void TPppState::SetBoolValue(const std::string& name, bool value) { SetPropValue(*this, name, value); }
void TPppState::SetIntegerValue(const std::string& name, std::int32_t value) {
  SetPropValue(*this, name, static_cast<std::int64_t>(value));
}
void TPppState::SetStringValue(const std::string& name, const std::string& value) { SetPropValue(*this, name, value); }

// ---- files ----

void TPppState::SetConditionConstant(const std::string& name, double value) {
  // The names are searched one by one without regard to case. A second call for a known name
  // replaces the number and keeps the first spelling.
  for (auto& [known, number] : FConditionConstants)
    if (SameText(known, name)) {
      number = value;
      return;
    }
  FConditionConstants.emplace_back(name, value);
}

std::optional<double> TPppState::GetConditionConstant(const std::string& name) const {
  for (const auto& [known, number] : FConditionConstants)
    if (SameText(known, name)) return number;
  return std::nullopt;
}

void TPppState::AddToSearchPath(const std::string& name) { InternalPeekSearchPath().Add(name); }
void TPppState::AddFileToExclusionList(const std::string& name) { InternalPeekExcludedFiles().Add(name); }

// Compares whole names and resolves no paths: with types.inc excluded, Types.inc matches but
// one\types.inc does not.
bool TPppState::IsFileExcluded(const std::string& name) {
  const IQelUnicodeStrList& excluded = InternalPeekExcludedFiles();
  for (int i = 0; i < excluded.Size(); ++i)
    if (StrSame(excluded.GetString(i), name)) return true;
  return false;
}

std::string TPppState::FindFile(const std::string& name) {
  std::vector<std::string> candidates{name};
  const IQelUnicodeStrList& searchPath = InternalPeekSearchPath();
  for (int i = 0; i < searchPath.Size(); ++i) candidates.push_back(searchPath.GetString(i) + "\\" + name);
  for (const std::string& candidate : candidates)
    if (FFileSystem.FileExists(candidate)) return FFileSystem.ReadFile(candidate);
  // No file of that name, but something else (a folder, a device): reading it says what it
  // is, which tells the user more than "not found".
  for (const std::string& candidate : candidates)
    if (FFileSystem.FileGetAttr(candidate)) return FFileSystem.ReadFile(candidate);
  throw EPppState(Format(RsPppFileNotFound, {name}));
}

// ---- macros ----

void TPppState::DefineMacro(const std::string& name, const TDynStringArray& paramNames, const std::string& value) {
  const std::string key = MacroKey(name, paramNames.size());
  IQelUnicodeStrIntfMap& macros = InternalPeekMacros();
  if (macros.ContainsKey(key)) throw EPppState(Format(RsPppMacroDefined, {name}));
  auto record = std::make_shared<TQelUnicodeStrArrayList>(kContainerCapacity);
  for (const std::string& param : paramNames) record->Add(param);
  record->Add(withPlaceholders(value, paramNames));
  macros.PutValue(key, record);
}

// Only the number of names matters, not the names themselves. The macro goes from the top level
// alone, so one inherited from an outer level is back after the pop.
void TPppState::UndefMacro(const std::string& name, const TDynStringArray& paramNames) {
  InternalPeekMacros().Remove(MacroKey(name, paramNames.size()));
}

std::shared_ptr<IQelUnicodeStrList> TPppState::FindMacro(const std::string& key) {
  auto record = std::dynamic_pointer_cast<IQelUnicodeStrList>(InternalPeekMacros().GetValue(key));
  if (!record) {
    // The key's name as the source wrote it, and its parameter count, not the key itself.
    const std::size_t mark = key.rfind('`');
    const std::string count = mark == std::string::npos ? "0" : key.substr(mark + 1);
    throw EPppState(Format(RsPppUnknownMacro, {key.substr(0, mark), count}));
  }
  return record;
}

std::string TPppState::ExpandMacro(const std::string& name, const TDynStringArray& paramValues) {
  const std::shared_ptr<IQelUnicodeStrList> record = FindMacro(MacroKey(name, paramValues.size()));
  // Leaves out the last entry, the body, so that only the declared names remain.
  const std::shared_ptr<IQelUnicodeStrList> paramNames = record->SubList(0, record->Size() - 1);
  const TDynWideStringArray values = AssociateParameters(paramNames.get(), paramValues);
  const std::vector<FormatArg> args(values.begin(), values.end());
  // The body is a format string: its placeholders take the values.
  return Format(record->GetString(record->Size() - 1), args);
}

TDynWideStringArray TPppState::AssociateParameters(const IQelUnicodeStrList* paramNames,
                                                   const TDynStringArray& paramValues) {
  TStringList values;
  for (const std::string& value : paramValues) values.Add(value);
  bool byName = paramNames != nullptr;
  // The declared names as the list compares them (exactly), looked up in one probe each.
  std::unordered_set<std::string_view> declared;
  for (int i = 0; byName && i < paramNames->Size(); ++i) declared.insert(paramNames->GetString(i));
  for (int i = 0; byName && i < values.GetCount(); ++i) {
    const std::string name = values.GetName(i);
    byName = !name.empty() && declared.contains(name);
  }
  if (!byName) return paramValues;
  TDynWideStringArray result;
  for (int i = 0; i < paramNames->Size(); ++i) result.push_back(values.GetValue(paramNames->GetString(i)));
  return result;
}

}  // namespace qel
