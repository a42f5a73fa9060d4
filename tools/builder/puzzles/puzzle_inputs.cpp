#include "tools/builder/puzzles/puzzle_inputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "tools/builder/answer_text.h"
#include "tools/builder/cross_reference.h"
#include "tools/builder/publisher_names.h"
#include "tools/builder/puzzles/puzzle_meta.h"
#include "tools/builder/use_line.h"

namespace {

constexpr size_t kReportedBadFiles = 10;
constexpr size_t kArenaBlock = 1 << 16;
constexpr size_t kFilesPerTask = 48;
// Largest puzzle file read (the largest real ones are a few hundred kilobytes).
constexpr uint64_t kMaxPuzzleBytes = 256u << 20;

// What one task (a run of consecutive files) gives.
struct Task {
  size_t first = 0, last = 0;  // files [first, last)
  UseBatch uses;
  std::unique_ptr<TextArena> texts = std::make_unique<TextArena>();
  uint64_t files = 0, badCount = 0, leftOut = 0, droppedYears = 0, crossReferences = 0;
  std::vector<std::string> bad;  // "FILE: message"
  bool tableFull = false;
};

struct FileDate {
  int year = 0;
  int difficulty = 0;
  bool dropped = false;
};

FileDate dateOf(const Puzzle& puzzle, const std::string& given) {
  std::string date = given;
  if (date.empty()) date = dateOfText(puzzle.date);
  if (date.empty()) date = dateOfText(puzzle.title);
  FileDate out;
  int weekday = -1;
  if (date.empty() || !parseDate(date, out.year, weekday)) return FileDate{};
  out.difficulty = weekday >= 1 ? weekday : 0;
  if (out.year < kFirstStoredYear || out.year > kLastStoredYear) {
    out.year = 0;
    out.dropped = true;
  }
  return out;
}

int indieRow() {
  static const int row = publisherFromName("Indie").value_or(-1);
  return row;
}

// The whole of a regular file, read into `into` (not mapped: mapping and unmapping many small
// files from many threads makes every thread wait for the others' page-table flushes).
bool readWhole(const std::string& path, std::string& into, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "not a regular file";
    ::close(fd);
    return false;
  }
  if (static_cast<uint64_t>(st.st_size) > kMaxPuzzleBytes) {
    error = "too large for a puzzle file (" + std::to_string(st.st_size) + " bytes)";
    ::close(fd);
    return false;
  }
  into.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < into.size()) {
    const ssize_t n = ::read(fd, into.data() + done, into.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::string("cannot read: ") + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;  // the file shrank meanwhile
    done += static_cast<size_t>(n);
  }
  into.resize(done);
  ::close(fd);
  return true;
}

// Reads one file into the task; false when the entry table is full. `bytes` is the thread's
// buffer for the file's content.
bool readOne(const PuzzleSource& source, const PuzzleReadOptions& options, StringTable& entries,
             Task& task, Progress& progress, std::string& word, std::string& bytes) {
  std::string error;
  Puzzle puzzle;
  bool ok = readWhole(source.path, bytes, error);
  if (ok) {
    const PuzzleKind kind = puzzleKindOfFile(source.path, bytes);
    ok = kind != PuzzleKind::kNone && readPuzzle(kind, bytes, puzzle, error);
    if (kind == PuzzleKind::kNone) error = "not a puzzle file";
  }
  if (!ok) {
    ++task.badCount;
    if (task.bad.size() < kReportedBadFiles) task.bad.push_back(source.path + ": " + error);
    return true;
  }
  ++task.files;
  int publisher = options.publisher;
  if (publisher < 0) publisher = publisherOfPuzzle(puzzle);
  if (publisher < 0) publisher = indieRow();
  const FileDate date = dateOf(puzzle, options.date);
  uint64_t uses = 0;
  for (const PuzzleClue& clue : puzzle.clues) {
    word.clear();
    appendEntryWord(clue.answer, word);
    if (word.empty() || word.size() > kMaxTextBytes || clue.text.empty()) {
      ++task.leftOut;
      continue;
    }
    if (!options.keepCrossReferences && isCrossReference(clue.text)) {
      ++task.crossReferences;
      continue;
    }
    const uint32_t entry = entries.intern(word, true);
    if (entry == StringTable::kFull) {
      task.tableFull = true;
      return false;
    }
    task.uses.clues.push_back(task.texts->copy(clue.text));
    task.uses.uses.push_back(UseRef{entry, static_cast<uint8_t>(publisher),
                                    static_cast<uint8_t>(date.year == 0 ? 0 : date.year - 1899),
                                    static_cast<uint8_t>(date.difficulty), 0});
    ++uses;
    if (date.dropped) ++task.droppedYears;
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
