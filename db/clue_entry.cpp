#include "db/clue_entry.h"

#include <cstring>

#include "base/wire.h"
#include "db/publishers.h"

ClueEntry makeClueEntry(const unsigned char* stored) {
  const uint32_t entryIndex = wire::le32(stored);
  const uint16_t useCount = wire::le16(stored + 4);
  const uint16_t difficultySum = wire::le16(stored + 6);
  // The stored year is signed 16-bit, so it is sign-extended before 1900 is taken off: 1995
  // becomes code 95, while 0 is kept apart as -1.
  const int32_t year = static_cast<int16_t>(wire::le16(stored + 8));
  const uint8_t themeMark = stored[10];
  const int8_t publisher = static_cast<int8_t>(stored[11]);
  const uint32_t clueIndex = wire::le32(stored + 12);

  ClueEntry e;
  e.setUseCount(static_cast<int16_t>(useCount));
  e.setDifficultySum(publisherCode(publisher) == "unk" ? 0 : static_cast<int16_t>(difficultySum));
  e.setEntryIndex(entryIndex);
  // Only the low byte of the year offset survives, so 2028 and later wrap to negative codes,
  // which every reader takes as an unknown year.
  e.setYearCode(year == 0 ? int8_t{-1} : static_cast<int8_t>(static_cast<uint8_t>(year - 1900)));
  e.setThemeEntry(themeMark != 0);
  e.setClueIndex(clueIndex);
  e.setPublisherIndex(publisher);
  return e;
}

const std::vector<ClueEntry>& StoredClues::list() const {
  static const std::vector<ClueEntry> kNone;
  return made ? *made : kNone;
}

void appendStoredClues(const StoredClues& clues, std::vector<ClueEntry>& out,
                       const ClueTextSelection& only) {
  if (clues.made) {
    for (const ClueEntry& clue : *clues.made) {
      if (only.passes(clue.clueIndex())) out.push_back(clue);
    }
    return;
  }
  // Most records of a filtered walk fail, and their clue index is all that is read of them.
  constexpr uint32_t kClueMask = (1u << 24) - 1;
  for (uint32_t r = 0; r < clues.count; ++r) {
    const unsigned char* stored = clues.stored + r * size_t{kStoredRecordSize};
    if (only.passes(wire::le32(stored + 12) & kClueMask)) out.push_back(makeClueEntry(stored));
  }
}

void appendStoredClues(const StoredClues& clues, std::vector<ClueEntry>& out) {
  if (clues.made) {
    out.insert(out.end(), clues.made->begin(), clues.made->end());
    return;
  }
  for (uint32_t r = 0; r < clues.count; ++r) {
    // The size_t factor keeps the byte offset from wrapping at 32 bits, which r * 16 would do from
    // r = 2^28.
    out.push_back(makeClueEntry(clues.stored + r * size_t{kStoredRecordSize}));
  }
}
