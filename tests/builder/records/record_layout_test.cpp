// Records, blocks and answer lists as laid out, and a round trip of many uses through the whole
// build against a plain model of what the records must say.
#include "tools/builder/records/record_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <tuple>

#include "db/publishers.h"
#include "tests/builder/build_helpers.h"
#include "tests/support/testutil.h"
#include "tools/builder/builder.h"
#include "tools/builder/records/use_fold.h"

namespace {

TEST(StoredCounts, SaturatesWithoutWrappingAndKeepsTheAverage) {
  const struct {
    uint64_t uses, sum;
    uint16_t count, storedSum;
  } cases[] = {
      {1, 0, 1, 0},
      {3, 9, 3, 9},
      {32767, 32767, 32767, 32767},
      {32768, 0, 32767, 0},
      {100000, 0, 32767, 0},
      {5462, 32772, 5461, 32767},
      {40000, 240000, 5461, 32767},
      {40000, 40000, 32767, 32767},
      {70000, 140000, 16384, 32767},  // average 2 kept: 32767 / 16384 rounds to 2
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.uses) + " uses, sum " + std::to_string(c.sum));
    uint16_t count = 0, sum = 0;
    storedCounts(c.uses, c.sum, count, sum);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(sum, c.storedSum);
  }
}

TEST(DifficultySumOf, SpreadsTheKnownAverageOverEveryUseAndSaturates) {
  const struct {
    uint64_t uses, known, knownSum;
    uint64_t sum;
    uint16_t count, storedSum;
  } cases[] = {
      {34, 21, 38, 62, 34, 62},  // 9 Monday, 7 Tuesday, 5 Wednesday, 13 unknown
      {5, 0, 0, 0, 5, 0},        // nothing known
      {4, 4, 10, 10, 4, 10},     // everything known
      {2, 1, 6, 12, 2, 12},
      {3, 2, 3, 5, 3, 5},    // 4.5 rounds up
      {3, 2, 1, 2, 3, 2},    // 1.5 rounds up
      {7, 3, 4, 9, 7, 9},    // 9.33
      {7, 3, 5, 12, 7, 12},  // 11.67
      {40000, 20000, 120000, 240000, 5461, 32767},
      {100000, 1, 1, 100000, 32767, 32767},
      {32767, 1, 1, 32767, 32767, 32767},
      {4294967295, 1, 6, 25769803770, 5461, 32767},  // the product needs more than 64 bits
      {4294967295, 4294967294, 25769803764, 25769803770, 5461, 32767},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.uses) + " uses, " + std::to_string(c.known) + " known, sum " +
                 std::to_string(c.knownSum));
    const uint64_t sum = difficultySumOf(c.uses, c.known, c.knownSum);
    EXPECT_EQ(sum, c.sum);
    uint16_t count = 0, stored = 0;
    storedCounts(c.uses, sum, count, stored);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(stored, c.storedSum);
  }
}

TEST(LayoutTallies, CutsEntryBlocksBetweenEntries) {
  StringTable entries;
  std::vector<UseBatch> batches(1);
  std::vector<std::string> clueTexts;
  for (int i = 0; i < 30; ++i) clueTexts.push_back("clue " + std::to_string(i));
  // Entries A (5 records), B (1), C (7), D (2).
  const std::pair<const char*, int> counts[] = {{"C", 7}, {"A", 5}, {"D", 2}, {"B", 1}};
  int next = 0;
  for (const auto& [word, n] : counts) {
    for (int k = 0; k < n; ++k) {
      batches[0].uses.push_back(UseRef{entries.intern(word), 10, 0, 0, 0});
      batches[0].clues.push_back(clueTexts[next++]);
    }
  }
  StringTable puzzles;
  UseFolder folder(1, FoldOptions(), entries, puzzles);
  std::vector<ThemeRef> themes;
  std::string error;
  ASSERT_TRUE(folder.add(0, batches[0], themes, error)) << error;
  ASSERT_TRUE(folder.finish(error)) << error;
  entries.rank(1);
  folder.clues().rank(1);
  LayoutOptions options;
  options.recordsPerBlock = 4;
  RecordLayout records;
  ASSERT_TRUE(layoutTallies(folder, entries, 2, options, records, error)) << error;
  DatabaseLayout layout;
  ASSERT_TRUE(databaseLayoutOf(records, entries, folder.clues(), layout, error)) << error;
  ASSERT_EQ(layout.entries, (std::vector<std::string>{"A", "B", "C", "D"}));
  ASSERT_EQ(layout.records.size(), 15u);
  std::vector<std::pair<std::string, size_t>> blocks;
  for (const auto& b : layout.entryBlocks) blocks.emplace_back(b.key, b.firstRecord);
  EXPECT_EQ(blocks, (std::vector<std::pair<std::string, size_t>>{{"A", 0}, {"B", 5}, {"D", 13}}));
  for (size_t i = 1; i < layout.records.size(); ++i) {
    EXPECT_LE(layout.records[i - 1].entryIndex, layout.records[i].entryIndex);
  }
}

