// The sorted entry list is kept as entry indices when the stored list is already strictly
// ascending, and as a permutation otherwise. Both must give what a plain ordered map built
// straight from the files gives: the same keys, positions and clue lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "db/clue_database.h"
#include "db/database_writer.h"
#include "tests/db/test_sources.h"
#include "tests/support/testutil.h"

namespace {

struct Sample {
  std::vector<std::string> words;           // distinct, in byte order
  std::vector<std::vector<uint16_t>> uses;  // per word: its records' use counts, in file order
};

Sample makeSample() {
  std::mt19937 rng(7);
  // Letters and high bytes, so that ordering by signed char would differ from byte order;
  // short words, so that many are prefixes of others.
  const std::string alphabet = "ABZ\x7F\x80\xE9\xFF";
  std::vector<std::string> words;
  for (int k = 0; k < 3000; ++k) {
    std::string w;
    for (size_t n = 1 + rng() % 4; n > 0; --n) w += alphabet[rng() % alphabet.size()];
    words.push_back(w);
  }
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  Sample s;
  s.words = words;
  uint16_t next = 1;
  for (size_t k = 0; k < words.size(); ++k) {
    s.uses.emplace_back();
    for (size_t r = 0; r < 1 + k % 3; ++r) s.uses.back().push_back(next++);
  }
  return s;
}

// Writes the sample with the given entry list; `indicesOf[w]` lists the entry indices that
// hold word w, and its records are spread over them in turn.
DatabaseLayout layoutWith(const Sample& s, std::vector<std::string> entries,
                          const std::vector<std::vector<uint32_t>>& indicesOf) {
  DatabaseLayout layout;
  layout.entries = std::move(entries);
  layout.clueTexts = {"clue"};
  layout.clueAnswers = {{}};
  for (size_t w = 0; w < s.words.size(); ++w) {
    if (w % 40 == 0) layout.entryBlocks.push_back({s.words[w], layout.records.size()});
    for (size_t r = 0; r < s.uses[w].size(); ++r) {
      StoredRecord rec;
      rec.entryIndex = indicesOf[w][r % indicesOf[w].size()];
      rec.useCount = s.uses[w][r];
      layout.records.push_back(rec);
    }
  }
  return layout;
}

// The plain reading: a map from word to the records appended in file order.
std::map<std::string, std::vector<uint16_t>> plainReading(const DatabaseLayout& layout) {
  std::map<std::string, std::vector<uint16_t>> lists;
  for (const auto& e : layout.entries) lists[e];
  for (const auto& r : layout.records) lists[layout.entries[r.entryIndex]].push_back(r.useCount);
  return lists;
}

TEST(KeyOrder, SortedAndShuffledEntryListsWithDuplicatesAgreeWithAPlainMap) {
  const Sample s = makeSample();
  std::vector<std::vector<uint32_t>> sortedIndices;
  for (uint32_t w = 0; w < s.words.size(); ++w) sortedIndices.push_back({w});
  const DatabaseLayout sorted = layoutWith(s, s.words, sortedIndices);

  // Every fifth word appears twice; then the whole list is shuffled.
  std::vector<size_t> wordOf;
  for (size_t w = 0; w < s.words.size(); ++w) {
    wordOf.push_back(w);
    if (w % 5 == 0) wordOf.push_back(w);
  }
  std::shuffle(wordOf.begin(), wordOf.end(), std::mt19937(11));
  std::vector<std::string> entries;
  std::vector<std::vector<uint32_t>> shuffledIndices(s.words.size());
  for (uint32_t i = 0; i < wordOf.size(); ++i) {
    entries.push_back(s.words[wordOf[i]]);
    shuffledIndices[wordOf[i]].push_back(i);
  }
  const DatabaseLayout shuffled = layoutWith(s, entries, shuffledIndices);

  const auto expected = plainReading(sorted);
  ASSERT_EQ(plainReading(shuffled), expected);
  std::vector<std::string> probes = {"", "\xFF\xFF\xFF\xFF\xFF", "A\x80", "AAAAAA"};
  for (const auto& w : s.words) {
    probes.push_back(w);
    probes.push_back(w + "\x01");
    probes.push_back(w.substr(0, w.size() - 1) + "\x7E");
  }

  for (const DatabaseLayout* layout : {&sorted, &shuffled}) {
    SCOPED_TRACE(layout == &sorted ? "sorted list" : "shuffled list with duplicates");
    ClueDatabase db;
    dbtest::load(db, encodeDatabase(*layout), true);
    EXPECT_EQ(db.entryCount(), layout->entries.size());
    ASSERT_EQ(db.keyCount(), expected.size());
    size_t position = 0;
    for (const auto& [word, uses] : expected) {
      SCOPED_TRACE(position);
      EXPECT_EQ(db.key(position), word);
      std::vector<uint16_t> got;
      for (const auto& c : db.cluesOfEntry(word).list())
        got.push_back(static_cast<uint16_t>(c.useCount()));
      EXPECT_EQ(got, uses);
      ++position;
    }
    for (const auto& p : probes) {
      EXPECT_EQ(db.lowerBound(p),
                static_cast<size_t>(std::distance(expected.begin(), expected.lower_bound(p))));
    }
  }
}

}  // namespace

