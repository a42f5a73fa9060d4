// The reading stage of a build: its inputs (clue-use files, puzzle files and directories of
// both, or Debian's dictionary data) read into clue uses, each folded into its record as soon
// as it is read.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "import/puzzle_uses.h"
#include "import/use_line.h"
#include "tools/builder/open_data/open_data.h"
#include "tools/builder/reading/left_out.h"
#include "tools/builder/reading/progress.h"
#include "tools/builder/reading/use_reader.h"
#include "tools/builder/records/use_fold.h"

struct InputOptions {
  std::vector<std::string> inputs;  // files and directories, "-" for standard input
  bool openData = false;            // Debian's dictionary data, instead of `inputs`
  OpenDataPaths openDataPaths;
  OpenDataSources openDataSources = defaultOpenDataSources();
  bool skipInvalid = false;    // skip bad lines and files, counting them, instead of stopping
  size_t chunkBytes = 0;       // clue-use files read in chunks of about this size; 0: chosen
  UseLineRules useRules;       // for the lines of clue-use files
  PuzzleUseRules puzzleRules;  // for the clues of puzzle files
  // The memory the puzzle files being read at once may take (PuzzleReadOptions); 0: no bound.
  uint64_t puzzleReadingBytes = 0;
  // The memory the parts of clue-use files being read at once may take (UseReadOptions); 0: no
  // bound.
  uint64_t useReadingBytes = 0;
};

// What the reading gave: the tables of texts and the folded uses.
struct ClueInput {
  UseTables tables;
  std::unique_ptr<UseFolder> folder;  // made by the caller, over `tables`
  std::string licence;                // for LICENSE-data, "" for none
};

// What was read and left out, as the build's summary tells it.
struct ReadCounts {
  uint64_t skippedLines = 0;
  uint64_t puzzleFiles = 0;   // puzzle files read
  uint64_t leftOutClues = 0;  // clues of puzzle files without an answer in the grid or text
  bool puzzles = false;       // puzzle files were among the inputs
  bool useFiles = false;      // and clue-use files
  std::string bySource;       // the clues of the open data by source, "" for other inputs
  LeftOut leftOut;
};

// Reads the input that `options` name on `threads` threads into input.folder (its finish()
// called) and input.tables, counting into `counts`, with `progress` drawn meanwhile. Writes
// the bad lines and files skipped, and the message that stops it, to `err`; false when the
// reading stopped.
bool readClueInput(const InputOptions& options, unsigned threads, Progress& progress,
                   ClueInput& input, ReadCounts& counts, std::ostream& err);
