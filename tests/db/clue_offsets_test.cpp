// The clue offset index: what the writer puts in it, and which indexes the reader refuses.
#include "db/clue_offsets.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/wire.h"
#include "db/clue_database.h"
#include "db/database_writer.h"
#include "tests/support/testutil.h"

namespace {

EncodedDatabase sampleDatabase(size_t clues) {
  std::mt19937 random(7);
  std::vector<DatabaseRecord> records;
  for (size_t c = 0; c < clues; ++c) {
    DatabaseRecord r;
    r.clue = "clue " + std::to_string(c) + std::string(random() % 40, 'x');
    // Some texts shared by several entries, so that answer lists differ in length.
    for (unsigned k = 0; k <= random() % 3; ++k) {
      r.entry = "W" + std::to_string(random() % 500);
      records.push_back(r);
    }
  }
  return encodeDatabase(layoutDatabase(records));
}

uint32_t clueptrsCheck(const EncodedDatabase& files) {
  return byteCheck(files.clueptrs.data(), files.clueptrs.size());
}

uint32_t clueSection(const EncodedDatabase& files) {
  return wire::le32(reinterpret_cast<const unsigned char*>(files.clueptrs.data()));
}

bool openIndex(ClueOffsets& index, const EncodedDatabase& files, const std::string& bytes,
               uint32_t clueCount) {
  return index.open(memorySource(bytes), clueCount, clueSection(files), files.cluedata.size(),
                    clueptrsCheck(files));
}

TEST(ClueOffsets, SpansGiveEveryClueAsTheDatabaseStoresIt) {
  const EncodedDatabase files = sampleDatabase(2345);  // three blocks, the last one short
  ClueDatabase db;
  testutil::loadFromMemory(db, files);
  ASSERT_EQ(db.clueCount(), 2345u);
  ClueOffsets index;
  ASSERT_TRUE(openIndex(index, files, files.clueoffsets, db.clueCount()));
  std::vector<ClueSpan> spans(db.clueCount());
  ASSERT_TRUE(index.spans(0, db.clueCount(), spans.data()));
  for (uint32_t c = 0; c < db.clueCount(); ++c) {
    SCOPED_TRACE(c);
    const std::string_view text = db.clueText(c);
    const AnswerList answers = db.clueAnswers(c);
    ASSERT_EQ(spans[c].length, 1 + text.size() + 4 + 4 * answers.size());
    const std::string stored = files.cluedata.substr(spans[c].offset, spans[c].length);
    EXPECT_EQ(stored.substr(1, text.size()), text);
    EXPECT_EQ(spans[c].check, byteCheck(stored.data(), stored.size()));
    // The first clue of a block starts where the block does.
    if (c % kClueBlockSize == 0 && c > 0) {
      EXPECT_EQ(spans[c].offset, spans[c - 1].offset + spans[c - 1].length);
    }
  }
  // Any stretch reads as the same spans.
  ClueSpan some[3];
  ASSERT_TRUE(index.spans(998, 3, some));
  EXPECT_EQ(some[2].offset, spans[1000].offset);
  EXPECT_EQ(some[0].check, spans[998].check);
}

TEST(ClueOffsets, RefusesAnIndexThatIsNotTheDatabases) {
  const EncodedDatabase files = sampleDatabase(1500);
  const std::string& good = files.clueoffsets;
  const EncodedDatabase other = sampleDatabase(1499);
  std::string magic = good;
  magic[0] = 'X';
  std::string damagedCheck = good;
  damagedCheck[20] ^= 1;
  struct Case {
    const char* name;
    std::string bytes;
    uint32_t clueCount;
    bool opens;
  } cases[] = {
      {"its own", good, 1500, true},
      {"another database's", other.clueoffsets, 1500, false},
      {"another clue count", good, 1499, false},
      {"cut short", good.substr(0, good.size() - 1), 1500, false},
      {"a byte longer", good + '\0', 1500, false},
      {"only a header", good.substr(0, kClueOffsetsHeaderSize), 1500, false},
      {"empty", "", 1500, false},
      {"another format", magic, 1500, false},
      {"header check changed", damagedCheck, 1500, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClueOffsets index;
    EXPECT_EQ(openIndex(index, files, c.bytes, c.clueCount), c.opens);
    EXPECT_EQ(index.isOpen(), c.opens);
  }
  ClueOffsets index;
  EXPECT_FALSE(
      index.open(nullptr, 1500, clueSection(files), files.cluedata.size(), clueptrsCheck(files)));
  // Another size of cluedata: a database rebuilt in place.
  EXPECT_FALSE(index.open(memorySource(good), 1500, clueSection(files), files.cluedata.size() + 1,
                          clueptrsCheck(files)));
}

TEST(ClueOffsets, SpansRefuseOffsetsThatCannotBeClues) {
  const EncodedDatabase files = sampleDatabase(20);
  const auto item = [](uint32_t c) { return kClueOffsetsHeaderSize + c * kClueOffsetItemSize; };
  const auto withOffset = [&](uint32_t c, uint32_t offset) {
    std::string bytes = files.clueoffsets;
    for (int k = 0; k < 4; ++k) bytes[item(c) + k] = static_cast<char>(offset >> (8 * k));
    return bytes;
  };
  const uint32_t size = static_cast<uint32_t>(files.cluedata.size());
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"offsets descending", withOffset(5, size - 10)},
      {"a clue shorter than its length byte and count", withOffset(6, 0)},
      {"past the end of the data", withOffset(20, size + 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClueOffsets index;
    ASSERT_TRUE(openIndex(index, files, c.bytes, 20));
    std::vector<ClueSpan> spans(20);
    EXPECT_FALSE(index.spans(0, 20, spans.data()));
  }
}

TEST(ClueOffsets, NoIndexForACluesSectionTheBuilderNeverWrites) {
  EncodedDatabase files = sampleDatabase(1200);
  EXPECT_FALSE(files.clueoffsets.empty());
  // The second block's offset moved by one byte: the blocks no longer lie one after the other.
  std::string moved = files.clueptrs;
  auto* p = reinterpret_cast<unsigned char*>(&moved[0]);
  const uint32_t publishers = wire::le32(p + 8);
  unsigned char* second = p + 12 + 4 * publishers + 4 + 4;
  const uint32_t offset = wire::le32(second) + 1;
  for (int k = 0; k < 4; ++k) second[k] = static_cast<unsigned char>(offset >> (8 * k));
  EXPECT_EQ(encodeClueOffsets(moved, files.cluedata), "");
  // A clue count the data cannot hold.
  EXPECT_EQ(encodeClueOffsets(files.clueptrs, files.cluedata.substr(0, clueSection(files) + 100)),
            "");
  EXPECT_EQ(encodeClueOffsets("", files.cluedata), "");
}

TEST(ByteCheck, ChangesWithAnyByteAndWithTheLength) {
  std::string bytes(37, 'a');
  const uint32_t check = byteCheck(bytes.data(), bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::string changed = bytes;
    changed[i] ^= 0x20;
    EXPECT_NE(byteCheck(changed.data(), changed.size()), check) << i;
  }
  EXPECT_NE(byteCheck(bytes.data(), bytes.size() - 1), check);
  EXPECT_NE(byteCheck(std::string(38, 'a').data(), 38), check);
  EXPECT_NE(byteCheck("\0", 1), byteCheck(nullptr, 0));
}

}  // namespace
