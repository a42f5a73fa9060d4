#include "tools/builder/records/tally_pieces.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "tools/builder/parallel.h"

namespace {

uint32_t entryRankOf(const UseTally& t, const StringTable& entries) {
  return entries.rankOf(static_cast<uint32_t>(t.key >> 32));
}

// Reads every run of `folder` on `threads` threads, each taking the next run, calling
// fn(thread, tallies, count) for each piece read; fn returns false (setting its error) to stop.
// False with the first error.
bool readRuns(const UseFolder& folder, unsigned threads,
              const std::function<bool(unsigned, const UseTally*, size_t, std::string&)>& fn,
              std::string& error) {
  const auto& runs = folder.runs();
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex lock;
  runOnThreads(threads, [&](unsigned t) {
    std::string why;
    for (size_t r; !failed && (r = next.fetch_add(1)) < runs.size();) {
      bool ok = true;
      const bool read = readRun(
          runs[r], [&](const UseTally* tallies, size_t n) { ok = ok && fn(t, tallies, n, why); },
          why);
      if (!read || !ok) {
        std::lock_guard<std::mutex> hold(lock);
        if (!failed) error = why;
        failed = true;
      }
    }
  });
  return !failed;
}

// The first entry rank of each piece and its tallies: consecutive entries of at most
// `capacity` tallies unless one entry alone has more.
struct Pieces {
  std::vector<uint32_t> start;
  std::vector<uint64_t> size;

  size_t of(uint32_t rank) const {
    return static_cast<size_t>(std::upper_bound(start.begin(), start.end(), rank) - start.begin()) -
           1;
  }
};

bool cutPieces(const UseFolder& folder, const StringTable& entries, uint64_t capacity,
               unsigned threads, Pieces& pieces, std::string& error) {
  // An entry has at most as many tallies as there are uses, which fit 32 bits.
  const size_t entryCount = entries.size();
  std::unique_ptr<std::atomic<uint32_t>[]> perEntry(new std::atomic<uint32_t>[entryCount]());
  const bool read = readRuns(
      folder, threads,
      [&](unsigned, const UseTally* t, size_t n, std::string&) {
        for (size_t i = 0; i < n; ++i) {
          perEntry[entryRankOf(t[i], entries)].fetch_add(1, std::memory_order_relaxed);
        }
        return true;
      },
      error);
  if (!read) return false;
  pieces.start = {0};
  pieces.size = {0};
  for (size_t r = 0; r < entryCount; ++r) {
    const uint32_t n = perEntry[r].load(std::memory_order_relaxed);
    if (pieces.size.back() > 0 && pieces.size.back() + n > capacity) {
      pieces.start.push_back(static_cast<uint32_t>(r));
      pieces.size.push_back(0);
    }
    pieces.size.back() += n;
  }
  return true;
}

// A piece being written by every thread at once: its scratch file and the tallies written to it.
struct PieceFile {
  ScratchFile file;
  std::atomic<uint64_t> written{0};

  // Writes the tallies of `buffer` at the end, and empties it.
  bool add(std::vector<UseTally>& buffer, std::string& error) {
    const uint64_t at = written.fetch_add(buffer.size());
    const bool ok =
        file.writeAt(at * sizeof(UseTally), buffer.data(), buffer.size() * sizeof(UseTally), error);
    buffer.clear();
    return ok;
  }
};

// Writes the ranked tallies of pieces [first, first + files.size()) from every run to `files`,
// on `threads` threads, each through buffers of its own of `bufferTallies` tallies.
bool writePieces(const UseFolder& folder, const StringTable& entries, const Pieces& pieces,
                 size_t first, size_t bufferTallies, unsigned threads,
                 const std::function<void(UseTally&)>& rank, std::vector<PieceFile>& files,
                 std::string& error) {
  for (auto& f : files) {
    if (!f.file.open(folder.options().scratch, error)) return false;
  }
  std::vector<std::vector<std::vector<UseTally>>> buffers(
      threads, std::vector<std::vector<UseTally>>(files.size()));
  const bool read = readRuns(
      folder, threads,
      [&](unsigned thread, const UseTally* t, size_t n, std::string& why) {
        auto& mine = buffers[thread];
        for (size_t i = 0; i < n; ++i) {
          const size_t piece = pieces.of(entryRankOf(t[i], entries));
          if (piece < first || piece >= first + files.size()) continue;
          std::vector<UseTally>& buffer = mine[piece - first];
          buffer.push_back(t[i]);
          rank(buffer.back());
          if (buffer.size() >= bufferTallies && !files[piece - first].add(buffer, why)) {
            return false;
          }
        }
        return true;
      },
      error);
  if (!read) return false;
  for (auto& mine : buffers) {
    for (size_t k = 0; k < files.size(); ++k) {
      if (!files[k].add(mine[k], error)) return false;
      std::vector<UseTally>().swap(mine[k]);
    }
  }
  return true;
}

}  // namespace

bool readRunPieces(UseFolder& folder, const StringTable& entries, unsigned threads,
                   uint64_t pieceBytes, const std::function<void(UseTally&)>& rank,
                   const std::function<bool(const std::vector<UseTally>&)>& layOut,
                   std::string& error) {
  threads = std::max(1u, threads);
  const uint64_t capacity = std::max<uint64_t>(1, pieceBytes / sizeof(UseTally));
  Pieces pieces;
  if (!cutPieces(folder, entries, capacity, threads, pieces, error)) return false;
  // A group's pieces are written at once, each through a buffer of every thread's; the
  // buffers together hold about a piece.
  constexpr size_t kGroup = 256;
  for (size_t first = 0; first < pieces.start.size(); first += kGroup) {
    std::vector<PieceFile> files(std::min(kGroup, pieces.start.size() - first));
    const size_t bufferTallies =
        std::clamp<uint64_t>(capacity / (files.size() * threads), 256, 65536);
    bool ok =
        writePieces(folder, entries, pieces, first, bufferTallies, threads, rank, files, error);
    for (size_t k = 0; k < files.size() && ok; ++k) {
      std::vector<UseTally> tallies(pieces.size[first + k]);
      ok = files[k].file.readAt(0, tallies.data(), tallies.size() * sizeof(UseTally), error);
      if (ok && files[k].written != tallies.size()) {
        error = "the tallies written out were not all read back";
        ok = false;
      }
      files[k].file.remove();
      if (!ok) break;
      parallelSort(
          tallies, [](const UseTally& t) { return static_cast<uint32_t>(t.key >> 48); },
          [](const UseTally& a, const UseTally& b) { return a.key < b.key; }, threads);
      ok = layOut(tallies);
    }
    if (!ok) return false;
  }
  folder.removeRuns();
  return true;
}
