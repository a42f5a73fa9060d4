#include "db/sparse_copy.h"

#include <algorithm>
#include <cstring>

namespace {

// Kept pieces share chunks of this size, so that a few hundred look-ups fault in a few pages.
constexpr size_t kChunk = size_t{64} << 10;
constexpr size_t kKept = SparseCopy::kPiece + SparseCopy::kReach;

}  // namespace

static_assert(sizeof(std::atomic<const char*>) == sizeof(const char*) &&
                  std::atomic<const char*>::is_always_lock_free,
              "the table of pieces is read as zero-filled pointers");

SparseCopy::SparseCopy(ByteSource& source, uint64_t offset, size_t size)
    : source_(source),
      offset_(offset),
      size_(size),
      table_(((size + kPiece - 1) / kPiece) * sizeof(std::atomic<const char*>)) {}

const char* SparseCopy::read(size_t piece) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::atomic<const char*>& slot = table()[piece];
  if (const char* kept = slot.load(std::memory_order_relaxed)) return kept;
  if (chunks_.empty() || used_ + kKept > kChunk) {
    chunks_.push_back(std::unique_ptr<char[]>(new char[kChunk]));
    used_ = 0;
  }
  char* kept = chunks_.back().get() + used_;
  used_ += kKept;
  const size_t from = piece * kPiece;
  const size_t want = std::min(kKept, size_ - from);
  const size_t got = source_.readAt(offset_ + from, kept, want);
  std::memset(kept + got, 0, kKept - got);
  piecesRead_.fetch_add(1, std::memory_order_relaxed);
  slot.store(kept, std::memory_order_release);
  return kept;
}
