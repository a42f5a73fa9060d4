#include "import/puzzle_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The whole of a regular file, read into `into` (not mapped: mapping and unmapping many small
// files from many threads makes every thread wait for the others' page-table flushes).
bool readWhole(const std::string& path, std::string& into, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "not a regular file";
    ::close(fd);
    return false;
  }
  if (static_cast<uint64_t>(st.st_size) > kMaxPuzzleBytes) {
    error = "too large for a puzzle file (" + std::to_string(st.st_size) + " bytes)";
    ::close(fd);
    return false;
  }
  into.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < into.size()) {
    const ssize_t n = ::read(fd, into.data() + done, into.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::string("cannot read: ") + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;  // the file shrank meanwhile
    done += static_cast<size_t>(n);
  }
  into.resize(done);
  ::close(fd);
  return true;
}

}  // namespace

bool readPuzzleFile(const std::string& path, std::string& bytes, Puzzle& puzzle,
                    std::string& error) {
  return readPuzzleBytes(path, bytes, error) && readPuzzleContent(path, bytes, puzzle, error);
}

bool readPuzzleBytes(const std::string& path, std::string& bytes, std::string& error) {
  return readWhole(path, bytes, error);
}

bool readPuzzleContent(std::string_view path, std::string_view bytes, Puzzle& puzzle,
                       std::string& error) {
  const PuzzleKind kind = puzzleKindOfFile(path, bytes);
  if (kind == PuzzleKind::kNone) {
    error = "not a puzzle file";
    return false;
  }
  return readPuzzle(kind, bytes, puzzle, error);
}
