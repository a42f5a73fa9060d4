// Gathering the answers of many clues at once: for every clue the same answers of the length, in
// the same order, as walking its answer list and looking up each answer's length, whether the
// distinct answers are found through marks or by sorting, and whether the entry words are read
// in place or, through a key index, into memory of their own.
#include "listing/same_length.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "db/byte_source.h"
#include "db/database_writer.h"
#include "tests/support/testutil.h"

namespace {

// About `entries` words of 1 to 8 letters, in byte order, and `clueTexts` clues of up to
// `mostAnswers` answers each: entries drawn with repeats and thesaurus marks, now and then one past
// the list
// (-2, 1 << 29: what a damaged file could hold).
EncodedDatabase randomAnswers(uint32_t seed, size_t entries, size_t clueTexts, int mostAnswers) {
  std::mt19937 random(seed);
  DatabaseLayout layout;
  for (size_t e = 0; e < entries; ++e) {
    std::string word;
    for (size_t n = 1 + random() % 8; n > 0; --n) word += static_cast<char>('A' + random() % 26);
    layout.entries.push_back(word);
  }
  std::sort(layout.entries.begin(), layout.entries.end());
  layout.entries.erase(std::unique(layout.entries.begin(), layout.entries.end()),
                       layout.entries.end());
  const auto count = static_cast<uint32_t>(layout.entries.size());
  for (size_t k = 0; k < clueTexts; ++k) {
    // Long enough that a key index of few clues still has the 2 KB it needs after the words.
    layout.clueTexts.push_back("clue " + std::to_string(k) + std::string(60, '.'));
    std::vector<int32_t> answers;
    for (int n = static_cast<int>(random() % (mostAnswers + 1)); n > 0; --n) {
      const uint32_t pick = random() % 50;
      if (pick == 0) {
        answers.push_back(-2);
      } else if (pick == 1) {
        answers.push_back(1 << 29);
      } else {
        answers.push_back(static_cast<int32_t>((random() % count) << 1 | (random() % 4 == 0)));
      }
    }
    layout.clueAnswers.push_back(answers);
    StoredRecord r;
    r.entryIndex = 0;
    r.useCount = 1;
    r.clueIndex = static_cast<uint32_t>(k);
    layout.records.push_back(r);
  }
  layout.entryBlocks = {{layout.entries.front(), 0}};
  return encodeDatabase(layout);
}

// The words of clue `clue`'s answers with `length` bytes, walked as the listing walks them.
std::vector<std::string_view> walked(ClueDatabase& db, uint32_t clue, size_t length,
                                     bool thesaurus) {
  std::vector<std::string_view> words;
  for (int32_t item : db.clueAnswers(clue)) {
    if ((item & 1) && !thesaurus) continue;
    const auto entry = static_cast<uint32_t>(item >> 1);
    if (db.entryLength(entry) == length) words.push_back(db.entryWord(entry));
  }
  return words;
}

std::vector<std::string_view> gathered(const SameLengthAnswers& answers, size_t k) {
  std::vector<std::string_view> words;
  for (size_t j = 0; j < answers.countOf(k); ++j) words.push_back(answers.wordOf(k, j));
  return words;
}

TEST(GatherSameLength, GivesEachClueTheAnswersItsListWalksTo) {
  const struct {
    const char* name;
    size_t entries, clueTexts;
    int mostAnswers;
  } shapes[] = {
      // Many answers for few entries: found through marks.
      {"a short list, many answers", 300, 2000, 12},
      // Few answers for many entries: found by sorting them.
      {"a long list, few answers", 60000, 40, 3},
      // Hundreds of thousands of look-ups, on several threads.
      {"a long list, many answers", 60000, 20000, 12},
  };
  for (const auto& shape : shapes) {
    const EncodedDatabase files =
        randomAnswers(7, shape.entries, shape.clueTexts, shape.mostAnswers);
    for (const bool keyIndex : {false, true}) {
      SCOPED_TRACE(testing::Message() << shape.name << (keyIndex ? ", through the key index" : ""));
      ClueDatabase db;
      auto clueptrs = memorySource(files.clueptrs);
      db.load(*clueptrs, memorySource(files.cluedata), {},
              keyIndex ? memorySource(files.keyindex) : nullptr);
      ASSERT_EQ(db.usesKeyIndex(), keyIndex);
      // Every clue, some twice, and an index past the clues (which has no answers).
      std::vector<uint32_t> clues;
      for (uint32_t c = 0; c < db.clueCount(); ++c) clues.push_back(c);
      clues.push_back(3);
      clues.push_back(db.clueCount() + 5);
      std::shuffle(clues.begin(), clues.end(), std::mt19937(3));
      size_t found = 0;
      for (const bool thesaurus : {true, false}) {
        for (const size_t length : {0u, 1u, 4u, 8u, 9u}) {
          SCOPED_TRACE(testing::Message() << "length " << length << ", thesaurus " << thesaurus);
          SameLengthAnswers answers;
          gatherSameLength(db, clues.data(), clues.size(), length, thesaurus, answers);
          ASSERT_EQ(answers.clueCount(), clues.size());
          for (size_t k = 0; k < clues.size(); ++k) {
            ASSERT_EQ(gathered(answers, k), walked(db, clues[k], length, thesaurus)) << k;
            ASSERT_EQ(answers.textOf(k), db.clueText(clues[k])) << k;
            found += answers.countOf(k);
          }
        }
      }
      EXPECT_GT(found, 0u);
    }
  }
}

TEST(GatherSameLength, ReorderMovesEachClueWithItsAnswers) {
  const EncodedDatabase files = randomAnswers(9, 200, 50, 8);
  ClueDatabase db;
  testutil::loadFromMemory(db, files);
  std::vector<uint32_t> clues;
  for (uint32_t c = 0; c < db.clueCount(); ++c) clues.push_back(c);
  SameLengthAnswers answers;
  gatherSameLength(db, clues.data(), clues.size(), 3, true, answers);
  std::vector<uint32_t> order(clues.size());
  for (uint32_t k = 0; k < order.size(); ++k)
    order[k] = static_cast<uint32_t>(order.size()) - 1 - k;
  std::shuffle(order.begin(), order.end(), std::mt19937(5));
  answers.reorder(order);
  ASSERT_EQ(answers.clueCount(), clues.size());
  for (size_t k = 0; k < order.size(); ++k) {
    EXPECT_EQ(gathered(answers, k), walked(db, clues[order[k]], 3, true)) << k;
    EXPECT_EQ(answers.textOf(k), db.clueText(clues[order[k]])) << k;
  }
  answers.clear();
  EXPECT_EQ(answers.clueCount(), 0u);
}

}  // namespace
