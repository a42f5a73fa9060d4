// Reads clue-use files on several threads: each file is cut into chunks at line ends, every
// line is parsed and its texts interned, and bad lines are reported by file and line number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/builder/input_file.h"
#include "tools/builder/progress.h"
#include "tools/builder/puzzle_themes.h"
#include "tools/builder/record_layout.h"
#include "tools/builder/string_table.h"

struct UseTables {
  StringTable entries;  // entry words (copied)
  StringTable puzzles;  // puzzle ids of theme uses (copied)
};

struct UseReading {
  std::vector<UseBatch> uses;  // by chunk, in file and line order; clue texts point into the files
  std::vector<ThemeRef> themes;  // theme uses that name a puzzle
  uint64_t useCount = 0;
  uint64_t skippedLines = 0;
  uint64_t droppedYears = 0;          // uses whose year was outside 1900-2027
  std::vector<std::string> badLines;  // "FILE:LINE: message", the first ten (the first one
                                      // alone unless skipping)
};

struct UseReadOptions {
  bool skipInvalid = false;
  unsigned threads = 1;
  size_t chunkBytes = 0;  // 0: chosen from the input size and thread count
};

// Reads every line of `files` (which must outlive `reading`, whose clue texts point into them).
// Returns false when a line is bad and not skipped, or when a table overflows; `error` then
// holds the message ("FILE:LINE: what is wrong (what was expected)" for a bad line).
bool readUses(const std::vector<InputFile>& files, const UseReadOptions& options, UseTables& tables,
              UseReading& reading, Progress& progress, std::string& error);
