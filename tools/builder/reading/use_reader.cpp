#include "tools/builder/reading/use_reader.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace {

constexpr size_t kReportedBadLines = 10;
constexpr size_t kStreamBlockBytes = size_t{4} << 20;

struct Chunk {
  size_t file = 0;
  const char* begin = nullptr;
  const char* end = nullptr;
  bool startsFile = false;
  uint64_t lines = 0;     // lines counted before `begin` (1 when the header was taken off)
  std::string fileError;  // the file cannot be read on: "FILE:LINE: message" or a read error
  // Filled by the worker that reads the chunk.
  UseBatch uses;
  std::vector<ThemeRef> themes;
  uint64_t badCount = 0;
  uint64_t droppedYears = 0;
  uint64_t crossReferences = 0;
  std::vector<std::pair<uint64_t, std::string>> bad;  // (line within the file, message)
  bool fatal = false;  // a bad line that stops the build even when bad lines are skipped
  bool tableFull = false;
};

struct FileState {
  Columns columns = fixedColumns();
  size_t offset = 0;  // of a mapped file: bytes handed out as chunks
  bool started = false, done = false;
};

// Hands out the chunks of all files in file and line order, cutting mapped files and reading
// streams as the workers ask for more. Thread-safe.
class ChunkSource {
 public:
  ChunkSource(std::vector<InputFile>& files, size_t chunkBytes, size_t blockBytes,
              Progress& progress)
      : files_(files),
        states_(files.size()),
        chunkBytes_(chunkBytes),
        blockBytes_(blockBytes),
        progress_(progress) {}

  // The next chunk and its index, or nullptr when there is none or none past `lastUseful`.
  Chunk* next(size_t& index, const std::atomic<size_t>& lastUseful) {
    std::lock_guard<std::mutex> hold(lock_);
    while (file_ < files_.size() && chunks_.size() <= lastUseful.load()) {
      if (states_[file_].done) {
        ++file_;
        continue;
      }
      if (makeChunk(file_)) {
        index = chunks_.size() - 1;
        return &chunks_.back();
      }
    }
    return nullptr;
  }

  // Frees the bytes of `chunk` (its stream block, or its pages of a mapped file) when no use
  // points into them.
  void releaseUnused(const Chunk& chunk) {
    if (!chunk.uses.uses.empty() || chunk.begin == nullptr) return;
    std::lock_guard<std::mutex> hold(lock_);
    if (files_[chunk.file].isStream()) {
      files_[chunk.file].releaseBlock(chunk.begin);
    } else {
      files_[chunk.file].releaseRange(chunk.begin, chunk.end);
    }
  }

  std::deque<Chunk>& chunks() { return chunks_; }
  const Columns& columnsOf(size_t file) const { return states_[file].columns; }
  bool started(size_t file) const { return states_[file].started; }

 private:
  // Appends the next chunk of file `f` (false when it has no more).
  bool makeChunk(size_t f) {
    InputFile& file = files_[f];
    FileState& state = states_[f];
    std::string_view bytes;
    std::string error;
    if (file.isStream()) {
      if (!file.readBlock(blockBytes_, bytes, error)) {
        state.done = true;
        if (error.empty()) return false;
        push(f, {}, !state.started, 0).fileError = error;
        state.started = true;
        return true;
      }
      progress_.grow(bytes.size());
    } else {
      bytes = file.bytes().substr(state.offset);
      if (bytes.empty()) {
        state.done = true;
        return false;
      }
      bytes = bytes.substr(0, cutLength(bytes));
      state.offset += bytes.size();
      state.done = state.offset == file.bytes().size();
    }
    if (state.started) {
      push(f, bytes, false, 0);
      return true;
    }
    state.started = true;
    UseFileStart start;
    if (!readUseFileStart(bytes, file.name(), state.columns, start, error)) {
      state.done = true;
      push(f, {}, true, 0).fileError = error;
      return true;
    }
    push(f, bytes.substr(start.dataOffset), true, start.lines);
    return true;
  }

