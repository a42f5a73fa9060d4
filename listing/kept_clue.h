// The listing's working copy of a clue record. It has the record's fields, with the use count and
// the difficulty sum widened: merging the records of one clue text adds their counts, and the sum
// of several publishers' counts need not fit the record's 16 bits. In a copy `publisherIndex` may
// also be -1, meaning the clue text was used by several publishers.
#pragma once

#include <cstdint>

#include "db/clue_entry.h"

// The record is a private base, so that a working copy is never read as a record (whose 16-bit
// counts it would then show) by mistake.
class KeptClue : private ClueEntry {
 public:
  KeptClue() = default;
  // A copy of `record`, its counts as the record holds them.
  KeptClue(const ClueEntry& record)  // NOLINT: every record of a working list starts so
      : ClueEntry(record), useCount_(record.useCount()), difficultySum_(record.difficultySum()) {}

  int64_t useCount() const { return useCount_; }
  int64_t difficultySum() const { return difficultySum_; }
  void setUseCount(int64_t v) { useCount_ = v; }
  void setDifficultySum(int64_t v) { difficultySum_ = v; }

  using ClueEntry::clueIndex;
  using ClueEntry::entryIndex;
  using ClueEntry::isThemeEntry;
  using ClueEntry::publisherIndex;
  using ClueEntry::setClueIndex;
  using ClueEntry::setEntryIndex;
  using ClueEntry::setPublisherIndex;
  using ClueEntry::setThemeEntry;
  using ClueEntry::setYearCode;
  using ClueEntry::yearCode;

 private:
  int64_t useCount_ = 0;
  int64_t difficultySum_ = 0;
};

// True when the clue has an average difficulty: a nonzero sum over a nonzero count.
inline bool hasDifficulty(const KeptClue& clue) {
  return clue.difficultySum() != 0 && clue.useCount() != 0;
}
