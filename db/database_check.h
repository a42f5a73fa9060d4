// Whether `clueptrs` and `cluedata` can be read together: the checks at load, on the numbers the
// loader reads anyway, with no extra reads. They hold for every layout the format allows (see
// docs/database-format.md): the sections of `cluedata` may lie in any order with gaps between
// them, so where they end is left to the block reads, which check what they read.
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
};

// The first problem found, the paths left empty; Loaded when there is none. In a readable pair:
// the index is complete; the entry words and the clue count lie in the file, the count apart
// from the words; the counts stay within what a clue record can name; the clue count needs as
// many clue blocks as the index lists; and every block starts inside the file, apart from the
// entry words and the clue count, with room for its clues (5 bytes each at the least) or its
// first record.
LoadStatus checkDatabase(const DatabaseIndex& index, const DataShape& data);
