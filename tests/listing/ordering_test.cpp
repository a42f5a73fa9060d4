#include "listing/ordering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "db/publishers.h"
#include "tests/listing/listing_helpers.h"

namespace {

using listingtest::ClueFields;
using listingtest::makeClue;

// Three-letter entries around CAT, and one of another length.
const std::vector<std::string> kEntries = {"APE", "BAT", "CAT", "COW",
                                           "DOG", "EEL", "EMU", "MOUSE"};
constexpr uint32_t kCat = 2, kMouse = 7;
constexpr int32_t kThesaurusMark = 1;

// Packs the entry index above bit 0 and the mark into bit 0: entry 6 gives 12 without the mark and
// 13 with it.
int32_t answer(uint32_t entry, bool mark = false) {
  return static_cast<int32_t>(entry << 1) | (mark ? kThesaurusMark : 0);
}

// A database whose clue k has the answers `answers[k]`; CAT holds one record of every clue.
void loadAnswers(ClueDatabase& db, const std::vector<std::vector<int32_t>>& answers) {
  DatabaseLayout layout;
  layout.entries = kEntries;
  for (size_t k = 0; k < answers.size(); ++k) {
    // Adding 10000 keeps the number five digits wide, so the texts sort in the same order as the
    // clue indices.
    layout.clueTexts.push_back("clue " + std::to_string(10000 + k));
    StoredRecord r;
    r.entryIndex = kCat;
    r.useCount = 1;
    r.difficultySum = 4;
    r.year = 2008;
    r.publisherIndex = 10;
    r.clueIndex = static_cast<uint32_t>(k);
    layout.records.push_back(r);
  }
  layout.clueAnswers = answers;
  layout.entryBlocks = {{"CAT", 0}};
  layout.publishers = {10};
  listingtest::loadLayout(db, layout);
}

// Clue k answers `tricky[k]` three-letter entries (cycling, so repeats count) and MOUSE.
void loadTrickiness(ClueDatabase& db, const std::vector<int>& tricky) {
  std::vector<std::vector<int32_t>> answers;
  for (int count : tricky) {
    std::vector<int32_t> list{answer(kMouse)};
    // The index cycles through 0 to 6 and so leaves out MOUSE at 7. A count of 5 adds entries 0 to
    // 4.
    for (int i = 0; i < count; ++i) list.push_back(answer(static_cast<uint32_t>(i % 7)));
    answers.push_back(list);
  }
  loadAnswers(db, answers);
}

// Moves `key` to the front and keeps the others in their relative order; the key must occur once.
// remove closes the gap and leaves a spare slot at the end, rotate brings that slot to the front,
// and the key is written there: {a, b, K, c} becomes {a, b, c, _}, then {_, a, b, c}, then {K, a,
// b, c}.
void putFirst(UserSettings& s, SortKey key) {
  auto* end = std::remove(std::begin(s.sortOrder), std::end(s.sortOrder), key);
  std::rotate(std::begin(s.sortOrder), end, std::end(s.sortOrder));
  s.sortOrder[0] = key;
}

std::vector<uint32_t> clueIndices(const std::vector<KeptClue>& clues) {
  std::vector<uint32_t> out;
  for (const KeptClue& c : clues) out.push_back(c.clueIndex());
  return out;
}

// Clue 0 has five answers. CAT itself and entries 1, 4 and 6 have three letters, so CAT gives 4
// and MOUSE gives 1.
TEST(Trickiness, CountsAnswersOfTheEntryLength) {
  ClueDatabase db;
  loadAnswers(db, {{answer(kCat), answer(1), answer(kMouse), answer(4), answer(6, true)},
                   {answer(kMouse)},
                   {}});
  UserSettings settings = defaultSettings();
  EXPECT_EQ(trickiness(db, settings, 0, kCat), 4u);
  EXPECT_EQ(trickiness(db, settings, 0, kMouse), 1u);
  EXPECT_EQ(trickiness(db, settings, 1, kCat), 0u);
  EXPECT_EQ(trickiness(db, settings, 2, kCat), 0u);
  // Entry 6 carries the mark, so switching the Thesaurus off leaves 3.
  settings.publisherSelected[kThesaurusIndex] = false;
  EXPECT_EQ(trickiness(db, settings, 0, kCat), 3u);
}

ClueFields diff(int16_t use, int16_t sum, uint32_t clue) {
  ClueFields s;
  s.use = use;
  s.sum = sum;
  s.clue = clue;
  return s;
}
// A sum of 0 stands for no difficulty data, so these clues tie on Difficulty.
ClueFields uses(int16_t use, uint32_t clue) {
  return diff(use, 0, clue);
}
ClueFields year(int8_t yearCode, uint32_t clue) {
  ClueFields s = diff(1, 0, clue);
  s.year = yearCode;
  return s;
}
ClueFields publisher(int8_t index, uint32_t clue) {
  ClueFields s = diff(1, 0, clue);
  s.publisher = index;
  return s;
}

struct OrderCase {
  const char* name;
  void (*adjust)(UserSettings&);
  std::vector<ClueFields> expected;  // in the expected order
};

// Difficulty compares sum / use: 7 / 2 = 3.5 comes before 5, and 3 ties with 5, as equal distances
// from 4 would. In the case without difficulty data, clue 4 has trickiness 5 and clue 3 has 0, yet
// clue 3 comes first, so missing data outweighs trickiness. With Trickiness as first key, clue 7
// has 4 but still goes last because its sum is 0.
TEST(OrderClues, EachKeyAndDirection) {
  // Trickiness of clue k for CAT.
  const std::vector<int> tricky = {1, 3, 2, 0, 5, 1, 2, 4, 3};
  const OrderCase cases[] = {
      {"default: average 3.5 before 5", [](UserSettings&) {}, {diff(2, 7, 0), diff(1, 5, 4)}},
      {"default: averages 3 and 5 tie, the trickier first",
       [](UserSettings&) {},
       {diff(1, 5, 1), diff(1, 3, 0)}},
      {"default: no difficulty data goes last",
       [](UserSettings&) {},
       {diff(1, 6, 3), diff(3, 0, 4)}},
      {"useCount 0 counts as no data and ties with a sum of 0",
       [](UserSettings& s) { putFirst(s, Difficulty); },
       {diff(1, 1, 3), diff(0, 5, 4), diff(2, 0, 1)}},
      {"targetDay 6", [](UserSettings& s) { s.targetDay = 6; }, {diff(1, 6, 3), diff(1, 5, 4)}},
      {"Frequency, rare first",
       [](UserSettings& s) { putFirst(s, Frequency); },
       {uses(1, 4), uses(5, 0)}},
      {"Frequency, common first",
       [](UserSettings& s) {
         putFirst(s, Frequency);
         s.rareFirst = false;
       },
       {uses(5, 0), uses(1, 4)}},
      {"Recency, recent first",
       [](UserSettings& s) { putFirst(s, Recency); },
       {year(115, 0), year(108, 1), year(-1, 2)}},
      {"Recency, old first",
       [](UserSettings& s) {
         // Reversing the direction also moves the unknown year, -1, from last to first.
         putFirst(s, Recency);
         s.recentFirst = false;
       },
       {year(-1, 2), year(108, 1), year(115, 0)}},
      {"PublisherName",
       [](UserSettings& s) { putFirst(s, PublisherName); },
       {publisher(-1, 5), publisher(0, 4), publisher(17, 0)}},
      {"Alphabetic",
       [](UserSettings& s) { putFirst(s, Alphabetic); },
       {uses(9, 1), uses(1, 2), uses(5, 8)}},
      {"Trickiness, higher first; clues with data before clues without",
       [](UserSettings& s) { putFirst(s, Trickiness); },
       {diff(1, 4, 4), diff(1, 4, 1), diff(1, 4, 0), diff(1, 0, 7)}},
      {"trickyFirst does not reverse Trickiness",
       [](UserSettings& s) {
         putFirst(s, Trickiness);
         s.trickyFirst = false;
       },
       {diff(1, 4, 4), diff(1, 4, 0)}},
      {"a sortOrder without Alphabetic falls back on the clue index",
       [](UserSettings& s) {
         // Frequency fills the array apart from an unknown value, 99. The use counts are equal, so
         // the clue index alone can give the order 2, 5, 7.
         std::fill(std::begin(s.sortOrder), std::end(s.sortOrder), Frequency);
         s.sortOrder[2] = 99;
       },
       {uses(1, 2), uses(1, 5), uses(1, 7)}},
  };
  ClueDatabase db;
  loadTrickiness(db, tricky);
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    UserSettings settings = defaultSettings();
    c.adjust(settings);
    std::vector<KeptClue> expected;
    for (ClueFields fields : c.expected) {
      fields.entry = kCat;
      expected.push_back(makeClue(fields));
    }
    for (size_t i = 0; i + 1 < expected.size(); ++i) {
      EXPECT_TRUE(compareClues(db, settings, expected[i], expected[i + 1])) << i;
      EXPECT_FALSE(compareClues(db, settings, expected[i + 1], expected[i])) << i;
    }
    // The input starts in reverse, so a sort that did nothing would fail.
    std::vector<KeptClue> clues(expected.rbegin(), expected.rend());
    orderClues(db, settings, clues);
    EXPECT_EQ(clueIndices(clues), clueIndices(expected));
  }
}

