#include "tools/builder/input_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

InputFile::~InputFile() {
  if (map_) munmap(map_, size_);
}

InputFile::InputFile(InputFile&& other) noexcept
    : name_(std::move(other.name_)),
      data_(other.data_),
      size_(other.size_),
      map_(other.map_),
      owned_(std::move(other.owned_)) {
  if (!map_) data_ = owned_.data();
  other.map_ = nullptr;
  other.data_ = nullptr;
  other.size_ = 0;
}

bool InputFile::open(const std::string& path, std::string& error) {
  name_ = path;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  const bool statted = fstat(fd, &st) == 0;
  if (!statted || S_ISDIR(st.st_mode)) {
    error = "cannot read " + path + ": " + (statted ? "Is a directory" : std::strerror(errno));
    ::close(fd);
    return false;
  }
  if (S_ISREG(st.st_mode) && st.st_size > 0) {
    void* map = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ,
                     MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (map != MAP_FAILED) {
      ::close(fd);
      map_ = map;
      data_ = static_cast<const char*>(map);
      size_ = static_cast<size_t>(st.st_size);
      return true;
    }
  }
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot read " + path + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    owned_.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  data_ = owned_.data();
  size_ = owned_.size();
  return true;
}
