// Puzzle files as builder inputs: the reading of many of them on several threads into clue
// uses, every clue one use under the file's publisher and date.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "import/input_sort.h"
#include "import/puzzle_uses.h"
#include "tools/builder/reading/progress.h"
#include "tools/builder/records/record_layout.h"
#include "tools/builder/records/string_table.h"

struct PuzzleReadOptions {
  bool skipInvalid = false;  // skip (and count) files that cannot be read instead of stopping
  unsigned threads = 1;
  // The memory the files being read at once may take (each kReadingBytesPerByte bytes for a
  // byte of what its reader works through, puzzleTextBytes): a large file waits until others
  // are done, and one larger than this is read alone. 0: no bound.
  uint64_t readingBytes = 0;
  PuzzleUseRules rules;  // the publisher and date of every use, and cross-references kept
  // When set, takes the uses of each run of files on the thread that read them (numbered 0 to
  // threads - 1) as soon as they are read, emptying them, so that the reading keeps none (nor
  // their texts). False stops the reading with `error`.
  std::function<bool(unsigned thread, UseBatch& uses, std::string& error)> take;
};

// What reading a puzzle file is taken to need, for each byte its reader works through: the
// file's bytes, and what the reader keeps (ClueBytes bounds it to three times as many).
constexpr uint64_t kReadingBytesPerByte = 4;

// Blocks of memory that clue texts are copied into; views of them stay valid for its lifetime.
class TextArena {
 public:
  std::string_view copy(std::string_view text);

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  size_t used_ = 0, size_ = 0;
};

struct PuzzleReading {
  std::vector<UseBatch> uses;                     // clue texts point into `texts` (none taken)
  std::vector<std::unique_ptr<TextArena>> texts;  // what the uses' clue texts point into
  uint64_t files = 0;                             // puzzle files read
  uint64_t skippedFiles = 0;                      // files that could not be read, skipped
  uint64_t leftOutClues = 0;          // clues without an answer in the grid or without text
  uint64_t droppedYears = 0;          // uses whose year was outside 1900-2027
  uint64_t crossReferences = 0;       // "See 17-Across" clues left out
  std::vector<std::string> badFiles;  // "FILE: message", the first ten
  bool stoppedAtBadFile = false;      // readPuzzleUses failed for a file it could not read
};

// Reads `sources` (readPuzzleFile) into uses: every clue that useOfClue takes gives one use of
// its entry word (interned into `entries`), its clue text and the file's publicationOf. False when
// a file cannot be read and files are not skipped, `error` then being "FILE: what is wrong" and
// reading.stoppedAtBadFile set, or when the entry table is full.
bool readPuzzleUses(const std::vector<PuzzleSource>& sources, const PuzzleReadOptions& options,
                    StringTable& entries, PuzzleReading& reading, Progress& progress,
                    std::string& error);
