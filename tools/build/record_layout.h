// Aggregation of clue uses into database records: one record per (entry, clue text,
// publisher, theme mark) with its use count, difficulty sum and latest year, the answer list of
// every clue text, and the entry blocks, all as a layout ready for encodeDatabase.
#pragma once

#include <cstdint>
#include <vector>

#include "db/database_writer.h"
#include "tools/build/string_table.h"

// Largest value a record's use count and difficulty sum can hold (the loader reads them signed).
constexpr uint32_t kMaxStoredCount = 32767;
// Limits of the loader's 23-bit entry index and 24-bit clue index.
constexpr size_t kMaxEntries = size_t{1} << 23;
constexpr size_t kMaxClueTexts = size_t{1} << 24;

// One clue use with its texts replaced by StringTable ids.
struct UseRef {
  uint32_t entry;          // id in the entry table
  uint32_t clue;           // id in the clue table
  uint8_t publisher;       // row of the publisher table
  uint8_t yearCode;        // year - 1899 (1 = 1900 ... 128 = 2027), 0 when unknown
  uint8_t difficulty;      // 1-6, 0 when unknown
  uint8_t theme;           // 1 for a theme entry
};

// The use count and difficulty sum stored for `uses` uses whose difficulties add up to `sum`
// (0 when one of them is unknown). Values that do not fit are scaled down together so that the
// larger one is kMaxStoredCount and the average difficulty stays as it was.
void storedCounts(uint64_t uses, uint64_t sum, uint16_t& useCount, uint16_t& difficultySum);

// Lays out the uses of all chunks. Both tables must be ranked, hold at most kMaxEntries and
// kMaxClueTexts texts, and every id in the uses must come from them.
DatabaseLayout layoutUses(const std::vector<std::vector<UseRef>>& chunks,
                          const StringTable& entries, const StringTable& clues, unsigned threads,
                          const LayoutOptions& options = {});
