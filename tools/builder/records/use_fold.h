// Clue uses folded into records as they are read: one tally per (entry, clue text, publisher,
// theme mark) with its use count, the difficulties known and the latest year, so that a use
// repeated any number of times costs no memory. The tallies are kept in parts, one per reading
// thread. When a part outgrows its share of the memory budget its tallies of one record are
// added up; when that does not free half of it, the part is written out to a scratch file (a
// run) and emptied, and the runs are read back when the database is laid out.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tools/builder/records/puzzle_themes.h"
#include "tools/builder/records/record_layout.h"
#include "tools/builder/records/scratch_file.h"
#include "tools/builder/records/string_table.h"

// Uses of one record as far as they are read, in 16 bytes. A tally counts at most
// kMaxTallyUses uses: a record with more has several tallies, added up when laid out.
struct UseTally {
  uint64_t key;     // entry id << 32 | clue id; once ranked, the record's key (record_layout)
  uint64_t counts;  // publisher, theme mark, latest year code and the counts (tally:: below)
};
static_assert(sizeof(UseTally) == 16, "runs are written as tallies are in memory");

namespace tally {
// Bits of UseTally::counts, from the lowest: the known difficulties' sum (18), the uses with a
// difficulty (15), the uses (15), the latest year code (8, 0 when none is known), the theme
// mark (1) and the publisher (5).
constexpr unsigned kKnownShift = 18, kUsesShift = 33, kYearShift = 48, kThemeShift = 56,
                   kPublisherShift = 57;
constexpr uint32_t kMaxTallyUses = 32767;
inline uint32_t sum(uint64_t c) {
  return static_cast<uint32_t>(c & 0x3FFFF);
}
inline uint32_t known(uint64_t c) {
  return static_cast<uint32_t>(c >> kKnownShift) & 0x7FFF;
}
inline uint32_t uses(uint64_t c) {
  return static_cast<uint32_t>(c >> kUsesShift) & 0x7FFF;
}
inline uint32_t yearCode(uint64_t c) {
  return static_cast<uint32_t>(c >> kYearShift) & 0xFF;
}
inline uint32_t theme(uint64_t c) {
  return static_cast<uint32_t>(c >> kThemeShift) & 1;
}
inline uint32_t publisher(uint64_t c) {
  return static_cast<uint32_t>(c >> kPublisherShift) & 31;
}
// The publisher and theme mark bits, which name the record with the key.
constexpr uint64_t kRecordBits = uint64_t{63} << kThemeShift;
}  // namespace tally

struct FoldOptions {
  // Bytes that the tallies, the text tables and the theme uses may take together, and what is
  // laid out of them after.
  uint64_t budget = uint64_t{1} << 30;
  // Of the budget, the bytes that the reading takes meanwhile (the input being parsed), left
  // out of the parts' shares.
  uint64_t readingBytes = 0;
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
  // with `error` when the texts, entries or uses are more than a build takes, or a run cannot
  // be written.
  bool add(unsigned part, UseBatch& batch, std::vector<ThemeRef>& themes, std::string& error);

  // Ends the adding: when runs were written, or when laying out the tallies in memory would
  // take more than freeBytes() (about 2.5 times their size, with their records and answers) and
  // than the parts' least, the parts' tallies are written out too, so that every tally is in a
  // run. False with `error` when one cannot be written.
  bool finish(std::string& error);

  StringTable& clues() { return clues_; }
  unsigned partCount() const { return static_cast<unsigned>(parts_.size()); }
  uint64_t uses() const;
  bool spilled() const { return !runs_.empty(); }
  const std::vector<TallyRun>& runs() const { return runs_; }
  const FoldOptions& options() const { return options_; }

  // Bytes the budget leaves for the tallies and what is laid out of them, after the text
  // tables: never less than a quarter of the budget, which the build then takes beyond it
  // (the tables are kept in memory whatever the budget).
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
  std::atomic<uint64_t> totalUses_{0};
  std::mutex runLock_;
  std::vector<TallyRun> runs_;
};

// Reads run `run` in pieces, calling fn(tallies, count) for each; false with `error` when it
// cannot be read.
bool readRun(const TallyRun& run, const std::function<void(const UseTally*, size_t)>& fn,
             std::string& error);
