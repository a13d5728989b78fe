#include "tools/qeldev/output.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>

#include "qel/platform/change_set.h"
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace qeldev {

void OutputOptions::AddTo(CLI::App& app) {
  app.add_flag("--json", json, "machine-readable output");
  app.add_flag("--verbose", verbose, "say on standard error what was skipped and why (registry keys, imports)");
}

void OutputOptions::HoldResults() const {
  // Starts a fresh array, dropping whatever an earlier call had gathered.
  held_ = std::make_shared<nlohmann::json>(nlohmann::json::array());
}

nlohmann::json OutputOptions::TakeHeldResults() const {
  if (!held_ || held_->empty()) return nullptr;
  // One document comes back bare, two or more as an array; held_ itself is left as it is.
  return held_->size() == 1 ? held_->front() : *held_;
}

void OutputOptions::Print(const nlohmann::json& value, const std::function<void(std::ostream&)>& text) const {
  // Holding concerns JSON only: text output is still written at once.
  if (json && held_) {
    held_->push_back(value);
    return;
  }
  if (json) {
    // Text that is not valid UTF-8 (a damaged file, a registry value) is shown with U+FFFD
    // rather than ending the command.
    std::cout << value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return;
  }
  text(std::cout);
}

void OutputOptions::PrintLine(const std::string& line) const {
  // Not held back by HoldResults; endl flushes, so each line shows while the work goes on.
  if (json)
    std::cout << nlohmann::json{{"line", line}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
  else
    std::cout << line << std::endl;
}

void UseBinaryStandardStreams() {
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
}

nlohmann::json DryRunJson(const qel::TChangeSet& changes) {
  using json = nlohmann::json;
  json keys = json::array(), values = json::array(), files = json::array();
  for (const qel::TKeyChange& k : changes.keys)
    keys.push_back({{"key", qel::RootKeyName(k.root) + "\\" + k.key}, {"before", k.existedBefore}, {"after", k.existsAfter}});
  for (const qel::TValueChange& v : changes.values)
    values.push_back({{"key", qel::RootKeyName(v.root) + "\\" + v.key}, {"name", v.name},
                      {"old", qel::FormatRegValue(v.before)}, {"new", qel::FormatRegValue(v.after)}});
  for (const qel::TFileChange& f : changes.files)
    files.push_back({{"path", f.path}, {"change", qel::FormatChanges(qel::TChangeSet{{}, {}, {f}})}});
  return {{"changes", qel::DescribeChanges(changes)}, {"keys", keys}, {"values", values}, {"files", files}};
}

}  // namespace qeldev
