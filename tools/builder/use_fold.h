// Clue uses folded into records as they are read: one tally per (entry, clue text, publisher,
// theme mark) with its use count, the difficulties known and the latest year, so that a use
// repeated any number of times costs no memory. The tallies are kept in parts, one per reading
// thread; when they outgrow the memory budget a part is written out to a scratch file (a run)
// and emptied, and the runs are read back when the database is laid out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tools/builder/puzzle_themes.h"
#include "tools/builder/record_layout.h"
#include "tools/builder/string_table.h"

// The uses of one record as far as they are read. Runs hold these, as they are in memory.
struct UseTally {
  uint32_t entry = 0;  // id in the entry table
  uint32_t clue = 0;   // id in the clue table
  uint8_t publisher = 0;
  uint8_t theme = 0;
  uint8_t yearCode = 0;  // the latest use's (year - 1899), 0 when none is known
  uint8_t reserved = 0;
  uint32_t uses = 0;
  uint32_t known = 0;  // uses with a difficulty
  uint64_t knownSum = 0;
};
static_assert(sizeof(UseTally) == 32, "runs are written as they are in memory");

// Creates a scratch file for the build, returning its descriptor (open for reading and writing)
// and setting `path`; -1 with `error` when it cannot.
using ScratchMaker = std::function<int(std::string& path, std::string& error)>;

struct FoldOptions {
  // Bytes that the tallies, the text tables and the theme uses may take together.
  uint64_t budget = uint64_t{1} << 30;
  // A part is written out at no fewer bytes than this, however small the budget.
  size_t minPartBytes = size_t{1} << 20;
  ScratchMaker scratch;  // where runs go; without one the tallies stay in memory
};

// A scratch file of tallies, written once and read back.
struct TallyRun {
  std::string path;
  uint64_t count = 0;
};

class UseFolder {
 public:
  // `parts` parts for as many threads; `entries` and `puzzles` are the tables the uses' ids
  // come from (their sizes count against the budget).
  UseFolder(unsigned parts, const FoldOptions& options, const StringTable& entries,
            const StringTable& puzzles);
  ~UseFolder();
  UseFolder(const UseFolder&) = delete;
  UseFolder& operator=(const UseFolder&) = delete;

  // Folds the uses of `batch` (their clue texts interned, copied, into clues()) and the theme
  // uses `themes` into part `part`, and empties both. One thread per part at a time. False
  // with `error` when the texts or entries are more than a database holds, or a run cannot be
  // written.
  bool add(unsigned part, UseBatch& batch, std::vector<ThemeRef>& themes, std::string& error);

  // Ends the adding: when runs were written, the parts' tallies are written out too, so that
  // every tally is in a run. False with `error` when one cannot be written.
  bool finish(std::string& error);

  StringTable& clues() { return clues_; }
  unsigned partCount() const { return static_cast<unsigned>(parts_.size()); }
  uint64_t uses() const;
  bool spilled() const { return !runs_.empty(); }
  const std::vector<TallyRun>& runs() const { return runs_; }
  const FoldOptions& options() const { return options_; }

  // Bytes the budget leaves for laying out tallies, after the text tables.
  uint64_t freeBytes() const;

  // The tallies of part `part` (none after finish() wrote them out); the part is emptied.
  std::vector<UseTally> takeTallies(unsigned part);
  // Every theme use once, from all parts; the parts' copies are emptied.
  std::vector<ThemeRef> takeThemes();
  // Removes every run.
  void removeRuns();

 private:
  struct Part;
  bool spill(Part& part, std::string& error);

  FoldOptions options_;
  const StringTable& entries_;
  const StringTable& puzzles_;
  StringTable clues_;
  std::vector<std::unique_ptr<Part>> parts_;
  std::mutex runLock_;
  std::vector<TallyRun> runs_;
};

// Reads run `run` in pieces, calling fn(tallies, count) for each; false with `error` when it
// cannot be read.
bool readRun(const TallyRun& run, const std::function<void(const UseTally*, size_t)>& fn,
             std::string& error);

// Writes `bytes` bytes at `data` to `fd` (the file `path`), whole; false with
// "cannot write PATH: reason" in `error`.
bool writeScratch(int fd, const std::string& path, const void* data, size_t bytes,
                  std::string& error);
