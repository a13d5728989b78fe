#include "qel/platform/platform.h"

#include <cstdlib>
#include <filesystem>
#include <random>

#include "qel/core/fileio.h"
#include "qel/core/format.h"
#include "qel/platform/detail/mapped_file_system.h"
#include "qel/platform/native.h"
#include "qel/platform/reg_file.h"
#include "qel/platform/registry_tree.h"
#include "qel/platform/wine_registry.h"
#include "qel/resources/platform.h"

namespace qel {

// Stores references only, so the services must outlive this object; Machine meets that by owning
// them.
Platform::Platform(Registry& registry, FileSystem& fileSystem, Processes& processes, Environment& environment,
                   ShellFolders& shellFolders, ModuleResources& moduleResources, Help2Services& help2)
    : registry_(registry),
      fileSystem_(fileSystem),
      processes_(processes),
      environment_(environment),
      shellFolders_(shellFolders),
      moduleResources_(moduleResources),
      help2_(help2) {}

std::string Platform::CreateGuid() const {
  // A random (version 4) identifier, as CoCreateGuid makes them.
  std::random_device random;
  std::uint8_t bytes[16];
  for (std::size_t i = 0; i < 16; i += 4) {
    const std::uint32_t value = random();
    // Splits each 32-bit draw into four bytes, lowest first, so four draws fill the array.
    for (std::size_t j = 0; j < 4; ++j) bytes[i + j] = static_cast<std::uint8_t>(value >> (8 * j));
  }
  // The high half of byte 6 becomes the version digit 4 and the low half stays random: 0xB7 turns
  // into 0x47.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
  // The top two bits of byte 8 become binary 10, the variant, so its first digit is 8, 9, A or B:
  // 0xFF turns into 0xBF.
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  std::string text = "{";
  for (int i = 0; i < 16; ++i) {
    // A dash before bytes 4, 6, 8 and 10 gives groups of 8, 4, 4, 4 and 12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    AppendHexBytes(text, bytes[i]);
  }
  return text + "}";
}

void Platform::Beep() const {
  if (beep_) beep_();
}

// The base is initialized first, while `services` still holds the pointers, so all seven must be
// non-null. Moving them afterwards leaves the objects at their addresses, and the references stay
// valid. Members of Services are destroyed in reverse order, so the file system and registry
// outlive the services built on them.
Machine::Machine(Services services)
    : Platform(*services.registry, *services.fileSystem, *services.processes, *services.environment,
               *services.shellFolders, *services.moduleResources, *services.help2),
      services_(std::move(services)) {}

namespace {

// The registry of a process that has no machine to work on.
class UnavailableRegistry final : public Registry {
 public:
  bool KeyExists(TRootKey, std::string_view) override { fail(); }
  std::vector<std::string> GetKeyNames(TRootKey, std::string_view) override { fail(); }
  std::vector<std::string> GetValueNames(TRootKey, std::string_view) override { fail(); }
  std::optional<TRegValue> ReadValue(TRootKey, std::string_view, std::string_view) override { fail(); }
  void WriteValue(TRootKey, std::string_view, std::string_view, const TRegValue&) override { fail(); }
  bool DeleteValue(TRootKey, std::string_view, std::string_view) override { fail(); }
  void CreateKey(TRootKey, std::string_view) override { fail(); }
  bool DeleteKeyTree(TRootKey, std::string_view) override { fail(); }

