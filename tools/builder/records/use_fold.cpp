#include "tools/builder/records/use_fold.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "tools/builder/parallel.h"

namespace {

uint64_t mixKey(uint64_t x) {
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDull;
  x ^= x >> 33;
  x *= 0xC4CEB9FE1A85EC53ull;
  return x ^ (x >> 33);
}

uint64_t recordBitsOf(const UseRef& use) {
  return uint64_t{use.publisher} << tally::kPublisherShift | uint64_t{use.theme}
                                                                 << tally::kThemeShift;
}

}  // namespace

bool readRun(const TallyRun& run, const std::function<void(const UseTally*, size_t)>& fn,
             std::string& error) {
  constexpr size_t kPiece = 65536;  // tallies, 1 MiB
  const int fd = open(run.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read " + run.path + ": " + std::strerror(errno);
    return false;
  }
  std::vector<UseTally> buffer(std::min<uint64_t>(kPiece, run.count));
  bool ok = true;
  for (uint64_t done = 0; done < run.count && ok;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(kPiece, run.count - done));
    ok = readScratch(fd, run.path, done * sizeof(UseTally), buffer.data(), n * sizeof(UseTally),
                     error);
    if (ok) fn(buffer.data(), n);
    done += n;
  }
  close(fd);
  return ok;
}

// One thread's tallies. Uses are folded in a small open-addressing table, the window, which
// stays in the processor's cache; when it fills up its tallies are moved to a list. The list is
// compacted (its tallies of one record added up) when it outgrows the budget, so that uses
// repeated any number of times, near each other or far apart, cost no memory. Theme uses are
// kept as (puzzle << 32 | entry), made unique now and then.
struct UseFolder::Part {
  // The key of an empty slot, which no entry and clue ids make (ids of 2^24 - 1 in a shard are
  // never given out).
  static constexpr uint64_t kEmpty = UINT64_MAX;
  static constexpr size_t kWindowSlots = size_t{1} << 16;  // 1 MiB
  std::vector<UseTally> window = std::vector<UseTally>(kWindowSlots, UseTally{kEmpty, 0});
  size_t windowUsed = 0;
  std::vector<UseTally> tallies;  // moved out of the window
  std::vector<uint64_t> themes;
  size_t uniqueThemes = 0;  // the first ones, unique and sorted
  uint64_t uses = 0;
  std::vector<uint32_t> clueIds;  // of the batch being added
  std::vector<uint64_t> hashes;   // of the batch being added

  size_t bytes() const {
    return (window.size() + tallies.capacity()) * sizeof(UseTally) +
           themes.capacity() * sizeof(uint64_t);
  }
  // Of the tallies alone, those of the window counted as they will be once moved out.
  size_t tallyBytes() const { return (windowUsed + tallies.size()) * sizeof(UseTally); }

  static uint64_t hashOf(uint64_t key, uint64_t recordBits) {
    return mixKey(key ^ recordBits * 0x9E3779B97F4A7C15ull);
  }

  const UseTally* slotOf(uint64_t hash) const { return &window[hash & (kWindowSlots - 1)]; }

  void add(uint64_t key, uint64_t recordBits, uint64_t hash, const UseRef& use) {
    constexpr size_t mask = kWindowSlots - 1;
    size_t i = hash & mask;
    for (; window[i].key != kEmpty; i = (i + 1) & mask) {
      UseTally& t = window[i];
      if (t.key == key && (t.counts & tally::kRecordBits) == recordBits) {
        if (tally::uses(t.counts) == tally::kMaxTallyUses) {
          // The full tally leaves the window; the record's later uses go to a new one.
          tallies.push_back(t);
          t.counts = recordBits;
        }
        count(t, use);
        return;
      }
    }
    window[i] = UseTally{key, recordBits};
    count(window[i], use);
    if (++windowUsed * 8 > kWindowSlots * 5) emptyWindow();
  }

  static void count(UseTally& t, const UseRef& use) {
    uint64_t c = t.counts + (uint64_t{1} << tally::kUsesShift) + use.difficulty;
    if (use.difficulty != 0) c += uint64_t{1} << tally::kKnownShift;
    if (use.yearCode > tally::yearCode(c)) {
      c = (c & ~(uint64_t{0xFF} << tally::kYearShift)) | uint64_t{use.yearCode}
                                                             << tally::kYearShift;
    }
    t.counts = c;
  }

