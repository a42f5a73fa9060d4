// Where the blocks read from `cluedata` are kept: memory handed out in pieces (chunks shared by
// small blocks, a piece of its own for each large one), each allocation noting the block that
// owns it, so that the oldest pieces can be given back whole, the blocks holding memory in them
// being told to forget what they read.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "base/background_job.h"
#include "base/page_buffer.h"

// The block that owns an allocation: a clue block or an entry block, by number.
struct ArenaOwner {
  enum Kind : uint8_t { ClueBlock, EntryBlock };
  Kind kind;
  uint32_t block;
  bool operator==(const ArenaOwner& o) const { return kind == o.kind && block == o.block; }
};

class BlockArena {
 public:
  BlockArena() = default;
  ~BlockArena();
  BlockArena(const BlockArena&) = delete;
  BlockArena& operator=(const BlockArena&) = delete;

  // Maps the next `chunks` chunks of memory (of the chunk size) and has a thread of its own fault
  // them in, one after the other, returning at once; each is handed out once it is in, so that the
  // first blocks read land in memory that is already there (faulting in fresh memory is most of
  // what reading a block costs). The thread is not one of the pool's: it runs beside the loader,
  // whose walks use the pool meanwhile. Changes nothing that allocate hands out. Once per arena;
  // later calls do nothing.
  void prepareChunks(unsigned chunks);
  // The size of the chunks made from now on (2 MiB unless set): at most a small share of what
  // the cache keeps, so that giving back the oldest one gives back little at a time.
  void setChunkSize(size_t bytes);

  // `bytes` zero-filled bytes aligned for any scalar type, for `owner`. They stay valid and in
  // place until the piece holding them is dropped; `piece` is set to that piece's number
  // (pieces are numbered from 1 in the order they are made, and dropped in that order). Several
  // threads may allocate at once.
  char* allocate(size_t bytes, ArenaOwner owner, uint32_t& piece);
  // The bytes of the pieces held, each chunk counted whole.
  uint64_t bytesHeld() const;
  // Drops the oldest piece: calls dropped(owner, piece) for each owner of an allocation in it
  // (an owner may be named more than once), then gives its memory back. False, calling
  // nothing, when no piece is held. Not while allocations run.
  bool dropOldest(const std::function<void(ArenaOwner, uint32_t)>& dropped);

 private:
  struct Piece {
    PageBuffer memory;
    size_t used = 0;  // bytes handed out of it
    uint32_t number = 0;
    std::vector<ArenaOwner> owners;
  };
  Piece& newPiece(PageBuffer memory);

  // Allocating takes a moment, so threads that want the arena at the same time wait for it by
  // spinning: put to sleep and woken, each would wait many times as long as the allocation.
  class SpinLock {
   public:
    void lock() {
      while (locked_.exchange(true, std::memory_order_acquire)) {
        while (locked_.load(std::memory_order_relaxed)) std::this_thread::yield();
      }
    }
    void unlock() { locked_.store(false, std::memory_order_release); }

   private:
    std::atomic<bool> locked_{false};
  };

  mutable SpinLock mutex_;
  std::deque<Piece> pieces_;  // oldest first
  Piece* current_ = nullptr;  // the chunk being filled, if it is held
  uint32_t made_ = 0;         // pieces made so far
  uint64_t held_ = 0;         // bytes of the pieces held
  size_t chunkSize_ = size_t{2} << 20;
  std::vector<PageBuffer> ahead_;   // chunks being faulted in, each until handed out
  size_t aheadTaken_ = 0;           // how many of them have been handed out
  std::atomic<size_t> aheadIn_{0};  // how many of them are in
  BackgroundJob faultIn_;           // last: waited for before the chunks go
};
