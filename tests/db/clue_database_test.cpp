// The loader and the lazy block reads over small hand-made layouts, where each fixture puts
// blocks and records exactly where a rule needs them.
#include "db/clue_database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/database_writer.h"
#include "tests/db/test_sources.h"
#include "tests/support/testutil.h"

namespace {

StoredRecord record(uint32_t entry, uint16_t uses, uint32_t clue = 0) {
  StoredRecord r;
  r.entryIndex = entry;
  r.useCount = uses;
  r.year = 2000;
  r.publisherIndex = 10;
  r.clueIndex = clue;
  return r;
}

DatabaseLayout layoutOf(std::vector<std::string> entries, std::vector<StoredRecord> records,
                        std::vector<DatabaseLayout::EntryBlock> blocks) {
  DatabaseLayout layout;
  layout.entries = std::move(entries);
  layout.records = std::move(records);
  layout.entryBlocks = std::move(blocks);
  layout.clueTexts = {"only clue"};
  layout.clueAnswers = {{0}};
  layout.publishers = {10};
  return layout;
}

// Use counts identify the records in these fixtures.
std::vector<int> usesOf(const std::vector<ClueEntry>& clues) {
  std::vector<int> uses;
  for (const auto& c : clues) uses.push_back(c.useCount());
  return uses;
}

// Entries A..E; A's record lies before the first block, key "B" covers B and C, key "D" (the
// last block) covers D and E and runs to the end of the file.
DatabaseLayout fiveEntries() {
  return layoutOf({"A", "B", "C", "D", "E"},
                  {record(0, 1), record(1, 2), record(1, 3), record(2, 4), record(3, 5),
                   record(4, 6), record(4, 7)},
                  {{"B", 1}, {"D", 4}});
}

void load(ClueDatabase& db, const DatabaseLayout& layout) {
  testutil::loadFromMemory(db, encodeDatabase(layout));
}

TEST(CluesOfEntry, WordSelectsTheGreatestBlockKeyNotAfterIt) {
  const struct {
    const char* word;
    std::vector<int> uses;
    uint64_t reads;
  } cases[] = {
      {"", {}, 0},       // before every key
      {"A", {}, 0},      // an entry before the first key: nothing is read
      {"B", {2, 3}, 1},  // equal to a key
      {"BA", {}, 1},     // not an entry, inside block B
      {"C", {4}, 1},     // inside block B
      {"D", {5}, 1},     // equal to the last key
      {"E", {6, 7}, 1},  // last block, read to the end of the file
      {"ZZZ", {}, 1},    // after the last key
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    ClueDatabase db;
    load(db, fiveEntries());
    EXPECT_EQ(usesOf(db.cluesOfEntry(c.word).list()), c.uses);
    EXPECT_EQ(db.blockReads(), c.reads);
  }
}

TEST(CluesOfEntry, WordBeforeTheFirstKeyLeavesTheFirstBlockUnread) {
  ClueDatabase db;
  load(db, fiveEntries());
  EXPECT_TRUE(db.cluesOfEntry("A").list().empty());
  EXPECT_EQ(db.blockReads(), 0u);
  EXPECT_EQ(usesOf(db.cluesOfEntry("B").list()), (std::vector<int>{2, 3}));
  EXPECT_EQ(db.blockReads(), 1u);
}

TEST(CluesOfEntry, BlocksAfterTheLastBlockReachedTheEndStillRead) {
  ClueDatabase db;
  load(db, fiveEntries());
  EXPECT_EQ(usesOf(db.cluesOfEntry("E").list()), (std::vector<int>{6, 7}));
  EXPECT_EQ(usesOf(db.cluesOfEntry("C").list()), (std::vector<int>{4}));
  EXPECT_EQ(db.clueText(0), "only clue");
  EXPECT_EQ(db.blockReads(), 3u);
}

TEST(CluesOfEntry, SecondRequestForARecordOfAReadBlockReadsNothing) {
  ClueDatabase db;
  load(db, fiveEntries());
  const std::vector<ClueEntry>& first = db.cluesOfEntry("B").list();
  EXPECT_EQ(db.blockReads(), 1u);
  EXPECT_EQ(usesOf(db.cluesOfEntry("C").list()), (std::vector<int>{4}));
  EXPECT_TRUE(db.cluesOfEntry("BA").list().empty());
  EXPECT_EQ(&db.cluesOfEntry("B").list(), &first);
  EXPECT_EQ(usesOf(first), (std::vector<int>{2, 3}));
  db.clueText(0);
  db.clueAnswers(0);
  EXPECT_EQ(db.blockReads(), 2u);
}

TEST(CluesOfEntry, ANonEntryStaysAbsentFromTheKeys) {
  ClueDatabase db;
  load(db, fiveEntries());
  EXPECT_TRUE(db.cluesOfEntry("BA").list().empty());
  EXPECT_EQ(db.keyCount(), 5u);
  EXPECT_EQ(db.lowerBound("BA"), 2u);
  EXPECT_EQ(db.key(2), "C");
}

TEST(CluesOfEntry, BlockEndsAtTheFirstRecordOfTheNextKey) {
  // Block B holds a stray record of D before C's: the block ends there and C gets nothing.
  ClueDatabase db;
  load(db, layoutOf({"B", "C", "D"}, {record(0, 1), record(2, 2), record(1, 3), record(2, 4)},
                    {{"B", 0}, {"D", 3}}));
  EXPECT_EQ(usesOf(db.cluesOfEntry("B").list()), (std::vector<int>{1}));
  EXPECT_TRUE(db.cluesOfEntry("C").list().empty());
  EXPECT_EQ(usesOf(db.cluesOfEntry("D").list()), (std::vector<int>{4}));
}

TEST(CluesOfEntry, EmptyEntryWordEndsOnlyTheLastBlock) {
  // Last block "D": D, then a record of the empty word, then one more D that is never read.
  ClueDatabase last;
  load(last, layoutOf({"", "B", "D"}, {record(1, 1), record(2, 2), record(0, 3), record(2, 4)},
                      {{"B", 0}, {"D", 1}}));
  EXPECT_EQ(usesOf(last.cluesOfEntry("D").list()), (std::vector<int>{2}));
  EXPECT_TRUE(last.cluesOfEntry("").list().empty());

  // A block keyed by the empty word ends at the next key as any other does.
  ClueDatabase first;
  load(first,
       layoutOf({"", "B", "D"}, {record(0, 1), record(1, 2), record(2, 3)}, {{"", 0}, {"D", 2}}));
  EXPECT_EQ(usesOf(first.cluesOfEntry("").list()), (std::vector<int>{1}));
  EXPECT_EQ(usesOf(first.cluesOfEntry("B").list()), (std::vector<int>{2}));
  EXPECT_EQ(usesOf(first.cluesOfEntry("D").list()), (std::vector<int>{3}));
}

TEST(CluesOfEntry, SameWordTwiceIsOneKeyCollectingBothEntries) {
  ClueDatabase db;
  load(db, layoutOf({"B", "A", "B", "C"},
                    {record(1, 1), record(0, 2), record(2, 3), record(0, 4), record(3, 5)},
                    {{"A", 0}}));
  EXPECT_EQ(db.entryCount(), 4u);
  EXPECT_EQ(db.entryWord(2), "B");
  ASSERT_EQ(db.keyCount(), 3u);
  EXPECT_EQ(db.key(0), "A");
  EXPECT_EQ(db.key(1), "B");
  EXPECT_EQ(db.key(2), "C");
  const auto& clues = db.cluesOfEntry("B").list();
  EXPECT_EQ(usesOf(clues), (std::vector<int>{2, 3, 4}));
  ASSERT_EQ(clues.size(), 3u);
  EXPECT_EQ(clues[1].entryIndex(), 2u);
}

// Every lifetime gives the records a borrowed read gives. Only a borrowed read keeps the blocks
// it reads: the others read a block again when the walk comes back to it.
TEST(CluesOfEntry, EveryLifetimeGivesTheRecordsOfABorrowedRead) {
  const std::vector<std::string> walk = {"", "A", "B", "BA", "C", "D", "E", "B"};
  const struct {
    const char* name;
    RecordLifetime lifetime;
    uint64_t reads;
    bool kept;
  } cases[] = {
      {"borrowed", RecordLifetime::kBorrowed, 2, true},
      {"copied", RecordLifetime::kCopied, 3, false},
      {"held", RecordLifetime::kHeld, 3, false},
  };
  ClueDatabase borrowed;
  load(borrowed, fiveEntries());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClueDatabase db;
    load(db, fiveEntries());
    std::vector<ClueEntry> copy(3);  // replaced by each copied read, not added to
    ReadOptions options;
    options.lifetime = c.lifetime;
    options.copyInto = &copy;
    for (const std::string& word : walk) {
      SCOPED_TRACE(word);
      std::vector<ClueEntry> records;
      appendStoredClues(db.cluesOfEntry(word, options), records);
      EXPECT_EQ(usesOf(records), usesOf(borrowed.cluesOfEntry(word).list()));
    }
    EXPECT_EQ(db.blockReads(), c.reads);
    EXPECT_EQ(db.cachedBlockBytes() > 0, c.kept);
    db.releaseHeldEntryBlocks();
  }
}

