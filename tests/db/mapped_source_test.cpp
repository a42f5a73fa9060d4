// The mapped file source: it lends the file's bytes in place, a database loaded through it is the
// same as one read into memory, and a file changed under it ends the process with a message
// instead of a crash.
#include "db/mapped_source.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "db/clue_database.h"
#include "db/database_files.h"
#include "db/database_writer.h"
#include "tests/support/testutil.h"

namespace {

// Many entries, so that the entry list spans several pages and the clues several blocks.
std::vector<DatabaseRecord> manyRecords() {
  std::vector<DatabaseRecord> records;
  for (int i = 0; i < 6000; ++i) {
    DatabaseRecord r;
    r.entry = "W" + std::to_string(100000 + i * 7);
    r.clue = "Clue number " + std::to_string(i % 2500) + (i % 3 == 0 ? "?" : "");
    r.publisherIndex = static_cast<int8_t>(i % 18);
    r.year = static_cast<int16_t>(1990 + i % 30);
    records.push_back(r);
  }
  return records;
}

TEST(MappedSource, LendsAndReadsWhatTheFileHolds) {
  testutil::TempDir dir;
  std::string bytes(3 * 4096 + 123, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 % 251);
  testutil::writeFile(dir.file("data"), bytes);
  auto source = openMappedFileSource(dir.file("data"));
  ASSERT_TRUE(source);
  EXPECT_EQ(source->size(), bytes.size());
  const struct {
    uint64_t offset;
    size_t n;
  } views[] = {{0, bytes.size()}, {4097, 5000}, {bytes.size() - 10, 100}, {0, 0}};
  for (const auto& v : views) {
    SCOPED_TRACE(v.offset);
    const std::string want = bytes.substr(v.offset, v.n);
    EXPECT_EQ(source->view(v.offset, v.n), want);
    std::string read(v.n, '\0');
    read.resize(source->readAt(v.offset, read.data(), v.n));
    EXPECT_EQ(read, want);
  }
  EXPECT_TRUE(source->view(bytes.size(), 1).empty());
  EXPECT_EQ(openMappedFileSource(dir.file("missing")), nullptr);
  EXPECT_EQ(openMappedFileSource(dir.path()), nullptr);
}

TEST(MappedSource, LoadsTheSameDatabaseAsReadingIntoMemory) {
  testutil::TempDir dir;
  ASSERT_TRUE(writeDatabaseFiles(dir.path(), encodeDatabase(layoutDatabase(manyRecords()))));
  ClueDatabase copied, mapped;
  ASSERT_TRUE(loadDatabase(copied, dir.path(), EntryListMemory::Copied).ok());
  ASSERT_TRUE(loadDatabase(mapped, dir.path(), EntryListMemory::Mapped).ok());
  ASSERT_EQ(mapped.keyCount(), copied.keyCount());
  ASSERT_EQ(mapped.entryCount(), copied.entryCount());
  ASSERT_EQ(mapped.clueCount(), copied.clueCount());
  for (size_t p = 0; p < copied.keyCount(); ++p) {
    const std::string key(copied.key(p));
    ASSERT_EQ(mapped.key(p), key);
    const auto& want = copied.cluesOfEntry(key).list();
    const auto& got = mapped.cluesOfEntry(key).list();
    ASSERT_EQ(got.size(), want.size()) << key;
    for (size_t k = 0; k < want.size(); ++k) {
      ASSERT_EQ(got[k].clueIndex(), want[k].clueIndex()) << key;
      ASSERT_EQ(got[k].entryIndex(), want[k].entryIndex()) << key;
    }
  }
  for (uint32_t c = 0; c < copied.clueCount(); ++c) {
    ASSERT_EQ(mapped.clueText(c), copied.clueText(c)) << c;
    const AnswerList want = copied.clueAnswers(c), got = mapped.clueAnswers(c);
    ASSERT_EQ(std::vector<int32_t>(got.begin(), got.end()),
              std::vector<int32_t>(want.begin(), want.end()))
        << c;
  }
  EXPECT_EQ(mapped.blockReads(), copied.blockReads());
}

TEST(MappedSourceDeathTest, AFileCutShortWhileMappedEndsWithAMessage) {
  testutil::TempDir dir;
  ASSERT_TRUE(writeDatabaseFiles(dir.path(), encodeDatabase(layoutDatabase(manyRecords()))));
  // Without a key index the entry words are looked up in the mapping too.
  ASSERT_EQ(unlink(dir.file("keyindex").c_str()), 0);
  const std::string data = dir.file("cluedata");
  EXPECT_EXIT(
      {
        guardMappedViews("wordlode-query");
        ClueDatabase db;
        loadDatabase(db, dir.path(), EntryListMemory::Mapped);
        if (truncate(data.c_str(), 0) != 0) _exit(3);
        // The entry words are lent by the mapping; blocks are read with reads, which only come
        // back short.
        size_t total = 0;
        for (uint32_t i = 0; i < db.entryCount(); ++i) total += db.entryWord(i).size();
        _exit(total > 0 ? 0 : 4);
      },
      testing::ExitedWithCode(1), "^wordlode-query: " + data + " changed while it was read\n$");
}

TEST(MappedSourceDeathTest, AFileCutShortAfterALoadThroughTheKeyIndexReadsShortAndIsReported) {
  testutil::TempDir dir;
  ASSERT_TRUE(writeDatabaseFiles(dir.path(), encodeDatabase(layoutDatabase(manyRecords()))));
  const std::string data = dir.file("cluedata");
  EXPECT_EXIT(
      {
        guardMappedViews("wordlode-query");
        ClueDatabase db;
        loadDatabase(db, dir.path(), EntryListMemory::Mapped);
        if (!db.usesKeyIndex()) _exit(2);
        const std::string first(db.entryWord(0));
        if (truncate(data.c_str(), 0) != 0) _exit(3);
        // Look-ups read the words with positioned reads, which come back short, never a fault:
        // a word read before stays, the others read as empty.
        if (db.entryWord(0) != first || !db.entryWord(db.entryCount() - 1).empty()) _exit(4);
        if (db.lowerBound("W1") > db.keyCount()) _exit(5);
        // The next block read finds the file changed.
        db.cluesOfEntry(first);
        _exit(db.dataChanged() ? 0 : 6);
      },
      testing::ExitedWithCode(0), "");
}

TEST(MappedSourceDeathTest, WalkingWordsRewrittenInPlaceStaysInsideTheMapping) {
  testutil::TempDir dir;
  ASSERT_TRUE(writeDatabaseFiles(dir.path(), encodeDatabase(layoutDatabase(manyRecords()))));
  const std::string data = dir.file("cluedata");
  // Every length byte becomes 255 after the load: a walk trusting them would run far past the
  // end of the file.
  EXPECT_EXIT(
      {
        guardMappedViews("wordlode-query");
        ClueDatabase db;
        loadDatabase(db, dir.path(), EntryListMemory::Mapped);
        const std::string same(testutil::readFile(data).size(), '\xFF');
        testutil::writeFile(data, same);
        size_t total = 0;
        for (KeyCursor c = db.keysFrom(0); c.position() < db.keyCount(); c.next()) {
          total += c.key().size();
        }
        _exit(total > 0 ? 0 : 4);
      },
      testing::ExitedWithCode(0), "");
}

TEST(MappedSourceDeathTest, OtherFaultsKeepTheirDefaultAction) {
  EXPECT_EXIT(
      {
        guardMappedViews("wordlode-query");
        void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile char*>(page) = 1;
        _exit(0);
      },
      testing::KilledBySignal(SIGSEGV), "");
  EXPECT_EXIT(
      {
        guardMappedViews("wordlode-query");
        raise(SIGBUS);
        _exit(0);
      },
      testing::KilledBySignal(SIGBUS), "");
}

}  // namespace
