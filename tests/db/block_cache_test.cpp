// The block cache: a database trimmed to a small bound between rounds of requests (and passes
// over every clue text) gives every clue list, text and answer list a database keeping
// everything gives, reading dropped blocks again; what it keeps after each trim stays within the
// bound; held blocks and a changed file keep what they hold.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "db/clue_database.h"
#include "db/database_writer.h"
#include "tests/support/testutil.h"

namespace {

// 1,500 entries over 12 clue blocks and many small entry blocks, texts of any length.
EncodedDatabase randomDatabase(uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<DatabaseRecord> records;
  for (int c = 0; c < 12000; ++c) {
    std::string text = std::to_string(c) + ":" + std::string(random() % 60, 'a' + c % 26);
    for (unsigned e = 0; e <= random() % 2; ++e) {
      records.push_back(testutil::TestRecord("E" + std::to_string(random() % 1500), text)
                            .uses(static_cast<uint16_t>(1 + random() % 5))
                            .publisher(static_cast<int8_t>(random() % 18)));
    }
  }
  LayoutOptions options;
  options.recordsPerBlock = 64;
  return encodeDatabase(layoutDatabase(records, options));
}

// Memory that can be made to say it was changed in place.
class ChangingSource : public ByteSource {
 public:
  explicit ChangingSource(std::string bytes) : inner_(memorySource(std::move(bytes))) {}
  size_t readAt(uint64_t offset, void* buf, size_t n) override {
    return inner_->readAt(offset, buf, n);
  }
  uint64_t size() override { return inner_->size(); }
  bool changed() override { return *changed_; }
  std::shared_ptr<bool> flag() const { return changed_; }