TEST(LoadIndex, RepeatedBlockKeyKeepsItsLaterOffsetAndPublishersCollapse) {
  DatabaseLayout layout =
      layoutOf({"B"}, {record(0, 9), record(0, 1), record(0, 2)}, {{"B", 0}, {"B", 1}});
  layout.publishers = {10, 3, 10, 17};
  ClueDatabase db;
  load(db, layout);
  EXPECT_EQ(usesOf(db.cluesOfEntry("B").list()), (std::vector<int>{1, 2}));
  EXPECT_EQ(db.databasePublishers(), (std::set<uint32_t>{3, 10, 17}));
}

TEST(ClueBlocks, ThousandCluesPerBlockAndAShortLastBlock) {
  DatabaseLayout layout = layoutOf({"A"}, {}, {});
  layout.clueTexts.clear();
  layout.clueAnswers.clear();
  for (int j = 0; j < 2500; ++j) {
    layout.clueTexts.push_back("t" + std::to_string(j));
    layout.clueAnswers.push_back(std::vector<int32_t>(j % 3, j));
  }
  ClueDatabase db;
  load(db, layout);
  EXPECT_EQ(db.clueCount(), 2500u);
  const struct {
    uint32_t clue;
    const char* text;
    uint64_t reads;  // block reads so far, in this order
  } steps[] = {
      {999, "t999", 1},   {0, "t0", 1},       {1000, "t1000", 2}, {1999, "t1999", 2},
      {2000, "t2000", 3}, {2499, "t2499", 3}, {2500, "", 3},      {(1u << 24) - 1, "", 3},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.clue);
    EXPECT_EQ(db.clueText(s.clue), s.text);
    const AnswerList answers = db.clueAnswers(s.clue);
    EXPECT_EQ(std::vector<int32_t>(answers.begin(), answers.end()),
              std::vector<int32_t>(s.clue < 2500 ? s.clue % 3 : 0, s.clue));
    EXPECT_EQ(db.blockReads(), s.reads);
  }
}

