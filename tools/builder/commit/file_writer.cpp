#include "tools/builder/commit/file_writer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "base/parallel.h"
#include "tools/builder/commit/file_system.h"

namespace {

// The space is allocated first, so that a full disk is an error here and not a fault while
// filling.
bool writeMapped(int fd, size_t size, const std::vector<FilePiece>& pieces, const FillPiece& fill,
                 size_t mappedHead, const std::string& path, std::string& error) {
  const int failed = posix_fallocate(fd, 0, static_cast<off_t>(size));
  if (failed != 0) {
    error = "cannot write " + path + ": " + std::strerror(failed);
    return false;
  }
  void* map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) {
    error = "cannot write " + path + ": " + systemReason();
    return false;
  }
  auto* out = static_cast<char*>(map);
  // The head readers map at once (the pieces that start in it) is written with write calls
  // meanwhile: the system then caches it in large pieces (where it can), which such a reader,
  // as the command-line tool with the entry list at the start of cluedata, maps far faster
  // than page after page. The rest stays in small pieces, so a reader that touches a few
  // blocks of it maps only pages near them. Each piece's pages leave this process's memory
  // once filled (the file keeps them).
  size_t headPieces = 0;
  while (headPieces < pieces.size() && pieces[headPieces].offset < mappedHead) ++headPieces;
  const unsigned threads = std::max(1u, std::min(8u, usableCores()));
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  std::atomic<size_t> next{headPieces};
  bool written = true;
  std::string writeFailure;
  // Part 0 writes the head; the others fill the rest's pieces as each comes free, all at once.
  runInParallel(threads + 1, threads + 1, [&](unsigned part) {
    if (part > 0) {
      for (size_t k; (k = next.fetch_add(1)) < pieces.size();) {
        const FilePiece& piece = pieces[k];
        fill(k, out + piece.offset);
        const size_t first = (piece.offset + page - 1) / page * page;
        const size_t last = (piece.offset + piece.size) / page * page;
        if (first < last) madvise(out + first, last - first, MADV_DONTNEED);
        // Its writing to disk starts now, while the next pieces are filled.
        sync_file_range(fd, static_cast<off_t>(piece.offset), static_cast<off_t>(piece.size),
                        SYNC_FILE_RANGE_WRITE);
      }
      return;
    }
    std::string head;
    for (size_t k = 0; k < headPieces && written; ++k) {
      head.resize(pieces[k].size);
      fill(k, &head[0]);
      for (size_t done = 0; done < head.size();) {
        const ssize_t n = pwrite(fd, head.data() + done, head.size() - done,
                                 static_cast<off_t>(pieces[k].offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          written = false;
          writeFailure = systemReason();
          break;
        }
        done += static_cast<size_t>(n);
      }
    }
  });
  if (!written) {
    munmap(map, size);
    error = "cannot write " + path + ": " + writeFailure;
    return false;
  }
  const bool synced = msync(map, size, MS_SYNC) == 0;
  munmap(map, size);
  if (!synced || fsync(fd) != 0) {
    error = "cannot write " + path + ": " + systemReason();
    return false;
  }
  return true;
}

}  // namespace

bool writeNewFile(const std::string& path, size_t size, const std::vector<FilePiece>& pieces,
                  const FillPiece& fill, const char* whole, size_t mappedHead, std::string& error) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = "cannot write " + path + ": " + systemReason();
    return false;
  }
  if (size >= kParallelWriteBytes) {
    const bool ok = writeMapped(fd, size, pieces, fill, mappedHead, path, error);
    close(fd);
    return ok;
  }
  // Without the bytes whole, each piece is filled and written in turn, so that no more than a
  // piece is held.
  std::string filled;
  for (size_t k = 0; k < (whole ? 1 : pieces.size()); ++k) {
    const char* bytes = whole;
    size_t length = size;
    if (!whole) {
      filled.resize(pieces[k].size);
      fill(k, &filled[0]);
      bytes = filled.data();
      length = filled.size();
    }
    for (size_t done = 0; done < length;) {
      const ssize_t n = ::write(fd, bytes + done, length - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = "cannot write " + path + ": " + (n < 0 ? systemReason() : "nothing written");
        close(fd);
        return false;
      }
      done += static_cast<size_t>(n);
    }
  }
  if (fsync(fd) != 0) {
    error = "cannot write " + path + ": " + systemReason();
    close(fd);
    return false;
  }
  if (close(fd) != 0) {
    error = "cannot write " + path + ": " + systemReason();
    return false;
  }
  return true;
}
