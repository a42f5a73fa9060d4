/*
 * Splits a descriptor's bytes into bounded lines: next() gathers pieces from a fixed buffer and
 * has fill() reload it once used up, so lines may span reads and leftover bytes serve the next
 * call.
 */
#include "tools/query/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
constexpr size_t kReadSize = 64 * 1024;
}

LineReader::LineReader(int fd, size_t maxLength)
    : fd_(fd), maxLength_(maxLength), buffer_(kReadSize) {}

// Overwrites the buffer from its start, so unread bytes must be gone first.
bool LineReader::fill() {
  if (ended_) return false;
  begin_ = end_ = 0;
  while (true) {
    const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n > 0) {
      end_ = static_cast<size_t>(n);
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    ended_ = true;
    return false;
  }
}

LineReader::Result LineReader::next(std::string& line) {
  line.clear();
  // One byte beyond the limit is kept, for the CR of a CR LF line of exactly maxLength bytes.
  const size_t keep = maxLength_ + 1;
  bool tooLong = false;
  bool any = false;
  while (true) {
    if (begin_ == end_ && !fill()) break;
    any = true;
    const char* start = buffer_.data() + begin_;
    const size_t available = end_ - begin_;
    const char* lf = static_cast<const char*>(std::memchr(start, '\n', available));
    const size_t piece = lf ? static_cast<size_t>(lf - start) : available;
    if (!tooLong) {
      if (line.size() + piece > keep) {
        tooLong = true;
        line.clear();
      } else {
        line.append(start, piece);
      }
    }
    // Runs for dropped pieces too, so the next call starts after the long line.
    begin_ += piece;
    if (lf) {
      ++begin_;
      break;
    }
  }
  if (!any) return Result::End;
  if (tooLong) return Result::TooLong;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // With maxLength 10, 11 bytes ending in CR pass as 10; without the CR they are too long here.
  if (line.size() > maxLength_) {
    line.clear();
    return Result::TooLong;
  }
  return Result::Line;
}