  // How much of `bytes` the next chunk of a mapped file takes: about chunkBytes_, up to a line
  // end, but never more than a line's longest length beyond (the line is then too long and
  // stops the build in that chunk).
  size_t cutLength(std::string_view bytes) const {
    if (bytes.size() <= chunkBytes_) return bytes.size();
    const size_t searched = std::min(bytes.size() - chunkBytes_, kMaxLineBytes + 1);
    const void* lf = std::memchr(bytes.data() + chunkBytes_, '\n', searched);
    if (!lf) return chunkBytes_ + searched;
    return static_cast<size_t>(static_cast<const char*>(lf) - bytes.data()) + 1;
  }

  Chunk& push(size_t f, std::string_view bytes, bool startsFile, uint64_t lines) {
    Chunk& chunk = chunks_.emplace_back();
    chunk.file = f;
    chunk.begin = bytes.data();
    chunk.end = bytes.data() + bytes.size();
    chunk.startsFile = startsFile;
    chunk.lines = lines;
    return chunk;
  }

  std::mutex lock_;
  std::vector<InputFile>& files_;
  std::vector<FileState> states_;
  size_t chunkBytes_, blockBytes_;
  Progress& progress_;
  size_t file_ = 0;
  std::deque<Chunk> chunks_;  // never moved: workers hold on to their chunks
};

// The entry words of a chunk's uses, interned some thousands at a time: the shared table is
// then taken a shard at a time, each under one taking of its lock, and the next words' slots
// are fetched while one is looked up.
class EntryWords {
 public:
  static constexpr size_t kBatch = 16384;

  // Starts on a new chunk.
  void start() {
    text_.clear();
    ends_.clear();
    firstUse_ = 0;
    firstTheme_ = 0;
  }

  // The word of the chunk's next use.
  void add(std::string_view word) {
    text_.append(word);
    ends_.push_back(static_cast<uint32_t>(text_.size()));
  }
  bool full() const { return ends_.size() >= kBatch; }

  // Sets the entry id of the chunk's uses whose words were added since the last call, and of
  // their theme uses (whose entry field holds the index of their use until then). False when
  // the table is full.
  bool intern(Chunk& chunk, StringTable& table) {
    const size_t n = ends_.size();
    views_.resize(n);
    ids_.resize(n);
    for (size_t i = 0, begin = 0; i < n; begin = ends_[i++]) {
      views_[i] = std::string_view(text_).substr(begin, ends_[i] - begin);
    }
    table.internAll(views_.data(), n, ids_.data());
    text_.clear();
    ends_.clear();
    for (size_t i = 0; i < n; ++i) {
      if (ids_[i] == StringTable::kFull) return false;
      chunk.uses.uses[firstUse_ + i].entry = ids_[i];
    }
    for (; firstTheme_ < chunk.themes.size(); ++firstTheme_) {
      ThemeRef& t = chunk.themes[firstTheme_];
      t.entry = ids_[t.entry - firstUse_];
    }
    firstUse_ += n;
    return true;
  }

 private:
  std::string text_;
  std::vector<uint32_t> ends_;  // where each use's word ends in text_
  std::vector<std::string_view> views_;
  std::vector<uint32_t> ids_;
  size_t firstUse_ = 0, firstTheme_ = 0;  // the first use and theme use not yet interned
};

// Marks chunk `index` as holding a line that stops the build: chunks after it are of no use.
void stopAfter(size_t index, std::atomic<size_t>& lastUseful) {
  size_t seen = lastUseful.load();
  while (index < seen && !lastUseful.compare_exchange_weak(seen, index)) {
  }
}

