// A block is fetched with one read that normally holds all of it; a block running past that
// read (an offset listed inside it, or more than the largest single read) is read on in chunks.
// Both ways must give exactly the texts, answer lists and records the layout holds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/wire.h"
#include "db/clue_database.h"
#include "db/database_writer.h"
#include "tests/db/test_sources.h"
#include "tests/support/testutil.h"

namespace {

uint32_t le32At(const std::string& bytes, size_t at) {
  return wire::le32(reinterpret_cast<const unsigned char*>(bytes.data()) + at);
}

// Lists one more entry block, keyed by the empty word (so that no entry word selects it), at
// `offset`: a block boundary inside whatever lies there.
void listOffset(EncodedDatabase& files, uint32_t offset) {
  std::string& index = files.clueptrs;
  size_t at = 8;
  at += 4 + 4 * le32At(index, at);  // publishers
  at += 4 + 4 * le32At(index, at);  // clue block offsets
  const uint32_t blocks = le32At(index, at);
  std::string count;
  wire::putLe32(count, blocks + 1);
  index.replace(at, 4, count);
  wire::putShortString(index, "");
  wire::putLe32(index, offset);
}

StoredRecord record(uint32_t entry, uint32_t clue, uint16_t uses) {
  StoredRecord r;
  r.entryIndex = entry;
  r.clueIndex = clue;
  r.useCount = uses;
  r.year = 2001;
  r.publisherIndex = 7;
  return r;
}

// Three entries; B has `bRecords` records. Clue texts of 255 bytes with `answers` answers each.
DatabaseLayout layoutWith(size_t clues, size_t answers, size_t bRecords) {
  DatabaseLayout layout;
  layout.entries = {"A", "B", "C"};
  for (size_t c = 0; c < clues; ++c) {
    std::string text = "clue " + std::to_string(c) + " ";
    text.resize(c % 3 == 0 ? 255 : 20 + c % 200, static_cast<char>('a' + c % 26));
    layout.clueTexts.push_back(text);
    std::vector<int32_t> list;
    for (size_t k = 0; k < (c % 2 == 0 ? answers : 1); ++k) {
      list.push_back(static_cast<int32_t>(((c + k) % 3) << 1 | (k % 2)));
    }
    layout.clueAnswers.push_back(list);
  }
  layout.records.push_back(record(0, 0, 1));
  for (size_t r = 0; r < bRecords; ++r) {
    layout.records.push_back(
        record(1, static_cast<uint32_t>(r % clues), static_cast<uint16_t>(r % 30000)));
  }
  layout.records.push_back(record(2, 1, 9));
  layout.entryBlocks = {{"A", 0}, {"B", 1}, {"C", 1 + bRecords}};
  layout.publishers = {7};
  return layout;
}

void expectAsLaidOut(ClueDatabase& db, const DatabaseLayout& layout) {
  ASSERT_EQ(db.clueCount(), layout.clueTexts.size());
  for (uint32_t c = 0; c < db.clueCount(); ++c) {
    ASSERT_EQ(db.clueText(c), layout.clueTexts[c]) << c;
    const AnswerList got = db.clueAnswers(c);
    ASSERT_EQ(std::vector<int32_t>(got.begin(), got.end()), layout.clueAnswers[c]) << c;
  }
  for (uint32_t e = 0; e < layout.entries.size(); ++e) {
    std::vector<int> want, got;
    for (const StoredRecord& r : layout.records) {
      if (r.entryIndex == e) want.push_back(r.useCount);
    }
    for (const ClueEntry& c : db.cluesOfEntry(layout.entries[e]).list())
      got.push_back(c.useCount());
    EXPECT_EQ(got, want) << layout.entries[e];
  }
}

TEST(BlockPieces, BlocksRunningPastTheirFirstReadReadOn) {
  const DatabaseLayout small = layoutWith(2500, 3, 500);
  const EncodedDatabase plain = encodeDatabase(small);
  size_t at = 8;
  at += 4 + 4 * le32At(plain.clueptrs, at);
  const uint32_t clueBlock1 = le32At(plain.clueptrs, at + 8);
  const uint32_t clueBlock2 = le32At(plain.clueptrs, at + 12);
  // Where B's records begin: after C's text of the last block and A's one record.
  const uint32_t records = static_cast<uint32_t>(plain.cluedata.size()) - 16 * (500 + 2);
  const struct {
    const char* name;
    uint32_t listed;
  } cases[] = {
      {"an offset inside the first clue block", clueBlock1 / 2},
      {"an offset inside a clue text", clueBlock1 + 3},
      {"an offset just before the next clue block", clueBlock2 - 1},
      {"an offset inside an entry block's records", records + 16 * 200 + 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EncodedDatabase files = plain;
    listOffset(files, c.listed);
    ClueDatabase db;
    testutil::loadFromMemory(db, files);
    expectAsLaidOut(db, small);
  }
}

TEST(BlockPieces, ANormalBlockTakesOneRead) {
  const DatabaseLayout small = layoutWith(2500, 3, 500);
  ClueDatabase db;
  dbtest::CountingSource* data = dbtest::load(db, encodeDatabase(small), false);
  for (const char* word : {"A", "B", "C"}) {
    SCOPED_TRACE(word);
    const int before = data->reads;
    EXPECT_FALSE(db.cluesOfEntry(word).list().empty());
    EXPECT_EQ(data->reads - before, 1);
  }
  for (uint32_t clue : {0u, 1500u, 2499u}) {
    SCOPED_TRACE(clue);
    const int before = data->reads;
    EXPECT_EQ(db.clueText(clue), small.clueTexts[clue]);
    EXPECT_EQ(data->reads - before, 1);
  }
}

TEST(BlockPieces, ManyBlocksAtOnceReadAsOneByOne) {
  // 150 clue blocks, one with an offset listed inside it; 100 clues asked for at once, in 100
  // blocks (among them the split one and one read before), enough for several threads.
  const DatabaseLayout layout = layoutWith(150000, 2, 10);
  EncodedDatabase files = encodeDatabase(layout);
  size_t at = 8;
  at += 4 + 4 * le32At(files.clueptrs, at);
  listOffset(files, le32At(files.clueptrs, at + 4 + 4 * 70) + 5);
  std::vector<uint32_t> wanted;
  for (uint32_t c = 0; c < 150000; c += 1499) wanted.push_back(c);
  ClueDatabase oneByOne, atOnce;
  testutil::loadFromMemory(oneByOne, files);
  testutil::loadFromMemory(atOnce, files);
  oneByOne.clueText(4500);
  atOnce.clueText(4500);
  for (uint32_t c : wanted) oneByOne.clueText(c);
  ReadAhead ahead;
  ahead.clues = &wanted;
  atOnce.prefetch(ahead);
  EXPECT_EQ(atOnce.blockReads(), oneByOne.blockReads());
  for (uint32_t c = 0; c < 150000; ++c) {
    ASSERT_EQ(atOnce.clueText(c), layout.clueTexts[c]) << c;
    const AnswerList got = atOnce.clueAnswers(c);
    ASSERT_EQ(std::vector<int32_t>(got.begin(), got.end()), layout.clueAnswers[c]) << c;
  }
}

TEST(BlockPieces, BlocksLargerThanOneReadReadOn) {
  // A clue block of about 1.5 MB and an entry block of about 1.1 MB.
  const DatabaseLayout large = layoutWith(1000, 600, 70000);
  ClueDatabase db;
  testutil::loadFromMemory(db, encodeDatabase(large));
  expectAsLaidOut(db, large);
}

}  // namespace
