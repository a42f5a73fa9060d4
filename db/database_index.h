// The index file `clueptrs`, read whole at start-up: where the clue section and the blocks of
// `cluedata` start, and which publishers the database holds.
//
// Layout (little-endian): clue section offset, an unused word, P and P publisher indices, C and
// C clue block offsets, B and B entry blocks (first key as a short string, offset).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "db/byte_source.h"

// An entry block as the index lists it: the first key it holds and where it starts.
struct IndexedEntryBlock {
  std::string key;
  int32_t offset;
};

struct DatabaseIndex {
  int32_t clueSectionOffset = -1;  // -1 when the index is too short to give one
  std::set<uint32_t> publishers;
  std::vector<int32_t> clueBlockOffsets;       // in index order
  std::vector<IndexedEntryBlock> entryBlocks;  // ascending by key, keys distinct
  size_t size = 0;                             // bytes of the index
  bool complete = false;                       // every field the counts announce was read
};

// Reads the fields of an index as far as they go: a field cut short ends the index there, and
// the lists keep what came before it. A key listed twice keeps its later offset.
DatabaseIndex readDatabaseIndex(const std::string& bytes);
