#include "tools/builder/use_reader.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "tools/builder/use_line.h"

namespace {

constexpr size_t kReportedBadLines = 10;

struct Chunk {
  size_t file;
  const char* begin;
  const char* end;
  bool startsFile;
  // Filled by the worker that reads the chunk.
  UseBatch uses;
  std::vector<ThemeRef> themes;
  uint64_t lines = 0;
  uint64_t badCount = 0;
  uint64_t droppedYears = 0;
  std::vector<std::pair<uint64_t, std::string>> bad;  // (line within the chunk, message)
  bool tableFull = false;
};

std::vector<Chunk> cutIntoChunks(const std::vector<InputFile>& files, size_t chunkBytes) {
  std::vector<Chunk> chunks;
  for (size_t f = 0; f < files.size(); ++f) {
    const std::string_view bytes = files[f].bytes();
    const char* const end = bytes.data() + bytes.size();
    const char* at = bytes.data();
    bool first = true;
    do {
      const char* cut = end;
      if (static_cast<size_t>(end - at) > chunkBytes) {
        const void* lf =
            std::memchr(at + chunkBytes, '\n', static_cast<size_t>(end - at) - chunkBytes);
        cut = lf ? static_cast<const char*>(lf) + 1 : end;
      }
      chunks.push_back(Chunk{f, at, cut, first, {}, {}, 0, 0, 0, {}, false});
      first = false;
      at = cut;
    } while (at < end);
  }
  return chunks;
}

// The ids of recently seen entry words, so that most uses need not reach the shared table (its
// lock and its cache misses). Short words are kept in the slot itself, which is then the only
// memory a hit touches; longer ones are compared with the table's copy, which never moves.
class EntryCache {
 public:
  uint32_t idOf(std::string_view word, StringTable& table) {
    const uint64_t hash = StringTable::hashOf(word);
    Slot& slot = slots_[hash & (kSlots - 1)];
    if (slot.hash == hash && slot.length == word.size() &&
        (word.size() <= sizeof slot.text ? std::memcmp(slot.text, word.data(), word.size()) == 0
                                         : slot.kept == word)) {
      return slot.id;
    }
    const uint32_t id = table.intern(word, true, hash, &slot.kept);
    if (id == StringTable::kFull) return id;
    slot.hash = hash;
    slot.id = id;
    slot.length = static_cast<uint32_t>(word.size());
    std::memcpy(slot.text, word.data(), std::min(word.size(), sizeof slot.text));
    return id;
  }

 private:
  struct Slot {
    uint64_t hash = 0;
    uint32_t id = 0;
    uint32_t length = UINT32_MAX;
    char text[16];
    std::string_view kept;  // the table's copy, for longer words
  };
  static constexpr size_t kSlots = 1 << 14;
  std::vector<Slot> slots_ = std::vector<Slot>(kSlots);
};

// Reads the lines of one chunk. `firstBadChunk` is the lowest chunk known to hold a bad line
// (when bad lines stop the build); a chunk after it stops early, its uses being of no use.
void readChunk(Chunk& chunk, const UseReadOptions& options, UseTables& tables, EntryCache& cache,
               size_t chunkIndex, std::atomic<size_t>& firstBadChunk) {
  std::string scratch, message;
  ParsedUse use;
  const size_t keptBad = options.skipInvalid ? kReportedBadLines : 1;
  const size_t expected = static_cast<size_t>(chunk.end - chunk.begin) / 48;
  chunk.uses.uses.reserve(expected);
  chunk.uses.clues.reserve(expected);
  for (const char* at = chunk.begin; at < chunk.end;) {
    const void* lf = std::memchr(at, '\n', static_cast<size_t>(chunk.end - at));
    const char* lineEnd = lf ? static_cast<const char*>(lf) : chunk.end;
    const std::string_view line(at, static_cast<size_t>(lineEnd - at));
    at = lineEnd + 1;
    ++chunk.lines;
    if ((chunk.lines & 4095) == 0 && chunkIndex > firstBadChunk.load(std::memory_order_relaxed)) {
      return;
    }
    if (line.empty() || line == "\r") continue;
    if (chunk.startsFile && chunk.lines == 1 && isHeaderLine(line)) continue;
    if (!parseUseLine(line, scratch, use, message)) {
      ++chunk.badCount;
      if (chunk.bad.size() < keptBad) chunk.bad.emplace_back(chunk.lines, message);
      if (!options.skipInvalid) {
        // Chunks after this one cannot hold the first bad line any more.
        size_t seen = firstBadChunk.load();
        while (chunkIndex < seen && !firstBadChunk.compare_exchange_weak(seen, chunkIndex)) {
        }
        return;
      }
      continue;
    }
    const uint32_t entry = cache.idOf(use.entry, tables.entries);
    if (entry == StringTable::kFull) {
      chunk.tableFull = true;
      return;
    }
    chunk.uses.clues.push_back(use.clue);
    chunk.uses.uses.push_back(UseRef{entry, static_cast<uint8_t>(use.publisher),
                                     static_cast<uint8_t>(use.year == 0 ? 0 : use.year - 1899),
                                     static_cast<uint8_t>(use.difficulty),
                                     static_cast<uint8_t>(use.theme ? 1 : 0)});
    if (use.yearDropped) ++chunk.droppedYears;
    if (use.theme && !use.puzzle.empty()) {
      const uint32_t puzzle = tables.puzzles.intern(use.puzzle, true);
      if (puzzle == StringTable::kFull) {
        chunk.tableFull = true;
        return;
      }
      chunk.themes.push_back(ThemeRef{puzzle, entry});
    }
  }
}

}  // namespace

