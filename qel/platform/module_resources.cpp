/*
 * OpenModule loads the whole file into memory, and the constructor of PEResourceModule reads the
 * headers once, keeping the sections and the file offset of the resource directory. Each later
 * query walks from there through three levels, type, name and language, to a data entry whose
 * address is then converted to a file offset. Reads through Image that fall outside the file give
 * zero or an empty view, so a walk over damaged data ends without a result. LoadString and
 * VersionFixedFileInfoString use only the abstract interfaces.
 */
#include "qel/platform/module_resources.h"

#include "qel/core/errors.h"
#include "qel/platform/file_system.h"
#include "qel/platform/registry.h"

namespace qel {

std::string TFileVersion::ToString() const {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release) + "." + std::to_string(build);
}

std::optional<std::string> ResourceModule::LoadString(int id) {
  // A negative id would give a negative index below.
  if (id < 0) return std::nullopt;
  // Blocks count from 1: id 35 is in block 35 / 16 + 1 = 3, at position 35 % 16 = 3.
  const std::vector<std::string> block = LoadStringBlock(id / 16 + 1);
  // A missing block comes back as an empty vector, so its size is tested before indexing. An
  // unused position holds an empty string and counts as absent.
  if (block.size() != 16 || block[id % 16].empty()) return std::nullopt;
  return block[id % 16];
}

std::vector<std::string> DecodeStringBlock(std::string_view data) {
  std::vector<std::string> strings;
  std::size_t pos = 0;
  for (int i = 0; i < 16; ++i) {
    // Too little is left for a length. An empty string still goes in, so the result has 16 entries
    // for any input and positions keep matching identifiers.
    if (pos + 2 > data.size()) {
      strings.emplace_back();
      continue;
    }
    // The length counts UTF-16 units, and no terminator follows. The bytes 02 00 48 00 69 00 give
    // length 2, four bytes of text, "Hi", and the next string starts at 6.
    const std::size_t length = static_cast<unsigned char>(data[pos]) | static_cast<unsigned char>(data[pos + 1]) << 8;
    pos += 2;
    // A string that runs past the end is cut to the bytes that remain.
    const std::size_t bytes = std::min(length * 2, data.size() - pos);
    strings.push_back(Utf16LEToUtf8(data.substr(pos, bytes)));
    pos += bytes;
  }
  return strings;
}

std::string VersionFixedFileInfoString(ModuleResources& resources, std::string_view fileName) {
  const std::unique_ptr<ResourceModule> module = resources.OpenModule(fileName);
  if (!module) return std::string();
  const std::optional<TFileVersion> version = module->GetFileVersion();
  return version ? version->ToString() : std::string();
}

namespace {

constexpr std::uint32_t kStringType = 6;
constexpr std::uint32_t kVersionType = 16;
constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BD;

// Every read is checked against the image's size: a damaged file gives nothing.
class Image {
 public:
  explicit Image(std::string bytes) : bytes_(std::move(bytes)) {}

  // Written with a subtraction because offset + size could wrap around for huge values and pass
  // the test.
  bool Has(std::size_t offset, std::size_t size) const { return offset <= bytes_.size() && size <= bytes_.size() - offset; }
  std::uint16_t U16(std::size_t offset) const {
    // Zero serves callers as "nothing there": a signature does not match and a count gives no
    // entries.
    if (!Has(offset, 2)) return 0;
    return static_cast<std::uint16_t>(byte(offset) | byte(offset + 1) << 8);
  }
  std::uint32_t U32(std::size_t offset) const {
    if (!Has(offset, 4)) return 0;
    return static_cast<std::uint32_t>(byte(offset)) | static_cast<std::uint32_t>(byte(offset + 1)) << 8 |
           static_cast<std::uint32_t>(byte(offset + 2)) << 16 | static_cast<std::uint32_t>(byte(offset + 3)) << 24;
  }
  std::string_view Bytes(std::size_t offset, std::size_t size) const {
    // The view points into bytes_ and is valid only as long as this image. A range that is partly
    // outside gives nothing rather than a shortened piece.
    return Has(offset, size) ? std::string_view(bytes_).substr(offset, size) : std::string_view();
  }

