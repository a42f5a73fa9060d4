// The read-only clue database: the entry list and its block index are read at start-up;
// clue records and clue texts stay in `cluedata` until first asked for, then are read a
// whole block at a time and kept, in a cache bounded by bytes between queries (trimBlocks).
// How a read hands out an entry's records is said by its ReadOptions; what a caller is about
// to read, it may have read beforehand, all at once, with one prefetch.
//
// Threads: the const calls may be made from several threads at once. Every other call is made
// from one thread at a time, except that reading what is in memory already (a clue whose block
// was read, the records of a kept entry block) changes nothing and may run beside the like.
// What a read hands out may be read on any thread while it is valid.
//
// File layout (all little-endian, short string = length byte + bytes):
//   clueptrs: clue section offset, unused word, P publisher indices, C clue block offsets,
//             B entry blocks (key, offset).
//   cluedata: N entry words at offset 0; clue count X at the clue section offset; clue
//             blocks of 1000 clues (text, answer count, answer items); entry blocks of
//             16-byte records.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_scan.h"
#include "db/answer_list.h"
#include "db/byte_source.h"
#include "db/clue_entry.h"
#include "db/clue_selection.h"
#include "db/load_status.h"
#include "db/theme_group_index.h"

class ClueDatabase;

// What the block cache keeps between queries unless told otherwise: a few thousand blocks of a
// large database (some 40 KB each), far more than a query of a few words reads.
constexpr uint64_t kDefaultBlockCacheBound = uint64_t{64} << 20;

// How long the records ClueDatabase::cluesOfEntry hands out stay valid, which decides what
// becomes of the entry block read for them. Every lifetime gives the same records.
enum class RecordLifetime : uint8_t {
  // Borrowed from the block cache, which keeps the block: the list, valid until the next
  // trimBlocks or load.
  kBorrowed,
  // Copied into the caller's list (ReadOptions::copyInto). A block not kept is read without
  // being kept: it stays until another block is read so, then its memory is reused, so that a
  // walk over the entries in order reads each block once and holds one at a time.
  kCopied,
  // Held in the entry block: the records as stored (appendStoredClues makes the list, on any
  // thread), valid until releaseHeldEntryBlocks. A block not kept is read as for kCopied, but
  // held, with every other block read so, until then; trimBlocks waits for the release.
  kHeld,
};

// How one read of an entry's records is made.
struct ReadOptions {
  RecordLifetime lifetime = RecordLifetime::kBorrowed;
  // For kCopied, required: the list the records replace the content of.
  std::vector<ClueEntry>* copyInto = nullptr;
};

// What a caller is about to read, for ClueDatabase::prefetch to read beforehand. Every part is
// optional (empty by default), and none changes what any call answers: only when, and how much
// at once, is read.
struct ReadAhead {
  // The keys at positions [walkFirst, walkEnd) are walked next (cursors, forEachKeyOfLength):
  // where the entry list was taken from a key index, look-ups of words read them in small
  // pieces into memory of their own, and a walk over much of the list has them read in place
  // from then on, as the walk reads them.
  size_t walkFirst = 0;
  size_t walkEnd = 0;
  // The lengths of many entries are compared next, and many of their words written: a table of
  // every entry's length and word offset is made in one walk over the list (five bytes an
  // entry, kept until the next load), after which entryLength and entryWord are one look-up.
  bool lengthTable = false;
  // The words of the answers of this many clues are looked up next (entryWord, entryLength):
  // where the entry list was taken from a key index, so many (counted from the last trimBlocks
  // on) have the words read in place from then on, brought in at once on several threads,
  // rather than in pieces one look-up after the other.
  size_t wordLookups = 0;
  // Entry words whose records are read next, held (RecordLifetime::kHeld), in this order: the
  // entry blocks those reads would read are read now, on several threads where the source
  // allows, for them to take. The same blocks are read, as often.
  const std::vector<std::string_view>* heldEntries = nullptr;
  // With heldEntries (for words spread thinly over the blocks): each block read for them holds
  // only the records of those words, copied out of it, and its bytes go back at once.
  bool heldRecordsOnly = false;
  // Clue indices whose texts or answers are read next: the blocks of those not read yet are
  // read now (with a clue offset index, just the clues where a block has few wanted), at the
  // same time on several threads where the source allows.
  const std::vector<uint32_t>* clues = nullptr;
};

// Walks the sorted entry list upwards one key at a time, at less cost per key than
// key(position) for each position in turn. Valid while its database is neither loaded again
// nor destroyed.
class KeyCursor {
 public:
  size_t position() const { return position_; }
  // The key at position(); requires position() < keyCount().
  std::string_view key() const;
  // Moves to the next position; requires position() < keyCount().
  void next() {
    // Never past the end of the list: the words may be lent from a file that changes.
    if (words_) at_ = std::min(at_ + 1 + static_cast<unsigned char>(words_[at_]), end_);
    ++position_;
  }

