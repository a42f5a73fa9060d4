// The stream buffer behind wordlode-query's output: bytes gathered in memory and written to a
// descriptor in large pieces, or whole answers at a time.
#pragma once

#include <cstddef>
#include <streambuf>
#include <string>

class DescriptorBuffer : public std::streambuf {
 public:
  // Writes to `fd` whenever `flushAt` bytes have gathered (SIZE_MAX: only on flushAll), so a
  // long listing never has to be held whole when it need not be.
  DescriptorBuffer(int fd, size_t flushAt);
  // Writes what has gathered; false when the descriptor refused some of it.
  bool flushAll();

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;

 private:
  int fd_;
  size_t flushAt_;
  std::string pending_;
};
