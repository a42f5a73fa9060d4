// Database records from folded clue uses: one record per (entry, clue text, publisher, theme
// mark) with its use count, difficulty sum and latest year, the answer list of every clue text,
// and the entry blocks: the layout cluedata is written from (database_files.h), in memory or,
// for a build short of memory, partly in scratch files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/database_writer.h"
#include "tools/builder/records/answer_store.h"
#include "tools/builder/records/record_store.h"
#include "tools/builder/records/string_table.h"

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

// An answer item (RecordLayout::answers): the clue index above kAnswerShift, below it the entry
// index << 1 | the thesaurus mark.
constexpr unsigned kAnswerShift = 40;
constexpr uint64_t kAnswerItemMask = (uint64_t{1} << kAnswerShift) - 1;

// The position in `answers` (sorted answer items) of the first item of
// clue `clue` or of a later clue: answers.size() when there is none. Any clue up to
// kMaxClueTexts, the end of the largest clue table.
size_t firstAnswerOf(const std::vector<uint64_t>& answers, size_t clue);

// The records of a database and what its files need besides the texts, which are the ranked
// entry and clue tables (entry index = rank, clue index = rank).
struct RecordLayout {
  RecordStore records;                 // in file order
  AnswerStore answers;                 // every clue's answer items
  std::vector<size_t> blockStarts;     // the first record of each entry block
  std::vector<uint32_t> blockEntries;  // the entry index of each block's first record
  std::vector<uint32_t> publishers;    // publisher rows with a record, ascending
};

// Lays out the records folded in `folder` (finish() called, its clue table and `entries`
// ranked; every entry id of its tallies from `entries`). When the folder wrote runs, the build
// is short of memory: the runs are read back in pieces of entries that fit its free bytes,
// through scratch files, and the records and (beyond their share) the answers are written out
// to scratch files too. False with `error` when a scratch file cannot be written or read.
// Limits (kMaxEntries, kMaxClueTexts) are the caller's to check.
bool layoutTallies(UseFolder& folder, const StringTable& entries, unsigned threads,
                   const LayoutOptions& options, RecordLayout& layout, std::string& error);

// The same database as encodeDatabase takes it, its texts copied from the ranked tables, into
// `database`. False with `error` when records or answers written out cannot be read back.
bool databaseLayoutOf(const RecordLayout& layout, const StringTable& entries,
                      const StringTable& clues, DatabaseLayout& database, std::string& error);