// A negative limit means no limit, while 0 keeps nothing. Otherwise the smaller of limit and size
// counts: 25 of 40 gives 25, 25 of 10 gives 10.
TEST(ClueLimit, CutsToMaxCluesPerWord) {
  const struct {
    int32_t max;
    size_t size, expected;
  } cases[] = {{-1, 40, 40}, {-5, 3, 3}, {25, 40, 25}, {25, 10, 10}, {0, 40, 0}, {100, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.max << " of " << c.size);
    UserSettings settings = defaultSettings();
    settings.maxCluesPerWord = c.max;
    EXPECT_EQ(clueLimit(settings, c.size), c.expected);
  }
}

// Random clues with many ties on every key, answer lists over entries of two lengths with
// thesaurus marks, and every clue index once or twice.
struct RandomPool {
  ClueDatabase db;
  std::vector<KeptClue> clues;

  // With `distinct`, `copies` must not exceed `clueTexts` and each clue index occurs once, as
  // in a merged working list.
  RandomPool(std::mt19937& random, size_t clueTexts, size_t copies, bool distinct) {
    std::vector<std::vector<int32_t>> answers(clueTexts);
    for (auto& list : answers) {
      const int n = std::uniform_int_distribution<int>(0, 6)(random);
      for (int i = 0; i < n; ++i) {
        list.push_back(
            answer(std::uniform_int_distribution<uint32_t>(0, 7)(random), random() % 3 == 0));
      }
    }
    loadAnswers(db, answers);
    const int16_t sums[] = {0, 0, 4, 7, 8, 12, 18, -3};
    const int16_t uses[] = {0, 1, 2, 2, 3, 5};
    const int8_t years[] = {-1, 99, 108, 115};
    const int8_t publishers[] = {-1, 0, 7, 10, 16, 17};
    for (size_t i = 0; i < copies; ++i) {
      ClueFields fields;
      fields.sum = sums[random() % 8];
      fields.use = uses[random() % 6];
      fields.year = years[random() % 4];
      fields.publisher = publishers[random() % 6];
      fields.clue = static_cast<uint32_t>(distinct ? i : random() % clueTexts);
      fields.theme = random() % 2;
      fields.entry = kCat;
      clues.push_back(makeClue(fields));
    }
    // Distinct indices were handed out in rising order, which is already the order of the final
    // tie-break, so they are mixed here.
    std::shuffle(clues.begin(), clues.end(), random);
  }
};

