/*
 * Fills sixteen bytes from the system's random source, stamps the version and variant bits over
 * them and prints them as a braced GUID. The generator is kept per thread, so concurrent callers
 * share no state.
 */
#include "qel/core/guid.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>

namespace qel {

std::string CreateGUIDString() {
  // random_device reads the system's entropy source (/dev/urandom, rand_s on Windows).
  static thread_local std::random_device source;
  std::array<std::uint8_t, 16> bytes;
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    const std::uint32_t word = source();
    for (std::size_t b = 0; b < 4; ++b) bytes[i + b] = static_cast<std::uint8_t>(word >> (8 * b));
  }
  // Keeps the low four bits: 0xAB becomes 0x4B.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // the standard variant
  // 32 digits, 4 dashes, 2 braces and the terminating zero.
  char text[39];
  std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", bytes[0], bytes[1],
                bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10], bytes[11], bytes[12],
                bytes[13], bytes[14], bytes[15]);
  return text;
}

}  // namespace qel
