#include "qel/platform/wine_loader.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/test_support.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

// A host root holding the given files (paths below the root), all of them empty.
struct FakeHost {
  explicit FakeHost(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
      const fs::path path = folder.Path() / file;
      fs::create_directories(path.parent_path());
      testing::WriteBytes(path.string(), "");
    }
  }
  WineHost Host(const std::string& searchPath) const { return WineHost{folder.Path(), searchPath}; }
  testing::TempFolder folder;
};

struct LayoutCase {
  const char* layout;
  std::vector<std::string> files;  // usr/bin/wine is the program of each
  bool runs32Bit;
};

TEST(Wine32BitSupport, TellsByTheFilesWineLoads) {
  const std::vector<LayoutCase> cases{
      {"Debian with wine32:i386", {"usr/bin/wine", "usr/lib/wine/wine64", "usr/lib/wine/wine"}, true},
      {"Debian without wine32:i386", {"usr/bin/wine", "usr/lib/wine/wine64"}, false},
      {"Debian's loader missing though its ntdll is there",
       {"usr/bin/wine", "usr/lib/wine/wine64", "usr/lib/i386-linux-gnu/wine/i386-windows/ntdll.dll"},
       false},
      {"a WoW64 build", {"usr/bin/wine", "usr/lib/wine/i386-windows/ntdll.dll"}, true},
      {"a multilib build", {"usr/bin/wine", "usr/lib32/wine/i386-windows/ntdll.dll"}, true},
      {"a 64-bit-only build", {"usr/bin/wine", "usr/lib/wine/x86_64-windows/ntdll.dll"}, false},
  };
  for (const LayoutCase& c : cases) {
    const FakeHost fake(c.files);
    const std::optional<fs::path> wine = FindHostWine(fake.Host("/opt/none:/usr/bin"));
    ASSERT_TRUE(wine.has_value()) << c.layout;
    EXPECT_EQ(Wine32BitSupport(*wine), c.runs32Bit) << c.layout;
  }
}

TEST(Wine32BitSupport, FindsTheFirstWineOnThePath) {
  const FakeHost fake({"opt/wine/bin/wine", "usr/bin/wine"});
  EXPECT_EQ(FindHostWine(fake.Host("/usr/local/bin::/opt/wine/bin:/usr/bin")),
            fs::canonical(fake.folder.Path() / "opt/wine/bin/wine"));
  EXPECT_FALSE(FindHostWine(fake.Host("/usr/local/bin:/opt/wine")).has_value());
}

TEST(Wine32BitSupport, TheInstallCommandIsTheDistributions) {
  EXPECT_EQ(Wine32BitInstallCommand(FakeHost({"etc/debian_version"}).Host("")),
            "dpkg --add-architecture i386 && apt-get update && apt-get install wine32:i386");
  EXPECT_NE(Wine32BitInstallCommand(FakeHost({}).Host("")).find("32-bit Wine"), std::string::npos);
}

}  // namespace
}  // namespace qel