// std::sort has undefined behaviour with a comparison that breaks these rules. 22 clues over 10
// indices must share some index, so ties down to the clue index occur too.
TEST(CompareClues, IsAStrictWeakOrderingForEverySortOrder) {
  std::mt19937 random(20240607);
  RandomPool pool(random, 10, 22, false);
  const size_t n = pool.clues.size();
  std::vector<int32_t> keys = {0, 1, 2, 3, 4, 5};
  std::vector<std::vector<int32_t>> orders;
  // next_permutation reaches every order only when it starts from the sorted one.
  do {
    orders.push_back(keys);
  } while (std::next_permutation(keys.begin(), keys.end()));
  ASSERT_EQ(orders.size(), 720u);
  orders.push_back({5, 5, 5, 5, 5, 5});  // damaged: no Alphabetic
  orders.push_back({1, -1, 7, 3, 0, 0});
  std::vector<char> before(n * n);
  int settingsChecked = 0;
  for (const auto& order : orders) {
    for (int variant = 0; variant < 4; ++variant) {
      UserSettings s = defaultSettings();
      std::copy(order.begin(), order.end(), s.sortOrder);
      // Bits 0 and 1 of `variant` give the four combinations of the two directions.
      s.rareFirst = variant & 1;
      s.recentFirst = variant & 2;
      s.targetDay = 1 + static_cast<int32_t>(random() % 6);
      s.publisherSelected[kThesaurusIndex] = random() % 2;
      for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
          // Stored once per ordered pair, 22 * 22 = 484 calls for each setting, so the triple loop
          // below just reads the table.
          before[i * n + j] = compareClues(pool.db, s, pool.clues[i], pool.clues[j]);
        }
      }
      auto lt = [&](size_t i, size_t j) { return before[i * n + j] != 0; };
      auto eq = [&](size_t i, size_t j) { return !lt(i, j) && !lt(j, i); };
      bool ok = true;
      for (size_t i = 0; i < n && ok; ++i) {
        // Four rules are checked: no clue comes before itself, no two clues come before each
        // other, and both "before" and "tied" carry over through a middle clue.
        ok = !lt(i, i);
        for (size_t j = 0; j < n && ok; ++j) {
          ok = !(lt(i, j) && lt(j, i));
          for (size_t k = 0; k < n && ok; ++k) {
            if (lt(i, j) && lt(j, k)) ok = lt(i, k);
            if (ok && eq(i, j) && eq(j, k)) ok = eq(i, k);
          }
        }
      }
      ASSERT_TRUE(ok) << "sortOrder " << testing::PrintToString(order) << " rareFirst "
                      << bool(s.rareFirst) << " recentFirst " << bool(s.recentFirst)
                      << " targetDay " << s.targetDay;
      ++settingsChecked;
    }
  }
  EXPECT_EQ(settingsChecked, 722 * 4);
}

