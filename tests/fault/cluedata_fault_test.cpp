// `cluedata` changing on disk after the database was loaded from it: cut short (before any
// block, inside the clue blocks, inside the entry blocks), replaced by another file, or
// overwritten in place. A change in place is noticed before the next block read, and nothing
// more is read; where it goes unnoticed (within the file clock's resolution, or between the
// check and the read) nothing may crash, and what is gone reads as empty, never as garbage.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/wire.h"
#include "db/clue_database.h"
#include "db/database_files.h"
#include "db/database_writer.h"
#include "tests/support/testutil.h"

namespace {

// 40 entries of 30 clues each: two clue blocks, and entry blocks of about 100 records.
std::vector<DatabaseRecord> manyRecords() {
  std::vector<DatabaseRecord> records;
  for (int e = 0; e < 40; ++e) {
    for (int c = 0; c < 30; ++c) {
      DatabaseRecord r;
      r.entry = "WORD" + std::to_string(100 + e);
      r.clue = "Clue " + std::to_string(1000 + e * 30 + c) + (c % 7 == 0 ? "?" : "");
      r.useCount = static_cast<uint16_t>(1 + c);
      r.difficultySum = static_cast<uint16_t>(2 * c);
      r.year = static_cast<int16_t>(1990 + c);
      r.publisherIndex = static_cast<int8_t>(c % 18);
      records.push_back(std::move(r));
    }
  }
  return records;
}

struct Snapshot {
  std::vector<std::vector<ClueEntry>> clues;  // by key position
  std::vector<std::string> texts;             // by clue index
  std::vector<std::vector<int32_t>> answers;  // by clue index
};

Snapshot readEverything(ClueDatabase& db) {
  Snapshot s;
  for (size_t p = 0; p < db.keyCount(); ++p) s.clues.push_back(db.cluesOfEntry(db.key(p)).list());
  for (uint32_t c = 0; c < db.clueCount(); ++c) {
    s.texts.emplace_back(db.clueText(c));
    const AnswerList a = db.clueAnswers(c);
    s.answers.emplace_back(a.begin(), a.end());
  }
  return s;
}

bool sameRecord(const ClueEntry& a, const ClueEntry& b) {
  return a.useCount() == b.useCount() && a.difficultySum() == b.difficultySum() &&
         a.entryIndex() == b.entryIndex() && a.yearCode() == b.yearCode() &&
         a.isThemeEntry() == b.isThemeEntry() && a.clueIndex() == b.clueIndex() &&
         a.publisherIndex() == b.publisherIndex();
}

template <typename T, typename Same>
bool isPrefix(const std::vector<T>& part, const std::vector<T>& whole, Same same) {
  if (part.size() > whole.size()) return false;
  for (size_t i = 0; i < part.size(); ++i)
    if (!same(part[i], whole[i])) return false;
  return true;
}

size_t totalRecords(const Snapshot& s) {
  size_t n = 0;
  for (const auto& list : s.clues) n += list.size();
  return n;
}

// A file source that never reports a change: the reads of a file changed in a way its size and
// time do not show.
class UnnoticedChanges : public ByteSource {
 public:
  explicit UnnoticedChanges(std::unique_ptr<ByteSource> file) : file_(std::move(file)) {}
  size_t readAt(uint64_t offset, void* buf, size_t n) override {
    return file_->readAt(offset, buf, n);
  }
  uint64_t size() override { return file_->size(); }
  bool readsInParallel() const override { return file_->readsInParallel(); }