 private:
  friend class ClueDatabase;
  const ClueDatabase* db_ = nullptr;
  const char* words_ = nullptr;  // the stored words when they are the keys in order, else null
  size_t at_ = 0;                // offset of the current key in words_
  size_t end_ = 0;               // offset just past the last stored word
  size_t position_ = 0;
};

class ClueDatabase {
 public:
  ClueDatabase();
  ~ClueDatabase();
  ClueDatabase(const ClueDatabase&) = delete;
  ClueDatabase& operator=(const ClueDatabase&) = delete;

  // --- Loading ---

  // Reads the index, the entry list and the clue count, and keeps `cluedata` for later block
  // reads. A null `cluedata` or data shorter than its counts say is read as far as it goes:
  // what cannot be read is absent (no entries, no clues). Replaces any earlier content. Returns
  // the first problem that checkDatabase (db/database_check.h) finds in the pair, paths left
  // empty; with a null `cluedata`, only the index is checked. Reads nothing of the blocks: what
  // they hold is checked as they are read (see readFault).
  // With `keyindex` the key index of these files (db/key_index.h), where both lend their bytes,
  // the entry list is not walked: its figures and word offsets come from the index, and a query
  // touches only the words it looks at. A key index that is null, stale or damaged is dropped
  // and the list walked. Every call answers the same either way.
  LoadStatus load(ByteSource& clueptrs, std::unique_ptr<ByteSource> cluedata,
                  ThemeGroupIndex themeGroups, std::unique_ptr<ByteSource> keyindex = nullptr);
  // Whether the last load took the entry list from a key index, and how many entry words it
  // walked instead (0 when it took them from the index).
  bool usesKeyIndex() const;
  uint32_t entryWordsWalked() const;
  // After load: takes the clue offset index (db/clue_offsets.h) when `clueoffsets` is the index
  // of the loaded files, so that a listing needing a few clues of a block reads just those. True
  // when taken; a source that is null, stale or damaged is dropped, and nothing else changes.
  // What every call answers stays the same either way.
  bool useClueOffsets(std::unique_ptr<ByteSource> clueoffsets);
  bool usesClueOffsets() const;

  // --- The entry list, by entry index ---

  // `entryWord` is empty, and `entryLength` 0, for an index outside the list. Without a length
  // table (ReadAhead::lengthTable) each walks from the nearest kept word offset.
  uint32_t entryCount() const;
  std::string_view entryWord(uint32_t entryIndex) const;
  size_t entryLength(uint32_t entryIndex) const;
  // entryLength, and entryWord, of each of entries[0..n) into `lengths` or `words`, the n
  // look-ups overlapping their waits for memory.
  void entryLengths(const uint32_t* entries, size_t n, uint8_t* lengths) const;
  void entryWords(const uint32_t* entries, size_t n, std::string_view* words) const;
  // Calls visit(context, k, entryWord(entries[k])) for k = 0..n-1 in turn, the view valid only
  // during the call: for many entries in ascending order, in one pass through the list. Where
  // look-ups read the words in pieces (see ReadAhead::walkFirst), the words of nearby entries
  // are read together into memory of their own, so that the pass brings neither the list nor
  // pieces of it in. May run on several threads at once.
  using EntryWordVisitor = void (*)(void* context, size_t k, std::string_view word);
  void visitEntryWords(const uint32_t* entries, size_t n, EntryWordVisitor visit,
                       void* context) const;

  // --- The sorted keys ---

  // Every distinct entry word once, in byte order. Positions are 0..keyCount()-1; `lowerBound`
  // gives the first position whose key is not less than `word` (keyCount() when there is none).
  // Returned views live as long as the database.
  size_t keyCount() const;
  std::string_view key(size_t position) const;
  size_t lowerBound(std::string_view word) const;
  // The first position whose key is greater than `word` (keyCount() when there is none).
  size_t upperBound(std::string_view word) const;
  // A cursor at `position`, for walking keys in order.
  KeyCursor keysFrom(size_t position) const;
  // For positions [first, end), calls visit(context, position, key) for each key of exactly
  // `length` bytes, ascending, and returns true; or returns false at once, having called
  // nothing, where the keys cannot be picked out faster than by walking them all (callers then
  // walk them). The same keys as a walk comparing every key's length. Whether it returns true
  // depends on the database and `length` only, so an empty range (visit may then be null)
  // tells whether a longer one would be picked.
  using KeyVisitor = void (*)(void* context, uint32_t position, std::string_view key);
  bool forEachKeyOfLength(size_t first, size_t end, size_t length, KeyVisitor visit,
                          void* context) const;
  // The same for each key that ends with the run `tail` (its last tail.size() bytes are the
  // run's, see bytescan::EitherRun): the same keys as a walk testing every key's ending.
  bool forEachKeyEndingWith(size_t first, size_t end, const bytescan::EitherRun& tail,
                            KeyVisitor visit, void* context) const;

  // --- Reading ---

