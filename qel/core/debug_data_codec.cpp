// The encoded form of TDebugData (docs/debug-data.md): magic, version, a front-coded string
// table, the units with their delta-encoded line tables, the ranges, the procedures, and a
// CRC-32 over everything before it; and the block appended to an executable. Decoding checks every count, index and sum against the
// bytes it has, so damaged data raises an error instead of reading beyond them.
#include <algorithm>
#include <array>

#include "qel/core/debug_data.h"
#include "qel/core/format.h"
#include "qel/resources/debug_data.h"

namespace qel {

namespace {

constexpr std::string_view kMagic = "QDBG";
constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kHeaderSize = 5;    // magic and version
constexpr std::size_t kChecksumSize = 4;
// The zigzag form of the widest step between two 32-bit line numbers.
constexpr std::uint64_t kLargestLineDelta = (std::uint64_t{UINT32_MAX} << 1) | 1;

constexpr std::string_view kTrailerMagic = "QDBT";
// Four bytes of magic and four of size.
constexpr std::size_t kTrailerSize = 8;

// Needs at least four bytes, which the callers check. The cast to unsigned char stops a byte such
// as 0x80 from being sign-extended over the higher bits. The bytes 02 01 00 00 give 258.
std::uint32_t readLittleEndian32(std::string_view bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
  return value;
}

void appendLittleEndian32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Entry n is what eight single-bit steps make of n, lowest bit first, so Crc32 can take a whole
// byte per lookup. The table is computed at compile time.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();


// Maps small steps of either sign to small numbers, which then take few bytes: 0, -1, 1, -2 become
// 0, 1, 2, 3. For a negative value the right shift gives all ones, which flips the doubled value.
std::uint64_t zigzag(std::int64_t value) {
  return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

// The low bit carries the sign: 3 gives 1 ^ -1, which is -2.
std::int64_t unzigzag(std::uint64_t value) {
  return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

// The end is limited to the shorter length because std::mismatch is given no end for b and would
// read past it.
std::size_t sharedPrefix(std::string_view a, std::string_view b) {
  return static_cast<std::size_t>(std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(a.size(), b.size())), b.begin()).first - a.begin());
}

// Writes the tables through TDebugData's public getters. The string table holds views into the
// data, so the data must outlive the encoder, and Encode moves the output away, so it is called
// once.
class TEncoder {
 public:
  explicit TEncoder(const TDebugData& data) : data_(data) { collectStrings(); }

  std::string Encode() {
    // The order of these steps is the format: TDebugDataDecoder reads the parts back in the same
    // sequence.
    out_.append(kMagic).push_back(static_cast<char>(kVersion));
    putStrings();
    // Zero means no bug unit, so a real string index is stored one higher and lowered again when
    // decoding.
    putNumber(data_.GetBugUnit().empty() ? 0 : stringIndex(data_.GetBugUnit()) + 1);
    putUnits();
    putRanges();
    putProcedures();
    // The checksum is computed before its own bytes are appended, so it covers the magic, the
    // version and the tables.
    appendLittleEndian32(out_, Crc32(out_));
    return std::move(out_);
  }

 private:
  const TDebugData& data_;
  std::vector<std::string_view> strings_;  // sorted, each once
  std::string out_;

  // Each string that is later passed to stringIndex has to be gathered here. Sorting serves both
  // the binary search and the front coding, as it brings names with a common beginning together.
  void collectStrings() {
    for (const TDebugUnit& unit : data_.GetUnits()) {
      strings_.push_back(unit.name);
      strings_.push_back(unit.sourceFile);
    }
    for (const TDebugProcedure& procedure : data_.GetProcedures()) strings_.push_back(procedure.name);
    strings_.push_back(data_.GetBugUnit());
    std::sort(strings_.begin(), strings_.end());
    strings_.erase(std::unique(strings_.begin(), strings_.end()), strings_.end());
  }

