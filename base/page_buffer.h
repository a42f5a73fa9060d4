// Memory the database owns for what it reads from `cluedata`: zero-filled anonymous mappings,
// advised for huge pages where much is read. Filling megabytes of fresh memory costs mostly
// page faults, and one 2 MiB page takes one fault where 4 KiB pages take 512.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

#include "base/background_job.h"

class PageBuffer {
 public:
  PageBuffer() = default;
  // `bytes` zero-filled bytes, aligned to a huge page (none for 0). Huge pages are advised once
  // the buffers of the run have passed 16 MiB in all, or at once with `faultIn`. A tail of less
  // than half a huge page stays in small pages, so the memory in use stays close to `bytes`.
  // With `faultIn` the huge pages are brought in here, one after the other, for memory that
  // several threads will fill at once: huge pages first touched by several threads at the same
  // time now and then stalled for tens of milliseconds. Throws std::bad_alloc when the memory
  // cannot be mapped.
  explicit PageBuffer(size_t bytes, bool faultIn = false);
  ~PageBuffer();
  PageBuffer(PageBuffer&& other) noexcept;
  PageBuffer& operator=(PageBuffer&& other) noexcept;
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;

  char* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  size_t mapped_ = 0;
};

// A grow-only store for the blocks read on demand: memory handed out is zero-filled and stays
// valid and in place until the arena is destroyed. Several threads may allocate at once.
class BlockArena {
 public:
  BlockArena() = default;
  ~BlockArena();
  BlockArena(const BlockArena&) = delete;
  BlockArena& operator=(const BlockArena&) = delete;

  // Maps the next `chunks` chunks of memory (of 2 MiB) and has a thread of its own fault them
  // in, one after the other, returning at once; each is handed out once it is in, so that the
  // first blocks read land in memory that is already there (faulting in fresh memory is most of
  // what reading a block costs). The thread is not one of the pool's: it runs beside the
  // loader, whose walks use the pool meanwhile. Changes nothing that allocate hands out. Once
  // per arena; later calls do nothing.
  void prepareChunks(unsigned chunks);
  // `bytes` bytes aligned for any scalar type.
  char* allocate(size_t bytes);
  template <typename T>
  T* allocateArray(size_t count) {
    return reinterpret_cast<T*>(allocate(count * sizeof(T)));
  }

 private:
  std::mutex mutex_;
  std::vector<PageBuffer> chunks_;  // the last one is being filled
  size_t used_ = 0;                 // bytes handed out from the last chunk
  std::vector<PageBuffer> large_;   // one for each block too large to share a chunk
  std::vector<PageBuffer> ahead_;   // chunks being faulted in, each until handed out
  size_t aheadTaken_ = 0;           // how many of them have been handed out
  std::atomic<size_t> aheadIn_{0};  // how many of them are in
  BackgroundJob faultIn_;  // last: waited for before the chunks go
};
