#include "qel/platform/module_resources.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "qel/core/fileio.h"
#include "qel/platform/detail/mapped_file_system.h"
#include "qel/platform/platform.h"
#include "tests/support/test_support.h"

namespace qel {
namespace {

const std::string kFixture = std::string(QEL_GENERATED_FIXTURES_DIR) + "/resources.dll";

bool haveFixture() {
  std::error_code error;
  return std::filesystem::exists(HostPath(kFixture), error);
}

// What every backend must read from the fixture library.
void expectFixture(ModuleResources& resources) {
  const std::unique_ptr<ResourceModule> module = resources.OpenModule(kFixture);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->GetStringBlockIds(), (std::vector<int>{1, 2, 256}));
  const std::vector<std::string> first = module->LoadStringBlock(1);
  ASSERT_EQ(first.size(), 16u);
  EXPECT_EQ(first[0], "");
  EXPECT_EQ(first[1], "First string");
  EXPECT_EQ(first[2], "  --clrversion:v2.0.50727 the newest CLR");
  EXPECT_EQ(module->LoadString(17), "Zweiter Block: Gr\xC3\xBC\xC3\x9F" "e");
  EXPECT_EQ(module->LoadString(4095), "Last of block 256");
  EXPECT_EQ(module->LoadString(3), std::nullopt);
  EXPECT_TRUE(module->LoadStringBlock(9).empty());
  EXPECT_EQ(module->GetFileVersion(), (TFileVersion{7, 0, 4, 453}));
  EXPECT_EQ(VersionFixedFileInfoString(resources, kFixture), "7.0.4.453");
}

// The fixture library is built with mingw's windres; without it the cases skip.
class ModuleResources : public ::testing::Test {
 protected:
  void SetUp() override { QEL_REQUIRE_OR_SKIP(haveFixture(), "mingw's windres (for " << kFixture << ")"); }
};

TEST_F(ModuleResources, ThePEReaderReadsStringsAndVersion) {
  MappedFileSystem fileSystem({{'Z', "/"}});
  PEModuleResources resources(fileSystem);
  expectFixture(resources);
}

TEST_F(ModuleResources, TheMachineBackendReadsTheSame) {
  expectFixture(Platform::Default().GetModuleResources());
}

TEST_F(ModuleResources, DamagedFilesGiveNothing) {
  const std::string bytes = ReadFileBytes(kFixture);
  EXPECT_EQ(ParsePEResources("not a PE file"), nullptr);
  EXPECT_EQ(ParsePEResources(""), nullptr);
  // Every truncation reads without crashing; most lose their resources.
  for (std::size_t length = 0; length < bytes.size(); length += 7) {
    if (auto module = ParsePEResources(bytes.substr(0, length))) {
      for (int id : module->GetStringBlockIds()) module->LoadStringBlock(id);
      module->GetFileVersion();
    }
  }
  std::string corrupt = bytes;
  for (std::size_t i = 0x80; i < corrupt.size(); i += 13) corrupt[i] = static_cast<char>(0xFF);
  if (auto module = ParsePEResources(corrupt)) {
    for (int id : module->GetStringBlockIds()) module->LoadStringBlock(id);
    module->GetFileVersion();
  }
  MappedFileSystem fileSystem({{'Z', "/"}});
  PEModuleResources resources(fileSystem);
  EXPECT_EQ(resources.OpenModule("Z:\\no\\such\\file.bpl"), nullptr);
  EXPECT_EQ(VersionFixedFileInfoString(resources, "Z:\\no\\such\\file.bpl"), "");
}

}  // namespace
}  // namespace qel
