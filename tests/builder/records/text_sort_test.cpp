#include "tools/builder/records/text_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tools/builder/records/string_table.h"

namespace {

// Texts that differ only after long shared beginnings, by a zero byte, by bytes above 0x7F, or
// by being a prefix of another: the cases an eight-bytes-at-a-time compare can get wrong.
std::vector<std::string> trickyTexts() {
  std::vector<std::string> texts = {
      "", "a", "a", "ab", std::string("a\0", 2), std::string("a\0b", 3), "\xFF", "\x80z", "Z"};
  const std::string base = "The same long beginning, ";
  for (int i = 0; i < 40; ++i) {
    texts.push_back(base.substr(0, static_cast<size_t>(i)));
    texts.push_back(base.substr(0, static_cast<size_t>(i)) + "\xE9");
    texts.push_back(base + std::to_string(i));
    texts.push_back(base + base + std::to_string(i % 7));
  }
  std::mt19937 random(7);
  for (int i = 0; i < 3000; ++i) {
    std::string t;
    const int n = static_cast<int>(random() % 20);
    for (int k = 0; k < n; ++k) t += "ab\0\xC3"[random() % 4];
    texts.push_back(t);
  }
  return texts;
}

TEST(SortTextItems, SortsInByteOrderAndMarksRepeats) {
  std::vector<std::string> texts = trickyTexts();
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    std::vector<TextItem> items;
    for (size_t i = 0; i < texts.size(); ++i) {
      items.push_back(makeTextItem(texts[i], static_cast<uint32_t>(i)));
    }
    sortTextItems(items, threads);
    std::vector<std::string> expected = texts;
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i) {
      const std::string got(items[i].text, items[i].length);
      ASSERT_EQ(got, expected[i]) << "at " << i;
      EXPECT_EQ(texts[items[i].index], got);
      EXPECT_EQ(items[i].repeat == 1, i > 0 && expected[i] == expected[i - 1]) << "at " << i;
    }
  }
}

TEST(StringTable, GivesOneIdPerTextFromManyThreadsAndRanksInByteOrder) {
  const std::vector<std::string> texts = trickyTexts();
  StringTable table;
  std::vector<std::vector<uint32_t>> ids(4, std::vector<uint32_t>(texts.size()));
  std::vector<std::thread> team;
  for (unsigned t = 0; t < 4; ++t) {
    team.emplace_back([&, t] {
      for (size_t i = 0; i < texts.size(); ++i) ids[t][i] = table.intern(texts[i]);
    });
  }
  for (auto& th : team) th.join();
  std::vector<std::string> distinct = texts;
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  ASSERT_EQ(table.size(), distinct.size());
  table.rank(3);
  for (size_t i = 0; i < texts.size(); ++i) {
    for (unsigned t = 1; t < 4; ++t) ASSERT_EQ(ids[t][i], ids[0][i]);
    const uint32_t rank = table.rankOf(ids[0][i]);
    EXPECT_EQ(distinct[rank], texts[i]);
    EXPECT_EQ(table.textOfRank(rank), texts[i]);
  }
}

}  // namespace
