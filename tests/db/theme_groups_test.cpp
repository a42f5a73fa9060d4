// Reading the theme groups of `longs`.
#include "db/theme_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/support/testutil.h"

namespace {

using Groups = std::map<std::string, std::vector<uint32_t>>;
using Members = std::vector<std::vector<std::string>>;

ThemeGroups readText(const std::string& text) {
  testutil::TempDir dir;
  testutil::writeFile(dir.file("longs"), text);
  return readThemeGroups(dir.file("longs"));
}

TEST(ReadThemeGroups, BothTablesInFileOrder) {
  const ThemeGroups g = readText("3 ABC\n3 DEF\n1 ABC\n");
  EXPECT_EQ(g.groupsOfWord, (Groups{{"ABC", {3, 1}}, {"DEF", {3}}}));
  EXPECT_EQ(g.wordsOfGroup, (Members{{}, {"ABC"}, {}, {"ABC", "DEF"}}));
}

TEST(ReadThemeGroups, PairsUpToTheFirstThatDoesNotParse) {
  const struct {
    const char* name;
    std::string text;
    Groups groups;
    size_t groupCount;
  } cases[] = {
      {"any white space", " 2\tAB\r\n\n0   CD\f1\vEF", {{"AB", {2}}, {"CD", {0}}, {"EF", {1}}}, 3},
      {"repeats kept", "1 AB 1 AB", {{"AB", {1, 1}}}, 2},
      {"word where a number belongs", "1 AB CD 2 EF", {{"AB", {1}}}, 2},
      {"number without a word", "1 AB 2", {{"AB", {1}}}, 2},
      {"signed number", "1 AB -2 CD", {{"AB", {1}}}, 2},
      {"number runs into its word", "12abc 3 x", {{"abc", {12}}, {"x", {3}}}, 13},
      {"word of any bytes", "4 \xC9T\xC9-\"?", {{"\xC9T\xC9-\"?", {4}}}, 5},
      // Ids this large are damage: the pair is skipped and reading goes on.
      {"absurd id skipped", "2097152 AB 99999999999999999999999 CD 5 EF", {{"EF", {5}}}, 6},
      {"empty file", "", {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ThemeGroups g = readText(c.text);
    EXPECT_EQ(g.groupsOfWord, c.groups);
    EXPECT_EQ(g.wordsOfGroup.size(), c.groupCount);
    for (const auto& [word, ids] : g.groupsOfWord) {
      for (uint32_t id : ids) {
        ASSERT_LT(id, g.wordsOfGroup.size());
        EXPECT_NE(std::find(g.wordsOfGroup[id].begin(), g.wordsOfGroup[id].end(), word),
                  g.wordsOfGroup[id].end());
      }
    }
  }
}

// The straightforward reading the loader's must agree with: every pair inserted as it comes.
ThemeGroups plainReading(const std::vector<std::pair<uint32_t, std::string>>& pairs) {
  ThemeGroups g;
  for (const auto& [id, word] : pairs) {
    g.groupsOfWord[word].push_back(id);
    if (id >= g.wordsOfGroup.size()) g.wordsOfGroup.resize(id + 1);
    g.wordsOfGroup[id].push_back(word);
  }
  return g;
}

TEST(ReadThemeGroups, ManyPairsAgreeWithThePlainReading) {
  // Words sharing long prefixes, high bytes, repeats within and across groups, ids in no order.
  std::mt19937 rng(9);
  std::vector<std::pair<uint32_t, std::string>> pairs;
  std::string text;
  for (int i = 0; i < 30000; ++i) {
    std::string word = i % 3 == 0 ? "LONGSHAREDPREFIX" : "";
    for (size_t n = 1 + rng() % 4; n > 0; --n) word += "AB\xC3Z"[rng() % 4];
    const auto id = static_cast<uint32_t>(rng() % 5000);
    pairs.emplace_back(id, word);
    text += std::to_string(id) + (i % 2 ? "\t" : " ") + word + "\n";
  }
  // Endings: none, a pair then a token that ends the reading, a pair with a damaged id.
  const struct {
    std::string tail;
    std::vector<std::pair<uint32_t, std::string>> more;
  } endings[] = {{"", {}}, {"7 AB x 8 CD", {{7, "AB"}}}, {"99999999 AB 6 B", {{6, "B"}}}};
  for (const auto& e : endings) {
    SCOPED_TRACE(e.tail);
    auto all = pairs;
    all.insert(all.end(), e.more.begin(), e.more.end());
    const ThemeGroups plain = plainReading(all);
    const ThemeGroups g = readText(text + e.tail);
    EXPECT_EQ(g.groupsOfWord, plain.groupsOfWord);
    EXPECT_EQ(g.wordsOfGroup, plain.wordsOfGroup);
  }
}

TEST(ReadThemeGroups, MissingFileGivesEmptyTables) {
  testutil::TempDir dir;
  const ThemeGroups g = readThemeGroups(dir.file("longs"));
  EXPECT_TRUE(g.groupsOfWord.empty());
  EXPECT_TRUE(g.wordsOfGroup.empty());
}

}  // namespace
