// Database records from folded clue uses: one record per (entry, clue text, publisher, theme
// mark) with its use count, difficulty sum and latest year, the answer list of every clue text,
// and the entry blocks, all as a layout ready for encodeDatabase.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/database_writer.h"
#include "tools/builder/string_table.h"

// Largest value a record's use count and difficulty sum can hold (the loader reads them signed).
constexpr uint32_t kMaxStoredCount = 32767;
// Limits of the loader's 23-bit entry index and 24-bit clue index.
constexpr size_t kMaxEntries = size_t{1} << 23;
constexpr size_t kMaxClueTexts = size_t{1} << 24;

// One clue use, its entry word replaced by an id of the entry table.
struct UseRef {
  uint32_t entry;      // id in the entry table
  uint8_t publisher;   // row of the publisher table
  uint8_t yearCode;    // year - 1899 (1 = 1900 ... 128 = 2027), 0 when unknown
  uint8_t difficulty;  // 1-6, 0 when unknown
  uint8_t theme;       // 1 for a theme entry
};

// Uses with their clue texts, side by side. The texts must outlive every use of the batch.
struct UseBatch {
  std::vector<UseRef> uses;
  std::vector<std::string_view> clues;
};

// The difficulty sum of `uses` uses of which `known` have a difficulty, adding up to
// `knownSum`: the sum that gives the known uses' average over all of them,
// round(knownSum * uses / known) with halves rounded up, exact for any counts; 0 when no use
// has a difficulty.
uint64_t difficultySumOf(uint64_t uses, uint64_t known, uint64_t knownSum);

// The use count and difficulty sum stored for `uses` uses whose difficulties add up to `sum`
// (as difficultySumOf gives it). Values that do not fit are scaled down together so that the
// larger one is kMaxStoredCount and the average difficulty stays as it was.
void storedCounts(uint64_t uses, uint64_t sum, uint16_t& useCount, uint16_t& difficultySum);

class UseFolder;

// Lays out the records folded in `folder` (finish() called, its clue table and `entries`
// ranked; every entry id of its tallies from `entries`). When the folder wrote runs they are
// read back in pieces of entries that fit the budget, through scratch files. False with
// `error` when a scratch file cannot be written or read. Limits (kMaxEntries, kMaxClueTexts)
// are the caller's to check.
bool layoutTallies(UseFolder& folder, const StringTable& entries, unsigned threads,
                   const LayoutOptions& options, DatabaseLayout& layout, std::string& error);
