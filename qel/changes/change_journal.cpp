#include "qel/changes/change_journal.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "qel/core/format.h"

namespace qel {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr const char* kEntryFile = "entry.json";
// The last id given out: ids are never given twice, not even after the newest entries
// were dropped with their undos.
constexpr const char* kLastIdFile = "last-id";

// A field of hexadecimal digits, or an error that names the field.
std::uint64_t hexNumber(std::string_view text, const char* field) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    throw std::runtime_error(std::string("its field \"") + field + "\" is not a hexadecimal number: \"" + std::string(text) + "\"");
  return value;
}

std::string bytesOfHex(const std::string& text) {
  if (text.size() % 2 != 0) throw std::runtime_error("its field \"data\" has an odd number of hexadecimal digits");
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 2)
    bytes += static_cast<char>(hexNumber(std::string_view(text).substr(i, 2), "data"));
  return bytes;
}

std::string hex64(std::uint64_t value) {
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, value >>= 4) text[i] = "0123456789abcdef"[value & 15];
  return text;
}

std::string hexOf(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const unsigned char c : bytes) text += hex64(c).substr(14);
  return text;
}

std::string digestName(std::uint64_t digest) { return hex64(digest) + ".bin"; }

// The journal holds other files' bytes: its folders and files are the owner's alone (where
// the host keeps permission bits; elsewhere this changes nothing).
void makePrivateFolder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) throw EFileError("cannot write the change journal " + HostPathText(folder) + ": " + error.message());
  fs::permissions(folder, fs::perms::owner_all, error);
}

void writePrivateFile(const fs::path& file, std::string_view bytes) {
  WriteFileAtomic(HostPathText(file), bytes);
  std::error_code error;
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, error);
}

json valueJson(const std::optional<TRegValue>& value) {
  if (!value) return nullptr;
  return {{"type", value->type}, {"data", hexOf(value->data)}};
}

std::optional<TRegValue> valueOf(const json& j) {
  if (j.is_null()) return std::nullopt;
  return TRegValue{j.at("type").get<std::uint32_t>(), bytesOfHex(j.at("data").get<std::string>())};
}

const char* kindName(TFileState::Kind kind) {
  return kind == TFileState::Kind::kFile ? "file" : kind == TFileState::Kind::kFolder ? "folder" : "absent";
}

json stateJson(const TFileState& state) {
  json j = {{"kind", kindName(state.kind)}};
  if (state.kind == TFileState::Kind::kFile) {
    j["size"] = state.size;
    j["digest"] = hex64(state.digest);
    j["bytesKept"] = state.bytes.has_value();
    if (state.mode) j["mode"] = *state.mode;
  }
  return j;
}

TFileState stateOf(const json& j) {
  TFileState state;
  const std::string kind = j.at("kind").get<std::string>();
  state.kind = kind == "file" ? TFileState::Kind::kFile : kind == "folder" ? TFileState::Kind::kFolder : TFileState::Kind::kAbsent;
  if (state.kind == TFileState::Kind::kFile) {
    state.size = j.at("size").get<std::uint64_t>();
    state.digest = hexNumber(j.at("digest").get<std::string>(), "digest");
    if (j.value("bytesKept", false)) state.bytes = std::string();  // read on demand: BeforeBytes
    if (j.contains("mode")) state.mode = j.at("mode").get<std::uint32_t>();
  }
  return state;
}

