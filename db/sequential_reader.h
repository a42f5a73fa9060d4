// Sequential reading of a byte source a chunk at a time, for the parts of the database files
// that are read from front to back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/byte_source.h"

namespace wire {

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
