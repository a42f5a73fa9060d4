#include "db/sequential_reader.h"

#include <algorithm>
#include <cstring>

#include "base/wire.h"

namespace wire {

SequentialReader::SequentialReader(ByteSource& source, uint64_t offset, size_t chunkSize)
    : source_(source), nextOffset_(offset), chunkSize_(chunkSize) {}

bool SequentialReader::fill(size_t n) {
  if (len_ - pos_ >= n) return true;
  if (atEnd_) return false;
  if (pos_ > 0) {
    std::memmove(buf_.data(), buf_.data() + pos_, len_ - pos_);
    len_ -= pos_;
    pos_ = 0;
  }
  if (buf_.size() < std::max(n, chunkSize_)) buf_.resize(std::max(n, chunkSize_));
  while (len_ < n) {
    const size_t got = source_.readAt(nextOffset_, buf_.data() + len_, buf_.size() - len_);
    if (got == 0) {
      atEnd_ = true;
      return false;
    }
    nextOffset_ += got;
    len_ += got;
  }
  return true;
}

const unsigned char* SequentialReader::take(size_t n) {
  if (!fill(n)) {
    pos_ = len_;
    return nullptr;
  }
  const unsigned char* p = buf_.data() + pos_;
  pos_ += n;
  return p;
}

bool SequentialReader::readLe32(uint32_t& v) {
  const unsigned char* p = take(4);
  if (!p) return false;
  v = le32(p);
  return true;
}

}  // namespace wire