// Reads the lines of one chunk, their entry words into `words`. `lastUseful` is the lowest
// chunk known to hold a line that stops the build; a chunk after it stops early, its uses being
// of no use.
void readLines(Chunk& chunk, const Columns& columns, const UseReadOptions& options,
               UseTables& tables, EntryWords& words, size_t chunkIndex,
               std::atomic<size_t>& lastUseful) {
  UseLineParser parser(columns, options.rules);
  std::string message;
  ParsedUse use;
  const size_t keptBad = options.skipInvalid ? kReportedBadLines : 1;
  const size_t expected = static_cast<size_t>(chunk.end - chunk.begin) / 48;
  chunk.uses.uses.reserve(expected);
  chunk.uses.clues.reserve(expected);
  const auto badLine = [&](bool fatal) {
    ++chunk.badCount;
    // The line that stops the build is always kept: the final pass reports it.
    if (chunk.bad.size() < keptBad || fatal) chunk.bad.emplace_back(chunk.lines, message);
    if (fatal || !options.skipInvalid) {
      chunk.fatal = fatal;
      stopAfter(chunkIndex, lastUseful);
      return true;
    }
    return false;
  };
  for (const char* at = chunk.begin; at < chunk.end;) {
    // A line feed is looked for no further than the longest line, so that a line too long
    // stops the reading where it passes the limit.
    const size_t searched = std::min(static_cast<size_t>(chunk.end - at), kMaxLineBytes + 1);
    const void* lf = std::memchr(at, '\n', searched);
    const char* lineEnd = lf ? static_cast<const char*>(lf) : at + searched;
    const std::string_view line(at, static_cast<size_t>(lineEnd - at));
    at = lineEnd + 1;
    ++chunk.lines;
    if ((chunk.lines & 4095) == 0 && chunkIndex > lastUseful.load(std::memory_order_relaxed)) {
      return;
    }
    if (line.size() > kMaxLineBytes) {
      message = lineTooLongMessage();
      badLine(true);
      return;
    }
    if (isBlankUseLine(line)) continue;
    const LineResult result = parser.parse(line, use, message);
    if (result == LineResult::crossReference) {
      ++chunk.crossReferences;
      continue;
    }
    if (result == LineResult::bad) {
      explainBadLine(line, chunk.startsFile && chunk.lines == 1, message);
      if (badLine(false)) return;
      continue;
    }
    if (use.clueConverted) {
      // The parser's copy lasts until its next line; the table's as long as the files.
      std::string_view kept;
      if (tables.convertedClues.intern(use.clue, StringTable::hashOf(use.clue), &kept) ==
          StringTable::kFull) {
        chunk.tableFull = true;
        return;
      }
      use.clue = kept;
    }
    // The entry's id is set when its word is interned; a theme use holds its use's index till
    // then.
    const auto entry = static_cast<uint32_t>(chunk.uses.uses.size());
    words.add(use.entry);
    chunk.uses.clues.push_back(use.clue);
    chunk.uses.uses.push_back(UseRef{entry, static_cast<uint8_t>(use.publisher),
                                     static_cast<uint8_t>(use.year == 0 ? 0 : use.year - 1899),
                                     static_cast<uint8_t>(use.difficulty),
                                     static_cast<uint8_t>(use.theme ? 1 : 0)});
    if (use.yearDropped) ++chunk.droppedYears;
    if (use.theme && !use.puzzle.empty()) {
      const uint32_t puzzle = tables.puzzles.intern(use.puzzle);
      if (puzzle == StringTable::kFull) {
        chunk.tableFull = true;
        return;
      }
      chunk.themes.push_back(ThemeRef{puzzle, entry});
    }
    if (words.full() && !words.intern(chunk, tables.entries)) {
      chunk.tableFull = true;
      return;
    }
  }
}

// Reads the lines of one chunk (see readLines) and interns their entry words.
void readChunk(Chunk& chunk, const Columns& columns, const UseReadOptions& options,
               UseTables& tables, EntryWords& words, size_t chunkIndex,
               std::atomic<size_t>& lastUseful) {
  words.start();
  readLines(chunk, columns, options, tables, words, chunkIndex, lastUseful);
  if (chunk.tableFull || !words.intern(chunk, tables.entries)) {
    chunk.tableFull = true;
    chunk.uses = UseBatch();
    chunk.themes.clear();
  }
}

}  // namespace

