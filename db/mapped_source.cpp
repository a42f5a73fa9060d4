#include "db/mapped_source.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "db/positioned_read.h"

namespace {

// The views the fault handler knows: begin and end of each reserved span, the file's path.
// Written before the view is handed out, read by the handler; never freed while it can fault.
constexpr size_t kSlots = 16;
constexpr size_t kPathBytes = 512;
struct GuardSlot {
  std::atomic<uintptr_t> begin{0};
  std::atomic<uintptr_t> end{0};
  char path[kPathBytes] = {};
};
GuardSlot slots[kSlots];
std::atomic<size_t> slotsUsed{0};
const char* guardProgram = "wordlode";

void writeText(const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = write(STDERR_FILENO, text, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

void onFault(int signal, siginfo_t* info, void*) {
  const auto at = reinterpret_cast<uintptr_t>(info->si_addr);
  const size_t used = std::min(slotsUsed.load(std::memory_order_acquire), kSlots);
  for (size_t i = 0; info->si_code > 0 && i < used; ++i) {
    if (at >= slots[i].begin.load(std::memory_order_relaxed) &&
        at < slots[i].end.load(std::memory_order_relaxed)) {
      writeText(guardProgram);
      writeText(": ");
      writeText(slots[i].path);
      writeText(" changed while it was read\n");
      _exit(1);
    }
  }
  // Not ours: the default action, on the same fault again or on the signal sent.
  struct sigaction plain = {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(signal, &plain, nullptr);
  if (info->si_code <= 0) raise(signal);
}

#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22
#endif

constexpr size_t kAlign = size_t{2} << 20;

class MappedFileSource : public ByteSource {
 public:
  MappedFileSource(int fd, uint64_t size, const std::string& path) : fd_(fd), size_(size) {
    readStamp(fd, stamp_);
    if (size == 0 || size > (uint64_t{1} << 40)) return;
    page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // The reservation first, then the file over its start: what follows the file's pages stays
    // reserved and inaccessible.
    const size_t mapped = static_cast<size_t>(size);
    reserved_ = (mapped + kMappedOverrun + page_ - 1) / page_ * page_ + page_ + kAlign;
    reservation_ =
        mmap(nullptr, reserved_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reservation_ == MAP_FAILED) {
      reservation_ = nullptr;
      return;
    }
    // The file's start at a 2 MiB boundary: where the system caches the file in large pieces,
    // it can then map whole pieces at once instead of page after page.
    const auto start = reinterpret_cast<uintptr_t>(reservation_);
    void* base = reinterpret_cast<void*>((start + kAlign - 1) & ~uintptr_t{kAlign - 1});
    if (mmap(base, mapped, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0) == MAP_FAILED) {
      munmap(reservation_, reserved_);
      reservation_ = nullptr;
      return;
    }
    base_ = static_cast<const char*>(base);
    const size_t slot = slotsUsed.fetch_add(1, std::memory_order_acq_rel);
    if (slot < kSlots) {
      const size_t copy = std::min(path.size(), kPathBytes - 1);
      std::memcpy(slots[slot].path, path.data(), copy);
      slots[slot].path[copy] = '\0';
      slots[slot].begin.store(start, std::memory_order_relaxed);
      slots[slot].end.store(start + reserved_, std::memory_order_release);
      slot_ = slot;
    }
  }
  ~MappedFileSource() override {
    if (slot_ < kSlots) {
      slots[slot_].begin.store(0, std::memory_order_relaxed);
      slots[slot_].end.store(0, std::memory_order_relaxed);
    }
    if (reservation_) munmap(reservation_, reserved_);
    close(fd_);
  }
  MappedFileSource(const MappedFileSource&) = delete;
  MappedFileSource& operator=(const MappedFileSource&) = delete;

  size_t readAt(uint64_t offset, void* buf, size_t n) override {
    return readFully(fd_, size_, offset, buf, n);
  }

  uint64_t size() override { return size_; }
  bool readsInParallel() const override { return true; }
  bool changed() override { return stampChanged(fd_, stamp_); }

  std::string_view view(uint64_t offset, size_t n) override {
    if (!base_ || offset >= size_) return {};
    n = static_cast<size_t>(std::min<uint64_t>(n, size_ - offset));
    return std::string_view(base_ + offset, n);
  }

  void prefetch(uint64_t offset, size_t n) override {
    if (!base_ || offset >= size_ || n == 0) return;
    n = static_cast<size_t>(std::min<uint64_t>(n, size_ - offset));
    // One call maps the page entries that touching the bytes would fault in a few at a time.
    // On a kernel without it the pages come in on first touch.
    const size_t from = static_cast<size_t>(offset) / page_ * page_;
    madvise(const_cast<char*>(base_) + from, static_cast<size_t>(offset) + n - from,
            MADV_POPULATE_READ);
  }

 private:
  int fd_;
  uint64_t size_;  // fixed at open, as for the plain file source
  FileStamp stamp_;
  size_t page_ = 4096;
  const char* base_ = nullptr;  // the file's first byte, in the reservation
  void* reservation_ = nullptr;
  size_t reserved_ = 0;
  size_t slot_ = kSlots;  // kSlots when the fault handler does not know the mapping
};

}  // namespace

std::unique_ptr<ByteSource> openMappedFileSource(const std::string& path, OpenProblem* problem) {
  uint64_t size = 0;
  const int fd = openRegularFile(path, size, problem);
  if (fd < 0) return nullptr;
  return std::make_unique<MappedFileSource>(fd, size, path);
}

std::unique_ptr<ByteSource> mappedFileSourceOf(int fd, const std::string& path,
                                               OpenProblem* problem) {
  uint64_t size = 0;
  if (regularFile(fd, size, problem) < 0) return nullptr;
  return std::make_unique<MappedFileSource>(fd, size, path);
}

void guardMappedViews(const char* program) {
  guardProgram = program;
  struct sigaction action = {};
  action.sa_sigaction = onFault;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, nullptr);
  sigaction(SIGSEGV, &action, nullptr);
}