  // Moves the window's tallies to the list.
  void emptyWindow() {
    for (UseTally& t : window) {
      if (t.key != kEmpty) {
        tallies.push_back(t);
        t.key = kEmpty;
      }
    }
    windowUsed = 0;
  }

  // Adds up the tallies of each record in the list, as far as a tally holds them.
  void compact() {
    emptyWindow();
    const auto record = [](const UseTally& t) { return t.counts & tally::kRecordBits; };
    std::sort(tallies.begin(), tallies.end(), [&](const UseTally& a, const UseTally& b) {
      return a.key != b.key ? a.key < b.key : record(a) < record(b);
    });
    size_t n = 0;
    for (const UseTally& t : tallies) {
      if (n > 0 && tallies[n - 1].key == t.key && record(tallies[n - 1]) == record(t) &&
          tally::uses(tallies[n - 1].counts) + tally::uses(t.counts) <= tally::kMaxTallyUses) {
        tallies[n - 1] = added(tallies[n - 1], t);
      } else {
        tallies[n++] = t;
      }
    }
    tallies.resize(n);
    tallies.shrink_to_fit();
  }

  // Two tallies of one record, whose uses one tally holds, as one.
  static UseTally added(const UseTally& a, const UseTally& b) {
    // Uses, known uses and sums add up field by field: none of them overflows.
    uint64_t c = (a.counts & ~(uint64_t{0xFF} << tally::kYearShift)) +
                 (b.counts & ((uint64_t{1} << tally::kYearShift) - 1));
    c |= uint64_t{std::max(tally::yearCode(a.counts), tally::yearCode(b.counts))}
         << tally::kYearShift;
    return UseTally{a.key, c};
  }

  // Every tally, the part emptied.
  std::vector<UseTally> take() {
    emptyWindow();
    std::vector<UseTally> all;
    all.swap(tallies);
    return all;
  }

  bool isEmpty() const { return windowUsed == 0 && tallies.empty(); }

  void addThemes(const std::vector<ThemeRef>& refs) {
    for (const ThemeRef& r : refs) themes.push_back(uint64_t{r.puzzle} << 32 | r.entry);
    if (themes.size() >= 2 * uniqueThemes + 4096) uniqueThemesNow();
  }

  void uniqueThemesNow() {
    std::sort(themes.begin(), themes.end());
    themes.erase(std::unique(themes.begin(), themes.end()), themes.end());
    uniqueThemes = themes.size();
  }
};

UseFolder::UseFolder(unsigned parts, const FoldOptions& options, const StringTable& entries,
                     const StringTable& puzzles)
    : options_(options), entries_(entries), puzzles_(puzzles) {
  for (unsigned p = 0; p < std::max(1u, parts); ++p) parts_.push_back(std::make_unique<Part>());
}

UseFolder::~UseFolder() {
  removeRuns();
}

uint64_t UseFolder::uses() const {
  uint64_t n = 0;
  for (const auto& p : parts_) n += p->uses;
  return n;
}

uint64_t UseFolder::freeBytes() const {
  const uint64_t tables = entries_.bytes() + clues_.bytes() + puzzles_.bytes();
  const uint64_t left = options_.budget > tables ? options_.budget - tables : 0;
  return std::max(left, options_.budget / 4);
}

