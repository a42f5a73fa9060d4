#include "db/wire.h"

#include <algorithm>
#include <cstring>

namespace wire {

void putLe32(std::string& out, uint32_t v) {
  const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8),
                         static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
  out.append(bytes, 4);
}

void putShortString(std::string& out, const std::string& text) {
  const size_t n = std::min<size_t>(text.size(), 255);  // what a length byte can count
  out.push_back(static_cast<char>(n));
  out.append(text, 0, n);
}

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
