// Little-endian decoding and encoding of the database files' fixed-width numbers, and
// sequential reading of a byte source a chunk at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "db/byte_source.h"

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

// Reads a source from one offset onwards: the first read is positioned, later ones continue
// where the previous one ended, each fetching a whole chunk.
class SequentialReader {
 public:
  SequentialReader(ByteSource& source, uint64_t offset, size_t chunkSize = 64 * 1024);

  // The next `n` bytes, valid until the next call; null (and the reader at its end) when the
  // source ends before `n` bytes.
  const unsigned char* take(size_t n);
  bool readLe32(uint32_t& v);

 private:
  bool fill(size_t n);

  ByteSource& source_;
  uint64_t nextOffset_;
  size_t chunkSize_;
  std::vector<unsigned char> buf_;
  size_t pos_ = 0;
  size_t len_ = 0;
  bool atEnd_ = false;
};

}  // namespace wire
