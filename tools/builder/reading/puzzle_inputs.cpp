#include "tools/builder/reading/puzzle_inputs.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "import/puzzle_file.h"

namespace {

constexpr size_t kReportedBadFiles = 10;
constexpr size_t kArenaBlock = 1 << 16;
constexpr size_t kFilesPerTask = 48;

// What one task (a run of consecutive files) gives.
struct Task {
  size_t first = 0, last = 0;  // files [first, last)
  UseBatch uses;
  std::unique_ptr<TextArena> texts = std::make_unique<TextArena>();
  uint64_t files = 0, badCount = 0, leftOut = 0, droppedYears = 0, crossReferences = 0;
  std::vector<std::string> bad;  // "FILE: message"
  bool tableFull = false;
};

// Reads one file into the task; false when the entry table is full. `bytes` is the thread's
// buffer for the file's content.
bool readOne(const PuzzleSource& source, const PuzzleReadOptions& options, StringTable& entries,
             Task& task, Progress& progress, std::string& word, std::string& bytes) {
  std::string error;
  Puzzle puzzle;
  if (!readPuzzleFile(source.path, bytes, puzzle, error)) {
    ++task.badCount;
    if (task.bad.size() < kReportedBadFiles) task.bad.push_back(source.path + ": " + error);
    return true;
  }
  ++task.files;
  const PuzzlePublication publication = publicationOf(puzzle, options.rules);
  uint64_t uses = 0;
  for (const PuzzleClue& clue : puzzle.clues) {
    switch (useOfClue(clue, options.rules.keepCrossReferences, word)) {
      case ClueUse::leftOut:
        ++task.leftOut;
        continue;
      case ClueUse::crossReference:
        ++task.crossReferences;
        continue;
      case ClueUse::use:
        break;
    }
    const uint32_t entry = entries.intern(word, true);
    if (entry == StringTable::kFull) {
      task.tableFull = true;
      return false;
    }
    task.uses.clues.push_back(task.texts->copy(clue.text));
    task.uses.uses.push_back(
        UseRef{entry, static_cast<uint8_t>(publication.publisher),
               static_cast<uint8_t>(publication.year == 0 ? 0 : publication.year - 1899),
               static_cast<uint8_t>(publication.difficulty), 0});
    ++uses;
    if (publication.yearDropped) ++task.droppedYears;
  }
  progress.add(source.bytes, uses);
  return true;
}

}  // namespace

std::string_view TextArena::copy(std::string_view text) {
  if (used_ + text.size() > size_) {
    size_ = std::max(kArenaBlock, text.size());
    blocks_.push_back(std::make_unique<char[]>(size_));
    used_ = 0;
  }
  char* at = blocks_.back().get() + used_;
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  used_ += text.size();
  return {at, text.size()};
}

bool readPuzzleUses(const std::vector<PuzzleSource>& sources, const PuzzleReadOptions& options,
                    StringTable& entries, PuzzleReading& reading, Progress& progress,
                    std::string& error) {
  std::vector<Task> tasks((sources.size() + kFilesPerTask - 1) / kFilesPerTask);
  for (size_t t = 0; t < tasks.size(); ++t) {
    tasks[t].first = t * kFilesPerTask;
    tasks[t].last = std::min(sources.size(), (t + 1) * kFilesPerTask);
  }
  std::atomic<size_t> next{0};
  std::atomic<size_t> firstBadTask{SIZE_MAX};
  const unsigned threads =
      std::max(1u, std::min<unsigned>(options.threads, static_cast<unsigned>(tasks.size())));
  const auto work = [&] {
    std::string word, bytes;
    for (size_t t; (t = next.fetch_add(1)) < tasks.size();) {
      if (t > firstBadTask.load()) break;
      Task& task = tasks[t];
      for (size_t f = task.first; f < task.last; ++f) {
        if (!readOne(sources[f], options, entries, task, progress, word, bytes)) break;
        if (task.badCount > 0 && !options.skipInvalid) {
          size_t seen = firstBadTask.load();
          while (t < seen && !firstBadTask.compare_exchange_weak(seen, t)) {
          }
          break;
        }
      }
    }
  };
  // The workers read; this thread redraws the progress bar meanwhile.
  runWithProgress(threads, work, progress);

  for (Task& task : tasks) {
    if (task.tableFull) {
      error = "too many distinct texts for the database";
      return false;
    }
    for (auto& message : task.bad) {
      if (reading.badFiles.size() < kReportedBadFiles) reading.badFiles.push_back(message);
    }
    if (task.badCount > 0 && !options.skipInvalid) {
      error = reading.badFiles.front();
      reading.stoppedAtBadFile = true;
      return false;
    }
    reading.files += task.files;
    reading.skippedFiles += task.badCount;
    reading.leftOutClues += task.leftOut;
    reading.droppedYears += task.droppedYears;
    reading.crossReferences += task.crossReferences;
    reading.uses.push_back(std::move(task.uses));
    reading.texts.push_back(std::move(task.texts));
  }
  return true;
}
