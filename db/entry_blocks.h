// The entry blocks of `cluedata`: the 16-byte clue records of the entries, a block for each
// range of keys the index lists, each read on first use and kept in the file's arena until the
// arena drops the memory it lies in (then it is read again when next asked for).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <utility>
#include <vector>

#include "db/block_file.h"
#include "db/clue_entry.h"
#include "db/database_index.h"
#include "db/key_order.h"

class EntryBlocks {
 public:
  // Blocks of the keys in `keys`, read from `file`; both must outlive this.
  EntryBlocks(const KeyOrder& keys, BlockFile& file) : keys_(keys), file_(file) {}

  // The blocks as the index lists them (ascending by key, keys distinct), none of them read.
  void assign(std::vector<IndexedEntryBlock> blocks);

  // The clue records of an entry word in file order, reading the word's entry block first when
  // it has not been read. Empty for a word that is not an entry. Valid until the block is
  // dropped (drop) or the blocks are assigned anew.
  const std::vector<ClueEntry>& cluesOf(std::string_view word);
  // The same list copied into `out`. A block not read yet is read without being kept: it stays
  // until another block is read so, then its memory is reused.
  void copyCluesOf(std::string_view word, std::vector<ClueEntry>& out);
  // The same records where they lie, to be made into ClueEntry values by the caller (on any
  // thread): a block not read yet is read without being kept, as by copyCluesOf, but it stays
  // held, with every other block read so, until releaseHeld. Reads the blocks copyCluesOf reads.
  StoredClues heldCluesOf(std::string_view word);
  void releaseHeld();
  // True between a heldCluesOf and the releaseHeld after it: what was handed out may lie in kept
  // blocks, which must then not be dropped.
  bool holding() const { return holding_; }
  // Before heldCluesOf is asked for `words` in this order: reads beforehand, on several threads
  // where the source allows, the blocks those calls would read, for them to take. The same
  // blocks are read, as often, and every call answers the same. With `listedOnly`, a block read
  // so holds just the records of the words that take it (copied out of its bytes, which go back
  // at once), for words spread thinly over many blocks; a word asked for later that it does not
  // hold has its block read again, whole. Returns how many blocks were read so.
  size_t readAheadHeld(const std::vector<std::string_view>& words, bool listedOnly = false);

  // Forgets what was read of kept block `block` when its records lie in the arena's piece
  // `piece`, which is being dropped (see BlockArena::dropOldest): the block then reads as not
  // read. True when it forgot something.
  bool drop(size_t block, uint32_t piece);
  // The memory the kept blocks' lists take beside the arena.
  uint64_t listBytes() const { return listBytes_; }

 private:
  // The clue records of one key in a read entry block. In a normal block they are kept as
  // stored and made into the list only when the key is first asked for: a block holds the
  // records of hundreds of entries, and a query asks for a few. The list is the one the plain
  // reading makes.
  struct KeyClues {
    uint32_t key;
    uint32_t count;                // records of the key
    const unsigned char* stored;   // the first of them as stored, until the list is made
    std::vector<ClueEntry> clues;  // the list, once made; never changed afterwards
  };
  struct Block {
    std::string key;
    int32_t offset;
    bool loaded;
    // Once read: the keys in the block's range that have records, ascending by key position.
    std::vector<KeyClues> lists;
    uint32_t since = 0;    // the arena piece holding its records, 0 for none
    size_t listBytes = 0;  // what `lists` takes
    // Read ahead for some words only (readAheadHeld's listedOnly): the key positions of those of
    // them that are entries, ascending; `lists` holds theirs, and no other key is known.
    bool partial = false;
    std::vector<uint32_t> covered{};
  };

  // Which records a block takes: those of the keys [low, high), its key range, up to the first
  // record of any other key, of an entry index outside the list, or of `emptyKey` (the stop
  // rule), or the end of the file.
  struct Range {
    size_t low, high;
    uint32_t emptyKey;  // the key of an empty entry word in the last block, else kNoKey

    bool stopsAt(uint32_t k) const { return k == kNoKey || k == emptyKey || k < low || k >= high; }
  };