 private:
  std::unique_ptr<ByteSource> file_;
};

class CluedataFault : public ::testing::Test {
 protected:
  void SetUp() override {
    LayoutOptions options;
    options.recordsPerBlock = 100;
    files = encodeDatabase(layoutDatabase(manyRecords(), options));
    ASSERT_TRUE(writeDatabaseFiles(dir.path(), files));
    ASSERT_TRUE(load(intact));
    whole = readEverything(intact);
    ASSERT_EQ(whole.texts.size(), 1200u);
    ASSERT_EQ(totalRecords(whole), 1200u);

    // The index lists the blocks' offsets: clue section, P publishers, C clue blocks, B entry
    // blocks (key, offset).
    const auto* p = reinterpret_cast<const unsigned char*>(files.clueptrs.data());
    clueSection = wire::le32(p);
    size_t at = 8;
    at += 4 + 4 * wire::le32(p + at);
    const uint32_t clueBlocks = wire::le32(p + at);
    ASSERT_EQ(clueBlocks, 2u);
    secondClueBlock = wire::le32(p + at + 8);
    at += 4 + 4 * clueBlocks + 4;
    firstEntryBlock = wire::le32(p + at + 1 + p[at]);
  }

  // Loads from the scratch directory as the current one, so no stray `longs` is read.
  bool load(ClueDatabase& db) {
    bool ok = false;
    testutil::inDirectory(dir.path(), [&] { ok = loadDatabase(db, "").ok(); });
    return ok;
  }
  // The same with changes in place going unnoticed.
  bool loadBlind(ClueDatabase& db) {
    auto index = openFileSource(dir.file("clueptrs"));
    auto data = openFileSource(cluedata());
    if (!index || !data) return false;
    return db.load(*index, std::make_unique<UnnoticedChanges>(std::move(data)), {}).ok();
  }
  std::string cluedata() const { return dir.file("cluedata"); }

  testutil::TempDir dir;
  EncodedDatabase files;
  ClueDatabase intact;
  Snapshot whole;
  uint32_t clueSection = 0, secondClueBlock = 0, firstEntryBlock = 0;
};

TEST_F(CluedataFault, CutBeforeEveryBlockReadsEveryBlockAsEmpty) {
  for (off_t cut : {off_t{0}, off_t{clueSection} + 4}) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    ASSERT_TRUE(writeDatabaseFiles(dir.path(), files));
    ClueDatabase db;
    ASSERT_TRUE(loadBlind(db));
    ASSERT_EQ(truncate(cluedata().c_str(), cut), 0);

    const Snapshot s = readEverything(db);
    ASSERT_EQ(s.clues.size(), whole.clues.size());
    for (size_t p = 0; p < s.clues.size(); ++p) {
      EXPECT_EQ(db.key(p), intact.key(p));
      EXPECT_TRUE(s.clues[p].empty()) << db.key(p);
    }
    for (uint32_t c = 0; c < s.texts.size(); ++c) {
      EXPECT_EQ(s.texts[c], "") << c;
      EXPECT_TRUE(s.answers[c].empty()) << c;
    }
  }
}

