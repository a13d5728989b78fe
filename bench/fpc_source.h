// The folder of the newest fpc-source installed (/usr/share/fpcsrc/<version>), so that the
// benchmarks follow the distribution's version; empty when none is.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace qel::bench {

// "3.2.10" as {3, 2, 10}, so that versions compare by number.
inline std::vector<int> versionNumbers(const std::string& name) {
  std::vector<int> numbers;
  int number = 0;
  for (char c : name) {
    if (c >= '0' && c <= '9') {
      number = number * 10 + (c - '0');
    } else {
      numbers.push_back(number);
      number = 0;
    }
  }
  numbers.push_back(number);
  return numbers;
}

inline std::filesystem::path newestFpcSource() {
  std::error_code error;
  std::filesystem::path newest;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/share/fpcsrc", error)) {
    if (!entry.is_directory(error)) continue;
    const std::string name = entry.path().filename().string();
    if (newest.empty() || versionNumbers(name) > versionNumbers(newest.filename().string())) newest = entry.path();
  }
  return newest;
}

}  // namespace qel::bench
