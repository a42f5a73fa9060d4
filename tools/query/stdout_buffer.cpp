#include "tools/query/stdout_buffer.h"

#include <unistd.h>

#include <cerrno>

DescriptorBuffer::DescriptorBuffer(int fd, size_t flushAt) : fd_(fd), flushAt_(flushAt) {}

bool DescriptorBuffer::flushAll() {
  const char* data = pending_.data();
  size_t left = pending_.size();
  bool whole = true;
  while (left > 0) {
    const ssize_t n = ::write(fd_, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      whole = false;
      break;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  pending_.clear();
  return whole;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  pending_.push_back(traits_type::to_char_type(c));
  if (pending_.size() >= flushAt_) flushAll();
  return c;
}

std::streamsize DescriptorBuffer::xsputn(const char* s, std::streamsize n) {
  pending_.append(s, static_cast<size_t>(n));
  if (pending_.size() >= flushAt_) flushAll();
  return n;
}
