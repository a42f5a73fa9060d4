#include "tools/builder/tally_pieces.h"

#include <unistd.h>

#include <algorithm>

#include "tools/builder/parallel.h"

namespace {

uint32_t entryRankOf(const UseTally& t, const StringTable& entries) {
  return entries.rankOf(static_cast<uint32_t>(t.key >> 32));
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
               Pieces& pieces, std::string& error) {
  std::vector<uint64_t> perEntry(entries.size(), 0);
  for (const TallyRun& run : folder.runs()) {
    const bool read = readRun(
        run,
        [&](const UseTally* t, size_t n) {
          for (size_t i = 0; i < n; ++i) ++perEntry[entryRankOf(t[i], entries)];
        },
        error);
    if (!read) return false;
  }
  pieces.start = {0};
  pieces.size = {0};
  for (size_t r = 0; r < perEntry.size(); ++r) {
    if (pieces.size.back() > 0 && pieces.size.back() + perEntry[r] > capacity) {
      pieces.start.push_back(static_cast<uint32_t>(r));
      pieces.size.push_back(0);
    }
    pieces.size.back() += perEntry[r];
  }
  return true;
}

// A piece being written: its scratch file and the tallies not yet written to it.
struct PieceFile {
  std::string path;
  int fd = -1;
  std::vector<UseTally> buffer;

  bool flush(std::string& error) {
    const bool ok = writeScratch(fd, path, buffer.data(), buffer.size() * sizeof(UseTally), error);
    buffer.clear();
    return ok;
  }
  void remove() {
    if (fd >= 0) close(fd);
    if (!path.empty()) unlink(path.c_str());
    fd = -1;
    path.clear();
  }
};

// Writes the ranked tallies of pieces [first, first + files.size()) from every run to `files`.
bool writePieces(const UseFolder& folder, const StringTable& entries, const Pieces& pieces,
                 size_t first, size_t bufferTallies, const std::function<void(UseTally&)>& rank,
                 std::vector<PieceFile>& files, std::string& error) {
  for (auto& f : files) {
    f.fd = folder.options().scratch(f.path, error);
    if (f.fd < 0) return false;
  }
  bool ok = true;
  for (const TallyRun& run : folder.runs()) {
    const bool read = readRun(
        run,
        [&](const UseTally* t, size_t n) {
          for (size_t i = 0; i < n && ok; ++i) {
            const size_t piece = pieces.of(entryRankOf(t[i], entries));
            if (piece < first || piece >= first + files.size()) continue;
            PieceFile& f = files[piece - first];
            f.buffer.push_back(t[i]);
            rank(f.buffer.back());
            if (f.buffer.size() >= bufferTallies) ok = f.flush(error);
          }
        },
        error);
    if (!read || !ok) return false;
  }
  for (auto& f : files) {
    if (!f.flush(error)) return false;
    std::vector<UseTally>().swap(f.buffer);
  }
  return true;
}

}  // namespace

bool readRunPieces(UseFolder& folder, const StringTable& entries, unsigned threads,
                   const std::function<void(UseTally&)>& rank,
                   const std::function<void(const std::vector<UseTally>&)>& layOut,
                   std::string& error) {
  // Sorting a piece takes twice its size.
  const uint64_t capacity =
      std::max<uint64_t>(folder.options().minPartBytes, folder.freeBytes() / 2) / sizeof(UseTally);
  Pieces pieces;
  if (!cutPieces(folder, entries, capacity, pieces, error)) return false;
  // A group's pieces are written at once, each through a buffer of its own.
  constexpr size_t kGroup = 256;
  const size_t bufferTallies = std::clamp<uint64_t>(capacity / kGroup, 256, 65536);
  for (size_t first = 0; first < pieces.start.size(); first += kGroup) {
    std::vector<PieceFile> files(std::min(kGroup, pieces.start.size() - first));
    bool ok = writePieces(folder, entries, pieces, first, bufferTallies, rank, files, error);
    for (size_t k = 0; k < files.size() && ok; ++k) {
      std::vector<UseTally> tallies(pieces.size[first + k]);
      ok = readScratch(files[k].fd, files[k].path, 0, tallies.data(),
                       tallies.size() * sizeof(UseTally), error);
      files[k].remove();
      if (!ok) break;
      parallelSort(
          tallies, [](const UseTally& t) { return static_cast<uint32_t>(t.key >> 48); },
          [](const UseTally& a, const UseTally& b) { return a.key < b.key; }, threads);
      layOut(tallies);
    }
    for (auto& f : files) f.remove();
    if (!ok) return false;
  }
  folder.removeRuns();
  return true;
}
