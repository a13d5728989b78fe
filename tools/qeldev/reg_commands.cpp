/*
 * Lists, exports and imports registry keys of the machine the options choose. Each subcommand
 * opens its own MachineSession and works on that session's registry; keys typed by the user pass
 * through parseKey, which splits them into root and path. Listing prints through the shared output
 * as text or JSON, export writes one file through the session, and import parses the whole file
 * before it applies anything and then commits. Failures leave as a CommandError, and the callbacks
 * store the result code in the caller's status.
 */
#include "tools/qeldev/reg_commands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>

#include "qel/core/format.h"
#include "qel/platform/reg_file.h"

namespace qeldev {

namespace {

using qel::TRegValue;
using qel::TRegValueType;

// A type without a name here is shown by its number, so that no value is hidden: type 16 gives
// REG_0x10.
std::string typeName(std::uint32_t type) {
  switch (static_cast<TRegValueType>(type)) {
    case TRegValueType::rvNone: return "REG_NONE";
    case TRegValueType::rvString: return "REG_SZ";
    case TRegValueType::rvExpandString: return "REG_EXPAND_SZ";
    case TRegValueType::rvBinary: return "REG_BINARY";
    case TRegValueType::rvDword: return "REG_DWORD";
    case TRegValueType::rvDwordBigEndian: return "REG_DWORD_BIG_ENDIAN";
    case TRegValueType::rvLink: return "REG_LINK";
    case TRegValueType::rvMultiString: return "REG_MULTI_SZ";
    case TRegValueType::rvQword: return "REG_QWORD";
    default: return qel::Format("REG_0x%x", {type});
  }
}

// The form for people: a number in padded hex and decimal, so a DWORD of 16 reads 0x00000010 (16).
// The strings of a multi-string are joined by a visible backslash and zero, not by a NUL
// character, so "a" and "b" read a\0b.
std::string dataText(const TRegValue& value) {
  switch (value.GetType()) {
    case TRegValueType::rvDword:
    case TRegValueType::rvDwordBigEndian:
      return qel::Format("0x%.8x (%u)", {value.AsDword(), value.AsDword()});
    case TRegValueType::rvQword:
      return qel::Format("0x%.16x (%u)", {value.AsQword(), value.AsQword()});
    case TRegValueType::rvMultiString: {
      std::string text;
      for (const std::string& item : value.AsMultiString()) text += (text.empty() ? "" : "\\0") + item;
      return text;
    }
    default:
      return value.ToText();
  }
}

// The form for programs: numbers stay JSON numbers and a multi-string stays an array, so nothing
// has to be parsed back out of text. Types without a natural JSON form, binary among them, fall
// back to the same text as the listing.
nlohmann::json dataJson(const TRegValue& value) {
  switch (value.GetType()) {
    case TRegValueType::rvDword:
    case TRegValueType::rvDwordBigEndian: return value.AsDword();
    case TRegValueType::rvQword: return value.AsQword();
    case TRegValueType::rvMultiString: return value.AsMultiString();
    case TRegValueType::rvString:
    case TRegValueType::rvExpandString:
    case TRegValueType::rvLink: return value.AsString();
    default: return value.ToText();
  }
}

// A key that cannot be split is the user's typing mistake, so the registry error becomes bad
// usage.
std::pair<qel::TRootKey, std::string> parseKey(const std::string& key) {
  try {
    return qel::SplitRegistryPath(key);
  } catch (const qel::EQelRegistryError& e) {
    throw CommandError(kBadUsage, e.what());
  }
}

int listKey(const GlobalOptions& options, const std::string& key) {
  MachineSession session(options);
  qel::Registry& registry = session.GetRegistry();
  const auto [root, path] = parseKey(key);
  // Without this check a mistyped key would look like an existing key with nothing in it.
  if (!registry.KeyExists(root, path)) throw CommandError(kFailure, "no such key: " + key);
  // For a root key alone the path is empty, and the separator is left out with it.
  const std::string fullName = qel::RootKeyName(root) + (path.empty() ? "" : "\\" + path);
  const std::vector<std::string> subkeys = registry.GetKeyNames(root, path);
  std::vector<std::pair<std::string, TRegValue>> values;
  for (const std::string& name : registry.GetValueNames(root, path))
    if (auto value = registry.ReadValue(root, path, name)) values.emplace_back(name, *value);
  nlohmann::json valuesJson = nlohmann::json::array();
  for (const auto& [name, value] : values)
    valuesJson.push_back({{"name", name}, {"type", typeName(value.type)}, {"data", dataJson(value)}});
  options.output.Print({{"key", fullName}, {"subkeys", subkeys}, {"values", valuesJson}}, [&](std::ostream& text) {
    text << "[" << fullName << "]\n";
    for (const std::string& subkey : subkeys) text << "  " << subkey << "\\\n";
    // A key's default value has an empty name. The text shows (Default) for it, while the JSON
    // keeps the empty string.
    for (const auto& [name, value] : values)
      text << "  " << (name.empty() ? "(Default)" : name) << "  " << typeName(value.type) << "  " << dataText(value) << "\n";
  });
  return kSuccess;
}

// All keys are parsed and checked before the file is written, so one missing key among several
// leaves an existing FILE as it was.
int exportKeys(const GlobalOptions& options, const std::string& file, const std::vector<std::string>& keys) {
  MachineSession session(options);
  std::vector<std::pair<qel::TRootKey, std::string>> roots;
  for (const std::string& key : keys) {
    roots.push_back(parseKey(key));
    if (!session.GetRegistry().KeyExists(roots.back().first, roots.back().second))
      throw CommandError(kFailure, "no such key: " + key);
  }
  session.WriteFile(file, qel::ExportRegFile(session.GetRegistry(), roots));
  return kSuccess;
}

// As Windows imports: a malformed line is skipped with a warning and the rest imported;
// `strict` refuses the whole file for any of them.
int importFile(const GlobalOptions& options, const std::string& file, bool strict) {
  MachineSession session(options);
  qel::TRegFile parsed;
  try {
    // Parsing is finished before the registry is touched: under strict a malformed line throws
    // here, and nothing has been applied.
    parsed = qel::ParseRegFile(session.ReadFile(file), file,
                               strict ? qel::TRegFileReading::rrStrict : qel::TRegFileReading::rrSkipMalformed);
  } catch (const qel::EQelRegistryError& e) {
    throw CommandError(kBadUsage, e.what());
  }
  // An ignored file is no error: the command warns, has nothing to apply and still returns
  // success.
  if (parsed.ignored)
    std::cerr << "qeldev: warning: " << file << ": a REGEDIT header of another version; nothing imported, as on Windows\n";
  for (const qel::TRegFileSkipped& skipped : parsed.skipped)
    std::cerr << "qeldev: warning: " << qel::RegFileSkippedText(skipped, file) << " (line skipped)\n";
  // Applying comes first and Commit after it, since Commit settles the changes the session has
  // seen so far.
  qel::ApplyRegFile(parsed, session.GetRegistry());
  session.Commit();
  return kSuccess;
}

}  // namespace

void AddRegCommands(CLI::App& app, const GlobalOptions& options, int& status) {
  CLI::App* reg = app.add_subcommand("reg", "read and write the registry of the chosen machine");
  // A bare "reg" is refused by the parser instead of doing nothing.
  reg->require_subcommand(1);

  auto key = std::make_shared<std::string>();
  CLI::App* list = reg->add_subcommand("list", "the subkeys and values of a key");
  list->add_option("KEY", *key, "HKEY_CURRENT_USER\\Software\\... or HKCU\\Software\\... (also HKLM)")->required();
  list->callback([&options, &status, key] { status = listKey(options, *key); });

  auto file = std::make_shared<std::string>();
  auto keys = std::make_shared<std::vector<std::string>>();
  CLI::App* exporter = reg->add_subcommand("export", "write keys with everything below them to a .reg file");
  exporter->add_option("FILE", *file, "the .reg file to write")->required();
  // Positional arguments are filled in the order they are added: the first goes to FILE and the
  // rest to this list, which needs at least one.
  exporter->add_option("KEY", *keys, "the keys to export")->required();
  exporter->callback([&options, &status, file, keys] { status = exportKeys(options, *file, *keys); });

  auto importName = std::make_shared<std::string>();
  CLI::App* importer = reg->add_subcommand("import", "write the keys and values of a .reg file into the machine");
  importer->add_option("FILE", *importName, "a REGEDIT4 or version 5.00 .reg file")->required();
  // Off unless the flag is given; the callback reads it after parsing, so it is shared like the
  // names.
  auto strict = std::make_shared<bool>(false);
  importer->add_flag("--strict", *strict, "refuse the whole file for any malformed line, instead of skipping it");
  importer->callback([&options, &status, importName, strict] { status = importFile(options, *importName, *strict); });
}

}  // namespace qeldev
