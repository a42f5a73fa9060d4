// `cluedata` as its entry blocks and clue blocks are read from it on demand: the source, its
// size, the places the index gives in it, and the arena that keeps what the blocks hold until
// the cache gives it back (see ClueDatabase::trimBlocks). Both kinds of block read through it, a
// block with one read where it can.
//
// No two parts of a valid file overlap, whatever their order, so no block runs past the next
// place the index gives where a part really starts: a block that would is out of place. This
// keeps a damaged pair from making one block read on through the rest of the file, and bounds
// what reading every block can take by the size of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/page_buffer.h"
#include "base/wire.h"
#include "db/block_arena.h"
#include "db/byte_source.h"
#include "db/database_index.h"
#include "db/load_status.h"
#include "db/sequential_reader.h"

// A block is fetched with one read of at most this many bytes: normally the whole block, which
// runs up to the next offset the index lists. A block running further goes on in chunks.
constexpr size_t kBlockPiece = size_t{1} << 20;

// A place the index gives in `cluedata`: where the clue count, a clue block or an entry block
// (numbered from 0 in index order) starts, or the end of the file.
struct Landmark {
  enum Kind : uint8_t { ClueCount, ClueBlock, EntryBlock, End };
  uint64_t offset;
  Kind kind;
  uint32_t number;
};

struct BlockFile {
  std::unique_ptr<ByteSource> source;  // null: no data file, every block reads as absent
  uint64_t size = 0;                   // the source's size at load
  // Every place the index gives and the end of the file, by offset (then kind and number).
  std::vector<Landmark> landmarks;
  // Whether entry block `block` starts with a record of its key range; unset, every one does.
  std::function<bool(uint32_t block)> entryBlockThere;
  BlockArena arena;
  uint64_t reads = 0;    // block reads gone to the source so far
  bool changed = false;  // the source was found changed; nothing more is read from it
  // The first problem a block read found, and who is told of each (see report).
  LoadStatus fault;
  std::function<void(const LoadStatus&)> onFault;
  bool damageReported = false;

  // Whether a block may be read now: a source that is there and, checked before every read,
  // not changed since it was opened. The first time it is found changed, reports that.
  bool readable();
  // Reports a problem a block read found: kept as `fault` when it is the first, and passed to
  // onFault when it is the first damage found, or the change in place. Only one thread at a time
  // may call it.
  void report(LoadStatus found);

  // Lists the landmarks of `index` (with the file's size, which must be set).
  void listLandmarks(const DatabaseIndex& index);
  // The offset of the first landmark past `offset` (of kind `kind` or the end of the file, when
  // given): where a block at `offset` normally ends.
  uint64_t nextLandmark(uint64_t offset, std::optional<Landmark::Kind> kind = std::nullopt) const;
  // Whether a part the index gives at `at` (of kind `kind`, when given) is there: a block
  // ending at `at` at the latest. The clue count and clue blocks are taken to be (nothing tells
  // their bytes from others'); an entry block is when it starts with a record of its range. Not
  // from two threads at once.
  bool partStartsAt(uint64_t at, std::optional<Landmark::Kind> kind = std::nullopt);
  // From `end` (a landmark), the first landmark at or past it where a part starts, as
  // partStartsAt tells (the end of the file at the latest): where a block before `end` must end
  // at the latest.
  uint64_t roomEnd(uint64_t end, std::optional<Landmark::Kind> kind = std::nullopt);
  // The first landmark other than `self` at the offset of `self`, of kind `kind` when given;
  // null when there is none. In a valid file there is none: no two parts start together.
  const Landmark* otherAt(const Landmark& self,
                          std::optional<Landmark::Kind> kind = std::nullopt) const;
  // How many bytes to fetch at once for the block at `offset`: up to where it normally ends, and
  // one record more, since an entry block ends on seeing the first record of the next block.
  size_t pieceLength(uint64_t offset) const;
  // "clue block 3", "entry block 12", "the clue count" or "the end of the file".
  static std::string nameOf(const Landmark& landmark);
  // Reports that block `self` runs past `end`, where a part starts (see partStartsAt).
  void reportOverrun(const Landmark& self, uint64_t end);
};

// The bytes of a block from its offset on: first the piece already read, then, should the block
// run past it, further chunks from the source. Reads exactly what a sequential reader from the
// same offset would.
class BlockInput {
 public:
  // `end` is the size of the source: nothing lies past it.
  BlockInput(ByteSource& source, uint64_t offset, std::string_view piece, uint64_t end)
      : source_(source),
        offset_(offset),
        piece_(reinterpret_cast<const unsigned char*>(piece.data())),
        size_(piece.size()),
        end_(end) {}

  // The next `n` bytes, valid until the next call; null (and the input at its end) when the
  // source ends before `n` bytes.
  const unsigned char* take(size_t n) {
    if (size_ - pos_ >= n) {
      const unsigned char* p = piece_ + pos_;
      pos_ += n;
      return p;
    }
    return takeBeyond(n);
  }
  bool readLe32(uint32_t& v) {
    const unsigned char* p = take(4);
    if (!p) return false;
    v = wire::le32(p);
    return true;
  }

 private:
  const unsigned char* takeBeyond(size_t n);

  ByteSource& source_;
  uint64_t offset_;
  const unsigned char* piece_;
  size_t size_;
  uint64_t end_;
  size_t pos_ = 0;
  std::optional<wire::SequentialReader> rest_;
  std::vector<unsigned char> joined_;  // a take that straddles the end of the piece
};