// The answer items of a full clue table: cluedata's last piece of clues counts its answers up
// to clue kMaxClueTexts, one past what the items' clue field holds.
TEST(FirstAnswerOf, FindsEveryClueUpToTheEndOfAFullClueTable) {
  constexpr uint64_t kLast = kMaxClueTexts - 1;
  const auto item = [](uint64_t clue, uint64_t entry) { return clue << kAnswerShift | entry << 1; };
  const std::vector<uint64_t> answers{item(0, 4),     item(0, 9),     item(3, 0),
                                      item(kLast, 0), item(kLast, 7), item(kLast, kMaxEntries - 1)};
  const struct {
    size_t clue, first;
  } cases[] = {{0, 0}, {1, 2}, {3, 2}, {4, 3}, {kLast, 3}, {kMaxClueTexts, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clue);
    EXPECT_EQ(firstAnswerOf(answers, c.clue), c.first);
  }
  EXPECT_EQ(firstAnswerOf({}, kMaxClueTexts), 0u);
}

// What the records must hold, worked out the plain way.
struct ModelRecord {
  uint64_t uses = 0, known = 0, sum = 0;
  int year = 0;
  // The known uses' average over all of them, rounded half up.
  uint64_t storedSum() const {
    if (known == 0) return 0;
    return static_cast<uint64_t>(std::floor(
        static_cast<double>(sum) * static_cast<double>(uses) / static_cast<double>(known) + 0.5));
  }
};

TEST(BuildRoundTrip, TheLoaderReadsBackTheRecordsThatWentIn) {
  testutil::TempDir tmp;
  std::mt19937 random(11);
  const char* const words[] = {"ALOE", "ALOES", "OREO", "ERA",  "ERAS", "ETA",
                               "TSAR", "ASEA",  "EMU",  "OLEO", "ARIA", "IRE"};
  const char* const clueWords[] = {"Plant",  "Cookie", "Age",   "Greek", "letter", "Ruler", "Bird",
                                   "Spread", "Song",   "Anger", "Lost",  "at",     "sea"};
  const char* const codes[] = {"NYT", "LAT", "WSJ", "ZZZ", "unk", "USA"};
  std::map<std::tuple<std::string, std::string, std::string, int>, ModelRecord> model;
  std::string text;
  for (int u = 0; u < 3000; ++u) {
    const std::string entry = words[random() % 12];
    std::string clue = clueWords[random() % 13];
    for (int w = static_cast<int>(random() % 3); w > 0; --w) {
      clue += " " + std::string(clueWords[random() % 13]);
    }
    const std::string code = codes[random() % 6];
    const int theme = random() % 5 == 0;
    const int year = random() % 4 == 0 ? 0 : 1990 + static_cast<int>(random() % 30);
    const int difficulty = random() % 3 == 0 ? 0 : 1 + static_cast<int>(random() % 6);
    text += entry + "\t" + clue + "\t" + code + "\t" + (year ? std::to_string(year) : "") + "\t" +
            (difficulty ? std::to_string(difficulty) : "") + "\t" + std::to_string(theme) + "\n";
    auto& m = model[{entry, clue, code, theme}];
    ++m.uses;
    m.sum += static_cast<uint64_t>(difficulty);
    m.known += difficulty != 0;
    m.year = std::max(m.year, year);
  }
  testutil::writeFile(tmp.file("uses.tsv"), text);
  BuildOptions options;
  options.outDir = tmp.file("db");
  options.inputs = {tmp.file("uses.tsv")};
  options.threads = 3;
  options.chunkBytes = 100;
  options.recordsPerBlock = 5;
  options.quiet = true;
  std::ostringstream out, err;
  ASSERT_EQ(runBuild(options, out, err), 0) << err.str();

  // The records of one entry come in clue order, then publisher row, then theme mark; the
  // model's keys sort by publisher code instead, so compare as sets.
  std::multiset<std::string> expected;
  for (const auto& [key, m] : model) {
    const auto& [entry, clue, code, theme] = key;
    const bool unk = code == "unk";
    expected.insert(entry + "|" + clue + "|" + code + "|" + std::to_string(m.uses) + "|" +
                    std::to_string(unk ? 0 : m.storedSum()) + "|" + std::to_string(m.year) + "|" +
                    std::to_string(theme));
  }
  const auto rows = buildtest::recordRows(tmp.file("db"));
  EXPECT_EQ(std::multiset<std::string>(rows.begin(), rows.end()), expected);

  ClueDatabase db;
  buildtest::loadBuilt(db, tmp.file("db"));
  for (uint32_t c = 1; c < db.clueCount(); ++c) {
    ASSERT_LT(db.clueText(c - 1), db.clueText(c)) << "clue index " << c;
  }
  for (size_t k = 1; k < db.keyCount(); ++k) ASSERT_LT(db.key(k - 1), db.key(k));
  std::map<std::pair<std::string, std::string>, bool> thesaurusOnly;
  for (const auto& [key, m] : model) {
    const auto pair = std::make_pair(std::get<0>(key), std::get<1>(key));
    const bool zzz = std::get<2>(key) == "ZZZ";
    const auto [at, added] = thesaurusOnly.emplace(pair, zzz);
    if (!added) at->second = at->second && zzz;
  }
  for (uint32_t c = 0; c < db.clueCount(); ++c) {
    const std::string clue(db.clueText(c));
    std::vector<int32_t> want;
    for (uint32_t e = 0; e < db.entryCount(); ++e) {
      const auto found = thesaurusOnly.find({std::string(db.entryWord(e)), clue});
      if (found != thesaurusOnly.end()) {
        want.push_back(static_cast<int32_t>(e << 1 | (found->second ? 1 : 0)));
      }
    }
    const AnswerList got = db.clueAnswers(c);
    EXPECT_EQ(std::vector<int32_t>(got.begin(), got.end()), want) << clue;
  }
}

}  // namespace
