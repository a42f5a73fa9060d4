// Truncated and corrupted database files: loading and then reading everything must not crash,
// must not allocate from a count the file cannot back, and must read what is there.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "db/clue_database.h"
#include "db/database_writer.h"
#include "tests/db/test_sources.h"
#include "tests/support/testutil.h"

// The largest single allocation since the last reset, to catch reservations made from a damaged
// count before any byte behind it was read.
static std::atomic<size_t> largestAllocation{0};

// Every form of the global new and delete is replaced, so that none of them reaches an allocator
// that would not pair with these. Kept out of line: inlined next to gtest's own `new`, GCC would
// take the malloc/free pair for a mismatch.
__attribute__((noinline)) void* operator new(size_t n, const std::nothrow_t&) noexcept {
  size_t seen = largestAllocation.load(std::memory_order_relaxed);
  while (n > seen && !largestAllocation.compare_exchange_weak(seen, n)) {
  }
  return std::malloc(n ? n : 1);
}
__attribute__((noinline)) void* operator new(size_t n) {
  if (void* p = operator new(n, std::nothrow)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void* operator new[](size_t n) {
  return operator new(n);
}
__attribute__((noinline)) void* operator new[](size_t n, const std::nothrow_t&) noexcept {
  return operator new(n, std::nothrow);
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
  std::free(p);
}
__attribute__((noinline)) void operator delete[](void* p) noexcept {
  std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, size_t) noexcept {
  std::free(p);
}
__attribute__((noinline)) void operator delete[](void* p, size_t) noexcept {
  std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
__attribute__((noinline)) void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

namespace {

uint32_t le32At(const std::string& bytes, size_t at) {
  uint32_t v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}
void putLe32At(std::string& bytes, size_t at, uint32_t v) {
  std::memcpy(&bytes[at], &v, 4);
}

// About 400 entries in 11 entry blocks and 1200 clues in 2 clue blocks.
EncodedDatabase baseDatabase() {
  std::vector<DatabaseRecord> records;
  for (int e = 0; e < 400; ++e) {
    for (int c = 0; c < 3; ++c) {
      DatabaseRecord r;
      r.entry = "E" + std::to_string(1000 + e);
      r.clue = "clue " + std::to_string(e * 3 + c) + (c == 1 ? "?" : "");
      r.useCount = static_cast<uint16_t>(1 + c);
      r.publisherIndex = static_cast<int8_t>(e % 18);
      records.push_back(r);
    }
  }
  LayoutOptions options;
  options.recordsPerBlock = 110;
  return encodeDatabase(layoutDatabase(records, options));
}

// Where the parts of the base files lie, read back from its index.
struct Landmarks {
  size_t clueSection, clueBlock1, firstRecords, secondEntryBlock;
  size_t clueOffsetsAt;  // in clueptrs: the first clue block offset
  size_t blocksAt;       // in clueptrs: the entry block count
};

Landmarks landmarksOf(const EncodedDatabase& f) {
  Landmarks m;
  m.clueSection = le32At(f.clueptrs, 0);
  const size_t publishers = le32At(f.clueptrs, 8);
  m.clueOffsetsAt = 12 + 4 * publishers + 4;
  m.clueBlock1 = le32At(f.clueptrs, m.clueOffsetsAt + 4);
  m.blocksAt = m.clueOffsetsAt + 4 * le32At(f.clueptrs, m.clueOffsetsAt - 4);
  const size_t key0 = static_cast<unsigned char>(f.clueptrs[m.blocksAt + 4]);
  m.firstRecords = le32At(f.clueptrs, m.blocksAt + 5 + key0);
  const size_t key1At = m.blocksAt + 9 + key0;
  m.secondEntryBlock =
      le32At(f.clueptrs, key1At + 1 + static_cast<unsigned char>(f.clueptrs[key1At]));
  return m;
}

// Loads the files and asks for every entry and every clue. What was read must agree with the
// undamaged database: lists are prefixes of the full lists, texts are whole or empty.
void loadAndReadEverything(const EncodedDatabase& files, ClueDatabase& full, bool exact,
                           bool lent) {
  largestAllocation = 0;
  ClueDatabase db;
  dbtest::load(db, files, lent);
  std::vector<std::string> words;
  for (size_t p = 0; p < db.keyCount(); ++p) words.emplace_back(db.key(p));
  for (size_t p = 0; p < full.keyCount(); ++p) words.emplace_back(full.key(p));
  for (const auto& w : words) {
    for (const ClueEntry& c : db.cluesOfEntry(w).list()) {
      db.clueText(c.clueIndex());
      db.clueAnswers(c.clueIndex());
    }
  }
  for (uint32_t c = 0; c < db.clueCount() + 3; ++c) {
    ClueEntry e;
    e.setClueIndex(c);
    db.isPunny(e);
    db.clueAnswers(c);
  }
  const size_t bound = 8 * (files.clueptrs.size() + files.cluedata.size()) + (2 << 20);
  EXPECT_LE(largestAllocation.load(), bound);
  if (!exact) return;

  EXPECT_LE(db.entryCount(), full.entryCount());
  for (uint32_t i = 0; i < db.entryCount(); ++i) ASSERT_EQ(db.entryWord(i), full.entryWord(i));
  EXPECT_LE(db.clueCount(), full.clueCount());
  for (size_t p = 0; p < full.keyCount(); ++p) {
    const auto& got = db.cluesOfEntry(full.key(p)).list();
    const auto& want = full.cluesOfEntry(full.key(p)).list();
    ASSERT_LE(got.size(), want.size()) << full.key(p);
    for (size_t k = 0; k < got.size(); ++k) {
      ASSERT_EQ(std::memcmp(&got[k], &want[k], sizeof(ClueEntry)), 0) << full.key(p);
    }
  }
  for (uint32_t c = 0; c < db.clueCount(); ++c) {
    const std::string_view text = db.clueText(c);
    if (!text.empty()) {
      ASSERT_EQ(text, full.clueText(c)) << c;
    }
    const AnswerList got = db.clueAnswers(c);
    const AnswerList want = full.clueAnswers(c);
    ASSERT_LE(got.size(), want.size()) << c;
    ASSERT_TRUE(std::equal(got.begin(), got.end(), want.begin())) << c;
  }
}

TEST(DamagedFiles, TruncatedFilesReadAsFarAsTheyGo) {
  const EncodedDatabase base = baseDatabase();
  const Landmarks m = landmarksOf(base);
  ClueDatabase full;
  testutil::loadFromMemory(full, base);
  ASSERT_EQ(full.keyCount(), 400u);
  ASSERT_EQ(full.clueCount(), 1200u);

  const struct {
    const char* name;
    bool index;  // cut clueptrs rather than cluedata
    size_t length;
  } cuts[] = {
      {"empty data", false, 0},
      {"inside N", false, 2},
      {"just N", false, 4},
      {"inside the first word", false, 6},
      {"halfway through the entry list", false, m.clueSection / 2},
      {"before the clue count", false, m.clueSection},
      {"inside the clue count", false, m.clueSection + 2},
      {"inside the first clue", false, m.clueSection + 7},
      {"inside clue block 0", false, (m.clueSection + m.clueBlock1) / 2},
      {"at clue block 1", false, m.clueBlock1},
      {"at the records", false, m.firstRecords},
      {"inside a record", false, m.firstRecords + 16 * 5 + 7},
      {"at the second entry block", false, m.secondEntryBlock},
      {"one byte short", false, base.cluedata.size() - 1},
      {"empty index", true, 0},
      {"inside the clue section offset", true, 2},
      {"before the publisher count", true, 8},
      {"inside the publishers", true, 14},
      {"inside the clue block offsets", true, m.clueOffsetsAt + 6},
      {"before the entry block count", true, m.blocksAt},
      {"inside a block key", true, m.blocksAt + 6},
      {"index one byte short", true, base.clueptrs.size() - 1},
  };
  for (const auto& cut : cuts) {
    SCOPED_TRACE(cut.name);
    EncodedDatabase files = base;
    (cut.index ? files.clueptrs : files.cluedata).resize(cut.length);
    for (bool lent : {true, false}) {
      SCOPED_TRACE(lent ? "words lent" : "words read");
      loadAndReadEverything(files, full, true, lent);
    }
  }
}

TEST(DamagedFiles, CorruptedCountsAndOffsetsNeitherCrashNorOverAllocate) {
  const EncodedDatabase base = baseDatabase();
  const Landmarks m = landmarksOf(base);
  ClueDatabase full;
  testutil::loadFromMemory(full, base);
  const uint32_t huge = 0xFFFFFFFF;

  const struct {
    const char* name;
    bool index;
    size_t at;
    uint32_t value;
  } patches[] = {
      {"entry count", false, 0, huge},
      {"clue count", false, m.clueSection, huge},
      {"answer count of the first clue", false, m.clueSection + 4 + 1 + 6, huge},
      {"entry index of a record", false, m.firstRecords + 16, 0x7FFFFF},
      {"clue index of a record", false, m.firstRecords + 12, 0xFFFFFF},
      {"first word's length byte", false, 4, 0xFFFFFFFF},
      {"clue section offset past the end", true, 0, 0x7FFFFFF0},
      {"negative clue section offset", true, 0, 0xFFFFFFF8},
      {"publisher count", true, 8, huge},
      {"clue block count", true, m.clueOffsetsAt - 4, huge},
      {"clue block offset past the end", true, m.clueOffsetsAt, 0x7FFFFFF0},
      {"negative clue block offset", true, m.clueOffsetsAt + 4, 0x80000000},
      {"entry block count", true, m.blocksAt, huge},
      {"block key length", true, m.blocksAt + 4, 0xFF},
  };
  for (const auto& p : patches) {
    SCOPED_TRACE(p.name);
    EncodedDatabase files = base;
    putLe32At(p.index ? files.clueptrs : files.cluedata, p.at, p.value);
    for (bool lent : {true, false}) {
      SCOPED_TRACE(lent ? "words lent" : "words read");
      loadAndReadEverything(files, full, false, lent);
    }
  }
}

TEST(DamagedFiles, CountsAreBoundedByTheBytesBehindThem) {
  const EncodedDatabase base = baseDatabase();
  ClueDatabase full;
  testutil::loadFromMemory(full, base);
  EncodedDatabase files = base;
  putLe32At(files.cluedata, landmarksOf(files).clueSection, 0xFFFFFFFF);
  ClueDatabase db;
  testutil::loadFromMemory(db, files);
  EXPECT_LE(db.clueCount(), files.cluedata.size() / 5);
  EXPECT_EQ(db.clueText(1199), full.clueText(1199));
  // Past the two blocks the index lists, a clue reads nothing.
  const uint64_t reads = db.blockReads();
  EXPECT_EQ(db.clueText(5000), "");
  EXPECT_TRUE(db.clueAnswers(2000).empty());
  EXPECT_EQ(db.blockReads(), reads);
}

TEST(DamagedFiles, ClueSectionOffsetInsideTheEntryListStillReadsEveryWord) {
  const EncodedDatabase base = baseDatabase();
  ClueDatabase full;
  testutil::loadFromMemory(full, base);
  EncodedDatabase files = base;
  putLe32At(files.clueptrs, 0, 10);
  for (bool lent : {true, false}) {
    SCOPED_TRACE(lent ? "words lent" : "words read");
    ClueDatabase db;
    dbtest::load(db, files, lent);
    ASSERT_EQ(db.entryCount(), full.entryCount());
    for (uint32_t i = 0; i < db.entryCount(); ++i) ASSERT_EQ(db.entryWord(i), full.entryWord(i));
    EXPECT_EQ(db.cluesOfEntry(full.key(7)).list().size(), 3u);
  }
}

}  // namespace
