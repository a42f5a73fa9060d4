// Whether `clueptrs` and `cluedata` belong together and `cluedata` holds what its counts say:
// checks on the numbers the loader reads anyway, with no extra reads, so that a database that
// would answer with missing or misplaced clues is reported instead of used.
#pragma once

#include <cstdint>

#include "db/database_index.h"
#include "db/load_status.h"

// What the loader read of `cluedata` besides the index.
struct DataShape {
  uint64_t size = 0;         // bytes of the file
  uint32_t entryCount = 0;   // the entry count at its start
  uint32_t entriesRead = 0;  // how many of those words lie whole in the file
  uint64_t entriesEnd = 0;   // the offset just past the last of them
  uint32_t clueCount = 0;    // the count at the clue section offset
  // For the first and the last entry block: the key position of the block's key, and that of
  // the entry its first record names (kNoKey when the record cannot be read or names none).
  struct FirstRecord {
    uint32_t blockKey;
    uint32_t recordKey;
  };
  FirstRecord firstBlock{0, 0}, lastBlock{0, 0};
};

// The first problem found, the paths left empty; Loaded when there is none. In a valid pair:
// the index is complete; the entry words fill the bytes from 4 up to the clue section offset;
// the clue count is at that offset, inside the file, and needs as many clue blocks as the index
// lists; the clue blocks start right after it, ascending, each leaving room for its clues; the
// entry blocks start after the clue blocks on record boundaries, in key order, inside the file,
// the first and the last with a record of their own key; and the counts stay within what a clue
// record can name.
LoadStatus checkDatabase(const DatabaseIndex& index, const DataShape& data);
