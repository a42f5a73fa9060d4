// The optional clue offset index `clueoffsets`, which the builder writes beside the other files:
// where each clue of `cluedata` starts, with a check of its stored bytes, so that a listing can
// read the few clues it needs rather than their whole blocks. Nothing depends on it: a database
// without it, or with one that does not fit its `cluedata` (stale or damaged), lists the same.
//
// Layout, numbers little-endian: the 8 bytes "WLCLOFF1"; X, the clue count; the clue section
// offset; the size of `cluedata`; the check of the whole `clueptrs` (4 bytes each); then X + 1
// items of 8 bytes: the offset in `cluedata` where clue c starts and the check of its stored
// bytes (text, answer count, answers); the last item holds the offset just past the last clue
// and the check of no bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "db/byte_source.h"

constexpr std::string_view kClueOffsetsName = "clueoffsets";
constexpr std::string_view kClueOffsetsMagic = "WLCLOFF1";
constexpr size_t kClueOffsetsHeaderSize = 24;
constexpr size_t kClueOffsetItemSize = 8;

// A 32-bit check of `n` bytes: any change of the bytes or of their number changes it, but for
// one change in about four thousand million.
uint32_t byteCheck(const void* bytes, size_t n);

// The index of an encoded database; "" when its clue section is not laid out as the builder lays
// it out (the clue blocks one after another from the clue count on, every clue whole).
std::string encodeClueOffsets(std::string_view clueptrs, std::string_view cluedata);

// Where one clue is stored: `length` bytes from `offset`, with the check they must give.
struct ClueSpan {
  uint64_t offset = 0;
  uint32_t length = 0;
  uint32_t check = 0;
};

// Reads an index through a byte source; usable from several threads at once when the source is.
class ClueOffsets {
 public:
  // Keeps `source` when it is the index of a database with these figures: its header names
  // them and its size fits the clue count. False otherwise, keeping nothing.
  bool open(std::unique_ptr<ByteSource> source, uint32_t clueCount, uint32_t clueSectionOffset,
            uint64_t dataSize, uint32_t clueptrsCheck);
  bool isOpen() const { return source_ != nullptr; }
  bool readsInParallel() const { return source_ && source_->readsInParallel(); }
  void close() { source_.reset(); }

  // The spans of the `count` clues from `first` on, read with one read: false when they cannot
  // be read or do not describe clues lying one after another in the data (then `out` is not
  // to be used). Requires first + count <= the clue count.
  bool spans(uint32_t first, uint32_t count, ClueSpan* out) const;

 private:
  std::unique_ptr<ByteSource> source_;
  uint64_t dataSize_ = 0;
};