// The clue indices must be distinct here. std::sort is not stable, so clues that tie could come
// out in either order and the two results could differ without an error.
TEST(OrderClues, GivesTheOrderOfCompareClues) {
  std::mt19937 random(77);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    RandomPool pool(random, 300, 300, true);
    std::vector<KeptClue> clues = pool.clues;

    UserSettings s = defaultSettings();
    std::shuffle(std::begin(s.sortOrder), std::end(s.sortOrder), random);
    s.rareFirst = random() % 2;
    s.recentFirst = random() % 2;
    s.targetDay = 1 + static_cast<int32_t>(random() % 6);
    s.publisherSelected[kThesaurusIndex] = random() % 2;

    std::vector<KeptClue> slow = clues;
    std::sort(slow.begin(), slow.end(),
              [&](const KeptClue& a, const KeptClue& b) { return compareClues(pool.db, s, a, b); });
    orderClues(pool.db, s, clues);
    EXPECT_EQ(clueIndices(clues), clueIndices(slow));
  }
}

TEST(OrderClues, GatheringTheAnswersGivesTheSameOrder) {
  std::mt19937 random(78);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    RandomPool pool(random, 300, 300, true);
    UserSettings s = defaultSettings();
    std::shuffle(std::begin(s.sortOrder), std::end(s.sortOrder), random);
    s.targetDay = 1 + static_cast<int32_t>(random() % 6);
    s.publisherSelected[kThesaurusIndex] = random() % 2;
    // Now and then a list of one clue, which is not sorted.
    if (round % 10 == 0) pool.clues.resize(1);
    std::vector<KeptClue> byClue = pool.clues;
    orderClues(pool.db, s, byClue);
    for (const AnswerLookup lookup : {AnswerLookup::kGathered, AnswerLookup::kGatheredForColumn}) {
      std::vector<KeptClue> clues = pool.clues;
      SameLengthAnswers answers;
      orderClues(pool.db, s, clues, lookup, &answers);
      EXPECT_EQ(clueIndices(clues), clueIndices(byClue));
      if (lookup != AnswerLookup::kGatheredForColumn) continue;
      // For the column: each clue's answers of CAT's length, in the new order.
      ASSERT_EQ(answers.clueCount(), clues.size());
      for (size_t k = 0; k < clues.size(); ++k) {
        EXPECT_EQ(answers.countOf(k), trickiness(pool.db, s, clues[k].clueIndex(), kCat)) << k;
        std::vector<std::string_view> words, expected;
        for (size_t j = 0; j < answers.countOf(k); ++j) words.push_back(answers.wordOf(k, j));
        for (int32_t item : pool.db.clueAnswers(clues[k].clueIndex())) {
          const auto entry = static_cast<uint32_t>(item >> 1);
          if ((item & 1) && !s.publisherSelected[kThesaurusIndex]) continue;
          if (pool.db.entryLength(entry) == 3) expected.push_back(pool.db.entryWord(entry));
        }
        EXPECT_EQ(words, expected) << k;
      }
    }
    // The clues it reads: every clue of the list for the column, else as by clue.
    EXPECT_EQ(answersRead(s, pool.clues, AnswerLookup::kGatheredForColumn),
              clueIndices(pool.clues));
    EXPECT_EQ(answersRead(s, pool.clues, AnswerLookup::kGathered), answersRead(s, pool.clues));
  }
}

}  // namespace