 private:
  std::unique_ptr<ByteSource> inner_;
  std::shared_ptr<bool> changed_ = std::make_shared<bool>(false);
};

std::string recordsOf(const std::vector<ClueEntry>& clues) {
  std::string out;
  for (const ClueEntry& c : clues) {
    out += std::to_string(c.entryIndex()) + "/" + std::to_string(c.clueIndex()) + "/" +
           std::to_string(c.useCount()) + " ";
  }
  return out;
}

std::string clueOf(ClueDatabase& db, uint32_t c) {
  std::string out(db.clueText(c));
  for (int32_t item : db.clueAnswers(c)) out += " " + std::to_string(item);
  return out;
}

TEST(BlockCache, TrimmedToABoundItAnswersAsKeepingEverything) {
  const EncodedDatabase files = randomDatabase(1);
  for (const bool offsets : {false, true}) {
    SCOPED_TRACE(offsets ? "clues read one by one where few are wanted" : "whole blocks");
    ClueDatabase all, bounded;
    testutil::loadFromMemory(all, files);
    testutil::loadFromMemory(bounded, files);
    if (offsets) {
      ASSERT_TRUE(all.useClueOffsets(memorySource(files.clueoffsets)));
      ASSERT_TRUE(bounded.useClueOffsets(memorySource(files.clueoffsets)));
    }
    constexpr uint64_t kBound = 96 << 10;
    bounded.setBlockCacheBound(kBound);
    EXPECT_EQ(bounded.blockCacheBound(), kBound);
    std::mt19937 random(2);
    for (int round = 0; round < 200; ++round) {
      SCOPED_TRACE(round);
      // A round of a few words and their clues, as a query asks for them, then the trim.
      for (int k = 0; k < 6; ++k) {
        const std::string word = "E" + std::to_string(random() % 1500);
        const std::vector<ClueEntry>& kept = bounded.cluesOfEntry(word).list();
        ASSERT_EQ(recordsOf(kept), recordsOf(all.cluesOfEntry(word).list()));
        std::vector<uint32_t> wanted;
        for (const ClueEntry& c : kept) wanted.push_back(c.clueIndex());
        if (round % 2) {
          ReadAhead ahead;
          ahead.clues = &wanted;
          bounded.prefetch(ahead);
        }
        for (uint32_t c : wanted) ASSERT_EQ(clueOf(bounded, c), clueOf(all, c)) << c;
        // What was handed out in this round stays as it was until the trim.
        ASSERT_EQ(recordsOf(kept), recordsOf(all.cluesOfEntry(word).list()));
      }
      // Now and then a pass testing every text, whose clues stay kept until a trim drops them.
      if (round % 40 == 20) {
        const auto holds7 = [](std::string_view t) {
          return t.find('7') != std::string_view::npos;
        };
        const ClueTextSelection selection = bounded.selectClueTexts(holds7, {"7", "7"});
        for (uint32_t c = 0; c < all.clueCount(); c += 7) {
          if (selection.passes(c)) {
            ASSERT_EQ(clueOf(bounded, c), clueOf(all, c)) << c;
          }
        }
      }
      bounded.trimBlocks();
      all.trimBlocks();
      EXPECT_LE(bounded.cachedBlockBytes(), kBound);
    }
    // The bound was reached over and over: blocks were dropped and read again.
    EXPECT_GT(bounded.droppedBlocks(), 100u);
    EXPECT_GT(bounded.blockReads() + bounded.singleClueReads(),
              all.blockReads() + all.singleClueReads());
    // The default bound keeps all of this small database.
    EXPECT_EQ(all.droppedBlocks(), 0u);
    EXPECT_GT(all.cachedBlockBytes(), kBound);
  }
}

TEST(BlockCache, CluesReadOneByOneTakeMemoryAsTheyAreRead) {
  // Every clue of the first block read alone, one per round, as a session of one-word queries
  // reads them: the block's clues take memory in proportion to their number.
  const EncodedDatabase files = randomDatabase(4);
  ClueDatabase db;
  db.setBlockCacheBound(1 << 20);
  testutil::loadFromMemory(db, files);
  ASSERT_TRUE(db.useClueOffsets(memorySource(files.clueoffsets)));
  size_t bytes = 0;
  for (uint32_t c = 0; c < 1000; ++c) {
    bytes += db.clueText(c).size() + 5 + 4 * db.clueAnswers(c).size();
  }
  EXPECT_EQ(db.singleClueReads(), 1000u);
  EXPECT_EQ(db.droppedBlocks(), 0u);
  EXPECT_LT(db.cachedBlockBytes(), 4 * bytes);
}

TEST(BlockCache, HeldBlocksAndAChangedFileKeepWhatTheyHold) {
  const EncodedDatabase files = randomDatabase(3);
  ClueDatabase db;
  auto data = std::make_unique<ChangingSource>(files.cluedata);
  const std::shared_ptr<bool> changed = data->flag();
  auto clueptrs = memorySource(files.clueptrs);
  db.setBlockCacheBound(4096);
  db.load(*clueptrs, std::move(data), {});
  EXPECT_EQ(db.blockCacheBound(), 4096u);
  // A kept block, then held records of it: the trim waits for the release.
  const std::vector<ClueEntry>& kept = db.cluesOfEntry("E7").list();
  const std::string before = recordsOf(kept);
  ASSERT_FALSE(before.empty());
  ReadOptions holding;
  holding.lifetime = RecordLifetime::kHeld;
  const StoredClues held = db.cluesOfEntry("E7", holding);
  db.trimBlocks();
  EXPECT_EQ(db.droppedBlocks(), 0u);
  std::vector<ClueEntry> fromHeld;
  appendStoredClues(held, fromHeld);
  EXPECT_EQ(recordsOf(fromHeld), before);
  EXPECT_EQ(recordsOf(kept), before);
  db.releaseHeldEntryBlocks();
  db.trimBlocks();
  EXPECT_GT(db.droppedBlocks(), 0u);
  EXPECT_LE(db.cachedBlockBytes(), 4096u);
  EXPECT_EQ(recordsOf(db.cluesOfEntry("E7").list()), before);
  // Once the file is found changed nothing more is read from it: what is kept stays. (`kept`
  // went with the trim above; the list is asked for again.)
  const std::string text(db.clueText(db.cluesOfEntry("E7").list().front().clueIndex()));
  *changed = true;
  db.cluesOfEntry("E1499");
  ASSERT_TRUE(db.dataChanged());
  const uint64_t dropped = db.droppedBlocks();
  db.trimBlocks();
  EXPECT_EQ(db.droppedBlocks(), dropped);
  EXPECT_EQ(recordsOf(db.cluesOfEntry("E7").list()), before);
  EXPECT_EQ(db.clueText(db.cluesOfEntry("E7").list().front().clueIndex()), text);
}

}  // namespace
