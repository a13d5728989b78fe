// Module resources on Windows: the file is loaded as a data file (LoadLibraryEx with the
// flags for loading as data without resolving references, value 3) and read through the
// resource API.
#include <windows.h>

#include "qel/platform/native.h"
#include "qel/platform/registry.h"
#include "qel/platform/win32/wide.h"

namespace qel {

namespace {

class Win32ResourceModule final : public ResourceModule {
 public:
  // Takes ownership of the module handle, which the destructor frees. The file name is kept
  // because the version functions take a name and not a handle.
  Win32ResourceModule(HMODULE module, std::wstring fileName) : module_(module), fileName_(std::move(fileName)) {}
  ~Win32ResourceModule() override { FreeLibrary(module_); }

  std::vector<int> GetStringBlockIds() override {
    std::vector<int> ids;
    // The resource type here must stay the same as in LoadStringBlock, which looks up the ids
    // collected here.
    EnumResourceNamesW(
        module_, MAKEINTRESOURCEW(6),
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR user) -> BOOL {
          // The callback is a plain function pointer and cannot capture, so the vector travels
          // through the user parameter. A numeric name is held in the pointer value itself;
          // resources named by text have no number and are passed over.
          if (IS_INTRESOURCE(name)) reinterpret_cast<std::vector<int>*>(user)->push_back(static_cast<int>(reinterpret_cast<ULONG_PTR>(name)));
          // Returning FALSE would end the enumeration early.
          return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&ids));
    return ids;
  }

  std::vector<std::string> LoadStringBlock(int blockId) override {
    const HRSRC resource = FindResourceW(module_, MAKEINTRESOURCEW(blockId), MAKEINTRESOURCEW(6));
    if (!resource) return {};
    const HGLOBAL loaded = LoadResource(module_, resource);
    // The pointer leads into the loaded module, so it is valid only while this object lives, and
    // there is nothing to free after decoding.
    const auto* data = static_cast<const unsigned char*>(loaded ? LockResource(loaded) : nullptr);
    if (!data) return {};
    return DecodeStringBlock(std::string_view(reinterpret_cast<const char*>(data), SizeofResource(module_, resource)));
  }

  std::optional<TFileVersion> GetFileVersion() override {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(fileName_.c_str(), &handle);
    // A file without version information gives size 0 and so an empty result, not version 0.
    if (size == 0) return std::nullopt;
    std::string buffer(size, '\0');
    if (!GetFileVersionInfoW(fileName_.c_str(), 0, size, buffer.data())) return std::nullopt;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The pointer set here leads into the buffer, so the numbers are copied out before the buffer
    // goes.
    if (!VerQueryValueW(buffer.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed) return std::nullopt;
    // Each 32-bit half packs two parts: 0x00020005 in the upper half and 0x00010003 in the lower
    // make 2.5.1.3.
    return TFileVersion{HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
                        LOWORD(fixed->dwFileVersionLS)};
  }

 private:
  HMODULE module_;
  std::wstring fileName_;
};

class Win32ModuleResources final : public ModuleResources {
 public:
  std::unique_ptr<ResourceModule> OpenModule(std::string_view fileName) override {
    std::wstring wide = ToWide(fileName);
    const HMODULE module = LoadLibraryExW(wide.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | DONT_RESOLVE_DLL_REFERENCES);
    if (!module) return nullptr;
    // The name is moved only now, after LoadLibraryExW has used it.
    return std::make_unique<Win32ResourceModule>(module, std::move(wide));
  }
};

}  // namespace

std::unique_ptr<ModuleResources> CreateNativeModuleResources(FileSystem&) { return std::make_unique<Win32ModuleResources>(); }

}  // namespace qel
