// The clue section of `cluedata`: the clue count, then blocks of kClueBlockSize clues, each
// its text (a short string), its answer count (4 bytes) and its answers (4 bytes each). A block
// is read on first use, with one read where it can, and kept in the file's arena until the
// arena drops the memory it lies in (then it is read again when next wanted). With a clue
// offset index (db/clue_offsets.h), a block of which only a few clues are wanted has just those
// read, each checked against the index; a clue that fails its check has its whole block read,
// and the index is used no more. Either way every clue reads as the whole block gives it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_scan.h"
#include "base/page_buffer.h"
#include "db/answer_list.h"
#include "db/block_file.h"
#include "db/clue_entry.h"
#include "db/clue_offsets.h"
#include "db/clue_selection.h"

class ClueBlocks {
 public:
  // Blocks read from `file`, which must outlive this.
  explicit ClueBlocks(BlockFile& file) : file_(file) {}

  // Reads the clue count at `clueSectionOffset` of the file's source (which must be open),
  // trusting it only as far as the file could hold that many clues, and takes the offsets of
  // the blocks; a clue whose block has no offset reads as empty.
  void readCount(int32_t clueSectionOffset, const std::vector<int32_t>& blockOffsets);

  uint32_t count() const { return count_; }
  // The clue count as the file states it, before it is bounded by the file's size; 0 when it
  // cannot be read.
  uint32_t storedCount() const { return storedCount_; }
  // Takes the clue offset index `source` when it is the index of this clue section (see
  // ClueOffsets::open; `clueptrsCheck` is the check of the whole `clueptrs`); true when taken.
  bool useOffsets(std::unique_ptr<ByteSource> source, int32_t clueSectionOffset,
                  uint32_t clueptrsCheck);
  bool usesOffsets() const { return offsetIndex_.isOpen(); }
  // For tests: how many clues have been read one by one so far.
  uint64_t singleReads() const { return singleReads_; }
  // Reads the blocks of `clueIndices` not yet read (nothing at or past count()), at the same time
  // on several threads where the source allows: the same blocks end up read, with the same
  // content, as by reading each clue in turn.
  void ensureAll(const std::vector<uint32_t>& clueIndices);
  // The text and answers of a clue, reading its block first; empty at or past count(). Valid
  // until the memory they lie in is dropped (drop).
  std::string_view text(uint32_t clueIndex);
  AnswerList answers(uint32_t clueIndex);
  // Both at once, with one look-up.
  ClueView clue(uint32_t clueIndex);

  // Tests the text of every clue below count() with `test`, which must be safe to call from
  // several threads at once, and says which passed; the text tested is the one text() gives. The
  // clues that pass are kept as if read one by one; the rest of what is read for the test is not
  // kept. Several threads read the clue section, a group of blocks each. With `run`, which
  // every text passing `test` must hold, a block read in the pass has only the texts tested in
  // which a search of its bytes finds the run (test("") passing, the run is not used).
  ClueTextSelection select(const std::function<bool(std::string_view)>& test,
                           const bytescan::EitherRun& run = {});

  // Forgets what was read of block `block` when some of it lies in the arena's piece `piece`,
  // which is being dropped (see BlockArena::dropOldest): the block then reads as not read.
  // True when it forgot something.
  bool drop(size_t block, uint32_t piece);

 private:
  // Which places of a block have clues read one by one: a bit for each, and for each 64-bit
  // word of them how many are marked in the words before it (the rank of its first bit).
  static constexpr size_t kPlaceWords = (kClueBlockSize + 63) / 64;
  struct SinglePlaces {
    uint64_t marked[kPlaceWords];
    uint16_t before[kPlaceWords];
  };
  // The clues of one block as the file stores them, held in the arena. Both null until the
  // block is read.
  struct Block {
    const unsigned char* base;
    const uint32_t* clueAt;  // clue j is stored at base + clueAt[j]
    // Before the whole block is read, the clues of it read one by one: `singleCount` of them
    // (0 for none), their places in the block (clue index modulo kClueBlockSize) marked in
    // `singles`, each with where it is kept as the file stores it, in place order in an array
    // with room for `singleCapacity`. Kept here rather than behind a pointer, and in 40 bytes
    // with the rest: a listing of many entries looks up millions of them, each with a bit test
    // and a count of the bits before it instead of a search.
    SinglePlaces* singles;
    const unsigned char** singleAt;
    uint16_t singleCount;
    uint16_t singleCapacity;
    // The oldest arena piece holding any of the above, 0 for none.
    uint32_t since;
  };
  static_assert(sizeof(void*) != 8 || sizeof(Block) == 40, "a block's entry stays small");
  // The clues of one block wanted one by one, and what became of them.
  struct SingleFetch {
    size_t block = 0;
    std::vector<uint32_t> clues;  // ascending clue indices, none of them read
    bool read = false;            // every one read and checked; else the whole block is wanted
    std::vector<const unsigned char*> at;
  };
  struct Fetch {
    size_t block = 0;
    uint32_t count = 0;
    uint64_t offset = 0;
    bool readable = false;  // the block has an offset in a data file
    bool placed = false;
    std::string_view piece;  // what its one read brought in, once fetched
  };

