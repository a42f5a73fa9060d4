// The writer's layout rules and a full round trip through the loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "db/clue_database.h"
#include "db/database_writer.h"
#include "tests/support/testutil.h"

namespace {

// The writer tests' usual record: publisher 10, one use of difficulty 3, in 2001.
testutil::TestRecord rec(std::string entry, std::string clue) {
  return testutil::TestRecord(std::move(entry), std::move(clue))
      .publisher(10)
      .difficultySum(3)
      .year(2001);
}

TEST(LayoutDatabase, SortsEntriesAndTextsBytewiseAndGroupsRecordsKeepingOrder) {
  const std::vector<DatabaseRecord> in = {
      rec("OREO", "Cookie"),     rec("ERA", "Age"),   rec("OREO", "Black-and-white treat"),
      rec("\xC9TAT", "State"),   rec("ERAS", "Ages"), rec("OREO", "Age"),
      rec("ERA", "Time period"),
  };
  const DatabaseLayout layout = layoutDatabase(in);
  EXPECT_EQ(layout.entries, (std::vector<std::string>{"ERA", "ERAS", "OREO", "\xC9TAT"}));
  EXPECT_EQ(layout.clueTexts, (std::vector<std::string>{"Age", "Ages", "Black-and-white treat",
                                                        "Cookie", "State", "Time period"}));
  // (entry, clue) pairs in file order: grouped by entry, the given order kept within one.
  std::vector<std::pair<uint32_t, uint32_t>> order;
  for (const auto& r : layout.records) order.emplace_back(r.entryIndex, r.clueIndex);
  EXPECT_EQ(order, (std::vector<std::pair<uint32_t, uint32_t>>{
                       {0, 0}, {0, 5}, {1, 1}, {2, 3}, {2, 2}, {2, 0}, {3, 4}}));
  EXPECT_EQ(layout.clueAnswers[0], (std::vector<int32_t>{0 << 1, 2 << 1}));
  EXPECT_EQ(layout.publishers, (std::vector<uint32_t>{10}));
}

TEST(LayoutDatabase, ThesaurusMarkOnlyWhenEveryRecordOfThePairIsThesaurus) {
  const std::vector<DatabaseRecord> in = {
      rec("BIG", "Large").publisher(17),  rec("BIG", "Large").publisher(10),
      rec("HUGE", "Large").publisher(17), rec("HUGE", "Large").publisher(17),
      rec("TALL", "Large").publisher(3),
  };
  const DatabaseLayout layout = layoutDatabase(in);
  ASSERT_EQ(layout.clueTexts.size(), 1u);
  EXPECT_EQ(layout.clueAnswers[0], (std::vector<int32_t>{0 << 1, (1 << 1) | 1, 2 << 1}));
  EXPECT_EQ(layout.publishers, (std::vector<uint32_t>{3, 10, 17}));
}

TEST(LayoutDatabase, CutsBlocksOnlyBetweenEntriesKeyedByTheirFirstWord) {
  std::vector<DatabaseRecord> in;
  for (const char* word : {"AB", "CD", "EF", "GH"}) {
    for (int k = 0; k < 3; ++k) in.push_back(rec(word, "clue " + std::to_string(k)));
  }
  LayoutOptions options;
  options.recordsPerBlock = 4;
  const DatabaseLayout layout = layoutDatabase(in, options);
  ASSERT_EQ(layout.entryBlocks.size(), 2u);
  EXPECT_EQ(layout.entryBlocks[0].key, "AB");
  EXPECT_EQ(layout.entryBlocks[0].firstRecord, 0u);
  EXPECT_EQ(layout.entryBlocks[1].key, "EF");
  EXPECT_EQ(layout.entryBlocks[1].firstRecord, 6u);
}

TEST(LayoutDatabase, CutsLongTextsBeforeRankingAndLeavesOutEmptyEntryWords) {
  const std::string longA = std::string(255, 'x') + "A";
  const std::string longB = std::string(255, 'x') + "B";
  const DatabaseLayout layout =
      layoutDatabase({rec("ONE", longB), rec("TWO", longA), rec("", "Lost"), rec("ONE", "y")});
  // Both long texts are one text once cut, so they share one index.
  EXPECT_EQ(layout.clueTexts, (std::vector<std::string>{std::string(255, 'x'), "y"}));
  EXPECT_EQ(layout.entries, (std::vector<std::string>{"ONE", "TWO"}));
  EXPECT_EQ(layout.records.size(), 3u);
}

// The layout sorts texts by 8-byte chunks; compare it with plain sorting of the cut strings, on
// texts made to share long prefixes, hold NUL and high bytes, and differ only past byte 255.
TEST(LayoutDatabase, OrdersLikePlainSortingOfTheCutTexts) {
  std::mt19937 rng(5);
  const std::string alphabet("AB\0\x7F\x80\xFF", 6);
  const std::string stems[] = {"", "STEMSTEM", "STEMSTEMSTEMSTEM", "STEMSTE",
                               std::string(255, 'L')};
  const auto text = [&] {
    std::string t = stems[rng() % 5];
    for (size_t n = rng() % 12; n > 0; --n) t += alphabet[rng() % alphabet.size()];
    return t;
  };
  std::vector<DatabaseRecord> in;
  for (int k = 0; k < 3000; ++k) {
    DatabaseRecord r = rec(text(), text());
    r.useCount = static_cast<uint16_t>(k);
    in.push_back(r);
  }
  const auto cut = [](const std::string& t) { return t.substr(0, 255); };

  std::set<std::string> entries, texts;
  std::vector<size_t> order;
  for (size_t k = 0; k < in.size(); ++k) {
    if (in[k].entry.empty()) continue;
    entries.insert(cut(in[k].entry));
    texts.insert(cut(in[k].clue));
    order.push_back(k);
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return cut(in[a].entry) < cut(in[b].entry); });