TEST_F(CluedataFault, CutInsideTheBlocksKeepsWhatCameBeforeTheCut) {
  const struct {
    const char* where;
    off_t cut;
    bool allTexts;  // every clue text lies before the cut
  } cases[] = {
      {"inside the first clue block", off_t{secondClueBlock} / 2, false},
      {"inside a text of the second clue block", off_t{secondClueBlock} + 3, false},
      {"inside a record of the first entry block", off_t{firstEntryBlock} + 16 * 5 + 7, true},
      {"inside the last record", off_t(files.cluedata.size()) - 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    ASSERT_TRUE(writeDatabaseFiles(dir.path(), files));
    ClueDatabase db;
    ASSERT_TRUE(loadBlind(db));
    ASSERT_EQ(truncate(cluedata().c_str(), c.cut), 0);

    const Snapshot s = readEverything(db);
    for (size_t p = 0; p < s.clues.size(); ++p) {
      EXPECT_TRUE(isPrefix(s.clues[p], whole.clues[p], sameRecord)) << db.key(p);
    }
    size_t textsKept = 0;
    for (uint32_t i = 0; i < s.texts.size(); ++i) {
      EXPECT_TRUE(s.texts[i].empty() || s.texts[i] == whole.texts[i]) << i;
      EXPECT_TRUE(isPrefix(s.answers[i], whole.answers[i], std::equal_to<int32_t>())) << i;
      textsKept += s.texts[i] == whole.texts[i];
    }
    EXPECT_EQ(textsKept == whole.texts.size(), c.allTexts);
    EXPECT_GT(textsKept, 0u);
    // Each cut loses records, but only those at or past it, and says so.
    EXPECT_LT(totalRecords(s), totalRecords(whole));
    EXPECT_EQ(db.readFault().cause, LoadCause::Truncated);
  }
}

TEST_F(CluedataFault, BlocksReadBeforeTheCutKeepTheirData) {
  ClueDatabase db;
  ASSERT_TRUE(load(db));
  const Snapshot before = readEverything(db);
  const uint64_t reads = db.blockReads();
  ASSERT_EQ(truncate(cluedata().c_str(), 0), 0);

  const Snapshot after = readEverything(db);
  EXPECT_EQ(db.blockReads(), reads);
  EXPECT_EQ(after.texts, before.texts);
  EXPECT_EQ(after.answers, before.answers);
  EXPECT_EQ(totalRecords(after), totalRecords(whole));
}

TEST_F(CluedataFault, ChangeInPlaceIsNoticedAndNothingMoreIsRead) {
  const auto later = [](const std::string& path) {
    // A write in the same clock tick as the one before it can leave the time as it was.
    struct timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 100, 0}};
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
  };
  const struct {
    const char* change;
    std::function<bool(const std::string&)> apply;
  } cases[] = {
      {"cut short",
       [&](const std::string& p) { return truncate(p.c_str(), clueSection + 4) == 0; }},
      {"grown", [&](const std::string& p) { return truncate(p.c_str(), 1 << 20) == 0; }},
      {"rewritten at the same size",
       [&](const std::string& p) {
         const int fd = open(p.c_str(), O_WRONLY);
         const std::string zeros(files.cluedata.size(), '\0');
         const bool written =
             fd >= 0 && pwrite(fd, zeros.data(), zeros.size(), 0) == ssize_t(zeros.size());
         if (fd >= 0) close(fd);
         return written && later(p);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    ASSERT_TRUE(writeDatabaseFiles(dir.path(), files));
    ClueDatabase db;
    ASSERT_TRUE(load(db));
    int notices = 0;
    db.onReadFault([&](const LoadStatus&) { ++notices; });
    // The first half of the keys and the clues of the first clue block read before the change.
    const size_t half = db.keyCount() / 2;
    for (size_t p = 0; p < half; ++p) db.cluesOfEntry(db.key(p));
    for (uint32_t i = 0; i < kClueBlockSize; ++i) db.clueText(i);
    const uint64_t reads = db.blockReads();
    ASSERT_TRUE(c.apply(cluedata()));

    const Snapshot s = readEverything(db);
    EXPECT_TRUE(db.dataChanged());
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(db.blockReads(), reads);
    for (size_t p = 0; p < s.clues.size(); ++p) {
      EXPECT_EQ(s.clues[p].size(), p < half ? whole.clues[p].size() : 0u) << db.key(p);
    }
    for (uint32_t i = 0; i < s.texts.size(); ++i) {
      EXPECT_EQ(s.texts[i], i < kClueBlockSize ? whole.texts[i] : "") << i;
    }
  }
}

TEST_F(CluedataFault, TheFirstDamagedBlockAndALaterChangeAreToldOnceEach) {
  // The index sends the first two entry blocks to each other's records.
  const auto* p = reinterpret_cast<const unsigned char*>(files.clueptrs.data());
  size_t at = 8;
  at += 4 + 4 * wire::le32(p + at);
  at += 4 + 4 * wire::le32(p + at) + 4;
  const size_t first = at + 1 + p[at];
  const size_t second = first + 4 + 1 + p[first + 4];
  EncodedDatabase damaged = files;
  std::copy(files.clueptrs.begin() + first, files.clueptrs.begin() + first + 4,
            damaged.clueptrs.begin() + second);
  std::copy(files.clueptrs.begin() + second, files.clueptrs.begin() + second + 4,
            damaged.clueptrs.begin() + first);
  ASSERT_TRUE(writeDatabaseFiles(dir.path(), damaged));
  ClueDatabase db;
  ASSERT_TRUE(load(db));
  std::vector<LoadCause> told;
  db.onReadFault([&](const LoadStatus& fault) { told.push_back(fault.cause); });

  // Both damaged blocks and the one after them read; the first is told.
  const size_t half = db.keyCount() / 2;
  for (size_t p = 0; p < half; ++p) db.cluesOfEntry(db.key(p));
  EXPECT_EQ(told, std::vector<LoadCause>{LoadCause::Mismatched});
  EXPECT_TRUE(db.cluesOfEntry(db.key(0)).list().empty());
  EXPECT_EQ(db.cluesOfEntry(db.key(half - 1)).list().size(), whole.clues[half - 1].size());

  ASSERT_EQ(truncate(cluedata().c_str(), 1 << 20), 0);
  readEverything(db);
  EXPECT_EQ(told, (std::vector<LoadCause>{LoadCause::Mismatched, LoadCause::Changed}));
  EXPECT_EQ(db.readFault().cause, LoadCause::Mismatched);
  EXPECT_TRUE(db.dataChanged());
}

TEST_F(CluedataFault, FileReplacedByRenameKeepsBeingReadAsLoaded) {
  ClueDatabase db;
  ASSERT_TRUE(load(db));
  // A new database written the usual way: a new file renamed over the old name.
  std::vector<DatabaseRecord> other = manyRecords();
  for (auto& r : other) r.clue = "Other " + r.clue;
  ASSERT_TRUE(writeDatabaseFiles(dir.path(), encodeDatabase(layoutDatabase(other))));

  const Snapshot s = readEverything(db);
  EXPECT_EQ(s.texts, whole.texts);
  ASSERT_EQ(s.clues.size(), whole.clues.size());
  for (size_t p = 0; p < s.clues.size(); ++p) {
    EXPECT_TRUE(s.clues[p].size() == whole.clues[p].size() &&
                isPrefix(s.clues[p], whole.clues[p], sameRecord))
        << db.key(p);
  }
}

TEST_F(CluedataFault, FileOverwrittenInPlaceWithNoiseStaysWithinItsLimits) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("noise seed " + std::to_string(seed));
    ASSERT_TRUE(writeDatabaseFiles(dir.path(), files));
    ClueDatabase db;
    ASSERT_TRUE(loadBlind(db));
    std::mt19937 random(seed);
    std::string noise(files.cluedata.size(), '\0');
    for (char& b : noise) b = static_cast<char>(random());
    // Small entry indices make records that land in the lists.
    for (size_t at = firstEntryBlock; at + 4 <= noise.size(); at += 16) {
      noise[at] = static_cast<char>(random() % 50);
      noise[at + 1] = noise[at + 2] = noise[at + 3] = 0;
    }
    const int fd = open(cluedata().c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, noise.data(), noise.size(), 0), static_cast<ssize_t>(noise.size()));
    close(fd);

    const Snapshot s = readEverything(db);
    size_t kept = 0;
    for (size_t p = 0; p < s.clues.size(); ++p) {
      EXPECT_EQ(db.key(p), intact.key(p));
      for (const ClueEntry& c : s.clues[p]) EXPECT_EQ(db.entryWord(c.entryIndex()), db.key(p));
      kept += s.clues[p].size();
    }
    EXPECT_GT(kept, 0u);
    for (const std::string& text : s.texts) EXPECT_LE(text.size(), 255u);
  }
}

}  // namespace
