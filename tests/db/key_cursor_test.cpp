// Walking the keys with a cursor and bounding a range with upperBound, against key(position)
// and a plain scan, for a stored list that is ascending (keys read in place) and one that is
// not (keys through the sorted permutation).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "db/clue_database.h"
#include "db/database_writer.h"
#include "tests/support/testutil.h"

namespace {

DatabaseLayout layoutOf(std::vector<std::string> entries) {
  DatabaseLayout layout;
  layout.entries = std::move(entries);
  layout.clueTexts = {"clue"};
  layout.clueAnswers = {{}};
  return layout;
}

std::vector<std::string> sampleWords() {
  std::mt19937 rng(11);
  std::vector<std::string> words;
  for (int i = 0; i < 2000; ++i) {
    std::string w(1 + rng() % 5, ' ');
    for (char& c : w) c = "ABZ\xC0"[rng() % 4];
    words.push_back(w);
  }
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return words;
}

TEST(KeyCursor, WalksTheKeysOfEveryPositionInOrder) {
  const std::vector<std::string> sorted = sampleWords();
  std::vector<std::string> shuffled = sorted;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
  shuffled.push_back(sorted[5]);  // a word twice
  const std::vector<std::string>* lists[] = {&sorted, &shuffled};
  for (const std::vector<std::string>* stored : lists) {
    SCOPED_TRACE(stored == &sorted ? "ascending list" : "shuffled list");
    ClueDatabase db;
    testutil::loadFromMemory(db, encodeDatabase(layoutOf(*stored)));
    ASSERT_EQ(db.keyCount(), sorted.size());
    for (size_t from : {size_t{0}, size_t{1}, size_t{7}, size_t{8}, db.keyCount() - 1}) {
      std::vector<std::string> walked;
      for (KeyCursor c = db.keysFrom(from); c.position() < db.keyCount(); c.next()) {
        walked.emplace_back(c.key());
      }
      EXPECT_EQ(walked, std::vector<std::string>(sorted.begin() + from, sorted.end())) << from;
    }
  }
}

TEST(KeyCursor, UpperBoundIsTheFirstKeyGreaterThanTheWord) {
  const std::vector<std::string> sorted = sampleWords();
  ClueDatabase db;
  testutil::loadFromMemory(db, encodeDatabase(layoutOf(sorted)));
  std::vector<std::string> probes{
      "", "A", "ZZZZZZZZZ", "\xC0\xC0\xC0\xC0\xC0\xC0", "B", std::string("A\0", 2)};
  for (size_t i = 0; i < sorted.size(); i += 97) {
    probes.push_back(sorted[i]);
    probes.push_back(sorted[i] + "A");
    probes.push_back(sorted[i].substr(0, sorted[i].size() - 1));
  }
  for (const std::string& word : probes) {
    SCOPED_TRACE(word);
    size_t plain = 0;
    while (plain < sorted.size() && sorted[plain] <= word) ++plain;
    EXPECT_EQ(db.upperBound(word), plain);
  }
}

}  // namespace
