#include "tools/builder/use_fold.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "tools/builder/left_out.h"

namespace {

uint64_t mixKey(uint64_t x) {
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDull;
  x ^= x >> 33;
  x *= 0xC4CEB9FE1A85EC53ull;
  return x ^ (x >> 33);
}

}  // namespace

bool writeScratch(int fd, const std::string& path, const void* data, size_t bytes,
                  std::string& error) {
  const auto* at = static_cast<const char*>(data);
  while (bytes > 0) {
    const ssize_t n = ::write(fd, at, bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = "cannot write " + path + ": " + (n < 0 ? std::strerror(errno) : "nothing written");
      return false;
    }
    at += n;
    bytes -= static_cast<size_t>(n);
  }
  return true;
}

bool readRun(const TallyRun& run, const std::function<void(const UseTally*, size_t)>& fn,
             std::string& error) {
  constexpr size_t kPiece = 32768;  // tallies, 1 MiB
  const int fd = open(run.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read " + run.path + ": " + std::strerror(errno);
    return false;
  }
  std::vector<UseTally> buffer(std::min<uint64_t>(kPiece, run.count));
  uint64_t done = 0;
  while (done < run.count) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(kPiece, run.count - done));
    const size_t want = n * sizeof(UseTally);
    size_t got = 0;
    while (got < want) {
      const ssize_t r = pread(fd, reinterpret_cast<char*>(buffer.data()) + got, want - got,
                              static_cast<off_t>(done * sizeof(UseTally) + got));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) {
        error = "cannot read " + run.path + ": " + (r < 0 ? std::strerror(errno) : "cut short");
        close(fd);
        return false;
      }
      got += static_cast<size_t>(r);
    }
    fn(buffer.data(), n);
    done += n;
  }
  close(fd);
  return true;
}

// One thread's tallies: an open-addressing index over a dense list, so that a run is the list
// written as it is. Theme uses are kept as (puzzle << 32 | entry), made unique now and then.
struct UseFolder::Part {
  std::vector<UseTally> tallies;
  std::vector<uint32_t> slots = std::vector<uint32_t>(1024);  // tally index + 1, 0 when empty
  std::vector<uint64_t> themes;
  size_t uniqueThemes = 0;  // the first ones, unique and sorted
  uint64_t uses = 0;
  std::vector<uint32_t> clueIds;  // of the batch being added

  size_t bytes() const {
    return tallies.capacity() * sizeof(UseTally) + slots.size() * sizeof(uint32_t) +
           themes.capacity() * sizeof(uint64_t);
  }

  static uint64_t hashOf(uint64_t key, uint64_t recordBits) {
    return mixKey(key ^ recordBits * 0x9E3779B97F4A7C15ull);
  }

  void add(uint32_t entry, uint32_t clue, const UseRef& use) {
    const uint64_t key = uint64_t{entry} << 32 | clue;
    const uint64_t recordBits = uint64_t{use.publisher} << tally::kPublisherShift |
                                uint64_t{use.theme} << tally::kThemeShift;
    const size_t mask = slots.size() - 1;
    size_t i = hashOf(key, recordBits) & mask;
    for (; slots[i] != 0; i = (i + 1) & mask) {
      UseTally& t = tallies[slots[i] - 1];
      if (t.key == key && (t.counts & tally::kRecordBits) == recordBits) {
        if (tally::uses(t.counts) < tally::kMaxTallyUses) {
          count(t, use);
          return;
        }
        // A full tally stays as it is; the record's later uses go to a new one.
        tallies.push_back(UseTally{key, recordBits});
        count(tallies.back(), use);
        slots[i] = static_cast<uint32_t>(tallies.size());
        return;
      }
    }
    tallies.push_back(UseTally{key, recordBits});
    count(tallies.back(), use);
    slots[i] = static_cast<uint32_t>(tallies.size());
    if (tallies.size() * 2 > slots.size()) grow();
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

  // The index anew, for twice the slots; full tallies are left out of it.
  void grow() {
    std::vector<uint32_t> bigger(slots.size() * 2);
    const size_t mask = bigger.size() - 1;
    for (const uint32_t slot : slots) {
      if (slot == 0) continue;
      const UseTally& t = tallies[slot - 1];
      size_t i = hashOf(t.key, t.counts & tally::kRecordBits) & mask;
      while (bigger[i] != 0) i = (i + 1) & mask;
      bigger[i] = slot;
    }
    slots.swap(bigger);
  }

  void addThemes(const std::vector<ThemeRef>& refs) {
    for (const ThemeRef& r : refs) themes.push_back(uint64_t{r.puzzle} << 32 | r.entry);
    if (themes.size() >= 2 * uniqueThemes + 4096) uniqueThemesNow();
  }

  void uniqueThemesNow() {
    std::sort(themes.begin(), themes.end());
    themes.erase(std::unique(themes.begin(), themes.end()), themes.end());
    uniqueThemes = themes.size();
  }

  void clearTallies() {
    std::vector<UseTally>().swap(tallies);
    std::vector<uint32_t>(1024).swap(slots);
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
  return options_.budget > tables ? options_.budget - tables : 0;
}

bool UseFolder::add(unsigned part, UseBatch& batch, std::vector<ThemeRef>& themes,
                    std::string& error) {
  Part& p = *parts_[part];
  p.clueIds.resize(batch.uses.size());
  clues_.internAll(batch.clues.data(), batch.clues.size(), true, p.clueIds.data());
  for (size_t i = 0; i < batch.uses.size(); ++i) {
    if (p.clueIds[i] == StringTable::kFull) {
      error = "too many distinct texts for the database";
      return false;
    }
    p.add(batch.uses[i].entry, p.clueIds[i], batch.uses[i]);
  }
  p.uses += batch.uses.size();
  p.addThemes(themes);
  batch = UseBatch();
  std::vector<ThemeRef>().swap(themes);
  // Texts beyond what a database holds are an error at the end anyway; stopping here keeps
  // endless input from filling the tables first.
  if (clues_.size() > kMaxClueTexts) {
    error = "too many clue texts: more than " + withCommas(kMaxClueTexts) +
            " (the database holds at most 16,777,216)";
    return false;
  }
  if (entries_.size() > kMaxEntries) {
    error = "too many entries: more than " + withCommas(kMaxEntries) +
            " (the database holds at most 8,388,608)";
    return false;
  }
  const uint64_t share = std::max<uint64_t>(options_.minPartBytes, freeBytes() / parts_.size());
  if (options_.scratch && p.bytes() > share && !p.tallies.empty()) return spill(p, error);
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
  run.count = part.tallies.size();
  bool ok = writeScratch(fd, run.path, part.tallies.data(), part.tallies.size() * sizeof(UseTally),
                         error);
  if (close(fd) != 0 && ok) {
    error = "cannot write " + run.path + ": " + std::strerror(errno);
    ok = false;
  }
  part.clearTallies();
  std::lock_guard<std::mutex> hold(runLock_);
  runs_.push_back(std::move(run));
  return ok;
}

bool UseFolder::finish(std::string& error) {
  if (runs_.empty()) return true;
  for (auto& p : parts_) {
    if (!p->tallies.empty() && !spill(*p, error)) return false;
  }
  return true;
}

std::vector<UseTally> UseFolder::takeTallies(unsigned part) {
  Part& p = *parts_[part];
  std::vector<UseTally> tallies;
  tallies.swap(p.tallies);
  std::vector<uint32_t>().swap(p.slots);
  return tallies;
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