 private:
  // Being noreturn lets the overrides that return a value end without a return statement.
  [[noreturn]] static void fail() { throw EQelPlatformUnavailable(RsENoMachine); }
};

// Leaves environment and shellFolders null: the caller must set both before constructing a
// Machine, which dereferences them.
Machine::Services hostServices(std::unique_ptr<Registry> registry, TDriveTable drives, const std::string& winePrefix) {
  Machine::Services services;
  services.registry = std::move(registry);
  services.fileSystem = std::make_unique<MappedFileSystem>(std::move(drives));
  services.processes = CreateMappedProcesses(*services.fileSystem, winePrefix);
  services.moduleResources = std::make_unique<PEModuleResources>(*services.fileSystem);
  services.help2 = std::make_unique<AbsentHelp2Services>();
  return services;
}

}  // namespace

std::unique_ptr<Machine> CreateNativeMachine() {
  Machine::Services services;
  // Without a native registry the machine is still created; the exception comes only when the
  // registry is used, so files and processes remain available.
  services.registry = HasNativeRegistry() ? CreateNativeRegistry() : std::make_unique<UnavailableRegistry>();
  services.fileSystem = CreateNativeFileSystem();
  services.processes = CreateNativeProcesses(*services.fileSystem);
  services.environment = CreateNativeEnvironment();
  services.shellFolders = CreateNativeShellFolders();
  services.moduleResources = CreateNativeModuleResources(*services.fileSystem);
  services.help2 = CreateNativeHelp2Services();
  auto machine = std::make_unique<Machine>(std::move(services));
  machine->SetDescription("native");
  machine->SetBeepHook(NativeBeep());
  return machine;
}

std::unique_ptr<Machine> CreateWinePrefixMachine(const std::string& prefixDir) {
  auto registry = std::make_unique<WineRegistry>(prefixDir);
  // Taken before the move below empties `registry`; the object itself stays in place, owned by the
  // services.
  Registry& view64 = registry->View64();
  Machine::Services services = hostServices(std::move(registry), ReadWineDrives(prefixDir), prefixDir);
  services.environment = std::make_unique<RegistryEnvironment>(view64);
  services.shellFolders = std::make_unique<RegistryShellFolders>(view64);
  auto machine = std::make_unique<Machine>(std::move(services));
  machine->SetDescription("Wine prefix " + prefixDir);
  return machine;
}

std::unique_ptr<Machine> CreateRegFileMachine(const std::string& regFile, TDriveTable drives,
                                              std::function<void(const std::string&)> note, const std::string& runPrefix) {
  drives.emplace('Z', "/");
  auto registry = std::make_unique<RegFileRegistry>(regFile);
  RegFileRegistry& view = *registry;
  Machine::Services services = hostServices(std::move(registry), std::move(drives), std::string());
  services.processes = CreateDriveProcesses(*services.fileSystem, runPrefix);
  services.environment = std::make_unique<RegistryEnvironment>(view);
  services.shellFolders = std::make_unique<RegistryShellFolders>(view);
  auto machine = std::make_unique<Machine>(std::move(services));
  machine->SetDescription("registry file " + regFile);
  machine->SetNoteHook(std::move(note));
  for (const TRegFileSkipped& skipped : view.GetSkipped()) machine->Note(RegFileSkippedText(skipped, regFile) + " (line skipped)");
  return machine;
}

std::unique_ptr<Machine> CreateMemoryMachine(TDriveTable drives) {
  auto registry = std::make_unique<MemoryRegistry>();
  Registry& view = *registry;
  Machine::Services services = hostServices(std::move(registry), std::move(drives), std::string());
  services.environment = std::make_unique<RegistryEnvironment>(view);
  services.shellFolders = std::make_unique<RegistryShellFolders>(view);
  auto machine = std::make_unique<Machine>(std::move(services));
  machine->SetDescription("memory");
  return machine;
}

std::string DefaultWinePrefix() {
  // A variable that is set but empty counts as unset. A nonempty one is returned without looking
  // at the disk, unlike the folder under HOME.
  if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix) return prefix;
  const char* home = std::getenv("HOME");
  if (!home || !*home) return std::string();
  const std::string prefix = std::string(home) + "/.wine";
  std::error_code error;
  // With the error_code overload, a path that cannot be examined counts as absent instead of
  // throwing.
  return std::filesystem::exists(HostPath(prefix + "/system.reg"), error) ? prefix : std::string();
}

Platform& Platform::Default() {
  // Initialized once, even when threads race for the first call. If a factory throws, nothing is
  // stored and the next call tries again.
  static const std::unique_ptr<Machine> machine = [] {
    if (HasNativeRegistry()) return CreateNativeMachine();
    const std::string prefix = DefaultWinePrefix();
    if (!prefix.empty()) return CreateWinePrefixMachine(prefix);
    return CreateNativeMachine();
  }();
  return *machine;
}

}  // namespace qel