TEST(ClueBlocks, IsPunnyWhenTheTextEndsWithAQuestionMark) {
  DatabaseLayout layout = layoutOf({"A"}, {}, {});
  layout.clueTexts = {"", "?", "Sweet?", "Sweet", "Why? Not"};
  layout.clueAnswers.clear();
  ClueDatabase db;
  load(db, layout);
  const bool expected[] = {false, true, true, false, false};
  for (uint32_t c = 0; c < 5; ++c) {
    SCOPED_TRACE(layout.clueTexts[c]);
    ClueEntry e;
    e.setClueIndex(c);
    EXPECT_EQ(db.isPunny(e), expected[c]);
  }
}

TEST(BlockReads, ABlockIsReadInLargeChunks) {
  std::vector<StoredRecord> records;
  for (uint16_t k = 0; k < 20000; ++k) records.push_back(record(0, k));
  DatabaseLayout layout = layoutOf({"A"}, records, {{"A", 0}});
  layout.clueTexts.assign(1000, std::string(200, 'x'));  // about 200 KB of clue block
  layout.clueAnswers.assign(1000, {0});
  const EncodedDatabase files = encodeDatabase(layout);

  ClueDatabase db;
  dbtest::CountingSource* data = dbtest::load(db, files, false);
  const int afterLoad = data->reads;
  EXPECT_EQ(db.cluesOfEntry("A").list().size(), 20000u);  // 320 KB of records
  EXPECT_LE(data->reads - afterLoad, 8);
  const int afterEntries = data->reads;
  EXPECT_EQ(db.clueText(999), std::string(200, 'x'));
  EXPECT_LE(data->reads - afterEntries, 6);
}

}  // namespace
