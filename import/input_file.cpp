#include "import/input_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

InputFile::~InputFile() {
  if (map_) munmap(map_, size_);
}

InputFile::InputFile(InputFile&& other) noexcept
    : name_(std::move(other.name_)),
      data_(other.data_),
      size_(other.size_),
      map_(other.map_),
      fd_(other.fd_),
      stream_(other.stream_),
      ended_(other.ended_),
      carry_(std::move(other.carry_)),
      blocks_(std::move(other.blocks_)) {
  other.map_ = nullptr;
  other.data_ = nullptr;
  other.size_ = 0;
}

bool InputFile::open(const std::string& path, std::string& error) {
  if (path == "-") {
    name_ = "standard input";
    stream_ = true;
    fd_ = STDIN_FILENO;
    return true;
  }
  name_ = path;
  // Without blocking: opening a FIFO for reading would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = "cannot read " + path + ": " + kindOf(st.st_mode) +
            " (expected a regular file, or - for standard input)";
    ::close(fd);
    return false;
  }
  if (st.st_size > 0) {
    void* map = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) {
      error = "cannot read " + path + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    map_ = map;
    data_ = static_cast<const char*>(map);
    size_ = static_cast<size_t>(st.st_size);
  }
  ::close(fd);
  return true;
}

void InputFile::prefetch(std::string_view part) const {
  if (!map_ || part.empty()) return;
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<uintptr_t>(part.data()) & ~(page - 1);
  const auto end = reinterpret_cast<uintptr_t>(part.data() + part.size());
  madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_READ);
}

// Reads into `into` until it holds `wanted` bytes or the stream ends.
bool InputFile::fill(std::string& into, size_t wanted, std::string& error) {
  size_t size = into.size();
  into.resize(std::max(wanted, size));
  while (!ended_ && size < wanted) {
    const ssize_t n = ::read(fd_, &into[size], wanted - size);
    if (n > 0) {
      size += static_cast<size_t>(n);
    } else if (n == 0) {
      ended_ = true;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd p{fd_, POLLIN, 0};
      poll(&p, 1, -1);
    } else if (errno != EINTR) {
      error = "cannot read " + name_ + ": " + std::strerror(errno);
      into.resize(size);
      return false;
    }
  }
  into.resize(size);
  return true;
}

bool InputFile::readBlock(size_t wanted, std::string_view& block, std::string& error) {
  error.clear();
  if (ended_ && carry_.empty()) return false;
  auto text = std::make_unique<std::string>(std::move(carry_));
  carry_.clear();
  // Whole lines only: read on until the block has a line feed, unless its one line is already
  // too long to be one.
  size_t lastLf = text->rfind('\n');
  while (!ended_ && (text->size() < wanted || lastLf == std::string::npos)) {
    if (lastLf == std::string::npos && text->size() > kMaxLineBytes) break;
    const size_t before = text->size();
    if (!fill(*text, std::max(wanted, before + (size_t{1} << 16)), error)) return false;
    const void* lf = memrchr(text->data() + before, '\n', text->size() - before);
    if (lf) lastLf = static_cast<size_t>(static_cast<const char*>(lf) - text->data());
  }
  if (lastLf == std::string::npos && !ended_) {
    ended_ = true;  // a line too long: the block ends the stream
  } else if (!ended_) {
    carry_.assign(*text, lastLf + 1, std::string::npos);
    text->resize(lastLf + 1);
  }
  if (text->empty()) return false;
  block = *text;
  blocks_.push_back(std::move(text));
  return true;
}

void InputFile::releaseBlock(const char* at) {
  // The block is almost always one of the last read.
  for (auto b = blocks_.rbegin(); b != blocks_.rend(); ++b) {
    if (*b && at >= (*b)->data() && at <= (*b)->data() + (*b)->size()) {
      b->reset();
      return;
    }
  }
}

void InputFile::releaseRange(const char* begin, const char* end) {
  if (!map_ || begin >= end) return;
  static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t first = (reinterpret_cast<uintptr_t>(begin) + page - 1) & ~(page - 1);
  const uintptr_t last = reinterpret_cast<uintptr_t>(end) & ~(page - 1);
  if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}
