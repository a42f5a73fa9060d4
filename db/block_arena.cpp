#include "db/block_arena.h"

#include <algorithm>
#include <utility>

namespace {

constexpr size_t kSmallPage = 4096;

size_t roundUp(size_t n, size_t to) {
  return (n + to - 1) / to * to;
}

}  // namespace

BlockArena::~BlockArena() {
  faultIn_.wait();
}

void BlockArena::prepareChunks(unsigned chunks) {
  std::lock_guard<SpinLock> lock(mutex_);
  if (!ahead_.empty() || chunks == 0) return;
  std::vector<char*> starts;
  const size_t size = chunkSize_;
  for (unsigned i = 0; i < chunks; ++i) {
    ahead_.emplace_back(size);
    starts.push_back(ahead_.back().data());
  }
  // Touching a page faults it in: one write to each, of the zero already there. The thread takes
  // page faults only, which do not hold up the loader's own mappings as a call to bring in the
  // whole range at once would.
  const bool started = faultIn_.start([this, starts, size] {
    for (size_t i = 0; i < starts.size(); ++i) {
      for (size_t at = 0; at < size; at += kSmallPage) {
        static_cast<volatile char*>(starts[i])[at] = 0;
      }
      aheadIn_.store(i + 1, std::memory_order_release);
    }
  });
  if (!started) ahead_.clear();  // no thread to spare: chunks come in as blocks are read
}

void BlockArena::setChunkSize(size_t bytes) {
  std::lock_guard<SpinLock> lock(mutex_);
  chunkSize_ = std::max(roundUp(bytes, kSmallPage), kSmallPage);
}

BlockArena::Piece& BlockArena::newPiece(PageBuffer memory) {
  held_ += memory.size();
  pieces_.push_back(Piece{std::move(memory), 0, ++made_, {}});
  // Room for the owners of a chunk full of small blocks, so that allocating, which threads take
  // turns for, seldom grows the list.
  constexpr size_t kOwnersAhead = 1024;
  pieces_.back().owners.reserve(kOwnersAhead);
  return pieces_.back();
}

char* BlockArena::allocate(size_t bytes, ArenaOwner owner, uint32_t& piece) {
  bytes = roundUp(bytes == 0 ? 1 : bytes, alignof(std::max_align_t));
  std::lock_guard<SpinLock> lock(mutex_);
  Piece* to = current_;
  if (bytes > chunkSize_ / 2) {
    to = &newPiece(PageBuffer(roundUp(bytes, kSmallPage)));
  } else if (!to || to->used + bytes > to->memory.size()) {
    if (aheadTaken_ < aheadIn_.load(std::memory_order_acquire)) {
      to = &newPiece(std::move(ahead_[aheadTaken_++]));
    } else {
      to = &newPiece(PageBuffer(chunkSize_));
    }
    current_ = to;
  }
  char* p = to->memory.data() + to->used;
  to->used += bytes;
  if (to->owners.empty() || !(to->owners.back() == owner)) to->owners.push_back(owner);
  piece = to->number;
  return p;
}

uint64_t BlockArena::bytesHeld() const {
  std::lock_guard<SpinLock> lock(mutex_);
  return held_;
}

bool BlockArena::dropOldest(const std::function<void(ArenaOwner, uint32_t)>& dropped) {
  std::lock_guard<SpinLock> lock(mutex_);
  if (pieces_.empty()) return false;
  Piece& oldest = pieces_.front();
  for (const ArenaOwner& owner : oldest.owners) dropped(owner, oldest.number);
  if (current_ == &oldest) current_ = nullptr;
  held_ -= oldest.memory.size();
  pieces_.pop_front();
  return true;
}
