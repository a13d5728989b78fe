// Project sources: any text read as each kind of project source gives values or raises the
// library's error, never crashes or runs away. What a reader finds does not depend on which
// other values are asked for; a package and a project file of the same text give the same
// entries; the binary is the output folder and the name the readers' values make.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "qel/compilers/project_sources.h"
#include "qel/platform/forwarding.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// Every file the readers open holds the input.
class InputFiles : public qel::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  std::string ReadFile(std::string_view) override { return input; }
  std::string input;
};

struct InputPlatform {
  std::unique_ptr<qel::Machine> machine = qel::CreateMemoryMachine({});
  InputFiles files{machine->GetFileSystem()};
  qel::Platform platform{machine->GetRegistry(),        files,
                         machine->GetProcesses(),       machine->GetEnvironment(),
                         machine->GetShellFolders(),    machine->GetModuleResources(),
                         machine->GetHelp2Services()};
};

void checkDelphiPackage(qel::Platform& platform) {
  bool runOnly = false, runOnlyAlone = true;
  std::string libSuffix, description;
  qel::GetDPKFileInfo("C:\\P\\Pkg.dpk", runOnly, &libSuffix, &description, platform);
  qel::GetDPKFileInfo("C:\\P\\Pkg.dpk", runOnlyAlone, nullptr, nullptr, platform);
  require(runOnly == runOnlyAlone);
  require(qel::BinaryFileName("C:\\Out", "C:\\P\\Pkg.dpk", platform) == "C:\\Out\\Pkg" + libSuffix + ".bpl");
}

void checkDelphiProject(qel::Platform& platform) {
  std::string extension, extensionAlone = "x", libSuffix;
  qel::GetDPRFileInfo("C:\\P\\App.dpr", extension, &libSuffix, platform);
  qel::GetDPRFileInfo("C:\\P\\App.dpr", extensionAlone, nullptr, platform);
  require(extension == extensionAlone);
  const std::string dotted = extension.empty() || extension[0] == '.' ? extension : "." + extension;
  require(qel::BinaryFileName("C:\\Out", "C:\\P\\App.dpr", platform) == "C:\\Out\\App" + libSuffix + dotted);
}

void checkCppBuilderFiles(qel::Platform& platform) {
  bool runOnly = false, runOnlyAlone = true;
  std::string packageBinary, packageDescription, projectBinary, projectDescription;
  qel::GetBPKFileInfo("C:\\P\\Pkg.bpk", runOnly, &packageBinary, &packageDescription, platform);
  qel::GetBPKFileInfo("C:\\P\\Pkg.bpk", runOnlyAlone, nullptr, nullptr, platform);
  qel::GetBPRFileInfo("C:\\P\\App.bpr", projectBinary, &projectDescription, platform);
  require(runOnly == runOnlyAlone);
  require(packageBinary == projectBinary && packageDescription == projectDescription);
  // Without a project entry there is no binary to name.
  if (projectBinary.empty()) {
    bool raised = false;
    try {
      (void)qel::BinaryFileName("C:\\Out\\", "C:\\P\\App.bpr", platform);
    } catch (const qel::EQelCompilerUtilsException&) {
      raised = true;
    }
    require(raised);
  } else {
    require(qel::BinaryFileName("C:\\Out\\", "C:\\P\\App.bpr", platform) == "C:\\Out\\" + projectBinary);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static InputPlatform input;
  input.files.input.assign(reinterpret_cast<const char*>(data), size);
  checkDelphiPackage(input.platform);
  checkDelphiProject(input.platform);
  checkCppBuilderFiles(input.platform);
  return 0;
}
