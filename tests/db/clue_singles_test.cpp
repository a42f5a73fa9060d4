// Clues read without their whole blocks, against the plain reading of whole blocks: one by one
// through the clue offset index (also when the index is stale or damaged, or the data changed
// under it), and the pass over the clue section that tests every text once.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/byte_scan.h"
#include "base/wire.h"
#include "db/clue_database.h"
#include "db/clue_offsets.h"
#include "db/database_writer.h"
#include "tests/db/test_sources.h"
#include "tests/support/testutil.h"

namespace {

// Clue texts of any bytes and lengths (empty ones too, and some ending in "?"), each used for one
// to four of 300 entries, so that answer lists differ in length; over several clue blocks, the
// last one short.
EncodedDatabase randomDatabase(uint32_t seed, size_t clues) {
  std::mt19937 random(seed);
  std::vector<DatabaseRecord> records;
  for (size_t c = 0; c < clues; ++c) {
    DatabaseRecord r;
    r.clue = std::to_string(c) + ":";
    const size_t extra = random() % 4 == 0 ? random() % 250 : random() % 30;
    for (size_t k = 0; k < extra; ++k) r.clue += static_cast<char>(random() % 256);
    if (random() % 5 == 0) r.clue += '?';
    for (unsigned k = 0; k <= random() % 4; ++k) {
      r.entry = "E" + std::to_string(random() % 300);
      records.push_back(r);
    }
  }
  return encodeDatabase(layoutDatabase(records));
}

// Has `db` read the clues' blocks (or the clues alone) beforehand, all at once.
void prefetchClues(ClueDatabase& db, const std::vector<uint32_t>& clues) {
  ReadAhead ahead;
  ahead.clues = &clues;
  db.prefetch(ahead);
}

std::string answersOf(ClueDatabase& db, uint32_t c) {
  std::string out;
  for (int32_t item : db.clueAnswers(c)) out += std::to_string(item) + ",";
  return out;
}

// Every clue of `db` (and a few past the count) reads as in `plain`.
void expectSameClues(ClueDatabase& db, ClueDatabase& plain) {
  ASSERT_EQ(db.clueCount(), plain.clueCount());
  for (uint32_t c = 0; c < plain.clueCount() + 3; ++c) {
    ASSERT_EQ(db.clueText(c), plain.clueText(c)) << c;
    ASSERT_EQ(answersOf(db, c), answersOf(plain, c)) << c;
  }
}

bool loadIndexed(ClueDatabase& db, const EncodedDatabase& files, const std::string& index) {
  testutil::loadFromMemory(db, files);
  return db.useClueOffsets(memorySource(index));
}

// Asks `db` for clues in random sets, one block's few or many, spread or one alone, and checks
// each set against `plain` as soon as it is read.
void requestRandomly(ClueDatabase& db, ClueDatabase& plain, uint32_t seed) {
  std::mt19937 random(seed);
  const uint32_t count = plain.clueCount();
  for (int round = 0; round < 60; ++round) {
    std::vector<uint32_t> wanted;
    const uint32_t base = random() % count;
    const size_t n = 1 + random() % (round % 3 == 0 ? 30 : 6);
    for (size_t k = 0; k < n; ++k) {
      // Near one another (often in one block), or anywhere.
      wanted.push_back(round % 2 ? (base + random() % 40) % count : random() % count);
    }
    if (round % 4 == 3) {
      prefetchClues(db, {wanted.front()});
    } else if (round % 4 != 1) {
      prefetchClues(db, wanted);
    }  // else each clue is read when first asked for
    for (uint32_t c : wanted) {
      ASSERT_EQ(db.clueText(c), plain.clueText(c)) << c;
      ASSERT_EQ(answersOf(db, c), answersOf(plain, c)) << c;
    }
  }
}

TEST(ClueSingles, ReadAsTheWholeBlocksGiveThem) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    const EncodedDatabase files = randomDatabase(seed, 4321);
    ClueDatabase plain, indexed;
    testutil::loadFromMemory(plain, files);
    ASSERT_TRUE(loadIndexed(indexed, files, files.clueoffsets));
    requestRandomly(indexed, plain, seed);
    EXPECT_GT(indexed.singleClueReads(), 0u);
    EXPECT_TRUE(indexed.usesClueOffsets());
    // The few clues asked for took fewer block reads than the plain reading needed.
    EXPECT_LT(indexed.blockReads(), plain.blockReads());
    expectSameClues(indexed, plain);
  }
}