bool UseFolder::add(unsigned part, UseBatch& batch, std::vector<ThemeRef>& themes,
                    std::string& error) {
  Part& p = *parts_[part];
  // Some thousands of uses at a time: their clue texts interned together, then folded.
  constexpr size_t kSlice = 16384;
  for (size_t first = 0; first < batch.uses.size(); first += kSlice) {
    const size_t n = std::min(kSlice, batch.uses.size() - first);
    const UseRef* uses = batch.uses.data() + first;
    p.clueIds.resize(n);
    clues_.internAll(batch.clues.data() + first, n, p.clueIds.data());
    p.hashes.resize(n);
    for (size_t i = 0; i < n; ++i) {
      if (p.clueIds[i] == StringTable::kFull) {
        error = "too many distinct texts for the database";
        return false;
      }
      p.hashes[i] =
          Part::hashOf(uint64_t{uses[i].entry} << 32 | p.clueIds[i], recordBitsOf(uses[i]));
    }
    for (size_t i = 0; i < n; ++i) {
      // The slot of a use a few places on is fetched meanwhile.
      constexpr size_t kAhead = 8;
      if (i + kAhead < n) __builtin_prefetch(p.slotOf(p.hashes[i + kAhead]));
      p.add(uint64_t{uses[i].entry} << 32 | p.clueIds[i], recordBitsOf(uses[i]), p.hashes[i],
            uses[i]);
    }
  }
  p.uses += batch.uses.size();
  const uint64_t uses = totalUses_.fetch_add(batch.uses.size()) + batch.uses.size();
  p.addThemes(themes);
  batch = UseBatch();
  std::vector<ThemeRef>().swap(themes);
  // More texts or uses than a database holds are an error at the end anyway; stopping here
  // keeps endless input from filling the tables first, and ends it.
  if (clues_.size() > kMaxClueTexts) {
    error = "too many clue texts: more than 16,777,216, the most the database holds";
    return false;
  }
  if (entries_.size() > kMaxEntries) {
    error = "too many entries: more than 8,388,608, the most the database holds";
    return false;
  }
  if (uses > UINT32_MAX) {
    error = "too many uses: more than 4,294,967,295, the most a build reads";
    return false;
  }
  const uint64_t free = freeBytes();
  const uint64_t forParts = free > options_.readingBytes ? free - options_.readingBytes : 0;
  const uint64_t share = std::max<uint64_t>(options_.minPartBytes, forParts / parts_.size());
  if (p.bytes() <= share) return true;
  // Over its share: the part's tallies added up, and written out unless that freed half.
  p.compact();
  if (options_.scratch && p.bytes() > share / 2 && !p.isEmpty()) return spill(p, error);
  return true;
}

bool UseFolder::spill(Part& part, std::string& error) {
  TallyRun run;
  int fd;
  {
    std::lock_guard<std::mutex> hold(runLock_);
    fd = options_.scratch(run.path, error);
  }
  if (fd < 0) return false;
  std::vector<UseTally> tallies = part.take();
  run.count = tallies.size();
  bool ok = writeScratch(fd, run.path, tallies.data(), tallies.size() * sizeof(UseTally), error);
  if (close(fd) != 0 && ok) {
    error = "cannot write " + run.path + ": " + std::strerror(errno);
    ok = false;
  }
  std::lock_guard<std::mutex> hold(runLock_);
  runs_.push_back(std::move(run));
  return ok;
}

bool UseFolder::finish(std::string& error) {
  if (!options_.scratch) return true;
  if (runs_.empty()) {
    // Laid out in memory, the tallies are sorted into a copy of theirs (twice their size at
    // once) and then make their records (at most their size) and answers (half); when that
    // is too much, they are added up first.
    const uint64_t most = std::max(freeBytes(), uint64_t{options_.minPartBytes} * parts_.size());
    const auto fits = [&] {
      uint64_t bytes = 0;
      for (const auto& p : parts_) bytes += p->tallyBytes();
      return bytes / 2 * 5 <= most;
    };
    if (fits()) return true;
    runOnThreads(partCount(), [&](unsigned p) { parts_[p]->compact(); });
    if (fits()) return true;
  }
  for (auto& p : parts_) {
    if (!p->isEmpty() && !spill(*p, error)) return false;
  }
  return true;
}

std::vector<UseTally> UseFolder::takeTallies(unsigned part) {
  return parts_[part]->take();
}

std::vector<ThemeRef> UseFolder::takeThemes() {
  std::vector<uint64_t> all;
  for (auto& p : parts_) {
    p->uniqueThemesNow();
    all.insert(all.end(), p->themes.begin(), p->themes.end());
    std::vector<uint64_t>().swap(p->themes);
  }
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  std::vector<ThemeRef> refs(all.size());
  for (size_t i = 0; i < all.size(); ++i) {
    refs[i] = ThemeRef{static_cast<uint32_t>(all[i] >> 32), static_cast<uint32_t>(all[i])};
  }
  return refs;
}

void UseFolder::removeRuns() {
  for (const auto& run : runs_) unlink(run.path.c_str());
  runs_.clear();
}
