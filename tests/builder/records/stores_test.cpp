// The stores a build short of memory writes out to scratch files: records, answer items and
// clue texts read back as held in memory, a range at a time, across the places where their
// samples and pieces end.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/builder/build_helpers.h"
#include "tests/support/testutil.h"
#include "tools/builder/records/answer_store.h"
#include "tools/builder/records/record_layout.h"
#include "tools/builder/records/record_store.h"
#include "tools/builder/records/stored_texts.h"

namespace {

// Scratch files in a temporary directory, counted.
class Scratch {
 public:
  ScratchMaker maker() {
    return [this](std::string& path, std::string& error) {
      path = dir_.file("scratch-" + std::to_string(made_++));
      const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
      if (fd < 0) error = "cannot create " + path;
      return fd;
    };
  }
  int made() const { return made_; }
  size_t left() const { return buildtest::listDir(dir_.path()).size(); }

 private:
  testutil::TempDir dir_;
  int made_ = 0;
};

uint64_t answerItem(uint64_t clue, uint64_t entry, bool thesaurus) {
  return clue << kAnswerShift | entry << 1 | (thesaurus ? 1 : 0);
}

// Ranges of a table of `clues` clues (at least 23,456): empty ones, single clues, ranges across
// the samples (every 4096th item or text) and the whole table.
std::vector<std::pair<size_t, size_t>> clueRanges(size_t clues) {
  return {{0, 0},       {0, 1},        {1, 2},       {0, clues},         {5, 5},
          {100, 4200},  {4095, 4097},  {4096, 8192}, {clues - 1, clues}, {clues, clues},
          {777, 23456}, {12000, clues}};
}

TEST(AnswerStore, ItemsWrittenOutInRunsReadBackAsHeldInMemory) {
  constexpr size_t kClues = 30000;
  std::mt19937 random(11);
  // Items as records make them: each piece's in entry order, clues in no order; some clues
  // with many answers, many with none.
  std::vector<std::vector<uint64_t>> pieces;
  for (uint64_t entry = 0; entry < 4000;) {
    std::vector<uint64_t> piece;
    for (const uint64_t last = entry + 1 + random() % 300; entry < last; ++entry) {
      for (int k = random() % 12; k > 0; --k) {
        const uint64_t clue = random() % 3 == 0 ? random() % 50 : random() % kClues;
        piece.push_back(answerItem(clue, entry, random() % 4 == 0));
      }
    }
    pieces.push_back(piece);
  }
  Scratch scratch;
  AnswerStore held, written;
  written.writeOutBeyond(64 << 10, scratch.maker());  // 8192 items: a run every few pieces
  std::string error;
  uint64_t total = 0;
  for (auto piece : pieces) {
    total += piece.size();
    std::vector<uint64_t> copy = piece;
    ASSERT_TRUE(held.append(piece, 3, error)) << error;
    ASSERT_TRUE(written.append(copy, 3, error)) << error;
    EXPECT_TRUE(piece.empty() && copy.empty());
  }
  ASSERT_TRUE(held.finish(3, error) && written.finish(3, error)) << error;
  EXPECT_FALSE(held.spilled());
  EXPECT_TRUE(written.spilled());
  EXPECT_EQ(scratch.made(), 1);  // every run in one file
  EXPECT_EQ(written.size(), total);
  for (const auto& [first, end] : clueRanges(kClues)) {
    SCOPED_TRACE(std::to_string(first) + " to " + std::to_string(end));
    uint64_t heldCount = 0, writtenCount = 0;
    ASSERT_TRUE(held.countOf(first, end, heldCount, error)) << error;
    ASSERT_TRUE(written.countOf(first, end, writtenCount, error)) << error;
    EXPECT_EQ(writtenCount, heldCount);
    std::vector<uint64_t> heldBuffer, writtenBuffer;
    const uint64_t *heldItems, *writtenItems;
    size_t heldN, writtenN;
    ASSERT_TRUE(held.itemsOf(first, end, heldBuffer, heldItems, heldN, error)) << error;
    ASSERT_TRUE(written.itemsOf(first, end, writtenBuffer, writtenItems, writtenN, error)) << error;
    ASSERT_EQ(heldN, heldCount);
    ASSERT_EQ(writtenN, heldN);
    EXPECT_TRUE(std::equal(heldItems, heldItems + heldN, writtenItems));
    EXPECT_TRUE(std::is_sorted(heldItems, heldItems + heldN));
    for (size_t k = 0; k < heldN; ++k) {
      const size_t clue = heldItems[k] >> kAnswerShift;
      ASSERT_TRUE(clue >= first && clue < end) << clue;
    }
  }
  written.clear();
  EXPECT_EQ(scratch.left(), 0u);
}

StoredRecord recordOf(uint32_t n) {
  StoredRecord r;
  r.entryIndex = n / 3;
  r.clueIndex = n * 7 % 100003;
  r.useCount = static_cast<uint16_t>(n % 32768);
  r.difficultySum = static_cast<uint16_t>(n * 5 % 32768);
  r.year = static_cast<int16_t>(n % 5 == 0 ? 0 : 1900 + n % 128);
  r.themeMark = static_cast<uint8_t>(n % 2);
  r.publisherIndex = static_cast<int8_t>(n % 18);
  return r;
}

TEST(RecordStore, RecordsWrittenOutReadBackAsHeldInMemory) {
  Scratch scratch;
  RecordStore held, written;
  written.writeOut(scratch.maker());
  std::string error;
  uint32_t next = 0;
  // Pieces of many sizes, one empty; more than a read back's 65,536 records in all.
  for (const uint32_t n : {1000u, 0u, 70000u, 1u, 30000u}) {
    std::vector<StoredRecord> piece;
    for (uint32_t k = 0; k < n; ++k) piece.push_back(recordOf(next++));
    std::vector<StoredRecord> copy = piece;
    ASSERT_TRUE(held.append(piece, error) && written.append(copy, error)) << error;
  }
  ASSERT_EQ(held.size(), next);
  ASSERT_EQ(written.size(), next);
  for (const auto& [first, end] : std::vector<std::pair<size_t, size_t>>{
           {0, 0}, {0, 1}, {999, 1001}, {0, next}, {65535, 65537 + 30000}, {next - 1, next}}) {
    SCOPED_TRACE(std::to_string(first) + " to " + std::to_string(end));
    std::vector<unsigned char> a((end - first) * 16), b(a.size()), expected(a.size());
    ASSERT_TRUE(held.encode(first, end, a.data(), error)) << error;
    ASSERT_TRUE(written.encode(first, end, b.data(), error)) << error;
    for (size_t r = first; r < end; ++r) {
      encodeStoredRecord(recordOf(static_cast<uint32_t>(r)), &expected[(r - first) * 16]);
    }
    EXPECT_TRUE(a == expected);
    EXPECT_TRUE(b == expected);
  }
  std::vector<StoredRecord> all;
  ASSERT_TRUE(written.all(all, error)) << error;
  ASSERT_EQ(all.size(), next);
  EXPECT_EQ(all[77777].clueIndex, recordOf(77777).clueIndex);
  EXPECT_EQ(all[77777].year, recordOf(77777).year);
  written.clear();
  EXPECT_EQ(written.size(), 0u);
  EXPECT_EQ(scratch.left(), 0u);
}

TEST(StoredTexts, TextsWrittenOutReadBackAsTheTableHoldsThem) {
  StringTable table;
  std::mt19937 random(5);
  // Texts of every length up to past what is stored, an empty one among them.
  std::vector<std::string> texts{""};
  for (int i = 0; i < 25000; ++i) {
    const size_t n = i % 97 == 0 ? 250 + random() % 20 : random() % 40;
    std::string t(n, 'a');
    for (char& c : t) c = static_cast<char>('a' + random() % 26);
    texts.push_back(t + std::to_string(i));
  }
  for (const auto& t : texts) ASSERT_NE(table.intern(t), StringTable::kFull);
  table.rank(3);
  std::sort(texts.begin(), texts.end());
  Scratch scratch;
  StoredTexts held(table), written(table);
  std::string error;
  ASSERT_TRUE(written.writeOut(scratch.maker(), 3, error)) << error;
  EXPECT_TRUE(written.writtenOut());
  EXPECT_FALSE(held.writtenOut());
  ASSERT_EQ(written.size(), texts.size());
  // The ranges read before the table's texts are freed from the table, after from the file.
  const auto read = [&](const StoredTexts& from, size_t first, size_t end, uint64_t& bytes,
                        std::vector<std::string>& got) {
    got.clear();
    return from.storedBytes(first, end, bytes, error) &&
           from.forEach(
               first, end, [&](std::string_view t) { got.emplace_back(t); }, error);
  };
  std::vector<std::vector<std::string>> expected;
  std::vector<uint64_t> expectedBytes;
  const auto ranges = clueRanges(texts.size());
  for (const auto& [first, end] : ranges) {
    uint64_t bytes = 0;
    std::vector<std::string> got;
    ASSERT_TRUE(read(held, first, end, bytes, got)) << error;
    std::vector<std::string> want;
    uint64_t wantBytes = 0;
    for (size_t r = first; r < end; ++r) {
      want.push_back(texts[r].substr(0, 255));
      wantBytes += 1 + want.back().size();
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(bytes, wantBytes);
    expected.push_back(want);
    expectedBytes.push_back(wantBytes);
  }
  table.freeTexts();
  for (size_t k = 0; k < ranges.size(); ++k) {
    SCOPED_TRACE(std::to_string(ranges[k].first) + " to " + std::to_string(ranges[k].second));
    uint64_t bytes = 0;
    std::vector<std::string> got;
    ASSERT_TRUE(read(written, ranges[k].first, ranges[k].second, bytes, got)) << error;
    EXPECT_EQ(got, expected[k]);
    EXPECT_EQ(bytes, expectedBytes[k]);
  }
}

}  // namespace