  std::uint64_t stringIndex(std::string_view text) const {
    // lower_bound does not tell whether the text was found; a string left out of the table would
    // silently get the index of another.
    return static_cast<std::uint64_t>(std::lower_bound(strings_.begin(), strings_.end(), text) - strings_.begin());
  }

  // LEB128: seven bits a byte, the lowest first, the high bit set on all but the last.
  void putNumber(std::uint64_t value) {
    // 300 becomes AC 02: the low seven bits 0x2C with the high bit set, then 300 >> 7. Zero still
    // takes one byte, which getCount relies on.
    while (value >= 0x80) {
      out_.push_back(static_cast<char>((value & 0x7F) | 0x80));
      value >>= 7;
    }
    out_.push_back(static_cast<char>(value));
  }

  void putStrings() {
    putNumber(strings_.size());
    std::string_view previous;
    for (std::string_view text : strings_) {
      // After "TAlpha.Run", "TAlpha.Stop" is stored as 7, 4 and "Stop". The first string is
      // compared with an empty one and is stored whole.
      const std::size_t shared = sharedPrefix(previous, text);
      putNumber(shared);
      putNumber(text.size() - shared);
      out_.append(text.substr(shared));
      previous = text;
    }
  }

  void putUnits() {
    putNumber(data_.GetUnits().size());
    for (const TDebugUnit& unit : data_.GetUnits()) {
      putNumber(stringIndex(unit.name));
      putNumber(stringIndex(unit.sourceFile));
      putNumber(unit.lines.size());
      TDebugLine previous;
      for (const TDebugLine& line : unit.lines) {
        // Relies on the lines being sorted by offset. A step backwards would wrap to a huge delta,
        // which the decoder's advance refuses.
        putNumber(line.offset - previous.offset);
        putNumber(zigzag(static_cast<std::int64_t>(line.line) - previous.line));
        previous = line;
      }
    }
  }

  void putRanges() {
    putNumber(data_.GetRanges().size());
    std::uint32_t previousStart = 0;
    for (const TDebugRange& range : data_.GetRanges()) {
      putNumber(range.start - previousStart);
      putNumber(range.length);
      // An index into the units table, which is written first so that the decoder can check it.
      putNumber(range.unitIndex);
      previousStart = range.start;
    }
  }

  void putProcedures() {
    putNumber(data_.GetProcedures().size());
    std::uint32_t previousOffset = 0;
    for (const TDebugProcedure& procedure : data_.GetProcedures()) {
      putNumber(procedure.offset - previousOffset);
      putNumber(stringIndex(procedure.name));
      previousOffset = procedure.offset;
    }
  }
};

}  // namespace

// Stands outside the unnamed namespace because TDebugData names it as a friend; inside, it would
// be a different class without access to the private tables.
class TDebugDataDecoder {
 public:
  explicit TDebugDataDecoder(std::string_view bytes) : bytes_(bytes) {}

  TDebugData Decode() {
    checkFrame();
    // With the checksum cut off, no table can run into it, and the end of bytes_ is where the last
    // table must end.
    bytes_.remove_suffix(kChecksumSize);
    position_ = kHeaderSize;
    getStrings();
    const std::uint64_t bugUnit = getNumber();
    if (bugUnit > 0) data_.FBugUnit = stringAt(bugUnit - 1);
    getUnits();
    getRanges();
    getProcedures();
    if (position_ != bytes_.size()) fail(SDebugDataExtraBytes);
    return std::move(data_);
  }

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
  std::vector<std::string> strings_;
  TDebugData data_;

  // The position reported is where reading stopped, which for a bad value is just past it.
  [[noreturn]] void fail(const char* what) const {
    throw EQelDebugDataError(Format(SDebugDataBadValue, {static_cast<std::int64_t>(position_), what}));
  }