json entryJson(const JournalEntry& entry) {
  json keys = json::array(), values = json::array(), files = json::array();
  for (const TKeyChange& k : entry.changes.keys)
    keys.push_back({{"root", RootKeyName(k.root)}, {"key", k.key}, {"before", k.existedBefore}, {"after", k.existsAfter}});
  for (const TValueChange& v : entry.changes.values)
    values.push_back({{"root", RootKeyName(v.root)}, {"key", v.key}, {"name", v.name}, {"before", valueJson(v.before)},
                      {"after", valueJson(v.after)}});
  for (const TFileChange& f : entry.changes.files) {
    json file = {{"path", f.path}, {"before", stateJson(f.before)}, {"after", stateJson(f.after)}, {"byProgram", f.writtenByProgram}};
    if (std::find(entry.afterUnknown.begin(), entry.afterUnknown.end(), f.path) != entry.afterUnknown.end())
      file["after"] = nullptr;
    files.push_back(std::move(file));
  }
  json j = {{"id", entry.id}, {"time", entry.time}, {"command", entry.commandLine}, {"complete", entry.complete},
            {"keys", keys},   {"values", values},   {"files", files}};
  if (entry.undoes) j["undoes"] = *entry.undoes;
  if (entry.suite)
    j["suite"] = {{"manifest", entry.suite->manifest}, {"installation", entry.suite->installation}, {"action", entry.suite->action}};
  return j;
}

JournalEntry entryOf(const json& j) {
  JournalEntry entry;
  entry.id = j.at("id").get<int>();
  entry.time = j.at("time").get<std::string>();
  entry.commandLine = j.at("command").get<std::string>();
  entry.complete = j.at("complete").get<bool>();
  if (j.contains("undoes")) entry.undoes = j.at("undoes").get<int>();
  if (j.contains("suite")) {
    const json& suite = j.at("suite");
    entry.suite = JournalEntry::SuiteStep{suite.at("manifest").get<std::string>(), suite.at("installation").get<std::string>(),
                                          suite.at("action").get<std::string>()};
  }
  for (const json& k : j.at("keys"))
    entry.changes.keys.push_back({RootKeyValue(k.at("root").get<std::string>()), k.at("key").get<std::string>(),
                                  k.at("before").get<bool>(), k.at("after").get<bool>()});
  for (const json& v : j.at("values"))
    entry.changes.values.push_back({RootKeyValue(v.at("root").get<std::string>()), v.at("key").get<std::string>(),
                                    v.at("name").get<std::string>(), valueOf(v.at("before")), valueOf(v.at("after"))});
  for (const json& f : j.at("files")) {
    TFileChange change{f.at("path").get<std::string>(), stateOf(f.at("before")), {}, f.value("byProgram", false)};
    if (f.at("after").is_null()) entry.afterUnknown.push_back(change.path);
    else change.after = stateOf(f.at("after"));
    entry.changes.files.push_back(std::move(change));
  }
  return entry;
}

}  // namespace

std::map<int, int> UndoneBy(const std::vector<JournalEntry>& entries) {
  std::map<int, int> undone;
  for (const JournalEntry& entry : entries)
    if (entry.undoes) undone[*entry.undoes] = entry.id;
  return undone;
}

ChangeJournal::ChangeJournal(fs::path folder, std::size_t limit) : folder_(std::move(folder)), limit_(limit) {}
ChangeJournal::~ChangeJournal() = default;

fs::path ChangeJournal::entryFolder(int id) const { return folder_ / Format("%.6d", {id}); }

void ChangeJournal::lock() {
  // Taken at the first write and held to the end: two commands that share a journal
  // without sharing a machine lock (files of the host) do not take the same id.
  if (lock_) return;
  makePrivateFolder(folder_);
  lock_ = std::make_unique<FileLock>(HostPathText(folder_ / "journal"));
}

int ChangeJournal::lastId() const {
  const fs::path file = folder_ / kLastIdFile;
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return 0;
  try {
    return std::stoi(ReadFileBytes(HostPathText(file)));
  } catch (const std::exception&) {
    return 0;  // damaged: the entries there still say which ids are taken
  }
}

