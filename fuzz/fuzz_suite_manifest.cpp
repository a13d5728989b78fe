// Suite manifests: any text either reads as a manifest or raises the unit's error, never
// crashes or runs away; every package that reads has a source for some release.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "qel/ide/suite_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  qel::TSuiteManifest manifest;
  try {
    manifest = qel::ParseSuiteManifest(text, "fuzz.json");
  } catch (const qel::EQelSuiteManifestError&) {
    return 0;
  }
  for (const qel::TSuitePackage& package : manifest.Packages)
    if (package.Sources.empty()) std::abort();
  return 0;
}
