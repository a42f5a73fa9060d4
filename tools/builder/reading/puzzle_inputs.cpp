#include "tools/builder/reading/puzzle_inputs.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "import/puzzle_file.h"

namespace {

constexpr size_t kReportedBadFiles = 10;
constexpr size_t kArenaBlock = 1 << 16;
constexpr size_t kFilesPerTask = 48;
constexpr uint64_t kTaskBytes = 4 << 20;
// A thread's buffer for file contents is let go after a file larger than this, so that the
// threads do not each keep the largest file they read.
constexpr size_t kKeptBufferBytes = 4 << 20;

// The memory the files being read at once take, within a bound: a file waits until its share
// fits beside the others', or until nothing else is being read.
class InFlightBytes {
 public:
  explicit InFlightBytes(uint64_t limit) : limit_(limit) {}
  void acquire(uint64_t bytes) {
    if (limit_ == 0) return;
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return held_ == 0 || held_ + bytes <= limit_; });
    held_ += bytes;
  }
  void release(uint64_t bytes) {
    if (limit_ == 0) return;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      held_ -= bytes;
    }
    done_.notify_all();
  }

 private:
  const uint64_t limit_;
  std::mutex mutex_;
  std::condition_variable done_;
  uint64_t held_ = 0;
};

// A file's share of InFlightBytes, held for as long as it is read.
class InFlightShare {
 public:
  InFlightShare(InFlightBytes& bytes, uint64_t share) : bytes_(bytes), share_(share) {
    bytes_.acquire(share_);
  }
  ~InFlightShare() { bytes_.release(share_); }
  InFlightShare(const InFlightShare&) = delete;
  InFlightShare& operator=(const InFlightShare&) = delete;
  // Takes `share` instead, when it is larger: what is held is given back first, so that two
  // files growing at once do not wait for each other.
  void grow(uint64_t share) {
    if (share <= share_) return;
    bytes_.release(share_);
    share_ = share;
    bytes_.acquire(share_);
  }

 private:
  InFlightBytes& bytes_;
  uint64_t share_;
};

// What one task (a run of consecutive files) gives.
struct Task {
  size_t first = 0, last = 0;  // files [first, last)
  UseBatch uses;
  std::unique_ptr<TextArena> texts = std::make_unique<TextArena>();
  uint64_t files = 0, badCount = 0, leftOut = 0, droppedYears = 0, crossReferences = 0;
  std::vector<std::string> bad;  // "FILE: message"
  bool tableFull = false;
};

// Reads one file into the task, within its share of `inFlight`; false when the entry table is
// full. `bytes` is the thread's buffer for the file's content.
bool readOne(const PuzzleSource& source, const PuzzleReadOptions& options, StringTable& entries,
             InFlightBytes& inFlight, Task& task, Progress& progress, std::string& word,
             std::string& bytes) {
  InFlightShare share(inFlight, source.bytes * kReadingBytesPerByte);
  std::string error;
  Puzzle puzzle;
  bool read = readPuzzleBytes(source.path, bytes, error);
  if (read) {
    // A zipped file's share is that of the XML inside it.
    share.grow(puzzleTextBytes(bytes) * kReadingBytesPerByte);
    read = readPuzzleContent(source.path, bytes, puzzle, error);
  }
  if (bytes.capacity() > kKeptBufferBytes) std::string().swap(bytes);
  if (!read) {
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
    const uint32_t entry = entries.intern(word);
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
  // Runs of kFilesPerTask files, or of fewer that come to kTaskBytes, so that large files are
  // read on several threads too.
  std::vector<Task> tasks;
  for (size_t f = 0; f < sources.size();) {
    Task task;
    task.first = f;
    for (uint64_t bytes = 0; f < sources.size() && f - task.first < kFilesPerTask &&
                             (f == task.first || bytes + sources[f].bytes <= kTaskBytes);
         ++f) {
      bytes += sources[f].bytes;
    }
    task.last = f;
    tasks.push_back(std::move(task));
  }
  std::atomic<size_t> next{0};
  std::atomic<size_t> firstBadTask{SIZE_MAX};
  InFlightBytes inFlight(options.readingBytes);
  const unsigned threads =
      std::max(1u, std::min<unsigned>(options.threads, static_cast<unsigned>(tasks.size())));
  std::atomic<unsigned> nextThread{0};
  std::mutex takeLock;
  std::string takeError;  // the first failure of options.take
  const auto stopAfter = [&](size_t t) {
    size_t seen = firstBadTask.load();
    while (t < seen && !firstBadTask.compare_exchange_weak(seen, t)) {
    }
  };
  const auto work = [&] {
    const unsigned thread = nextThread.fetch_add(1);
    std::string word, bytes, why;
    for (size_t t; (t = next.fetch_add(1)) < tasks.size();) {
      if (t > firstBadTask.load()) break;
      Task& task = tasks[t];
      for (size_t f = task.first; f < task.last; ++f) {
        if (!readOne(sources[f], options, entries, inFlight, task, progress, word, bytes)) break;
        if (task.badCount > 0 && !options.skipInvalid) {
          stopAfter(t);
          break;
        }
      }
      if (options.take && !task.tableFull) {
        if (!options.take(thread, task.uses, why)) {
          std::lock_guard<std::mutex> hold(takeLock);
          if (takeError.empty()) takeError = why;
          stopAfter(0);
        }
        task.uses = UseBatch();
        task.texts.reset();
      }
    }
  };
  // The workers read; this thread redraws the progress bar meanwhile.
  runWithProgress(threads, work, progress);
  if (!takeError.empty()) {
    error = takeError;
    return false;
  }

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
    if (task.texts) {
      reading.uses.push_back(std::move(task.uses));
      reading.texts.push_back(std::move(task.texts));
    }
  }
  return true;
}
