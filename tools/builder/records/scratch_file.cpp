#include "tools/builder/records/scratch_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool failed(const char* what, const std::string& path, ssize_t n, const char* shortBy,
            std::string& error) {
  error = std::string(what) + path + ": " + (n < 0 ? std::strerror(errno) : shortBy);
  return false;
}

}  // namespace

bool writeScratch(int fd, const std::string& path, const void* data, size_t bytes,
                  std::string& error) {
  const auto* at = static_cast<const char*>(data);
  while (bytes > 0) {
    const ssize_t n = ::write(fd, at, bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return failed("cannot write ", path, n, "nothing written", error);
    at += n;
    bytes -= static_cast<size_t>(n);
  }
  return true;
}

bool readScratch(int fd, const std::string& path, uint64_t offset, void* data, size_t bytes,
                 std::string& error) {
  auto* at = static_cast<char*>(data);
  while (bytes > 0) {
    const ssize_t n = pread(fd, at, bytes, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return failed("cannot read ", path, n, "cut short", error);
    at += n;
    offset += static_cast<uint64_t>(n);
    bytes -= static_cast<size_t>(n);
  }
  return true;
}

bool ScratchFile::open(const ScratchMaker& make, std::string& error) {
  remove();
  fd_ = make(path_, error);
  return fd_ >= 0;
}

bool ScratchFile::writeAt(uint64_t offset, const void* data, size_t bytes,
                          std::string& error) const {
  const auto* at = static_cast<const char*>(data);
  while (bytes > 0) {
    const ssize_t n = pwrite(fd_, at, bytes, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return failed("cannot write ", path_, n, "nothing written", error);
    at += n;
    offset += static_cast<uint64_t>(n);
    bytes -= static_cast<size_t>(n);
  }
  return true;
}

bool ScratchFile::readAt(uint64_t offset, void* data, size_t bytes, std::string& error) const {
  return readScratch(fd_, path_, offset, data, bytes, error);
}

void ScratchFile::remove() {
  if (fd_ >= 0) close(fd_);
  if (!path_.empty()) unlink(path_.c_str());
  fd_ = -1;
  path_.clear();
}
