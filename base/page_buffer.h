// Memory the database owns for what it reads from `cluedata`: zero-filled anonymous mappings,
// advised for huge pages where much is read. Filling megabytes of fresh memory costs mostly
// page faults, and one 2 MiB page takes one fault where 4 KiB pages take 512. (The blocks read
// are kept in such memory by db/block_arena.h.)
#pragma once

#include <cstddef>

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
