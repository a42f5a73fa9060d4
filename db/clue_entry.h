// One clue of one entry as counted for one publisher: the 12-byte in-memory record,
// and the rule that builds it from the 16-byte stored record of `cluedata`.
#pragma once

#include <cstdint>
#include <vector>

#include "db/clue_selection.h"

// Packed as: bytes 0-1 useCount, 2-3 difficultySum; word 1 holds entryIndex (bits 0-22),
// yearCode (bits 23-30) and the theme mark (bit 31); word 2 holds clueIndex (bits 0-23)
// and publisherIndex (bits 24-31). Plain value, freely copied.
class ClueEntry {
 public:
  int16_t useCount() const { return useCount_; }
  int16_t difficultySum() const { return difficultySum_; }
  uint32_t entryIndex() const { return word1_ & kEntryMask; }
  // Year of latest use minus 1900; negative means unknown.
  int8_t yearCode() const { return static_cast<int8_t>((word1_ >> 23) & 0xFF); }
  bool isThemeEntry() const { return (word1_ >> 31) != 0; }
  uint32_t clueIndex() const { return word2_ & kClueMask; }
  // Row of the publisher table; -1 only in merged listing copies.
  int8_t publisherIndex() const { return static_cast<int8_t>(word2_ >> 24); }

  void setUseCount(int16_t v) { useCount_ = v; }
  void setDifficultySum(int16_t v) { difficultySum_ = v; }
  // Keeps the low 23 bits.
  void setEntryIndex(uint32_t v) { word1_ = (word1_ & ~kEntryMask) | (v & kEntryMask); }
  void setYearCode(int8_t v) {
    word1_ = (word1_ & ~(0xFFu << 23)) | ((static_cast<uint32_t>(static_cast<uint8_t>(v))) << 23);
  }
  void setThemeEntry(bool v) { word1_ = (word1_ & 0x7FFFFFFFu) | (v ? 0x80000000u : 0u); }
  // Keeps the low 24 bits.
  void setClueIndex(uint32_t v) { word2_ = (word2_ & ~kClueMask) | (v & kClueMask); }
  void setPublisherIndex(int8_t v) {
    word2_ = (word2_ & kClueMask) | (static_cast<uint32_t>(static_cast<uint8_t>(v)) << 24);
  }

 private:
  static constexpr uint32_t kEntryMask = (1u << 23) - 1;
  static constexpr uint32_t kClueMask = (1u << 24) - 1;
  int16_t useCount_ = 0;
  int16_t difficultySum_ = 0;
  uint32_t word1_ = 0;
  uint32_t word2_ = 0;
};

static_assert(sizeof(ClueEntry) == 12, "a clue record must stay 12 bytes");

// Size of one stored record in `cluedata`.
constexpr int kStoredRecordSize = 16;
// Clues are stored in blocks of this many: clue i lies in block i / kClueBlockSize.
constexpr uint32_t kClueBlockSize = 1000;

// The records of one entry as a read hands them out (ClueDatabase::cluesOfEntry): the list
// `made`, or else `count` stored records from `stored` on (null for none). Valid as long as the
// read's lifetime says.
struct StoredClues {
  const unsigned char* stored = nullptr;
  uint32_t count = 0;
  const std::vector<ClueEntry>* made = nullptr;

  // The list made, empty for none; requires that the records are not left as stored.
  const std::vector<ClueEntry>& list() const;
};

// Appends the records of `clues` to `out`, as the entry block would list them.
void appendStoredClues(const StoredClues& clues, std::vector<ClueEntry>& out);
// The same, leaving out every record whose clue index `only` does not pass.
void appendStoredClues(const StoredClues& clues, std::vector<ClueEntry>& out,
                       const ClueTextSelection& only);

// Builds the memory record from 16 stored little-endian bytes: a stored year of 0 gives an
// unknown year, "unk" records lose their difficulty, indices keep their low bits.
ClueEntry makeClueEntry(const unsigned char* stored);
