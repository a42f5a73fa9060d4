// Bytes of a file read on demand in small pieces and kept, each piece once, in memory of its own:
// for look-ups that touch a few places of a large file. Touching a mapping of the file would
// bring in, and count as resident, the whole piece the system caches around each place (up to
// megabytes where it caches the file in large pieces), and reading whole pages into fresh memory
// costs a page fault each; a small read into memory already in use costs a fraction of either.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "base/page_buffer.h"
#include "db/byte_source.h"

class SparseCopy {
 public:
  // Bytes are read in pieces of kPiece from a multiple of kPiece on, each with the kReach bytes
  // that follow it, so that a read of up to kReach bytes from any place lies in one piece.
  static constexpr size_t kPiece = 512;
  static constexpr size_t kReach = 256;

  // The `size` bytes of `source` from `offset` on, none read yet; `source` must outlive this.
  // Throws std::bad_alloc when the table of pieces cannot be mapped.
  SparseCopy(ByteSource& source, uint64_t offset, size_t size);
  SparseCopy(const SparseCopy&) = delete;
  SparseCopy& operator=(const SparseCopy&) = delete;

  // Bytes [at, at + kReach) of the span as the source holds them (0 past the span or the
  // source's end), read when their piece has not been; they stay in place for the life of this.
  // Requires at < size(). Safe to call from several threads at once.
  const char* at(size_t at) const {
    const char* kept = table()[at / kPiece].load(std::memory_order_acquire);
    return (kept ? kept : read(at / kPiece)) + at % kPiece;
  }
  size_t size() const { return size_; }
  // How many pieces have been read.
  uint64_t piecesRead() const { return piecesRead_.load(std::memory_order_relaxed); }

 private:
  std::atomic<const char*>* table() const {
    return reinterpret_cast<std::atomic<const char*>*>(table_.data());
  }
  const char* read(size_t piece) const;

  ByteSource& source_;
  uint64_t offset_;
  size_t size_;
  // A pointer for each piece, null until it is read: zero-filled memory of which only the parts
  // looked at are ever touched.
  PageBuffer table_;
  mutable std::mutex mutex_;
  mutable std::vector<std::unique_ptr<char[]>> chunks_;  // where the pieces are kept
  mutable size_t used_ = 0;                              // of the last chunk
  mutable std::atomic<uint64_t> piecesRead_{0};
};
