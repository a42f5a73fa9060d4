// The listing's working copy of a clue record. It has the record's fields and widths; in a copy
// `publisherIndex` may also be -1, meaning the clue text was used by several publishers.
#pragma once

#include "db/clue_entry.h"

using KeptClue = ClueEntry;

// True when the clue has an average difficulty: a nonzero sum over a nonzero count.
inline bool hasDifficulty(const KeptClue& clue) {
  return clue.difficultySum() != 0 && clue.useCount() != 0;
}