  [[noreturn]] void truncated() const {
    throw EQelDebugDataError(Format(SDebugDataTruncated, {static_cast<std::int64_t>(position_)}));
  }

  // Tests the magic first, so foreign bytes are reported as such however short they are. The
  // length test then guarantees nine bytes, which keeps the version and checksum reads in bounds.
  // The version comes before the checksum, so another version is reported as that.
  void checkFrame() const {
    if (bytes_.size() < kMagic.size() || bytes_.substr(0, kMagic.size()) != kMagic)
      throw EQelDebugDataError(SDebugDataBadMagic);
    if (bytes_.size() < kHeaderSize + kChecksumSize) throw EQelDebugDataError(Format(SDebugDataTruncated, {static_cast<std::int64_t>(bytes_.size())}));
    const auto version = static_cast<unsigned char>(bytes_[kMagic.size()]);
    if (version != kVersion) throw EQelDebugDataError(Format(SDebugDataBadVersion, {static_cast<int>(version)}));
    const std::uint32_t checksum = readLittleEndian32(bytes_.substr(bytes_.size() - kChecksumSize));
    if (checksum != Crc32(bytes_.substr(0, bytes_.size() - kChecksumSize))) throw EQelDebugDataError(SDebugDataBadChecksum);
  }

  std::uint64_t getNumber() {
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
      if (position_ >= bytes_.size()) truncated();
      const auto byte = static_cast<unsigned char>(bytes_[position_++]);
      // The tenth byte arrives at shift 63, where only one bit of the value is left, so anything
      // above 1 is refused, a continuation bit included.
      if (shift > 63 || (shift == 63 && byte > 1)) fail(SDebugDataBadNumber);
      value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if (!(byte & 0x80)) return value;
    }
  }

  std::uint32_t get32() {
    const std::uint64_t value = getNumber();
    if (value > UINT32_MAX) fail(SDebugDataBadNumber);
    return static_cast<std::uint32_t>(value);
  }

  // A count of items each taking at least one byte: never more than the bytes left.
  std::size_t getCount() {
    const std::uint64_t count = getNumber();
    // Checked before the callers reserve or resize, so a damaged count cannot ask for memory out
    // of proportion to the input.
    if (count > bytes_.size() - position_) truncated();
    return static_cast<std::size_t>(count);
  }

  // Adds a delta to a running 32-bit value.
  std::uint32_t advance(std::uint32_t base) {
    const std::uint64_t sum = static_cast<std::uint64_t>(base) + getNumber();
    if (sum > UINT32_MAX) fail(SDebugDataBadNumber);
    return static_cast<std::uint32_t>(sum);
  }

  const std::string& stringAt(std::uint64_t index) const {
    if (index >= strings_.size()) fail(SDebugDataBadIndex);
    return strings_[static_cast<std::size_t>(index)];
  }

