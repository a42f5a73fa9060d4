// Reading the theme groups of `longs`.
#include "db/theme_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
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

TEST(ReadThemeGroups, MissingFileGivesEmptyTables) {
  testutil::TempDir dir;
  const ThemeGroups g = readThemeGroups(dir.file("longs"));
  EXPECT_TRUE(g.groupsOfWord.empty());
  EXPECT_TRUE(g.wordsOfGroup.empty());
}

}  // namespace
