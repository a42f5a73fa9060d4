#include "base/page_buffer.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <new>
#include <utility>

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kSmallPage = 4096;
// The first megabytes a run maps stay in small pages. A fresh huge page now and then stalls for
// tens of milliseconds on a virtual machine, which one query that reads a few blocks should not
// wait for; only a run that reads much saves more in faults than such a stall costs.
constexpr size_t kSmallPagesFirst = size_t{16} << 20;
std::atomic<size_t> mappedSoFar{0};

size_t roundUp(size_t n, size_t to) {
  return (n + to - 1) / to * to;
}

}  // namespace

PageBuffer::PageBuffer(size_t bytes, bool faultIn) {
  if (bytes == 0) return;
  // A tail of at least half a huge page is worth a whole one: the memory it wastes is less than
  // what the tail itself holds, and its hundreds of small page faults are not paid.
  size_t length = roundUp(bytes, kSmallPage);
  if (length % kHugePage >= kHugePage / 2) length = roundUp(length, kHugePage);
  if (length < bytes) throw std::bad_alloc();
  // Over-map by one huge page to place the start on a huge-page boundary, then give back the
  // slack on both sides.
  const size_t span = length + kHugePage;
  void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  const auto raw = reinterpret_cast<uintptr_t>(p);
  const uintptr_t start = (raw + kHugePage - 1) & ~(uintptr_t{kHugePage} - 1);
  if (start > raw) munmap(p, start - raw);
  if (raw + span > start + length)
    munmap(reinterpret_cast<void*>(start + length), raw + span - start - length);
  data_ = reinterpret_cast<char*>(start);
  size_ = bytes;
  mapped_ = length;
  // Only advice: without transparent huge pages the memory is the same, in small pages.
  const size_t before = mappedSoFar.fetch_add(length, std::memory_order_relaxed);
  if (length >= kHugePage && (faultIn || before >= kSmallPagesFirst)) {
    madvise(data_, length / kHugePage * kHugePage, MADV_HUGEPAGE);
    if (faultIn) {
      volatile char* touch = data_;
      for (size_t at = 0; at + kHugePage <= length; at += kHugePage) touch[at] = 0;
    }
  }
}

PageBuffer::~PageBuffer() {
  if (data_) munmap(data_, mapped_);
}

PageBuffer::PageBuffer(PageBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

PageBuffer& PageBuffer::operator=(PageBuffer&& other) noexcept {
  if (this != &other) {
    if (data_) munmap(data_, mapped_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
  }
  return *this;
}
