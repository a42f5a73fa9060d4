// The answer items of a database's clues (clue index << kAnswerShift | answer item, as
// record_layout.h has them), gathered in any order as the records are laid out and asked for a
// range of clues at a time, in order, as cluedata is written. They are held in memory, or once
// they outgrow the bytes given them, written out in sorted runs to a scratch file, each run with
// a sample of its items to find a clue's place in it by.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/builder/records/scratch_file.h"

class AnswerStore {
 public:
  // A store holds its items in memory unless told, before the first, to write them out.
  AnswerStore() = default;
  AnswerStore(const AnswerStore&) = delete;
  AnswerStore& operator=(const AnswerStore&) = delete;

  // Makes the store write its items out, sorted, whenever more than `memoryBytes` bytes of them
  // are held, as runs in a scratch file made by `scratch`. Before any append.
  void writeOutBeyond(uint64_t memoryBytes, ScratchMaker scratch) {
    memoryBytes_ = memoryBytes;
    scratch_ = std::move(scratch);
  }

  // Adds `items` and empties it; a run is sorted on `threads` threads. False with `error` when
  // a run cannot be written.
  bool append(std::vector<uint64_t>& items, unsigned threads, std::string& error);
  // Ends the adding: the items held are sorted on `threads` threads, or written out as the last
  // run. False with `error` when that run cannot be written.
  bool finish(unsigned threads, std::string& error);

  uint64_t size() const { return count_; }
  bool spilled() const { return !runs_.empty(); }

  // After finish(), thread-safe: the number of items of clues [first, end), and the items
  // themselves in order, as a view of the items held or of `buffer`, filled from the runs.
  // False with `error` when a run cannot be read.
  bool countOf(size_t first, size_t end, uint64_t& count, std::string& error) const;
  bool itemsOf(size_t first, size_t end, std::vector<uint64_t>& buffer, const uint64_t*& items,
               size_t& count, std::string& error) const;

  // Frees the items (and removes the scratch file).
  void clear();

 private:
  struct Run {
    uint64_t offset = 0, count = 0;  // in items
    std::vector<uint32_t> sample;    // the clue of every kSampleStep-th item
  };
  // Sorts the items held and writes them out as a run.
  bool writeRun(unsigned threads, std::string& error);
  // The place in `run` of its first item of clue `clue` or of a later one.
  bool placeOf(const Run& run, size_t clue, uint64_t& place, std::string& error) const;

  uint64_t memoryBytes_ = UINT64_MAX;
  ScratchMaker scratch_;
  ScratchFile file_;
  std::vector<uint64_t> held_;
  std::vector<Run> runs_;
  uint64_t count_ = 0;
  uint64_t written_ = 0;  // items in the runs
};