bool readUses(const std::vector<InputFile>& files, const UseReadOptions& options, UseTables& tables,
              UseReading& reading, Progress& progress, std::string& error) {
  const unsigned threads = std::max(1u, options.threads);
  size_t total = 0;
  for (const auto& f : files) total += f.bytes().size();
  size_t chunkBytes = options.chunkBytes;
  if (chunkBytes == 0) {
    chunkBytes = std::clamp<size_t>(total / (threads * 16 + 1), size_t{1} << 20, size_t{32} << 20);
  }
  std::vector<Chunk> chunks = cutIntoChunks(files, chunkBytes);

  std::atomic<size_t> next{0};
  std::atomic<size_t> firstBadChunk{SIZE_MAX};
  std::atomic<unsigned> running{threads};
  std::mutex doneLock;
  std::condition_variable doneSignal;
  std::vector<std::thread> team;
  for (unsigned t = 0; t < threads; ++t) {
    team.emplace_back([&] {
      EntryCache cache;
      for (size_t c; (c = next.fetch_add(1)) < chunks.size();) {
        if (c > firstBadChunk.load()) break;
        readChunk(chunks[c], options, tables, cache, c, firstBadChunk);
        progress.add(static_cast<uint64_t>(chunks[c].end - chunks[c].begin),
                     chunks[c].uses.uses.size());
      }
      std::lock_guard<std::mutex> hold(doneLock);
      if (--running == 0) doneSignal.notify_all();
    });
  }
  {
    std::unique_lock<std::mutex> hold(doneLock);
    while (running > 0) {
      doneSignal.wait_for(hold, std::chrono::milliseconds(200));
      if (running > 0) {
        hold.unlock();
        progress.draw();
        hold.lock();
      }
    }
  }
  for (auto& th : team) th.join();
  progress.draw();
  progress.finish();

  // Line numbers: the lines of the file's earlier chunks plus the line within the chunk.
  uint64_t lineBase = 0;
  for (size_t c = 0; c < chunks.size(); ++c) {
    Chunk& chunk = chunks[c];
    if (chunk.startsFile) lineBase = 0;
    if (chunk.tableFull) {
      error = "too many distinct texts for the database";
      return false;
    }
    for (const auto& [line, message] : chunk.bad) {
      if (reading.badLines.size() < kReportedBadLines) {
        reading.badLines.push_back(files[chunk.file].name() + ":" +
                                   std::to_string(lineBase + line) + ": " + message);
      }
    }
    if (chunk.badCount > 0 && !options.skipInvalid) {
      error = reading.badLines.front();
      return false;
    }
    reading.skippedLines += chunk.badCount;
    reading.droppedYears += chunk.droppedYears;
    reading.useCount += chunk.uses.uses.size();
    lineBase += chunk.lines;
    reading.themes.insert(reading.themes.end(), chunk.themes.begin(), chunk.themes.end());
    std::vector<ThemeRef>().swap(chunk.themes);
    reading.uses.push_back(std::move(chunk.uses));
  }
  return true;
}