  void getStrings() {
    const std::size_t count = getCount();
    strings_.reserve(count);
    std::string_view previous;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint64_t shared = getNumber();
      // The first string has nothing before it, so its shared length must be 0.
      if (shared > previous.size()) fail(SDebugDataBadPrefix);
      const std::uint64_t suffix = getNumber();
      // substr would quietly shorten a suffix that is too long, and position_ would then move past
      // the end.
      if (suffix > bytes_.size() - position_) truncated();
      std::string text(previous.substr(0, static_cast<std::size_t>(shared)));
      text.append(bytes_.substr(position_, static_cast<std::size_t>(suffix)));
      position_ += static_cast<std::size_t>(suffix);
      strings_.push_back(std::move(text));
      // The view is taken from the stored string, as text has been moved from and ends with this
      // pass.
      previous = strings_.back();
    }
  }

  void getUnits() {
    const std::size_t count = getCount();
    data_.FUnits.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      TDebugUnit unit;
      unit.name = stringAt(getNumber());
      unit.sourceFile = stringAt(getNumber());
      unit.lines.resize(getCount());
      TDebugLine previous;
      for (TDebugLine& line : unit.lines) {
        line.offset = advance(previous.offset);
        const std::uint64_t delta = getNumber();
        // Bounding the step first keeps the signed addition below far from overflow.
        if (delta > kLargestLineDelta) fail(SDebugDataBadNumber);
        const std::int64_t number = static_cast<std::int64_t>(previous.line) + unzigzag(delta);
        // A step may still lead outside the 32-bit range: a first delta of 1 means line -1.
        if (number < 0 || number > static_cast<std::int64_t>(UINT32_MAX)) fail(SDebugDataBadNumber);
        line.line = static_cast<std::uint32_t>(number);
        previous = line;
      }
      data_.FUnits.push_back(std::move(unit));
    }
  }

  void getRanges() {
    data_.FRanges.resize(getCount());
    std::uint32_t previousStart = 0;
    for (TDebugRange& range : data_.FRanges) {
      range.start = advance(previousStart);
      range.length = get32();
      range.unitIndex = get32();
      // Lookup uses this index on FUnits without a check of its own, so it has to be valid here.
      // The units are already read at this point.
      if (range.unitIndex >= data_.FUnits.size()) fail(SDebugDataBadIndex);
      previousStart = range.start;
    }
  }

  void getProcedures() {
    data_.FProcedures.resize(getCount());
    std::uint32_t previousOffset = 0;
    for (TDebugProcedure& procedure : data_.FProcedures) {
      // Deltas are never negative, so the offsets come out in ascending order, as Lookup's binary
      // search needs.
      procedure.offset = advance(previousOffset);
      procedure.name = stringAt(getNumber());
      previousOffset = procedure.offset;
    }
  }
};

// Starts from all ones and inverts at the end, so leading zero bytes affect the result; no bytes
// at all give 0.
std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char byte : bytes) crc = kCrcTable[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::string TDebugData::Encode() const { return TEncoder(*this).Encode(); }

TDebugData TDebugData::Decode(std::string_view bytes) { return TDebugDataDecoder(bytes).Decode(); }

// The result is a view into the executable's bytes, so these must outlive it. In a file of 122
// bytes whose trailer gives a size of 100, the data starts at 122 - 8 - 100 = 14.
std::optional<std::string_view> FindDebugData(std::string_view executable) {
  if (executable.size() < kTrailerSize) return std::nullopt;
  const std::string_view trailer = executable.substr(executable.size() - kTrailerSize);
  if (trailer.substr(0, 4) != kTrailerMagic) return std::nullopt;
  const std::uint32_t size = readLittleEndian32(trailer.substr(4));
  // Also keeps the start computed below from going under zero.
  if (size > executable.size() - kTrailerSize) return std::nullopt;
  return executable.substr(executable.size() - kTrailerSize - size, size);
}

// Decodes the found block completely before cutting it off, so a chance match of the trailer's
// magic costs the file nothing.
std::string_view StripDebugData(std::string_view executable) {
  const std::optional<std::string_view> data = FindDebugData(executable);
  if (!data) return executable;
  try {
    TDebugData::Decode(*data);
  } catch (const EQelDebugDataError&) {
    return executable;  // bytes of someone else's that only look like a trailer: kept
  }
  // The data is a view into the executable, so the distance between the pointers is the length of
  // what precedes it.
  return executable.substr(0, static_cast<std::size_t>(data->data() - executable.data()));
}

// The data should be Encode's output: a block that does not decode would not be recognised by the
// next call, which would append behind it instead of replacing it.
std::string AppendDebugData(std::string_view executable, std::string_view data) {
  const std::string_view image = StripDebugData(executable);
  std::string result;
  result.reserve(image.size() + data.size() + kTrailerSize);
  result.append(image).append(data).append(kTrailerMagic);
  appendLittleEndian32(result, static_cast<std::uint32_t>(data.size()));
  return result;
}

}  // namespace qel
