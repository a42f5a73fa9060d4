// The clue section of `cluedata`: the clue count, then blocks of kClueBlockSize clues, each
// its text (a short string), its answer count (4 bytes) and its answers (4 bytes each). A block
// is read on first use, with one read where it can, and kept for the rest of the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/answer_list.h"
#include "db/block_file.h"
#include "db/page_buffer.h"

class ClueBlocks {
 public:
  // Blocks read from `file`, which must outlive this.
  explicit ClueBlocks(BlockFile& file) : file_(file) {}

  // Reads the clue count at `clueSectionOffset` of the file's source (which must be open),
  // trusting it only as far as the file could hold that many clues, and takes the offsets of
  // the blocks; a clue whose block has no offset reads as empty.
  void readCount(int32_t clueSectionOffset, std::vector<int32_t> blockOffsets);

  uint32_t count() const { return count_; }
  // Reads the block of `clueIndex` unless it has been read; nothing at or past count().
  void ensure(uint32_t clueIndex);
  // The same for each of `clueIndices`, with the blocks not yet read read at the same time on
  // several threads where the source allows: the same blocks end up read, with the same content.
  void ensureAll(const std::vector<uint32_t>& clueIndices);
  // The text and answers of a clue, reading its block first; empty at or past count(). Valid
  // for the blocks' life.
  std::string_view text(uint32_t clueIndex);
  AnswerList answers(uint32_t clueIndex);

 private:
  // The clues of one block as the file stores them, held in the arena. Both null until the
  // block is read.
  struct Block {
    const unsigned char* base;
    const uint32_t* clueAt;  // clue j is stored at base + clueAt[j]
  };
  struct Fetch {
    size_t block = 0;
    uint32_t count = 0;
    uint64_t offset = 0;
    bool readable = false;  // the block has an offset in a data file
    bool placed = false;
    std::string_view piece;  // what its one read brought in, once fetched
  };

  // The stored clue `clueIndex`, its block read; null at or past count().
  const unsigned char* stored(uint32_t clueIndex);
  void readBlock(size_t block);
  Fetch startBlock(size_t block);
  bool fetchBlock(Fetch& fetch);
  void finishBlock(const Fetch& fetch);
  bool placeClues(uint32_t count, const unsigned char* bytes, size_t size, Block& b);
  void readClues(uint32_t count, uint64_t offset, std::string_view piece, Block& b);

  BlockFile& file_;
  uint32_t count_ = 0;
  std::vector<int32_t> offsets_;
  // In memory of their own, zero-filled by the system: unread blocks cost no memory.
  PageBuffer blockMemory_;
  Block* blocks_ = nullptr;
  size_t blockCount_ = 0;
  // Reused while reading one block, so that block reads allocate nothing but their results.
  std::string clueBytes_;
  std::vector<uint32_t> clueAt_;
};
