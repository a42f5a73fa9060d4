// The loader's checks of a database pair: every way the two files can fail to belong together
// or `cluedata` can be shorter than its counts, each reported with its cause and the line the
// programs print; sound databases (empty, padded with zeros) load without complaint.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/wire.h"
#include "db/clue_database.h"
#include "db/database_files.h"
#include "db/database_writer.h"
#include "tests/support/testutil.h"

namespace {

// 40 entries of 30 clues each: two clue blocks, and entry blocks of about 100 records.
std::vector<DatabaseRecord> manyRecords(const std::string& prefix = "Clue ") {
  std::vector<DatabaseRecord> records;
  for (int e = 0; e < 40; ++e) {
    for (int c = 0; c < 30; ++c) {
      records.push_back(testutil::TestRecord("WORD" + std::to_string(100 + e),
                                             prefix + std::to_string(1000 + e * 30 + c)));
    }
  }
  return records;
}

EncodedDatabase encode(const std::vector<DatabaseRecord>& records) {
  LayoutOptions options;
  options.recordsPerBlock = 100;
  return encodeDatabase(layoutDatabase(records, options));
}

uint32_t le32At(const std::string& bytes, size_t at) {
  return wire::le32(reinterpret_cast<const unsigned char*>(bytes.data() + at));
}
void putLe32At(std::string& bytes, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>(v >> (8 * k));
}

// Where the fields of a sound index lie.
struct IndexFields {
  size_t clueBlocksAt;   // the first clue block offset
  size_t entryBlocksAt;  // the first entry block's key
  uint32_t clueSection;
};

IndexFields fieldsOf(const std::string& clueptrs) {
  IndexFields f;
  f.clueSection = le32At(clueptrs, 0);
  size_t at = 8;
  at += 4 + 4 * size_t{le32At(clueptrs, at)};
  const uint32_t clueBlocks = le32At(clueptrs, at);
  f.clueBlocksAt = at + 4;
  f.entryBlocksAt = at + 4 + 4 * size_t{clueBlocks} + 4;
  return f;
}

// The offset field of entry block k (0-based) of a sound index.
size_t entryOffsetAt(const std::string& clueptrs, size_t k) {
  size_t at = fieldsOf(clueptrs).entryBlocksAt;
  for (size_t i = 0; i < k; ++i) at += 1 + static_cast<unsigned char>(clueptrs[at]) + 4;
  return at + 1 + static_cast<unsigned char>(clueptrs[at]);
}

// Where a damage shows: in the checks at load, or only when the block it lies in is first read
// (the checks at load hold for every layout the format allows, and a block in another place is
// one of them).
enum class Found { AtLoad, AtFirstRead };

struct Case {
  const char* damage;
  std::function<void(EncodedDatabase&)> apply;
  LoadCause cause;
  DatabaseFile file;
  std::string what;  // the start of what the programs' line says is wrong
  Found found = Found::AtLoad;
};

// Asks for every entry's clues and every clue, as a listing of everything would.
void readEverything(ClueDatabase& db) {
  for (size_t p = 0; p < db.keyCount(); ++p) db.cluesOfEntry(db.key(p));
  for (uint32_t c = 0; c < db.clueCount(); ++c) db.clueText(c);
}

TEST(DatabaseCheck, EachDamageIsReportedWithItsCause) {
  const EncodedDatabase sound = encode(manyRecords());
  const IndexFields f = fieldsOf(sound.clueptrs);
  const uint32_t clueCountAt = f.clueSection;
  const uint32_t entryBlocks = le32At(sound.clueptrs, f.entryBlocksAt - 4);
  ASSERT_GE(entryBlocks, 3u);
  const size_t lastEntryBlock =
      le32At(sound.clueptrs, entryOffsetAt(sound.clueptrs, entryBlocks - 1));
  const size_t secondClueBlock = le32At(sound.clueptrs, f.clueBlocksAt + 4);
  const std::string size = std::to_string(sound.cluedata.size());
  const std::string last = std::to_string(entryBlocks);
  const std::string cutAt = std::to_string(sound.cluedata.size() - 5);

  const auto cut = [](size_t n) { return [n](EncodedDatabase& d) { d.cluedata.resize(n); }; };
  const auto setIndex = [](size_t at, uint32_t v) {
    return [at, v](EncodedDatabase& d) { putLe32At(d.clueptrs, at, v); };
  };
  const Case cases[] = {
      {"none", [](EncodedDatabase&) {}, LoadCause::Loaded, DatabaseFile::Index, ""},
      {"padded with zeros", [](EncodedDatabase& d) { d.cluedata.append(100000, '\0'); },
       LoadCause::Loaded, DatabaseFile::Index, ""},
      {"cluedata empty", cut(0), LoadCause::Truncated, DatabaseFile::Data,
       "truncated at byte 0 (the entry count needs 4 bytes)"},
      {"cluedata cut to 60 bytes", cut(60), LoadCause::Truncated, DatabaseFile::Data,
       "truncated at byte 60 (the clue count lies at byte " + std::to_string(clueCountAt) + ")"},
      {"cut inside the second clue block", cut(secondClueBlock + 3), LoadCause::Truncated,
       DatabaseFile::Data,
       "truncated at byte " + std::to_string(secondClueBlock + 3) + " (clue block 2 at byte " +
           std::to_string(secondClueBlock) + " needs at least 1000 bytes)"},
      {"cut before the last entry block", cut(lastEntryBlock - 1), LoadCause::Truncated,
       DatabaseFile::Data,
       "truncated at byte " + std::to_string(lastEntryBlock - 1) + " (entry block " + last +
           " at byte " + std::to_string(lastEntryBlock) + " needs at least 16 bytes)"},
      {"cut inside the last record", cut(sound.cluedata.size() - 5), LoadCause::Truncated,
       DatabaseFile::Data,
       "truncated at byte " + cutAt + " (entry block " + last + " at byte " +
           std::to_string(lastEntryBlock) + " ends inside a record)",
       Found::AtFirstRead},
      {"cut inside the last record's entry index", cut(sound.cluedata.size() - 14),
       LoadCause::Truncated, DatabaseFile::Data,
       "truncated at byte " + std::to_string(sound.cluedata.size() - 14) + " (entry block " + last +
           " at byte " + std::to_string(lastEntryBlock) + " ends inside a record)",
       Found::AtFirstRead},
      {"clueptrs cut short", [](EncodedDatabase& d) { d.clueptrs.resize(d.clueptrs.size() - 3); },
       LoadCause::Truncated, DatabaseFile::Index,
       "truncated at byte " + std::to_string(sound.clueptrs.size() - 3)},
      // Its entry blocks start where the index says, inside its longer clue section.
      {"cluedata of another database",
       [](EncodedDatabase& d) { d.cluedata = encode(manyRecords("Other clue ")).cluedata; },
       LoadCause::Mismatched, DatabaseFile::Data,
       "damaged database, clueptrs and cluedata do not belong together (entry block 1 at byte",
       Found::AtFirstRead},
      {"a clue count needing a third clue block",
       [&](EncodedDatabase& d) { putLe32At(d.cluedata, clueCountAt, 2500); }, LoadCause::Mismatched,
       DatabaseFile::Data,
       "damaged database, clueptrs and cluedata do not belong together (the clue count 2500 "
       "needs 3 clue blocks, clueptrs lists 2)"},
      // The first block's thousand clues then start at the second's two hundred, and run on
      // through the records past the end of the file.
      {"clue blocks out of order",
       [&](EncodedDatabase& d) {
         const uint32_t first = le32At(d.clueptrs, f.clueBlocksAt);
         putLe32At(d.clueptrs, f.clueBlocksAt, le32At(d.clueptrs, f.clueBlocksAt + 4));
         putLe32At(d.clueptrs, f.clueBlocksAt + 4, first);
       },
       LoadCause::Truncated, DatabaseFile::Data,
       "truncated at byte " + size + " (clue block 1 at byte " + std::to_string(secondClueBlock) +
           " ends before its 1000 clues)",
       Found::AtFirstRead},
      {"entry blocks out of order",
       [&](EncodedDatabase& d) {
         const size_t a = entryOffsetAt(d.clueptrs, 1), b = entryOffsetAt(d.clueptrs, 2);
         const uint32_t first = le32At(d.clueptrs, a);
         putLe32At(d.clueptrs, a, le32At(d.clueptrs, b));
         putLe32At(d.clueptrs, b, first);
       },
       LoadCause::Mismatched, DatabaseFile::Data,
       "damaged database, clueptrs and cluedata do not belong together (entry block 2 at byte " +
           std::to_string(le32At(sound.clueptrs, entryOffsetAt(sound.clueptrs, 2))) +
           " starts with a record of an entry outside it)",
       Found::AtFirstRead},
      {"an entry block off a record boundary",
       [&](EncodedDatabase& d) {
         const size_t a = entryOffsetAt(d.clueptrs, 1);
         putLe32At(d.clueptrs, a, le32At(d.clueptrs, a) + 4);
       },
       LoadCause::Mismatched, DatabaseFile::Data, "damaged database", Found::AtFirstRead},
      {"an entry block inside the clue blocks",
       setIndex(entryOffsetAt(sound.clueptrs, 0), static_cast<uint32_t>(secondClueBlock)),
       LoadCause::Mismatched, DatabaseFile::Data, "damaged database", Found::AtFirstRead},
      {"an entry block on the entry words", setIndex(entryOffsetAt(sound.clueptrs, 1), 20),
       LoadCause::Mismatched, DatabaseFile::Data,
       "damaged database, clueptrs and cluedata do not belong together (entry block 2 at byte 20 "
       "lies on the entry words)"},
      {"a clue block on the clue count", setIndex(f.clueBlocksAt + 4, clueCountAt + 2),
       LoadCause::Mismatched, DatabaseFile::Data,
       "damaged database, clueptrs and cluedata do not belong together (clue block 2 at byte " +
           std::to_string(clueCountAt + 2) + " lies on the clue count)"},
      {"a negative entry block offset", setIndex(entryOffsetAt(sound.clueptrs, 2), 0xFFFFFFF0),
       LoadCause::Mismatched, DatabaseFile::Data,
       "damaged database, clueptrs and cluedata do not belong together (entry block 3 has the "
       "offset -16)"},
      {"the clue section inside the entry words", setIndex(0, f.clueSection - 5),
       LoadCause::Mismatched, DatabaseFile::Data,
       "damaged database, clueptrs and cluedata do not belong together (the clue count at byte " +
           std::to_string(f.clueSection - 5) + " lies on the 40 entry words, which end at byte " +
           std::to_string(f.clueSection) + ")"},
      {"one entry more than the words",
       [](EncodedDatabase& d) { putLe32At(d.cluedata, 0, le32At(d.cluedata, 0) + 1); },
       LoadCause::Mismatched, DatabaseFile::Data, "damaged database"},
      {"more entries than the file holds",
       [](EncodedDatabase& d) { putLe32At(d.cluedata, 0, 100000); }, LoadCause::Truncated,
       DatabaseFile::Data,
       "truncated at byte " + size + " (the 100000 entry words run past the end of the file)"},
      {"more entries than a record can name",
       [](EncodedDatabase& d) { putLe32At(d.cluedata, 0, 9000000); }, LoadCause::CountsDoNotFit,
       DatabaseFile::Data,
       "counts that do not fit (9000000 entries, more than the 8388608 a clue record can name)"},
      {"more clues than a record can name",
       [&](EncodedDatabase& d) { putLe32At(d.cluedata, clueCountAt, 20000000); },
       LoadCause::CountsDoNotFit, DatabaseFile::Data, "counts that do not fit (20000000 clues"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    testutil::TempDir dir;
    EncodedDatabase files = sound;
    c.apply(files);
    ASSERT_TRUE(writeDatabaseFiles(dir.path(), files));
    ClueDatabase db;
    LoadStatus status;
    testutil::inDirectory(dir.path(), [&] { status = loadDatabase(db, dir.path()); });
    std::string line;
    if (c.found == Found::AtFirstRead || c.cause == LoadCause::Loaded) {
      EXPECT_TRUE(status.ok()) << loadFailureLine(status, "wordlode-query");
      int notices = 0;
      db.onReadFault([&](const LoadStatus&) { ++notices; });
      readEverything(db);
      EXPECT_EQ(notices, c.cause == LoadCause::Loaded ? 0 : 1);
      status = db.readFault();
      line = readFaultLine(status, "wordlode-query", dir.file("cluedata"));
    } else {
      line = loadFailureLine(status, "wordlode-query");
    }
    EXPECT_EQ(status.cause, c.cause);
    if (c.cause == LoadCause::Loaded) {
      EXPECT_EQ(db.keyCount(), 40u);
      EXPECT_EQ(db.cluesOfEntry("WORD139").list().size(), 30u);
      EXPECT_EQ(line, "");
      continue;
    }
    EXPECT_EQ(status.file, c.file);
    const std::string path = dir.file(c.file == DatabaseFile::Index ? "clueptrs" : "cluedata");
    if (c.found == Found::AtLoad) {
      EXPECT_EQ(status.path, path);
    }
    EXPECT_EQ(line.rfind("wordlode-query: " + path + ": " + c.what, 0), 0u) << line;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
  }
}

TEST(DatabaseCheck, ADamagedEntryBlockReadsAsAbsentAndTheOthersAsBefore) {
  const EncodedDatabase sound = encode(manyRecords());
  ClueDatabase whole;
  testutil::loadFromMemory(whole, sound);
  const struct {
    const char* damage;
    std::function<void(EncodedDatabase&)> apply;
    std::vector<size_t> absent;  // the entry blocks read as absent
    size_t lost;                 // records lost in the other blocks
  } cases[] = {
      {"entry blocks 2 and 3 swapped",
       [](EncodedDatabase& d) {
         const size_t a = entryOffsetAt(d.clueptrs, 1), b = entryOffsetAt(d.clueptrs, 2);
         const uint32_t first = le32At(d.clueptrs, a);
         putLe32At(d.clueptrs, a, le32At(d.clueptrs, b));
         putLe32At(d.clueptrs, b, first);
       },
       {1, 2},
       0},
      {"cut inside the last record",
       [](EncodedDatabase& d) { d.cluedata.resize(d.cluedata.size() - 5); },
       {},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    EncodedDatabase files = sound;
    c.apply(files);
    ClueDatabase db;
    testutil::loadFromMemory(db, files);
    // The blocks in key order and the keys each holds.
    std::vector<size_t> blockOfKey;
    const IndexFields f = fieldsOf(files.clueptrs);
    size_t at = f.entryBlocksAt;
    std::vector<std::string> blockKeys(le32At(files.clueptrs, f.entryBlocksAt - 4));
    for (std::string& key : blockKeys) {
      key = files.clueptrs.substr(at + 1, static_cast<unsigned char>(files.clueptrs[at]));
      at += 1 + key.size() + 4;
    }
    size_t lost = 0;
    for (size_t p = 0; p < whole.keyCount(); ++p) {
      const std::string_view key = whole.key(p);
      const size_t block = static_cast<size_t>(
          std::upper_bound(blockKeys.begin(), blockKeys.end(), key) - blockKeys.begin() - 1);
      const std::vector<ClueEntry>& got = db.cluesOfEntry(key).list();
      const std::vector<ClueEntry>& want = whole.cluesOfEntry(key).list();
      if (std::find(c.absent.begin(), c.absent.end(), block) != c.absent.end()) {
        EXPECT_TRUE(got.empty()) << key;
        continue;
      }
      ASSERT_LE(got.size(), want.size()) << key;
      EXPECT_EQ(std::memcmp(got.data(), want.data(), got.size() * sizeof(ClueEntry)), 0) << key;
      lost += want.size() - got.size();
    }
    EXPECT_EQ(lost, c.lost);
    EXPECT_FALSE(db.readFault().ok());
  }
}

TEST(DatabaseCheck, AnEmptyDatabaseIsSound) {
  testutil::TempDir dir;
  ASSERT_TRUE(writeDatabaseFiles(dir.path(), encodeDatabase(layoutDatabase({}))));
  ClueDatabase db;
  LoadStatus status;
  testutil::inDirectory(dir.path(), [&] { status = loadDatabase(db, dir.path()); });
  EXPECT_TRUE(status.ok()) << loadFailureLine(status, "wordlode-query");
  EXPECT_EQ(db.keyCount(), 0u);
}

TEST(DatabaseCheck, FilesThatCannotBeOpenedAreNamed) {
  testutil::TempDir dir;
  const EncodedDatabase sound = encode(manyRecords());
  testutil::writeFile(dir.file("clueptrs"), sound.clueptrs);
  const struct {
    const char* what;
    std::function<void(const std::string&)> make;
    std::string line;
  } cases[] = {
      {"missing", [](const std::string&) {}, "no such file"},
      {"a directory", [](const std::string& p) { mkdir(p.c_str(), 0700); }, "not a regular file"},
      {"a FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0600); }, "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string data = dir.file("cluedata");
    std::filesystem::remove_all(data);
    c.make(data);
    ClueDatabase db;
    LoadStatus status;
    testutil::inDirectory(dir.path(), [&] { status = loadDatabase(db, dir.path()); });
    EXPECT_EQ(status.file, DatabaseFile::Data);
    EXPECT_EQ(loadFailureLine(status, "wordlode"), "wordlode: " + data + ": " + c.line + "\n");
  }
}

}  // namespace
