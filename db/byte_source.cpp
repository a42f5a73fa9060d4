#include "db/byte_source.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "db/positioned_read.h"

uint64_t ByteSource::size() {
  unsigned char byte;
  if (readAt(0, &byte, 1) == 0) return 0;
  // Double past the end, then halve back: about 2 log2(size) one-byte reads.
  uint64_t readable = 0;
  uint64_t step = 1;
  while (step < (uint64_t{1} << 62) && readAt(readable + step, &byte, 1) == 1) {
    readable += step;
    step *= 2;
  }
  for (; step > 0; step /= 2) {
    if (readAt(readable + step, &byte, 1) == 1) readable += step;
  }
  return readable + 1;
}

int openRegularFile(const std::string& path, uint64_t& size, OpenProblem* problem) {
  OpenProblem ignored;
  OpenProblem& why = problem ? *problem : ignored;
  why = OpenProblem::None;
  // Without blocking: opening a FIFO for reading would wait for a writer, for ever.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    why = errno == ENOENT || errno == ENOTDIR ? OpenProblem::Missing : OpenProblem::Unreadable;
    return -1;
  }
  return regularFile(fd, size, problem);
}

int regularFile(int fd, uint64_t& size, OpenProblem* problem) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (problem) *problem = OpenProblem::NotRegularFile;
    close(fd);
    return -1;
  }
  size = static_cast<uint64_t>(st.st_size);
  return fd;
}

bool readStamp(int fd, FileStamp& stamp) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  stamp.size = static_cast<uint64_t>(st.st_size);
  stamp.seconds = static_cast<int64_t>(st.st_mtim.tv_sec);
  stamp.nanoseconds = st.st_mtim.tv_nsec;
  return true;
}

bool stampChanged(int fd, const FileStamp& opened) {
  FileStamp now;
  return readStamp(fd, now) && !(now == opened);
}

size_t readFully(int fd, uint64_t size, uint64_t offset, void* buf, size_t n) {
  if (offset >= size) return 0;
  n = static_cast<size_t>(std::min<uint64_t>(n, size - offset));
  auto* out = static_cast<char*>(buf);
  size_t done = 0;
  while (done < n) {
    const ssize_t got = pread(fd, out + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

std::string_view ByteSource::view(uint64_t, size_t) {
  return {};
}

void ByteSource::prefetch(uint64_t, size_t) {}

bool ByteSource::readsInParallel() const {
  return false;
}

bool ByteSource::changed() {
  return false;
}

namespace {

class FileSource : public ByteSource {
 public:
  FileSource(int fd, uint64_t size) : fd_(fd), size_(size) { readStamp(fd, stamp_); }
  ~FileSource() override { close(fd_); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  size_t readAt(uint64_t offset, void* buf, size_t n) override {
    return readFully(fd_, size_, offset, buf, n);
  }

  uint64_t size() override { return size_; }
  bool readsInParallel() const override { return true; }
  bool changed() override { return stampChanged(fd_, stamp_); }

 private:
  int fd_;
  uint64_t size_;  // fixed at open: the file is read-only data for the whole run
  FileStamp stamp_;
};

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}

  size_t readAt(uint64_t offset, void* buf, size_t n) override {
    if (offset >= bytes_.size()) return 0;
    n = static_cast<size_t>(std::min<uint64_t>(n, bytes_.size() - offset));
    std::memcpy(buf, bytes_.data() + offset, n);
    return n;
  }

  uint64_t size() override { return bytes_.size(); }
  bool readsInParallel() const override { return true; }

  std::string_view view(uint64_t offset, size_t n) override {
    if (offset >= bytes_.size()) return {};
    return std::string_view(bytes_).substr(static_cast<size_t>(offset), n);
  }

 private:
  std::string bytes_;
};

}  // namespace

std::unique_ptr<ByteSource> openFileSource(const std::string& path, OpenProblem* problem) {
  uint64_t size = 0;
  const int fd = openRegularFile(path, size, problem);
  if (fd < 0) return nullptr;
  return std::make_unique<FileSource>(fd, size);
}

std::unique_ptr<ByteSource> fileSourceOf(int fd, OpenProblem* problem) {
  uint64_t size = 0;
  if (regularFile(fd, size, problem) < 0) return nullptr;
  return std::make_unique<FileSource>(fd, size);
}

std::string readWhole(ByteSource& source) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(std::min<uint64_t>(source.size(), 1 << 26)));
  char chunk[1 << 16];
  for (size_t got; (got = source.readAt(bytes.size(), chunk, sizeof chunk)) > 0;) {
    bytes.append(chunk, got);
  }
  return bytes;
}

std::unique_ptr<ByteSource> memorySource(std::string bytes) {
  return std::make_unique<MemorySource>(std::move(bytes));
}