 private:
  unsigned byte(std::size_t offset) const { return static_cast<unsigned char>(bytes_[offset]); }
  std::string bytes_;
};

// Unlike Image::U32 this does not check the range: the caller must make sure that pos + 4 is
// within the data.
std::uint32_t u32At(std::string_view data, std::size_t pos) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[pos + i])) << (8 * i);
  return value;
}

struct Section {
  std::uint32_t virtualAddress, virtualSize, rawSize, rawOffset;
};

class PEResourceModule final : public ResourceModule {
 public:
  // readHeaders fills sections_ and resources_, which are constructed after valid_, so it has to
  // run in the body and not in the initializer list.
  explicit PEResourceModule(std::string bytes) : image_(std::move(bytes)) { valid_ = readHeaders(); }

  bool Valid() const { return valid_; }

  std::vector<int> GetStringBlockIds() override {
    std::vector<int> ids;
    for (const Entry& entry : entries(typeDirectory(kStringType)))
      if (!entry.named) ids.push_back(static_cast<int>(entry.id));
    return ids;
  }

  std::vector<std::string> LoadStringBlock(int blockId) override {
    // A negative blockId turns into a number with the top bit set, which no entry's id has, so
    // nothing is found.
    const std::string_view data = resourceData(kStringType, static_cast<std::uint32_t>(blockId));
    if (data.empty()) return {};
    return DecodeStringBlock(data);
  }

  std::optional<TFileVersion> GetFileVersion() override {
    const std::vector<Entry> names = entries(typeDirectory(kVersionType));
    if (names.empty()) return std::nullopt;
    // The first version resource is taken whatever its id; the `named` flag goes along so that a
    // name offset is not mistaken for a number.
    const std::string_view data = resourceData(kVersionType, names.front().id, names.front().named);
    // VS_VERSIONINFO: the fixed part follows the key "VS_VERSION_INFO", aligned to four bytes.
    for (std::size_t pos = 0; pos + 52 <= data.size(); pos += 4) {
      if (u32At(data, pos) != kFixedFileInfoSignature) continue;
      const std::uint32_t high = u32At(data, pos + 8), low = u32At(data, pos + 12);
      return TFileVersion{static_cast<std::uint16_t>(high >> 16), static_cast<std::uint16_t>(high & 0xFFFF),
                          static_cast<std::uint16_t>(low >> 16), static_cast<std::uint16_t>(low & 0xFFFF)};
    }
    return std::nullopt;
  }

 private:
  struct Entry {
    std::uint32_t id;
    bool named;
    std::uint32_t offset;  // from the start of the resource directory
    bool directory;
  };

  // False means that this is no usable PE image. An image without resources is still valid: it
  // returns true with resources_ unset, and the queries then find nothing.
  bool readHeaders() {
    if (image_.U16(0) != 0x5A4D) return false;  // "MZ"
    const std::uint32_t pe = image_.U32(0x3C);
    if (image_.U32(pe) != 0x00004550) return false;  // "PE\0\0"
    const std::uint16_t sectionCount = image_.U16(pe + 6);
    const std::uint16_t optionalSize = image_.U16(pe + 20);
    const std::size_t optional = pe + 24;
    const std::uint16_t magic = image_.U16(optional);
    std::size_t directories;
    std::uint32_t directoryCount;
    // 0x10B is the 32-bit form and 0x20B the 64-bit one, whose wider fields move the directory
    // table 16 bytes further on.
    if (magic == 0x10B) {
      directoryCount = image_.U32(optional + 92), directories = optional + 96;
    } else if (magic == 0x20B) {
      directoryCount = image_.U32(optional + 108), directories = optional + 112;
    } else {
      return false;
    }
    // Resources are directory number 2, counted from 0, so at least three are needed.
    if (directoryCount <= 2) return true;  // no resource directory
    const std::uint32_t resourceRva = image_.U32(directories + 2 * 8);
    // The section table follows the optional header by its stated size, not by the number of
    // directories.
    const std::size_t sectionTable = optional + optionalSize;
    for (std::uint16_t i = 0; i < sectionCount; ++i) {
      const std::size_t entry = sectionTable + i * 40u;
      if (!image_.Has(entry, 40)) return false;
      sections_.push_back({image_.U32(entry + 12), image_.U32(entry + 8), image_.U32(entry + 16), image_.U32(entry + 20)});
    }
    if (resourceRva == 0) return true;
    const std::optional<std::size_t> offset = fileOffset(resourceRva);
    if (!offset) return true;
    resources_ = *offset;
    return true;
  }

