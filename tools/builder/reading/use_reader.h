// Reads clue-use files on several threads: each file is cut into chunks at line ends (a stream
// is read in blocks of whole lines while the earlier blocks are parsed), every line is parsed
// by the columns of its file's header (or the fixed order) and its texts interned, and bad
// lines are reported by file and line number. Reading stops at the first bad line unless bad
// lines are skipped, and at a line too long to be text in any case.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "import/input_file.h"
#include "import/use_file.h"
#include "import/use_line.h"
#include "tools/builder/reading/left_out.h"
#include "tools/builder/reading/progress.h"
#include "tools/builder/records/puzzle_themes.h"
#include "tools/builder/records/record_layout.h"
#include "tools/builder/records/string_table.h"

struct UseTables {
  StringTable entries;         // entry words (copied)
  StringTable puzzles;         // puzzle ids of theme uses (copied)
  StringTable convertedClues;  // clue texts read as Windows-1252, in UTF-8 (copied)
};

struct UseReading {
  std::vector<UseBatch> uses;    // by chunk, in file and line order; clue texts point into the
                                 // files or into UseTables::convertedClues
  std::vector<ThemeRef> themes;  // theme uses that name a puzzle
  uint64_t useCount = 0;
  LeftOut leftOut;  // bad lines, skipped files, cross-references, ignored columns, ...
  std::vector<std::string> badLines;  // "FILE:LINE: message" of skipped lines and files, the
                                      // first ten
  bool stoppedAtBadFile = false;      // readUses failed for a file it could not read on (a header
                                      // it cannot use, a read error), not for a line
};

struct UseReadOptions {
  bool skipInvalid = false;
  unsigned threads = 1;
  size_t chunkBytes = 0;  // 0: chosen from the input size and thread count
  // With chunkBytes chosen, the memory that the chunks being read at once may take, each with
  // its uses about 1.5 times its size (at least 256 KiB a chunk); 0: no bound.
  uint64_t readingBytes = 0;
  UseLineRules rules;
  // When set, takes each chunk's uses and theme uses on the thread that read them (numbered 0
  // to threads - 1) as soon as the chunk is read, emptying them, so that the reading keeps
  // none; the chunk's bytes are then released. False stops the reading with `error`.
  std::function<bool(unsigned thread, UseBatch& uses, std::vector<ThemeRef>& themes,
                     std::string& error)>
      take;
};

// Reads every line of `files` (which must outlive `reading`, whose clue texts point into them),
// by the file rules of import/use_file.h. Returns false when a line or file is bad and not skipped,
// when a line is longer than kMaxLineBytes, a stream cannot be read, or a table overflows; `error`
// then holds the message ("FILE:LINE: what is wrong (what was expected)" for a bad line).
bool readUses(std::vector<InputFile>& files, const UseReadOptions& options, UseTables& tables,
              UseReading& reading, Progress& progress, std::string& error);
