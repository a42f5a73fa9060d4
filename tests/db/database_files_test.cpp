// Finding and opening the database files: paths in the data directory, `longs` in the current
// directory or else in the data directory, and what the loader reports for a missing index file.
#include "db/database_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/clue_database.h"
#include "db/database_writer.h"
#include "tests/support/testutil.h"

namespace {

EncodedDatabase smallDatabase() {
  DatabaseRecord r;
  r.entry = "OREO";
  r.clue = "Cookie?";
  r.publisherIndex = 10;
  return encodeDatabase(layoutDatabase({r}));
}

TEST(DataFilePath, JoinsWithASlashAlways) {
  const struct {
    std::string dir;
    std::string expected;
  } cases[] = {
      {"", "clueptrs"},
      {"/data", "/data/clueptrs"},
      {"/data/", "/data//clueptrs"},
      {"rel/dir", "rel/dir/clueptrs"},
      // Bytes that are no text in any encoding go through as they are.
      {"/d\xE9j\xFF", "/d\xE9j\xFF/clueptrs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(dataFilePath(c.dir, "clueptrs"), c.expected);
  }
}

TEST(PathBytes, ConvertsWithTheCurrentLocale) {
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  EXPECT_EQ(dataFilePath(pathBytes(L"/d\u00e9j\u00e0"), "cluedata"),
            "/d\xC3\xA9j\xC3\xA0/cluedata");
  // The "C" locale cannot represent the name; it falls back to UTF-8 instead of failing.
  std::setlocale(LC_CTYPE, "C");
  EXPECT_EQ(dataFilePath(pathBytes(L"/d\u00e9j\u00e0"), "cluedata"),
            "/d\xC3\xA9j\xC3\xA0/cluedata");
  std::setlocale(LC_CTYPE, saved.c_str());
}

TEST(LoadDatabase, ReadsTheDataDirectoryAndLongsFromTheCurrentDirectory) {
  testutil::TempDir data, work;
  const std::string groupsInDataDir = "7 OREO\n";
  ASSERT_TRUE(writeDatabaseFiles(data.path(), smallDatabase(), &groupsInDataDir));
  testutil::writeFile(work.file("longs"), "2 OREO\n");
  ClueDatabase db;
  testutil::inDirectory(work.path(), [&] { EXPECT_TRUE(loadDatabase(db, data.path()).ok()); });
  EXPECT_EQ(db.keyCount(), 1u);
  ASSERT_EQ(db.cluesOfEntry("OREO").list().size(), 1u);
  EXPECT_TRUE(db.isPunny(db.cluesOfEntry("OREO").list()[0]));
  EXPECT_EQ(db.databasePublishers(), (std::set<uint32_t>{10}));
  // Only the `longs` of the current directory counts.
  EXPECT_EQ(db.themeGroups().groupsOf("OREO"), (std::vector<uint32_t>{2}));
}

// A load that skips the theme groups reads the same database without them.
TEST(LoadDatabase, SkipsTheThemeGroupsWhenAsked) {
  testutil::TempDir data;
  const std::string groupsInDataDir = "7 OREO\n";
  ASSERT_TRUE(writeDatabaseFiles(data.path(), smallDatabase(), &groupsInDataDir));
  ClueDatabase db;
  ASSERT_TRUE(
      loadDatabase(db, data.path(), EntryListMemory::Copied, ThemeGroupsLoad::Skipped).ok());
  EXPECT_FALSE(db.themeGroups().readsOnFirstNeed());
  EXPECT_EQ(db.themeGroups().groupCount(), 0u);
  EXPECT_TRUE(db.themeGroups().groupsOf("OREO").empty());
  ASSERT_EQ(db.cluesOfEntry("OREO").list().size(), 1u);
  ASSERT_TRUE(loadDatabase(db, data.path(), EntryListMemory::Copied, ThemeGroupsLoad::Read).ok());
  EXPECT_EQ(db.themeGroups().groupsOf("OREO"), (std::vector<uint32_t>{7}));
}

// Without a `longs` file in the current directory, the one beside the database is read; a
// directory of that name in the current directory is no `longs`.
TEST(LoadDatabase, LongsBesideTheDatabaseWhenTheCurrentDirectoryHasNone) {
  testutil::TempDir data;
  const std::string groupsInDataDir = "7 OREO\n";
  ASSERT_TRUE(writeDatabaseFiles(data.path(), smallDatabase(), &groupsInDataDir));
  const struct {
    const char* currentDirectory;
    std::function<void(const std::string& work)> prepare;
    std::vector<uint32_t> groups;
  } cases[] = {
      {"without longs", [](const std::string&) {}, {7}},
      {"with a directory named longs",
       [](const std::string& work) { ASSERT_EQ(mkdir((work + "/longs").c_str(), 0755), 0); },
       {7}},
      {"with an empty longs",
       [](const std::string& work) { testutil::writeFile(work + "/longs", ""); },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.currentDirectory);
    testutil::TempDir work;
    c.prepare(work.path());
    ClueDatabase db;
    testutil::inDirectory(work.path(), [&] { EXPECT_TRUE(loadDatabase(db, data.path()).ok()); });
    EXPECT_EQ(db.themeGroups().groupsOf("OREO"), c.groups);
  }
}

// The load opens the `longs` it finds and reads none of it; the first question reads that file,
// laid out in any way the format allows, even when it is gone from its directory by then.
TEST(LoadDatabase, ReadsTheThemeGroupsItOpenedWhenFirstAsked) {
  for (EntryListMemory memory : {EntryListMemory::Copied, EntryListMemory::Mapped}) {
    SCOPED_TRACE(memory == EntryListMemory::Mapped ? "mapped" : "copied");
    testutil::TempDir data, work;
    const std::string groups = "\r\n5\tOREO\r\n\r\n 2 AHOY  5 OREO\f0 ERA";
    ASSERT_TRUE(writeDatabaseFiles(data.path(), smallDatabase(), &groups));
    ClueDatabase db;
    testutil::inDirectory(work.path(),
                          [&] { EXPECT_TRUE(loadDatabase(db, data.path(), memory).ok()); });
    EXPECT_TRUE(db.themeGroups().readsOnFirstNeed());
    ASSERT_EQ(db.cluesOfEntry("OREO").list().size(), 1u);
    EXPECT_EQ(db.themeGroups().pairsRead(), 0u);
    ASSERT_EQ(unlink(data.file("longs").c_str()), 0);
    testutil::writeFile(work.file("longs"), "1 OREO\n");
    testutil::inDirectory(work.path(), [&] {
      EXPECT_EQ(db.themeGroups().groupsOf("OREO"), (std::vector<uint32_t>{5, 5}));
    });
    EXPECT_EQ(db.themeGroups().pairsRead(), 4u);
    EXPECT_EQ(db.themeGroups().membersOf(5), (std::vector<std::string_view>{"OREO", "OREO"}));
    EXPECT_EQ(db.themeGroups().membersOf(2), (std::vector<std::string_view>{"AHOY"}));
    EXPECT_EQ(db.themeGroups().groupCount(), 6u);
  }
}

TEST(LoadDatabase, EmptyDirectoryOpensTheBareNames) {
  testutil::TempDir work;
  ASSERT_TRUE(writeDatabaseFiles(work.path(), smallDatabase()));
  ClueDatabase db;
  testutil::inDirectory(work.path(), [&] { EXPECT_TRUE(loadDatabase(db, "").ok()); });
  EXPECT_EQ(db.key(0), "OREO");
  EXPECT_EQ(db.cluesOfEntry("OREO").list().size(), 1u);
  EXPECT_EQ(db.themeGroups().groupCount(), 0u);
}

TEST(LoadDatabase, MissingClueDataLeavesNoEntriesAndNoClues) {
  testutil::TempDir data;
  testutil::writeFile(data.file("clueptrs"), smallDatabase().clueptrs);
  ClueDatabase db;
  const LoadStatus status = loadDatabase(db, data.path());
  EXPECT_EQ(status.cause, LoadCause::Missing);
  EXPECT_EQ(status.file, DatabaseFile::Data);
  EXPECT_EQ(status.path, data.file("cluedata"));
  EXPECT_EQ(db.entryCount(), 0u);
  EXPECT_EQ(db.keyCount(), 0u);
  EXPECT_EQ(db.clueCount(), 0u);
  EXPECT_TRUE(db.cluesOfEntry("OREO").list().empty());
  EXPECT_EQ(db.clueText(0), "");
  EXPECT_EQ(db.databasePublishers(), (std::set<uint32_t>{10}));
}

// The programs print the line and end with a failure status (tests/tools, tests/app): the window
// in the wording it has always written, the command line after its name.
TEST(LoadDatabase, MissingIndexIsReportedWithTheLoadersLine) {
  testutil::TempDir root;
  const std::string dir = root.file("nowhere");
  const std::string expected =
      "cannot find clueptrs from dir " + dir + " and adjfile " + dir + "/clueptrs\n";

  ClueDatabase db;
  LoadStatus status = loadDatabase(db, dir);
  EXPECT_EQ(status.cause, LoadCause::Missing);
  EXPECT_EQ(status.file, DatabaseFile::Index);
  EXPECT_EQ(loadFailureLine(status, "wordlode-query"), expected);
  // The command line starts it with its name, as its other lines.
  EXPECT_EQ(loadFailureLine(status, "wordlode-query", IndexLine::Prefixed),
            "wordlode-query: " + expected);

  // A directory by the index's name cannot be read either.
  const std::string data = root.file("data");
  mkdir(data.c_str(), 0700);
  testutil::writeFile(data + "/cluedata", smallDatabase().cluedata);
  mkdir((data + "/clueptrs").c_str(), 0700);
  struct stat index;
  ASSERT_EQ(stat((data + "/clueptrs").c_str(), &index), 0);
  ASSERT_TRUE(S_ISDIR(index.st_mode));
  status = loadDatabase(db, data);
  EXPECT_EQ(status.cause, LoadCause::NotRegularFile);
  EXPECT_EQ(loadFailureLine(status, "wordlode-query"),
            "cannot find clueptrs from dir " + data + " and adjfile " + data + "/clueptrs\n");
  // Nothing was loaded.
  EXPECT_EQ(db.keyCount(), 0u);
}

// Entries enough that the key index is used (db/key_index.h): several thousand clue records.
EncodedDatabase databaseOf(const std::string& prefix) {
  std::vector<DatabaseRecord> records;
  for (int k = 0; k < 2000; ++k) {
    records.push_back(
        testutil::TestRecord(prefix + std::to_string(1000 + k % 700), "Clue " + std::to_string(k)));
  }
  return encodeDatabase(layoutDatabase(records));
}

TEST(LoadDatabase, TakesTheEntryListFromItsKeyIndexOnlyWhenMappedAndOnlyItsOwn) {
  testutil::TempDir dir, work;
  const EncodedDatabase files = databaseOf("W");
  ASSERT_TRUE(writeDatabaseFiles(dir.path(), files));
  const auto loaded = [&](EntryListMemory memory) {
    auto db = std::make_unique<ClueDatabase>();
    testutil::inDirectory(work.path(),
                          [&] { EXPECT_TRUE(loadDatabase(*db, dir.path(), memory).ok()); });
    EXPECT_EQ(db->keyCount(), 700u);
    EXPECT_EQ(db->cluesOfEntry("W1699").list().size(), 2u);
    return db;
  };
  EXPECT_TRUE(loaded(EntryListMemory::Mapped)->usesKeyIndex());
  // Copied, every word is read anyway.
  EXPECT_FALSE(loaded(EntryListMemory::Copied)->usesKeyIndex());
  // A key index left from another database (its other files written over, as by an older
  // builder) is stale; a missing one is missed by nobody.
  const EncodedDatabase other = databaseOf("X");
  ASSERT_TRUE(
      writeDatabaseFiles(dir.path(), {other.clueptrs, other.cluedata, other.clueoffsets, ""}));
  testutil::writeFile(dir.file("keyindex"), files.keyindex);
  const auto stale = [&] {
    auto db = std::make_unique<ClueDatabase>();
    testutil::inDirectory(work.path(), [&] {
      EXPECT_TRUE(loadDatabase(*db, dir.path(), EntryListMemory::Mapped).ok());
    });
    EXPECT_EQ(db->key(0), "X1000");
    EXPECT_EQ(db->cluesOfEntry("X1699").list().size(), 2u);
    return db;
  };
  std::unique_ptr<ClueDatabase> db = stale();
  EXPECT_FALSE(db->usesKeyIndex());
  EXPECT_EQ(db->entryWordsWalked(), 700u);
  ASSERT_EQ(unlink(dir.file("keyindex").c_str()), 0);
  db = stale();
  EXPECT_FALSE(db->usesKeyIndex());
  EXPECT_EQ(db->entryWordsWalked(), 700u);
}

}  // namespace