namespace {

// Words are found from every eighth one; lists around that group size, in place and read.
TEST(KeyOrder, PositionsWordsAndLengthsAcrossGroupBoundaries) {
  for (bool lent : {true, false}) {
    for (size_t n = 0; n <= 18; ++n) {
      SCOPED_TRACE(std::to_string(n) + (lent ? " words lent" : " words read"));
      DatabaseLayout layout;
      for (size_t k = 0; k < n; ++k)
        layout.entries.push_back("W" + std::string(k % 4 + 1, 'a' + k));
      ClueDatabase db;
      dbtest::load(db, encodeDatabase(layout), lent);
      ASSERT_EQ(db.entryCount(), n);
      ASSERT_EQ(db.keyCount(), n);
      std::vector<std::string> probes = {"", "W", "X"};
      for (size_t k = 0; k < n; ++k) {
        EXPECT_EQ(db.entryWord(static_cast<uint32_t>(k)), layout.entries[k]);
        EXPECT_EQ(db.key(k), layout.entries[k]);
        probes.push_back(layout.entries[k]);
        probes.push_back(layout.entries[k] + "a");
        probes.push_back(layout.entries[k].substr(0, layout.entries[k].size() - 1));
      }
      EXPECT_EQ(db.entryWord(static_cast<uint32_t>(n)), "");
      // Lengths and words walked from the kept offsets, then from the tables made in one walk.
      for (bool table : {false, true}) {
        if (table) {
          ReadAhead lengths;
          lengths.lengthTable = true;
          db.prefetch(lengths);
        }
        for (size_t k = 0; k < n; ++k) {
          EXPECT_EQ(db.entryLength(static_cast<uint32_t>(k)), layout.entries[k].size()) << table;
          EXPECT_EQ(db.entryWord(static_cast<uint32_t>(k)), layout.entries[k]) << table;
        }
        EXPECT_EQ(db.entryWord(static_cast<uint32_t>(n)), "") << table;
        EXPECT_EQ(db.entryLength(static_cast<uint32_t>(n)), 0u) << table;
        EXPECT_EQ(db.entryLength(UINT32_MAX), 0u) << table;
        // Many at once, out of order and outside the list, as one by one.
        std::vector<uint32_t> asked;
        for (size_t k = 0; k < n; ++k) asked.push_back(static_cast<uint32_t>((k * 7919) % n));
        asked.insert(asked.end(), {static_cast<uint32_t>(n), UINT32_MAX});
        std::vector<uint8_t> lengths(asked.size(), 99);
        db.entryLengths(asked.data(), asked.size(), lengths.data());
        std::vector<std::string_view> words(asked.size(), "unset");
        db.entryWords(asked.data(), asked.size(), words.data());
        for (size_t k = 0; k < asked.size(); ++k) {
          EXPECT_EQ(lengths[k], db.entryLength(asked[k])) << table << " " << asked[k];
          EXPECT_EQ(words[k], db.entryWord(asked[k])) << table << " " << asked[k];
        }
      }
      for (const auto& p : probes) {
        SCOPED_TRACE(p);
        const auto& e = layout.entries;
        EXPECT_EQ(db.lowerBound(p),
                  static_cast<size_t>(std::lower_bound(e.begin(), e.end(), p) - e.begin()));
      }
    }
  }
}

}  // namespace