  // The clue records of the entry word `word` in file order; none for a word that is not an
  // entry. They come as a list (`made`), but from a held read of a block not kept, as stored.
  // How long they stay valid, and how the word's entry block is read when it is not kept, is
  // `options.lifetime`'s.
  StoredClues cluesOfEntry(std::string_view word, const ReadOptions& options = {});
  // Ends what held reads hand out (RecordLifetime::kHeld), and any blocks read ahead for them
  // that none took.
  void releaseHeldEntryBlocks();

  // Clue texts and answer lists by clue index; each reads the clue's block on first use. What
  // they give stays valid until the next trimBlocks or load. An index at or past clueCount()
  // gives an empty text and list.
  uint32_t clueCount() const;
  std::string_view clueText(uint32_t clueIndex);
  AnswerList clueAnswers(uint32_t clueIndex);
  // Both at once, with one look-up.
  ClueView clue(uint32_t clueIndex);
  // True when the record's clue text ends with "?".
  bool isPunny(const ClueEntry& clue);
  // Tests every clue text once with `test` (which must be safe to call from several threads at
  // once), the text being the one clueText gives, on several threads in one pass over the clue
  // section, and says which passed. The clues that pass are kept as if read, so that their texts
  // and answers need no further reading until the next trimBlocks; the rest of what the pass
  // reads is not kept. With `run` given, a run of bytes that every text passing `test` holds
  // (bytescan::EitherRun, none by default), only the texts of the blocks read whole in the pass
  // that hold it are tested; the others fail. The same clues pass either way.
  ClueTextSelection selectClueTexts(const std::function<bool(std::string_view)>& test,
                                    const bytescan::EitherRun& run = {});

  // Reads beforehand what `ahead` names, in the order ReadAhead lists it: afterwards every call
  // answers as it would have, having read the same blocks. May run on several threads; not
  // from a task of runInParallel (base/parallel.h). Returns how many entry blocks were read
  // holding only the records of heldEntries (heldRecordsOnly), else 0.
  size_t prefetch(const ReadAhead& ahead);

  // --- The block cache ---

  // What the blocks read hold stays in memory until trimBlocks, which keeps at most
  // blockCacheBound() bytes of it, giving back the memory of the blocks read first (a dropped
  // block is read again when next asked for; everything answers the same). Everything handed
  // out of the blocks (borrowed records, texts, answer lists) may be gone after it, so it is
  // called only where none of that is in use: the search driver calls it before each query, so
  // a query keeps what it reads until it ends. It does nothing while entry blocks are held
  // (RecordLifetime::kHeld), or once `cluedata` was found changed (what is kept then stays).
  void trimBlocks();
  // The bound trimBlocks keeps to, kDefaultBlockCacheBound unless set; kept across loads.
  void setBlockCacheBound(uint64_t bytes);
  uint64_t blockCacheBound() const;

  // --- What the database holds beside the entries ---

  // Publisher indices listed by the index file, ascending.
  const std::set<uint32_t>& databasePublishers() const;
  // The theme groups the load was given: tables, or the file read when first asked.
  const ThemeGroupIndex& themeGroups() const;

  // --- Faults found while reading ---

  // True once a block read found `cluedata` changed in place since it was loaded (its size or
  // modification time, checked before every block read). From then on nothing more is read
  // from it: blocks not read before read as absent, those read before keep what they hold.
  bool dataChanged() const;
  // The first problem a block read found in `cluedata` since the load, paths left empty; ok
  // while there is none. Either the change in place above (LoadCause::Changed), or what the
  // checks at load cannot see: an entry block whose first record names no entry of the block's
  // key range, a block that runs into the next part the index gives, or a clue block listed
  // where another one is (Mismatched: the block reads as absent, and no block is read past the
  // next one's start); or a block whose records or clues the end of the file cuts short, or a
  // clue block holding fewer clues than its count before the next part (Truncated, at the
  // file's size: what lies whole before is kept). Every other block is read as before.
  const LoadStatus& readFault() const;
  // Calls `notice` with a problem as a block read finds it: for the first damaged block, and for
  // the change in place, once each. Set after load, which starts afresh.
  void onReadFault(std::function<void(const LoadStatus&)> notice);

  // --- For tests: what has been read ---

  // Block reads that have gone to `cluedata` so far (entry and clue blocks), and clues read
  // one by one.
  uint64_t blockReads() const;
  uint64_t singleClueReads() const;
  // Pieces of entry words look-ups have read from `cluedata` so far (only where the entry list
  // was taken from a key index; see ReadAhead::walkFirst).
  uint64_t entryPiecesRead() const;
  // The bytes the blocks read so far take (what trimBlocks bounds), and how many blocks it has
  // dropped.
  uint64_t cachedBlockBytes() const;
  uint64_t droppedBlocks() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

inline std::string_view KeyCursor::key() const {
  if (words_) return std::string_view(words_ + at_ + 1, static_cast<unsigned char>(words_[at_]));
  return db_->key(position_);
}
