// Aggregation of clue uses into database records: one record per (entry, clue text,
// publisher, theme mark) with its use count, difficulty sum and latest year, the answer list of
// every clue text, and the entry blocks, all as a layout ready for encodeDatabase.
#pragma once

#include <cstdint>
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

// The distinct clue texts of all batches in byte order, and the rank of every use's text (uses
// numbered through the batches in order).
struct ClueRanking {
  std::vector<std::string_view> texts;
  std::vector<uint32_t> rankOfUse;
};

// Ranks the clue texts of `batches` and empties their `clues` vectors.
ClueRanking rankClues(std::vector<UseBatch>& batches, unsigned threads);

// The difficulty sum of `uses` uses of which `known` have a difficulty, adding up to
// `knownSum`: the sum that gives the known uses' average over all of them,
// round(knownSum * uses / known) with halves rounded up, exact for any counts; 0 when no use
// has a difficulty.
uint64_t difficultySumOf(uint64_t uses, uint64_t known, uint64_t knownSum);

// The use count and difficulty sum stored for `uses` uses whose difficulties add up to `sum`
// (as difficultySumOf gives it). Values that do not fit are scaled down together so that the
// larger one is kMaxStoredCount and the average difficulty stays as it was.
void storedCounts(uint64_t uses, uint64_t sum, uint16_t& useCount, uint16_t& difficultySum);

// Lays out the uses of all batches. `entries` must be ranked and every entry id in the uses must
// come from it; `clues` must be the ranking of the same batches. Limits (kMaxEntries,
// kMaxClueTexts) are the caller's to check.
DatabaseLayout layoutUses(const std::vector<UseBatch>& batches, const StringTable& entries,
                          const ClueRanking& clues, unsigned threads,
                          const LayoutOptions& options = {});
