// Little-endian decoding and encoding of fixed-width numbers and length-prefixed strings, as
// the database files hold them.
#pragma once

#include <cstdint>
#include <string>

namespace wire {

inline uint16_t le16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Appends the little-endian bytes of `v` to `out`.
void putLe32(std::string& out, uint32_t v);
// Appends `text` as a short string, cut to its first 255 bytes.
void putShortString(std::string& out, const std::string& text);

}  // namespace wire
