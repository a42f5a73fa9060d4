// A walk over many entries holds their entry blocks while their records are made elsewhere, and
// may read those blocks beforehand, several at once: the same records, and the same blocks read
// as often, as the walk reading each block when it comes to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "db/clue_database.h"
#include "tests/support/testutil.h"

namespace {

using testutil::TestRecord;

std::vector<ClueEntry> made(const StoredClues& held) {
  std::vector<ClueEntry> out;
  appendStoredClues(held, out);
  return out;
}

// The records of two lists of entries, the same.
void expectSameLists(const std::vector<std::vector<ClueEntry>>& lists,
                     const std::vector<std::vector<ClueEntry>>& plainLists,
                     const std::vector<std::string_view>& words) {
  ASSERT_EQ(lists.size(), plainLists.size());
  for (size_t i = 0; i < words.size(); ++i) {
    SCOPED_TRACE(std::string(words[i]));
    ASSERT_EQ(lists[i].size(), plainLists[i].size());
    for (size_t r = 0; r < plainLists[i].size(); ++r) {
      EXPECT_EQ(lists[i][r].clueIndex(), plainLists[i][r].clueIndex());
      EXPECT_EQ(lists[i][r].useCount(), plainLists[i][r].useCount());
      EXPECT_EQ(lists[i][r].entryIndex(), plainLists[i][r].entryIndex());
    }
  }
}

// Walks `words` in two batches on databases loaded from `files`, one reading each entry block as
// the walk comes to it, the others reading the batch's blocks beforehand, whole or keeping only
// the walk's records: the same records for every word, and the same count of block reads after
// each batch; keeping only the walk's records, the block a batch starts in, which the batch
// before left, may be read once more. The second batch starts one past the middle, so that it
// may start in the block the first ended in.
void expectTheWalksRecordsAndReads(const EncodedDatabase& files,
                                   const std::vector<std::string>& words) {
  ClueDatabase plain, ahead, listed;
  testutil::loadFromMemory(plain, files);
  testutil::loadFromMemory(ahead, files);
  testutil::loadFromMemory(listed, files);
  const size_t half = std::min(words.size(), words.size() / 2 + 1);
  uint64_t startsAgain = 0;  // batches that may read their first block again
  for (const auto& [from, to] : {std::pair<size_t, size_t>{0, half}, {half, words.size()}}) {
    const std::vector<std::string_view> batch(words.begin() + from, words.begin() + to);
    std::vector<std::vector<ClueEntry>> plainLists, aheadLists, listedLists;
    ReadOptions held;
    held.lifetime = RecordLifetime::kHeld;
    for (std::string_view word : batch) plainLists.push_back(made(plain.cluesOfEntry(word, held)));
    const uint64_t before = listed.blockReads();
    ReadAhead blocks;
    blocks.heldEntries = &batch;
    EXPECT_EQ(ahead.prefetch(blocks), 0u);
    blocks.heldRecordsOnly = true;
    const size_t readListed = listed.prefetch(blocks);
    EXPECT_EQ(readListed, listed.blockReads() - before);
    for (std::string_view word : batch) {
      aheadLists.push_back(made(ahead.cluesOfEntry(word, held)));
      listedLists.push_back(made(listed.cluesOfEntry(word, held)));
    }
    EXPECT_EQ(ahead.blockReads(), plain.blockReads());
    EXPECT_GE(listed.blockReads(), plain.blockReads());
    EXPECT_LE(listed.blockReads(), plain.blockReads() + startsAgain);
    startsAgain += 1;
    expectSameLists(listedLists, plainLists, batch);
    expectSameLists(aheadLists, plainLists, batch);
    plain.releaseHeldEntryBlocks();
    ahead.releaseHeldEntryBlocks();
    listed.releaseHeldEntryBlocks();
  }
  if (!words.empty()) {
    EXPECT_GT(plain.blockReads(), 0u);
  }
}

TEST(HeldEntries, BlocksReadAheadGiveTheRecordsAndReadsOfTheWalk) {
  // Entries W000..W399 with one to four records each, blocks of a few entries.
  std::vector<DatabaseRecord> records;
  for (int e = 0; e < 400; ++e) {
    char word[8];
    std::snprintf(word, sizeof word, "W%03d", e);
    for (int r = 0; r <= e % 4; ++r) {
      records.push_back(TestRecord(word, "clue " + std::to_string((e * 7 + r) % 300))
                            .uses(static_cast<uint16_t>(1 + r))
                            .year(static_cast<int16_t>(1990 + e % 30)));
    }
  }
  LayoutOptions options;
  options.recordsPerBlock = 10;
  const EncodedDatabase files = encodeDatabase(layoutDatabase(records, options));

  struct Walk {
    const char* name;
    std::vector<std::string> words;
  };
  std::vector<Walk> walks(4);
  walks[0].name = "every entry in order";
  for (int e = 0; e < 400; ++e) {
    char word[8];
    std::snprintf(word, sizeof word, "W%03d", e);
    walks[0].words.push_back(word);
  }
  // Every third entry (some blocks skipped), and words that are no entry.
  walks[1].name = "some entries, some not entries";
  for (int e = 0; e < 400; e += 3) {
    walks[1].words.push_back(walks[0].words[e]);
    if (e % 30 == 0) walks[1].words.push_back(walks[0].words[e] + "X");
  }
  walks[1].words.insert(walks[1].words.begin(), "A");  // before every block
  // Going back to blocks passed, as theme-conflict words do, and staying in one.
  walks[2].name = "back and forth";
  for (int e = 0; e < 400; e += 7) {
    walks[2].words.push_back(walks[0].words[e]);
    walks[2].words.push_back(walks[0].words[(e * 13) % 400]);
    walks[2].words.push_back(walks[0].words[e]);
  }
  walks[3].name = "none";

  for (const Walk& walk : walks) {
    SCOPED_TRACE(walk.name);
    expectTheWalksRecordsAndReads(files, walk.words);
  }
}

// A block read ahead for some of its words only holds just theirs: another word of it asked for
// afterwards has the block read again, and gets its records all the same.
TEST(HeldEntries, AWordABlockWasNotReadForReadsItAgain) {
  std::vector<DatabaseRecord> records;
  for (int e = 0; e < 40; ++e) {
    const std::string word = "W" + std::to_string(10 + e);
    for (int r = 0; r <= e % 3; ++r) {
      records.push_back(TestRecord(word, "clue " + std::to_string(e + r)).uses(1 + r));
    }
  }
  LayoutOptions options;
  options.recordsPerBlock = 20;
  const EncodedDatabase files = encodeDatabase(layoutDatabase(records, options));
  ClueDatabase plain, listed;
  testutil::loadFromMemory(plain, files);
  testutil::loadFromMemory(listed, files);
  const std::vector<std::string_view> readFor = {"W11", "W30"}, asked = {"W11", "W12", "W30"};
  ReadAhead ahead;
  ahead.heldEntries = &readFor;
  ahead.heldRecordsOnly = true;
  EXPECT_EQ(listed.prefetch(ahead), 2u);
  EXPECT_EQ(listed.blockReads(), 2u);
  ReadOptions held;
  held.lifetime = RecordLifetime::kHeld;
  std::vector<std::vector<ClueEntry>> lists, plainLists;
  for (std::string_view word : asked) {
    lists.push_back(made(listed.cluesOfEntry(word, held)));
    plainLists.push_back(made(plain.cluesOfEntry(word, held)));
  }
  expectSameLists(lists, plainLists, asked);
  EXPECT_EQ(lists[1].size(), 3u);
  // W12's block read again, whole, and W30's read ahead.
  EXPECT_EQ(listed.blockReads(), 3u);
  EXPECT_EQ(plain.blockReads(), 2u);
  listed.releaseHeldEntryBlocks();
  plain.releaseHeldEntryBlocks();
}

// A block whose records do not come entry by entry (C, D, then C again) is read the plain way,
// after the blocks read on several threads.
TEST(HeldEntries, ABlockReadThePlainWayIsReadAheadToo) {
  const auto record = [](uint32_t entry, uint16_t uses) {
    StoredRecord r;
    r.entryIndex = entry;
    r.useCount = uses;
    r.year = 2000;
    r.publisherIndex = 10;
    return r;
  };
  DatabaseLayout layout;
  layout.entries = {"A", "B", "C", "D", "E", "F", "G", "H"};
  layout.records = {record(0, 1), record(1, 2), record(2, 3), record(3, 4), record(2, 5),
                    record(4, 6), record(5, 7), record(6, 8), record(7, 9)};
  layout.entryBlocks = {{"A", 0}, {"C", 2}, {"E", 5}, {"G", 7}};
  layout.clueTexts = {"only clue"};
  layout.clueAnswers = {{0}};
  layout.publishers = {10};
  const EncodedDatabase files = encodeDatabase(layout);
  expectTheWalksRecordsAndReads(files, {"A", "B", "C", "D", "E", "F", "G", "H"});
  expectTheWalksRecordsAndReads(files, {"C", "G", "D", "A", "C"});
}

}  // namespace
