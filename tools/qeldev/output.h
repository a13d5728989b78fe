// How a command prints what it found: one JSON document with --json, text otherwise.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

namespace qel {
struct TChangeSet;
}

namespace qeldev {

struct OutputOptions {
  bool json = false;
  bool verbose = false;  // say on standard error what the library passed by, and why

  void AddTo(CLI::App& app);
  // The value as one JSON document with --json; otherwise what `text` writes of it.
  void Print(const nlohmann::json& value, const std::function<void(std::ostream&)>& text) const;
  // A progress line of long work, as it comes: the line itself, or with --json one
  // object {"line": ...} on a line of its own.
  void PrintLine(const std::string& line) const;

  // From now on the JSON documents of Print are kept instead of printed, so that a dry run
  // gives one document: the command's result with what would change.
  void HoldResults() const;
  // What Print kept (one document, or an array of several); null when nothing.
  nlohmann::json TakeHeldResults() const;

 private:
  mutable std::shared_ptr<nlohmann::json> held_;  // an array while results are held
};

// What a dry run would change, as the JSON object "dryRun" of the command's output.
nlohmann::json DryRunJson(const qel::TChangeSet& changes);

// Standard input and output pass bytes as they are: a Windows text-mode stream would turn
// line breaks into others.
void UseBinaryStandardStreams();

}  // namespace qeldev