std::vector<int> ChangeJournal::ids() const {
  std::vector<int> found;
  std::error_code error;
  for (const auto& item : fs::directory_iterator(folder_, error)) {
    const std::string name = HostPathText(item.path().filename());
    if (name.size() == 6 && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
      found.push_back(std::stoi(name));
  }
  std::sort(found.begin(), found.end());
  return found;
}

void ChangeJournal::Write(JournalEntry& entry) {
  lock();
  if (entry.id == 0) {
    const std::vector<int> known = ids();
    entry.id = std::max(known.empty() ? 0 : known.back(), lastId()) + 1;
    writePrivateFile(folder_ / kLastIdFile, std::to_string(entry.id) + "\n");
  }
  const fs::path folder = entryFolder(entry.id);
  makePrivateFolder(folder);
  std::error_code error;
  for (const TFileChange& change : entry.changes.files) {
    if (!change.before.bytes) continue;
    const fs::path blob = folder / digestName(change.before.digest);
    if (!fs::exists(blob, error)) writePrivateFile(blob, *change.before.bytes);
  }
  writePrivateFile(folder / kEntryFile, entryJson(entry).dump(1) + "\n");
  if (entry.complete) keepWithinLimit();
}

void ChangeJournal::drop(const std::vector<int>& dropped, const std::string& why) {
  std::error_code error;
  for (const int id : dropped) fs::remove_all(entryFolder(id), error);
  if (!note_) return;
  std::string names;
  for (std::size_t i = 0; i < dropped.size(); ++i) names += (i ? " and " : "") + std::to_string(dropped[i]);
  note_(Format("the change journal keeps %d entries: dropped %s %s (%s)",
               {static_cast<int>(limit_), dropped.size() > 1 ? "entries" : "entry", names, why}));
}

void ChangeJournal::keepWithinLimit() {
  std::vector<int> known = ids();
  if (known.size() <= limit_) return;
  const auto forget = [&known](int id) { known.erase(std::remove(known.begin(), known.end(), id), known.end()); };
  // An entry and the undo that took it back cancel out: such pairs go first, those settled
  // longest ago first, so that no change still in force is pushed out by undos.
  const std::vector<JournalEntry> entries = List();
  const std::map<int, int> undone = UndoneBy(entries);
  for (const JournalEntry& undo : entries) {
    if (known.size() <= limit_) return;
    if (!undo.undoes || undone.count(undo.id) || !std::binary_search(known.begin(), known.end(), *undo.undoes)) continue;
    drop({*undo.undoes, undo.id}, "an entry and its undo");
    forget(*undo.undoes);
    forget(undo.id);
  }
  // Only then the oldest, which can no longer be undone.
  while (known.size() > limit_) {
    drop({known.front()}, "the oldest; it can no longer be undone");
    known.erase(known.begin());
  }
}

void ChangeJournal::Remove(int id) {
  lock();
  std::error_code error;
  fs::remove_all(entryFolder(id), error);
}

std::optional<JournalEntry> ChangeJournal::Load(int id) const {
  const fs::path file = entryFolder(id) / kEntryFile;
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return std::nullopt;
  try {
    return entryOf(json::parse(ReadFileBytes(HostPathText(file))));
  } catch (const std::exception& e) {
    throw EFileError("entry " + std::to_string(id) + " of the change journal (" + HostPathText(file) +
                          ") is damaged: " + e.what());
  }
}

std::vector<JournalEntry> ChangeJournal::List(std::vector<int>* damaged) const {
  std::vector<JournalEntry> entries;
  for (const int id : ids()) {
    try {
      if (auto entry = Load(id)) entries.push_back(std::move(*entry));
    } catch (const EFileError&) {
      if (damaged) damaged->push_back(id);
    }
  }
  return entries;
}

std::string ChangeJournal::BeforeBytes(int id, const TFileState& state) const {
  const std::string blob = HostPathText(entryFolder(id) / digestName(state.digest));
  std::string bytes = ReadFileBytes(blob);
  if (DigestOf(bytes) != state.digest) throw EFileError("the change journal's copy " + blob + " is damaged");
  return bytes;
}

}  // namespace qel
