// The text table's keeping of texts: many of one shard across its blocks and its growing slots,
// the longest text it takes, ranking a run of buckets at a time, and ranks kept once the texts
// are freed.
#include "tools/builder/records/string_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Texts whose hashes fall in one shard: `n` of about 45 bytes, over 1 MB with their heads, the
// size of one block.
std::vector<std::string> textsOfOneShard(size_t n) {
  std::vector<std::string> texts;
  for (uint64_t i = 0; texts.size() < n; ++i) {
    std::string t = "a text long enough to fill blocks, number " + std::to_string(i);
    if (StringTable::hashOf(t) >> 56 == 7) texts.push_back(std::move(t));
  }
  return texts;
}

TEST(StringTable, KeepsManyTextsOfOneShardAcrossItsBlocks) {
  std::vector<std::string> texts = textsOfOneShard(30000);
  texts.push_back(std::string(StringTable::kMaxText, 'z'));  // the longest it takes
  texts.push_back("");
  StringTable table;
  std::vector<uint32_t> ids;
  for (const auto& t : texts) ids.push_back(table.intern(t));
  // Asked again, after every block and every growing of the slots, each text has its id.
  for (size_t i = 0; i < texts.size(); ++i) {
    ASSERT_NE(ids[i], StringTable::kFull) << i;
    std::string_view kept;
    ASSERT_EQ(table.intern(texts[i], StringTable::hashOf(texts[i]), &kept), ids[i]) << i;
    ASSERT_EQ(kept, texts[i]);
  }
  EXPECT_EQ(table.intern(std::string(StringTable::kMaxText + 1, 'z')), StringTable::kFull);
  EXPECT_EQ(table.size(), texts.size());
  EXPECT_GT(table.bytes(), 30000u * 45);
  table.rank(2);
  std::vector<std::string> sorted = texts;
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 0; i < texts.size(); ++i) {
    const uint32_t rank = table.rankOf(ids[i]);
    ASSERT_EQ(sorted[rank], texts[i]) << i;
    ASSERT_EQ(table.textOfRank(rank), texts[i]) << i;
  }
}

TEST(StringTable, RanksTheSameARunOfBucketsAtATime) {
  // Texts of many first two bytes, most of them sharing a few.
  std::vector<std::string> texts;
  for (int i = 0; i < 20000; ++i) {
    texts.push_back((i % 3 ? "Th" : std::string(1, static_cast<char>(' ' + i % 90))) +
                    std::to_string(i * 7919 % 20011));
  }
  StringTable whole, inRuns;
  std::vector<uint32_t> wholeIds, runIds;
  for (const auto& t : texts) {
    wholeIds.push_back(whole.intern(t));
    runIds.push_back(inRuns.intern(t));
  }
  whole.rank(3);
  // Room for 500 items at a time: far fewer than the "Th" texts, which are sorted together.
  inRuns.rank(3, 500 * 24);
  const size_t bytesBefore = inRuns.bytes();
  for (size_t i = 0; i < texts.size(); ++i) {
    ASSERT_EQ(inRuns.rankOf(runIds[i]), whole.rankOf(wholeIds[i])) << texts[i];
    ASSERT_EQ(inRuns.textOfRank(inRuns.rankOf(runIds[i])), texts[i]);
  }
  // Freed, the texts no longer count; their ranks stay.
  inRuns.freeTexts();
  EXPECT_LT(inRuns.bytes(), bytesBefore);
  for (size_t i = 0; i < texts.size(); ++i) {
    ASSERT_EQ(inRuns.rankOf(runIds[i]), whole.rankOf(wholeIds[i])) << texts[i];
  }
}

}  // namespace