  const DatabaseLayout layout = layoutDatabase(in);
  EXPECT_EQ(layout.entries, std::vector<std::string>(entries.begin(), entries.end()));
  EXPECT_EQ(layout.clueTexts, std::vector<std::string>(texts.begin(), texts.end()));
  ASSERT_EQ(layout.records.size(), order.size());
  for (size_t k = 0; k < order.size(); ++k) {
    const StoredRecord& r = layout.records[k];
    ASSERT_EQ(r.useCount, in[order[k]].useCount) << k;
    ASSERT_EQ(layout.entries[r.entryIndex], cut(in[order[k]].entry)) << k;
    ASSERT_EQ(layout.clueTexts[r.clueIndex], cut(in[order[k]].clue)) << k;
  }
}

// Records in, loaded clue lists out, through layout, encoding and the loader, with several
// entry blocks and several clue blocks.
TEST(DatabaseRoundTrip, LoadedListsMatchTheRecordsWritten) {
  std::vector<DatabaseRecord> in;
  std::map<std::string, std::vector<std::tuple<std::string, int, int, int>>> expected;
  for (int e = 0; e < 600; ++e) {
    const std::string word = "W" + std::to_string(e * 7919 % 600);
    for (int c = 0; c < 1 + e % 9; ++c) {
      // Mostly distinct texts (over 2000, so three clue blocks), some shared between entries.
      const std::string clue =
          c == 0 ? "shared " + std::to_string(e % 7) : std::to_string(e * 9 + c);
      const int8_t publisher = static_cast<int8_t>((e + c) % 18);
      in.push_back(rec(word, clue)
                       .publisher(publisher)
                       .uses(static_cast<uint16_t>(1 + c))
                       .difficultySum(4)
                       .year(static_cast<int16_t>(1990 + c)));
      expected[word].emplace_back(clue, publisher, 1 + c, 90 + c);
    }
  }
  LayoutOptions options;
  options.recordsPerBlock = 50;
  ClueDatabase db;
  testutil::loadRecords(db, in, {}, options);

  ASSERT_EQ(db.keyCount(), expected.size());
  size_t position = 0;
  for (const auto& [word, clues] : expected) {
    SCOPED_TRACE(word);
    EXPECT_EQ(db.key(position++), word);
    const std::vector<ClueEntry>& got = db.cluesOfEntry(word).list();
    ASSERT_EQ(got.size(), clues.size());
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(db.entryWord(got[k].entryIndex()), word);
      EXPECT_EQ(db.clueText(got[k].clueIndex()), std::get<0>(clues[k]));
      EXPECT_EQ(got[k].publisherIndex(), std::get<1>(clues[k]));
      EXPECT_EQ(got[k].useCount(), std::get<2>(clues[k]));
      EXPECT_EQ(got[k].yearCode(), std::get<3>(clues[k]));
      bool listed = false;
      for (int32_t item : db.clueAnswers(got[k].clueIndex())) {
        listed = listed || static_cast<uint32_t>(item >> 1) == got[k].entryIndex();
      }
      EXPECT_TRUE(listed);
    }
  }
  EXPECT_GT(db.clueCount(), kClueBlockSize * 2);
}

TEST(WriteDatabaseFiles, WritesLoadableFilesAndFailsForAMissingDirectory) {
  testutil::TempDir dir;
  const EncodedDatabase files = encodeDatabase(layoutDatabase({rec("OREO", "Cookie")}));
  const std::string longs = encodeThemeGroups({{}, {"OREO", "AHOY"}});
  ASSERT_TRUE(writeDatabaseFiles(dir.path(), files, &longs));
  EXPECT_EQ(testutil::readFile(dir.file("clueptrs")), files.clueptrs);
  EXPECT_EQ(testutil::readFile(dir.file("cluedata")), files.cluedata);
  EXPECT_EQ(testutil::readFile(dir.file("longs")), "1 OREO\n1 AHOY\n");

  EXPECT_FALSE(writeDatabaseFiles(dir.file("no/such/dir"), files));
}

}  // namespace
