// Lines of a file descriptor with a bound on their length: a longer line is read past and
// dropped, never held, so endless input without line ends (/dev/zero) keeps memory bounded.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class LineReader {
 public:
  enum class Result { Line, TooLong, End };

  // Reads `fd` (left open) in lines of at most `maxLength` bytes.
  LineReader(int fd, size_t maxLength);

  // The next line in `line`, without its LF and a CR before it (Line); or TooLong when it held
  // more than maxLength bytes, which were read and dropped (`line` is then empty); or End when
  // the input is over or cannot be read. A last line without LF is a line.
  Result next(std::string& line);

 private:
  // Reads more into buffer_; false at the end of the input.
  bool fill();

  int fd_;
  size_t maxLength_;
  std::vector<char> buffer_;
  size_t begin_ = 0;  // unread bytes are buffer_[begin_, end_)
  size_t end_ = 0;
  bool ended_ = false;
};