  // The block holding `word`'s records, or blocks_.size() when the word sorts before them all.
  size_t blockOf(std::string_view word) const;
  // The records of `word` in the read block `b`, or null when it has none.
  KeyClues* find(Block& b, std::string_view word);
  // The list of `word` in the read kept block number `block`.
  const std::vector<ClueEntry>& listOf(size_t block, std::string_view word);
  // Reads block number `block` into `b`: into the arena, or with `scratch` into that.
  void readBlock(size_t block, Block& b, std::vector<unsigned char>* scratch = nullptr);
  // The records block number `block` takes.
  // `near`, when given, is a key position near the block's range (its keys are then found by
  // galloping from it).
  Range rangeOf(size_t block, size_t near = SIZE_MAX) const;
  // Reads up to `want` bytes of the block `b` (from its offset) into `bytes`, `got` of them, and
  // places the records of a normal block; false when the block needs the plain reading instead,
  // from those bytes. May run on several threads at once, for different blocks, when the source
  // reads in parallel.
  // With `only` (ascending key positions), just those keys' records are placed.
  bool fetchBlock(Block& b, unsigned char* bytes, size_t want, const Range& range, size_t& got,
                  const std::vector<uint32_t>* only = nullptr);
  // `room`: the bytes from the block's offset to the next entry block's landmark.
  bool keepStoredRecords(Block& b, const unsigned char* bytes, size_t size, bool atEnd,
                         uint64_t room, const Range& range, const std::vector<uint32_t>* only);
  // The plain reading of block number `block`, which reports a block that does not start with a
  // record of its range or whose records run into another entry block (and reads it as
  // absent), or whose records the end of the file cuts.
  void readPlainly(size_t block, Block& b, std::string_view piece, const Range& range);
  // Whether another part starts where block number `block` does (never in a valid file).
  bool sharesStart(size_t block) const;
  // Whether block number `block` starts with a record of its key range, as it must.
  bool startsInRange(size_t block) const;
  // Reports that block number `block` at `offset` does not start with a record of its range.
  void reportStranger(size_t block, uint64_t offset);

  const KeyOrder& keys_;
  BlockFile& file_;
  std::vector<Block> blocks_;
  uint64_t listBytes_ = 0;  // of the kept blocks
  bool holding_ = false;
  // Reused while reading one block, so that block reads allocate nothing but their results.
  std::vector<std::pair<uint32_t, ClueEntry>> records_;
  // The last block read without being kept, and where its bytes are.
  Block passing_{{}, 0, false, {}};
  size_t passingBlock_ = SIZE_MAX;
  size_t passingNext_ = 0;  // the key of passing_ after the last one asked for
  std::vector<unsigned char> passingBytes_;
  // Blocks passed while holding, their bytes with them, and byte buffers to reuse.
  struct HeldBlock {
    Block block;
    std::vector<unsigned char> bytes;
  };
  std::deque<HeldBlock> held_;
  std::vector<std::vector<unsigned char>> spareBytes_;
  // Blocks read by readAheadHeld and not yet taken, by ascending block number.
  std::vector<std::pair<size_t, HeldBlock>> ahead_;
  std::vector<unsigned char> spareOrNew();
  // blockOf(word), found at once when the word lies in block `near` (a walk in key order asks
  // for the words of one block after the other).
  size_t blockOf(std::string_view word, size_t near) const;
  // blockOf(word), found at once when the word lies in the passing block.
  size_t walkedBlockOf(std::string_view word) const;
  // Makes `b`, read whole, hold only the records of the keys `covered` (ascending), copied into
  // `bytes` where they lie in its stored bytes.
  void keepOnly(Block& b, std::vector<uint32_t> covered, std::vector<unsigned char>& bytes);
  // False when `b` is partial and `word` is an entry whose records it does not hold.
  bool holds(const Block& b, std::string_view word) const;
  // The block read ahead as number `block`, or ahead_.end().
  std::vector<std::pair<size_t, HeldBlock>>::iterator aheadOf(size_t block);
  // The records of `word` in block number `block` (not a kept one), read as the passing block
  // when it is not that already; null when it has none. The block passed is held when `hold`.
  KeyClues* passingKeyOf(std::string_view word, size_t block, bool hold);
};
