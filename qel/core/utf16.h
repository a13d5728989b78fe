// UTF-16 in either byte order, to and from UTF-8: the one codec behind the registry's string
// data and UTF-16 text files.
#pragma once

#include <string>
#include <string_view>

namespace qel {

enum class Utf16ByteOrder { LittleEndian, BigEndian };

// The code units of `text`, two bytes each, without a byte-order mark. Code points above
// U+FFFF become surrogate pairs; malformed UTF-8 is encoded as U+FFFD, as DecodeUtf8 reads it.
std::string Utf8ToUtf16(std::string_view text, Utf16ByteOrder order);

// The text of UTF-16 bytes (no byte-order mark is looked for). A surrogate pair is one code
// point and an unpaired surrogate becomes U+FFFD. An odd trailing byte is half a code unit and
// no character, so it is dropped: registry strings are often stored with a size one byte too
// large, and Windows reads them as the text without it.
std::string Utf16ToUtf8(std::string_view bytes, Utf16ByteOrder order);

}  // namespace qel