  // Whether another clue block starts where block `block` does (never in a valid file).
  bool sharesStart(size_t block) const;
  // The stored clue `clueIndex`, read when it has not been; null at or past count().
  const unsigned char* stored(uint32_t clueIndex);
  // The stored clue when it has been read (whole block or alone), else null.
  const unsigned char* readAlready(uint32_t clueIndex) const;
  // The stored clue where the last select() kept it, or null when it did not pass or is kept no
  // more.
  const unsigned char* keptByRank(uint32_t clueIndex) const {
    const size_t w = clueIndex / 64;
    if (w >= passed_.size()) return nullptr;
    const uint64_t bit = uint64_t{1} << (clueIndex % 64);
    if (!(passed_[w] & bit)) return nullptr;
    return passedAt_[passedBefore_[w] +
                     static_cast<size_t>(__builtin_popcountll(passed_[w] & (bit - 1)))];
  }
  // Reads the clues of the blocks of `wanted` (ascending, none read yet): one by one where the
  // index allows and a block has few wanted, else whole blocks.
  void readWanted(const std::vector<uint32_t>& wanted);
  bool fetchSingles(SingleFetch& fetch);
  // Adds clues read one by one to a block's singles: `places` ascending, `at` beside them.
  void addSingles(size_t block, const std::vector<uint16_t>& places,
                  const std::vector<const unsigned char*>& at);
  void readBlocks(const std::vector<size_t>& blocks);
  void readBlock(size_t block);
  // Reads block `block` the plain way, its bytes fetched into `scratch`: for a block known not
  // to be a normal one, of which only what the plain reading makes is kept.
  void readPlainly(size_t block, std::vector<unsigned char>& scratch);
  Fetch startBlock(size_t block);
  bool fetchBlock(Fetch& fetch);
  void finishBlock(const Fetch& fetch);
  bool placeClues(size_t block, uint32_t count, const unsigned char* bytes, size_t size);
  // What the plain reading found of a block's clues: all of them whole; cut short by the end of
  // the file, or fewer than `count` before the next part (those read are kept either way); or a
  // clue running into the next part at `end` (none kept).
  enum class Reading { Whole, Cut, Short, Overrun };
  Reading readClues(size_t block, uint32_t count, uint64_t offset, std::string_view piece,
                    uint64_t& end);
  // `bytes` bytes of the arena for block `block`, noted as its own. Several threads may
  // allocate at once, for different blocks.
  unsigned char* allocateFor(size_t block, size_t bytes);
  template <typename T>
  T* allocateArrayFor(size_t block, size_t count) {
    return reinterpret_cast<T*>(allocateFor(block, count * sizeof(T)));
  }

  BlockFile& file_;
  uint32_t count_ = 0;
  uint32_t storedCount_ = 0;
  std::vector<int32_t> offsets_;
  // In memory of their own, zero-filled by the system: unread blocks cost no memory.
  PageBuffer blockMemory_;
  Block* blocks_ = nullptr;
  size_t blockCount_ = 0;
  // By block: what the clues of it read one by one take, which its room bounds.
  std::vector<uint32_t> singleBytes_;
  // Reused while reading one block, so that block reads allocate nothing but their results.
  std::string clueBytes_;
  std::vector<uint32_t> clueAt_;
  ClueOffsets offsetIndex_;
  uint64_t singleReads_ = 0;
  // The clues the last select() passed, found by their rank among them rather than through their
  // blocks: a listing of many entries looks each of them up several times, and this way takes
  // one memory read fewer. The marks of the selection, for each 64-bit word of them how many are
  // marked before it, and where each passed clue is stored (null for one that reads as empty),
  // in index order. Emptied when any block is dropped, since the clues may lie in it.
  std::vector<uint64_t> passed_;
  std::vector<uint32_t> passedBefore_;
  std::vector<const unsigned char*> passedAt_;
};