  // Converts an address in the loaded image to a position in the file. For a section at 0x5000
  // with raw size 0x200, virtual size 0x300 and raw offset 0x1C00, 0x5010 gives 0x1C10, while
  // 0x5250 exists only in memory and gives nothing.
  std::optional<std::size_t> fileOffset(std::uint32_t rva) const {
    for (const Section& section : sections_) {
      const std::uint32_t span = std::max(section.virtualSize, section.rawSize);
      if (rva >= section.virtualAddress && rva - section.virtualAddress < span) {
        const std::size_t offset = static_cast<std::size_t>(rva - section.virtualAddress) + section.rawOffset;
        if (rva - section.virtualAddress >= section.rawSize) return std::nullopt;  // not in the file
        return offset;
      }
    }
    return std::nullopt;
  }

  // The entries of the directory at `offset` (relative to the resource directory).
  std::vector<Entry> entries(std::optional<std::uint32_t> offset) const {
    std::vector<Entry> list;
    if (!offset || !resources_) return list;
    const std::size_t directory = *resources_ + *offset;
    // The header counts named and numbered entries separately; they follow it in one list.
    const std::size_t count = static_cast<std::size_t>(image_.U16(directory + 12)) + image_.U16(directory + 14);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t entry = directory + 16 + i * 8;
      // A damaged count can claim up to 131070 entries; the list stops at the end of the file.
      if (!image_.Has(entry, 8)) break;
      const std::uint32_t name = image_.U32(entry), target = image_.U32(entry + 4);
      // The top bits are flags: in the first word for a name instead of a number, in the second
      // for a further directory instead of data. A target of 0x80000018 is a directory at offset
      // 0x18.
      list.push_back({name & 0x7FFFFFFF, (name & 0x80000000) != 0, target & 0x7FFFFFFF, (target & 0x80000000) != 0});
    }
    return list;
  }

  std::optional<std::uint32_t> typeDirectory(std::uint32_t type) const {
    // Offset 0 is the root directory, not a missing one. When the type is absent, entries()
    // accepts the std::nullopt and gives an empty list, so callers need no check.
    for (const Entry& entry : entries(0))
      if (!entry.named && entry.id == type && entry.directory) return entry.offset;
    return std::nullopt;
  }

  // The data of the first language of a resource.
  std::string_view resourceData(std::uint32_t type, std::uint32_t id, bool named = false) const {
    for (const Entry& name : entries(typeDirectory(type))) {
      if (name.id != id || name.named != named || !name.directory) continue;
      const std::vector<Entry> languages = entries(name.offset);
      if (languages.empty() || languages.front().directory) return {};
      // resources_ is set here, since entries() would have returned nothing otherwise.
      const std::size_t dataEntry = *resources_ + languages.front().offset;
      // The data entry holds an address in the loaded image, while the directory offsets above
      // count from the resource directory, so only this one goes through fileOffset.
      const std::optional<std::size_t> data = fileOffset(image_.U32(dataEntry));
      if (!data) return {};
      return image_.Bytes(*data, image_.U32(dataEntry + 4));
    }
    return {};
  }

  Image image_;
  bool valid_ = false;
  std::vector<Section> sections_;
  std::optional<std::size_t> resources_;
};

}  // namespace

std::unique_ptr<ResourceModule> ParsePEResources(std::string bytes) {
  auto module = std::make_unique<PEResourceModule>(std::move(bytes));
  if (!module->Valid()) return nullptr;
  return module;
}

std::unique_ptr<ResourceModule> PEModuleResources::OpenModule(std::string_view fileName) {
  try {
    return ParsePEResources(fileSystem_.ReadFile(fileName));
  } catch (const EQelError&) {
    return nullptr;
  }
}

}  // namespace qel
