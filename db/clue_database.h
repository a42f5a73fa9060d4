// The read-only clue database: the entry list and its block index are read at start-up;
// clue records and clue texts stay in `cluedata` until first asked for, then are read a
// whole block at a time and kept for the rest of the run.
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
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/byte_source.h"
#include "db/clue_entry.h"
#include "db/theme_groups.h"

constexpr uint32_t kClueBlockSize = 1000;

// An answer list: items whose value shifted right by one is an entry index and whose bit 0 is
// the thesaurus mark, stored as the file stores them (little-endian 32-bit values, unaligned).
// Points into the database; valid for the database's lifetime.
class AnswerList {
 public:
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = int32_t;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = int32_t;

    explicit Iterator(const unsigned char* at = nullptr) : at_(at) {}
    int32_t operator*() const {
      return static_cast<int32_t>(
          static_cast<uint32_t>(at_[0]) | (static_cast<uint32_t>(at_[1]) << 8) |
          (static_cast<uint32_t>(at_[2]) << 16) | (static_cast<uint32_t>(at_[3]) << 24));
    }
    Iterator& operator++() {
      at_ += 4;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      at_ += 4;
      return before;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }
    bool operator!=(const Iterator& other) const { return at_ != other.at_; }

   private:
    const unsigned char* at_;
  };

  AnswerList() = default;
  // `count` items stored from `bytes` on.
  AnswerList(const unsigned char* bytes, size_t count) : bytes_(bytes), count_(count) {}
  Iterator begin() const { return Iterator(bytes_); }
  Iterator end() const { return Iterator(bytes_ + 4 * count_); }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

 private:
  const unsigned char* bytes_ = nullptr;
  size_t count_ = 0;
};

class ClueDatabase;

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

  // Reads the index, the entry list and the clue count, and keeps `cluedata` for later block
  // reads. A null `cluedata` or data shorter than its counts say is read as far as it goes:
  // what cannot be read is absent (no entries, no clues). Replaces any earlier content.
  void load(ByteSource& clueptrs, std::unique_ptr<ByteSource> cluedata, ThemeGroups themeGroups);

  // Entry list, by entry index. `entryWord` is empty for an index outside the list.
  uint32_t entryCount() const;
  std::string_view entryWord(uint32_t entryIndex) const;

  // The sorted entry list: every distinct entry word once, in byte order. Positions are
  // 0..keyCount()-1; `lowerBound` gives the first position whose key is not less than `word`
  // (keyCount() when there is none). Returned views live as long as the database.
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

  // The clue records of an entry word in file order, reading the word's entry block first when
  // it has not been read. Empty for a word that is not an entry. Valid for the database's life.
  const std::vector<ClueEntry>& cluesOfEntry(std::string_view word);

  // Clue texts and answer lists by clue index; each reads the clue's block on first use.
  // An index at or past clueCount() gives an empty text and list.
  uint32_t clueCount() const;
  void ensureClueBlock(uint32_t clueIndex);
  // The same for each of `clueIndices`, with the blocks not yet read read at the same time on
  // several threads where the source allows: the same blocks end up read, with the same content.
  void ensureClueBlocks(const std::vector<uint32_t>& clueIndices);
  std::string_view clueText(uint32_t clueIndex);
  AnswerList clueAnswers(uint32_t clueIndex);
  // True when the record's clue text ends with "?".
  bool isPunny(const ClueEntry& clue);

  // Publisher indices listed by the index file, ascending.
  const std::set<uint32_t>& databasePublishers() const;
  const ThemeGroups& themeGroups() const;

  // For tests: how many block reads have gone to `cluedata` so far (entry and clue blocks).
  uint64_t blockReads() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

inline std::string_view KeyCursor::key() const {
  if (words_) return std::string_view(words_ + at_ + 1, static_cast<unsigned char>(words_[at_]));
  return db_->key(position_);
}

// The 8-bit path of `name` in `dir`: `name` alone for an empty dir, else dir converted with the
// current locale, "/" and name (the separator is always added).
std::string dataFilePath(const std::wstring& dir, const std::string& name);

// Where the loader keeps the entry words of `cluedata`: copied into memory of its own, which
// nothing done to the file later can touch (for a program that runs for long), or lent from a
// mapping of the file (see db/mapped_source.h), which spares the copy and its fresh memory (for
// one query on the command line, which must guard its mapped views).
enum class EntryListMemory { Copied, Mapped };

// The start-up load: opens `clueptrs` and `cluedata` in `dir` and `longs` in the current
// directory. When `clueptrs` cannot be opened, writes "cannot find clueptrs from dir <dir> and
// adjfile <path>" to standard error and ends the process with a failure status.
void loadDatabase(ClueDatabase& db, const std::wstring& dir,
                  EntryListMemory memory = EntryListMemory::Copied);
// The same without ending the process: returns false (and writes nothing) when `clueptrs`
// cannot be opened, with the message the loader would print in `message`.
bool tryLoadDatabase(ClueDatabase& db, const std::wstring& dir, std::string* message,
                     EntryListMemory memory = EntryListMemory::Copied);