bool readUses(std::vector<InputFile>& files, const UseReadOptions& options, UseTables& tables,
              UseReading& reading, Progress& progress, std::string& error) {
  const unsigned threads = std::max(1u, options.threads);
  size_t total = 0;
  for (const auto& f : files) total += f.bytes().size();
  size_t chunkBytes = options.chunkBytes;
  if (chunkBytes == 0) {
    chunkBytes = std::clamp<size_t>(total / (threads * 16 + 1), size_t{1} << 20, size_t{32} << 20);
    // A chunk of every thread at once, each with its uses.
    if (options.readingBytes > 0) {
      chunkBytes = std::min<size_t>(
          chunkBytes,
          std::max<uint64_t>(size_t{256} << 10, options.readingBytes / 3 * 2 / threads));
    }
  }
  ChunkSource source(files, chunkBytes, options.chunkBytes ? options.chunkBytes : kStreamBlockBytes,
                     progress);

  std::atomic<size_t> lastUseful{SIZE_MAX};
  std::atomic<unsigned> nextThread{0};
  std::mutex takeLock;
  std::string takeError;  // the first failure of options.take
  runWithProgress(
      threads,
      [&] {
        const unsigned thread = nextThread.fetch_add(1);
        EntryWords words;
        size_t c;
        while (Chunk* chunk = source.next(c, lastUseful)) {
          if (chunk->fileError.empty()) {
            files[chunk->file].prefetch(
                {chunk->begin, static_cast<size_t>(chunk->end - chunk->begin)});
            readChunk(*chunk, source.columnsOf(chunk->file), options, tables, words, c, lastUseful);
          } else if (!options.skipInvalid) {
            stopAfter(c, lastUseful);
          }
          const size_t uses = chunk->uses.uses.size();
          std::string why;
          if (options.take && !options.take(thread, chunk->uses, chunk->themes, why)) {
            std::lock_guard<std::mutex> hold(takeLock);
            if (takeError.empty()) takeError = why;
            stopAfter(0, lastUseful);
          }
          progress.add(static_cast<uint64_t>(chunk->end - chunk->begin), uses);
          source.releaseUnused(*chunk);
        }
      },
      progress);
  progress.finish();
  if (!takeError.empty()) {
    error = takeError;
    return false;
  }

  // Line numbers: the lines of the file's earlier chunks plus the line within the chunk.
  const auto report = [&reading](std::string message) {
    if (reading.badLines.size() < kReportedBadLines) reading.badLines.push_back(std::move(message));
  };
  uint64_t lineBase = 0;
  size_t columnsNamed = SIZE_MAX;  // the last file whose ignored columns are counted
  std::deque<Chunk>& chunks = source.chunks();
  for (Chunk& chunk : chunks) {
    if (chunk.startsFile) lineBase = 0;
    if (!chunk.fileError.empty()) {
      if (!options.skipInvalid) {
        error = chunk.fileError;
        reading.stoppedAtBadFile = true;
        return false;
      }
      report(chunk.fileError);
      ++reading.leftOut.skippedFiles;
      continue;
    }
    if (chunk.tableFull) {
      error = "too many distinct texts for the database";
      return false;
    }
    if (chunk.file != columnsNamed) {
      columnsNamed = chunk.file;
      for (const auto& name : source.columnsOf(chunk.file).ignored) {
        reading.leftOut.ignoreColumn(name);
      }
    }
    const std::string& name = files[chunk.file].name();
    for (const auto& [line, message] : chunk.bad) {
      report(name + ":" + std::to_string(lineBase + line) + ": " + message);
    }
    if (chunk.badCount > 0 && (chunk.fatal || !options.skipInvalid)) {
      error = name + ":" + std::to_string(lineBase + chunk.bad.back().first) + ": " +
              chunk.bad.back().second;
      return false;
    }
    reading.leftOut.badLines += chunk.badCount;
    reading.leftOut.yearsOutOfRange += chunk.droppedYears;
    reading.leftOut.crossReferences += chunk.crossReferences;
    reading.useCount += chunk.uses.uses.size();
    lineBase += chunk.lines;
    reading.themes.insert(reading.themes.end(), chunk.themes.begin(), chunk.themes.end());
    std::vector<ThemeRef>().swap(chunk.themes);
    reading.uses.push_back(std::move(chunk.uses));
  }
  return true;
}