TEST(ClueSingles, CluesNearOneAnotherAreReadTogether) {
  const EncodedDatabase files = randomDatabase(4, 4321);
  const struct {
    const char* name;
    std::vector<uint32_t> clues;
    int dataReads;
    int indexReads;
  } cases[] = {
      {"one clue", {1500}, 1, 1},
      {"six in a row", {2010, 2011, 2012, 2013, 2014, 2015}, 1, 1},
      {"two close, one far, in one block", {3001, 3003, 3900}, 2, 2},
      {"two in each of two blocks", {10, 12, 1010, 1012}, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClueDatabase plain, db;
    testutil::loadFromMemory(plain, files);
    dbtest::CountingSource* data = dbtest::load(db, files, true);
    auto index = std::make_unique<dbtest::CountingSource>(files.clueoffsets, true);
    dbtest::CountingSource* items = index.get();
    ASSERT_TRUE(db.useClueOffsets(std::move(index)));
    data->reads = items->reads = 0;
    prefetchClues(db, c.clues);
    EXPECT_EQ(db.singleClueReads(), c.clues.size());
    EXPECT_EQ(data->reads, c.dataReads);
    EXPECT_EQ(items->reads, c.indexReads);
    for (uint32_t clue : c.clues) {
      EXPECT_EQ(db.clueText(clue), plain.clueText(clue));
      EXPECT_EQ(answersOf(db, clue), answersOf(plain, clue));
    }
    EXPECT_EQ(data->reads, c.dataReads);
  }
}

std::string withItem(std::string index, uint32_t clue, int field, uint32_t value) {
  const size_t at = kClueOffsetsHeaderSize + size_t{clue} * kClueOffsetItemSize + 4 * field;
  for (int k = 0; k < 4; ++k) index[at + k] = static_cast<char>(value >> (8 * k));
  return index;
}

uint32_t itemOf(const std::string& index, uint32_t clue, int field) {
  return wire::le32(reinterpret_cast<const unsigned char*>(index.data()) + kClueOffsetsHeaderSize +
                    size_t{clue} * kClueOffsetItemSize + 4 * field);
}

TEST(ClueSingles, ADamagedIndexIsLeftForTheWholeBlocks) {
  const EncodedDatabase files = randomDatabase(5, 3000);
  const std::string& good = files.clueoffsets;
  const uint32_t c = 1234;
  std::string swapped = withItem(good, c, 0, itemOf(good, c + 1, 0));
  swapped = withItem(swapped, c + 1, 0, itemOf(good, c, 0));
  // Clue c sent to clue 2500, in the next block, with that clue's check: whole, but not c.
  std::string elsewhere = withItem(good, c, 0, itemOf(good, 2500, 0));
  elsewhere = withItem(elsewhere, c, 1, itemOf(good, 2500, 1));
  elsewhere = withItem(elsewhere, c + 1, 0, itemOf(good, 2501, 0));
  struct Case {
    const char* name;
    std::string index;
  } cases[] = {
      {"an offset one byte on", withItem(good, c, 0, itemOf(good, c, 0) + 1)},
      {"an offset at the next clue", withItem(good, c, 0, itemOf(good, c + 1, 0))},
      {"a check changed", withItem(good, c, 1, itemOf(good, c, 1) ^ 0x100)},
      {"two offsets swapped", swapped},
      {"a block's first clue moved into the block before",
       withItem(good, 2000, 0, itemOf(good, 1999, 0))},
      {"an offset past the data", withItem(good, c, 0, 0x7FFFFFF0)},
      {"a clue sent past the end of its block", elsewhere},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ClueDatabase plain, indexed;
    testutil::loadFromMemory(plain, files);
    ASSERT_TRUE(loadIndexed(indexed, files, k.index));
    // The damaged clue alone, then everything around it.
    for (uint32_t d : {c, 2000u, c + 1, 1999u}) ASSERT_EQ(indexed.clueText(d), plain.clueText(d));
    requestRandomly(indexed, plain, 9);
    expectSameClues(indexed, plain);
  }
}

// Items that give many clues of a block the bytes of one long clue, each with its check: read one
// by one, they keep no more than the block holds before the index is left.
TEST(ClueSingles, ManyCluesGivenOneClueKeepNoMoreThanTheirBlock) {
  std::vector<DatabaseRecord> records;
  // "Common" sorts first: clue 0, with 3000 answers.
  for (int e = 0; e < 3000; ++e)
    records.push_back(testutil::TestRecord("E" + std::to_string(e), "Common"));
  for (int c = 0; c < 1500; ++c) {
    records.push_back(
        testutil::TestRecord("E" + std::to_string(c % 300), "clue " + std::to_string(1000 + c)));
  }
  const EncodedDatabase files = encodeDatabase(layoutDatabase(records));
  std::string index = files.clueoffsets;
  for (uint32_t c = 2; c < 800; c += 2) {
    index = withItem(index, c, 0, itemOf(files.clueoffsets, 0, 0));
    index = withItem(index, c, 1, itemOf(files.clueoffsets, 0, 1));
    index = withItem(index, c + 1, 0, itemOf(files.clueoffsets, 1, 0));
  }
  ClueDatabase plain, indexed;
  testutil::loadFromMemory(plain, files);
  indexed.setBlockCacheBound(64 << 10);
  ASSERT_TRUE(loadIndexed(indexed, files, index));
  ASSERT_EQ(plain.clueAnswers(0).size(), 3000u);
  const uint64_t block = itemOf(files.clueoffsets, 1000, 0) - itemOf(files.clueoffsets, 0, 0);
  for (uint32_t c = 2; c < 800; c += 2) indexed.clueText(c);
  EXPECT_FALSE(indexed.usesClueOffsets());
  EXPECT_LE(indexed.cachedBlockBytes(), 4 * block);
}

TEST(ClueSingles, AStaleIndexIsNotTaken) {
  const EncodedDatabase files = randomDatabase(6, 2500);
  // Another database with as many clues, and this one's index beside a database built again
  // from other uses.
  EncodedDatabase other = randomDatabase(7, 2500);
  ClueDatabase db;
  EXPECT_FALSE(loadIndexed(db, files, other.clueoffsets));
  EXPECT_FALSE(db.usesClueOffsets());
  EXPECT_FALSE(loadIndexed(db, other, files.clueoffsets));
  EXPECT_FALSE(db.useClueOffsets(nullptr));
  // An index taken once is dropped by the next load.
  ASSERT_TRUE(loadIndexed(db, files, files.clueoffsets));
  testutil::loadFromMemory(db, files);
  EXPECT_FALSE(db.usesClueOffsets());
  ClueDatabase plain;
  testutil::loadFromMemory(plain, files);
  expectSameClues(db, plain);
}

TEST(ClueSingles, DataChangedUnderTheIndexReadsAsThePlainReadingOfIt) {
  const EncodedDatabase files = randomDatabase(8, 3000);
  const uint32_t c = 1500;
  // One byte of clue c's text changed in place: the file keeps its size and its index file.
  EncodedDatabase changed = files;
  changed.cluedata[itemOf(files.clueoffsets, c, 0) + 1] ^= 0x01;
  ClueDatabase plain, indexed;
  testutil::loadFromMemory(plain, changed);
  ASSERT_TRUE(loadIndexed(indexed, changed, files.clueoffsets));
  ASSERT_EQ(indexed.clueText(c), plain.clueText(c));
  EXPECT_FALSE(indexed.usesClueOffsets());
  requestRandomly(indexed, plain, 10);
  expectSameClues(indexed, plain);
}

// Damage that makes blocks irregular for the plain reading: data cut short inside the clue
// section, a block without an offset, and a clue count beyond the blocks the index lists.
std::vector<std::pair<std::string, EncodedDatabase>> damagedDatabases() {
  std::vector<std::pair<std::string, EncodedDatabase>> out;
  const EncodedDatabase files = randomDatabase(11, 3500);
  out.emplace_back("whole", files);
  const uint32_t section =
      wire::le32(reinterpret_cast<const unsigned char*>(files.clueptrs.data()));
  EncodedDatabase cut = files;
  cut.cluedata.resize(itemOf(files.clueoffsets, 2500, 0) + 7);
  out.emplace_back("cut short in block 2", cut);
  EncodedDatabase noOffset = files;
  const uint32_t publishers =
      wire::le32(reinterpret_cast<const unsigned char*>(files.clueptrs.data()) + 8);
  const size_t block1 = 12 + 4 * size_t{publishers} + 4 + 4;
  for (int k = 0; k < 4; ++k) noOffset.clueptrs[block1 + k] = '\xFF';
  out.emplace_back("block 1 without an offset", noOffset);
  EncodedDatabase moreClues = files;
  const uint32_t claimed = 3500 + 1700;
  for (int k = 0; k < 4; ++k) {
    moreClues.cluedata[section + k] = static_cast<char>(claimed >> (8 * k));
  }
  out.emplace_back("more clues than blocks", moreClues);
  return out;
}

// Whether `text` holds `run` (bytescan::EitherRun) somewhere.
bool holds(std::string_view text, const bytescan::EitherRun& run) {
  bool found = false;
  bytescan::scalar::forEachRun(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                               run, [&](size_t) { found = true; });
  return found;
}

TEST(SelectClueTexts, EachTextTestedAsClueTextGivesIt) {
  struct Test {
    const char* name;
    std::function<bool(std::string_view)> test;
    bytescan::EitherRun run;  // one every passing text holds, searched for through the blocks
  };
  const bytescan::EitherRun seven{"7", "7"}, colon{"3:", "3:"}, aB{"AB", "ab"};
  const std::vector<Test> tests = {
      {"holds a 7", [](std::string_view t) { return t.find('7') != std::string_view::npos; }, {}},
      {"ends with ?", [](std::string_view t) { return !t.empty() && t.back() == '?'; }, {}},
      {"empty or short", [](std::string_view t) { return t.size() < 3; }, {}},
      {"every text", [](std::string_view) { return true; }, {}},
      {"none", [](std::string_view) { return false; }, {}},
      // Found by a search for the run, which lies in most texts, in a few, or in answers too.
      {"holds a 7, searched", [=](std::string_view t) { return holds(t, seven); }, seven},
      {"holds 3:, searched", [=](std::string_view t) { return holds(t, colon); }, colon},
      {"holds ab either case, searched", [=](std::string_view t) { return holds(t, aB); }, aB},
      {"holds 3: and is short, searched",
       [=](std::string_view t) { return holds(t, colon) && t.size() < 10; }, colon},
      // A run the empty text does not hold, which then is not required.
      {"every text, a run given", [](std::string_view) { return true; }, seven},
  };
  for (const auto& [name, files] : damagedDatabases()) {
    for (const auto& [testName, test, run] : tests) {
      for (bool readBefore : {false, true}) {
        SCOPED_TRACE(name + std::string(" / ") + testName + (readBefore ? " / some read" : ""));
        ClueDatabase plain, db;
        testutil::loadFromMemory(plain, files);
        testutil::loadFromMemory(db, files);
        db.useClueOffsets(memorySource(randomDatabase(11, 3500).clueoffsets));
        if (readBefore) {
          // A block read whole and a few clues of others one by one, before the pass.
          prefetchClues(db, {10});
          prefetchClues(db, {1001, 1500, 2999, 3100});
        }
        const ClueTextSelection selection = db.selectClueTexts(test, run);
        const uint64_t reads = db.blockReads() + db.singleClueReads();
        for (uint32_t c = 0; c < plain.clueCount() + 3; ++c) {
          ASSERT_EQ(selection.passes(c), test(plain.clueText(c))) << c;
          if (!selection.passes(c)) continue;
          // A clue that passed needs no further reading.
          ASSERT_EQ(db.clueText(c), plain.clueText(c)) << c;
          ASSERT_EQ(answersOf(db, c), answersOf(plain, c)) << c;
        }
        EXPECT_EQ(db.blockReads() + db.singleClueReads(), reads);
        expectSameClues(db, plain);
      }
    }
  }
}

}  // namespace
