#include "tools/qeldev/output.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <iostream>

namespace qeldev {

void OutputOptions::AddTo(CLI::App& app) { app.add_flag("--json", json, "machine-readable output"); }

void OutputOptions::Print(const nlohmann::json& value, const std::function<void(std::ostream&)>& text) const {
  if (json) {
    std::cout << value.dump(2) << "\n";
    return;
  }
  text(std::cout);
}

}  // namespace qeldev
