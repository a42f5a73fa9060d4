// The theme groups read on first need: the index over `longs` must answer as the tables that
// readThemeGroups makes, for files laid out in every way the format allows, whether the file's
// bytes are lent (a mapping, memory) or copied (a plain file), and read nothing before.
#include "db/theme_group_index.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "db/byte_source.h"
#include "db/mapped_source.h"
#include "db/theme_groups.h"
#include "tests/support/testutil.h"

namespace {

using Ids = std::vector<uint32_t>;

// The ways the index may be given the file.
struct SourceKind {
  const char* name;
  std::function<std::unique_ptr<ByteSource>(const std::string& path)> open;
};
const SourceKind kSources[] = {
    {"mapped file", [](const std::string& path) { return openMappedFileSource(path); }},
    {"plain file", [](const std::string& path) { return openFileSource(path); }},
    {"memory", [](const std::string& path) { return memorySource(testutil::readFile(path)); }},
};

// Checks that `index` answers every question as the tables of `text` do: each word's groups
// (and words that are not in them: a prefix, an extension, `absent`), each group's words up to
// two ids past the last, and the group count.
void expectAnswersAsTables(const ThemeGroupIndex& index, const std::string& text,
                           const std::vector<std::string>& absent = {}) {
  const ThemeGroups tables = themeGroupsOf(text);
  EXPECT_EQ(index.groupCount(), tables.wordsOfGroup.size());
  for (const auto& [word, ids] : tables.groupsOfWord) {
    EXPECT_EQ(index.groupsOf(word), ids) << word;
    for (const std::string& other : {word.substr(0, word.size() - 1), word + "S"}) {
      const auto found = tables.groupsOfWord.find(other);
      EXPECT_EQ(index.groupsOf(other), found == tables.groupsOfWord.end() ? Ids{} : found->second)
          << other;
    }
  }
  for (const std::string& word : absent) EXPECT_EQ(index.groupsOf(word), Ids{}) << word;
  for (uint32_t g = 0; g < tables.wordsOfGroup.size() + 2; ++g) {
    const std::vector<std::string_view> members = index.membersOf(g);
    const std::vector<std::string> expected =
        g < tables.wordsOfGroup.size() ? tables.wordsOfGroup[g] : std::vector<std::string>{};
    EXPECT_EQ(std::vector<std::string>(members.begin(), members.end()), expected) << "group " << g;
  }
}

TEST(ThemeGroupIndex, AnswersAsTheTablesForEveryLayout) {
  const struct {
    const char* name;
    std::string text;
    uint64_t pairs;  // walked by the reading, damaged ids too
    std::vector<std::string> absent;
  } cases[] = {
      {"as the builder writes", "0 ALOE\n0 OREO\n1 ASEA\n1 TSAR\n", 4, {"ALOE OREO"}},
      {"ids out of order, apart", "7 ZEBRA\n2 ASEA\n7 ALOE\n0 OREO\n2 ALOE\n", 5, {"7", "2 ASEA"}},
      {"CRLF, blank lines, no final line end", "\r\n3 ABC\r\n\r\n1 DEF\r\n3 DEF", 3, {"DEF\r"}},
      {"tabs, form feeds and runs of spaces", " \t2\tAB\f\f0   CD\v1\t\tEF\t", 3, {}},
      {"a pair across lines", "3\nABC\n\n4\n\nDEF\n", 2, {"3", "4"}},
      {"leading zeros", "007 AB 0 CD 00 EF", 3, {"007"}},
      {"number runs into its word", "12abc 3 x", 2, {"12abc"}},
      {"repeats within and across groups", "1 AB 1 AB 2 AB 1 CD", 4, {}},
      {"words of any bytes", "4 \xC9T\xC9-\"?\n4 \xFF\x01\n", 2, {"\xC9T"}},
      {"a word then its prefix last", "5 ABCD\n5 ABC", 2, {"ABCDE"}},
      {"ends at a word where a number belongs", "1 AB CD 2 EF", 1, {"CD", "EF"}},
      {"ends at a number without a word", "1 AB 2", 1, {"2"}},
      {"ends at a signed number", "1 AB -2 CD", 1, {"CD"}},
      {"damaged ids skipped, reading goes on",
       "2097152 AB 99999999999999999999999 CD 5 EF",
       3,
       {"AB", "CD"}},
      {"empty file", "", 0, {"AB"}},
      {"white space only", " \r\n\t\n", 0, {"AB"}},
  };
  for (const auto& c : cases) {
    testutil::TempDir dir;
    testutil::writeFile(dir.file("longs"), c.text);
    for (const SourceKind& kind : kSources) {
      SCOPED_TRACE(std::string(c.name) + ", " + kind.name);
      const ThemeGroupIndex index(kind.open(dir.file("longs")));
      EXPECT_TRUE(index.readsOnFirstNeed());
      EXPECT_EQ(index.pairsRead(), 0u);
      std::vector<std::string> absent = c.absent;
      absent.push_back("");
      expectAnswersAsTables(index, c.text, absent);
      EXPECT_EQ(index.pairsRead(), c.pairs);
    }
  }
}

// Enough pairs to fill many buckets of the word look-up, with words sharing long prefixes,
// high bytes, repeats and ids in no order.
TEST(ThemeGroupIndex, ManyPairsAnswerAsTheTables) {
  std::mt19937 rng(9);
  std::string text;
  for (int i = 0; i < 30000; ++i) {
    std::string word = i % 3 == 0 ? "LONGSHAREDPREFIX" : "";
    for (size_t n = 1 + rng() % 4; n > 0; --n) word += "AB\xC3Z"[rng() % 4];
    const std::string separator[] = {" ", "\t", "\r\n", "\n\n"};
    text += std::to_string(rng() % 5000) + separator[rng() % 2] + word + separator[2 + rng() % 2];
  }
  testutil::TempDir dir;
  testutil::writeFile(dir.file("longs"), text);
  for (const SourceKind& kind : kSources) {
    SCOPED_TRACE(kind.name);
    const ThemeGroupIndex index(kind.open(dir.file("longs")));
    expectAnswersAsTables(index, text, {"LONGSHAREDPREFIX", "ABABA"});
    EXPECT_EQ(index.pairsRead(), 30000u);
  }
}

// Listings on several threads may ask first at the same moment: one of them reads, and all get
// the same answers.
TEST(ThemeGroupIndex, FirstQuestionsFromSeveralThreadsAtOnce) {
  std::string text;
  for (int g = 0; g < 2000; ++g) text += std::to_string(g) + " W" + std::to_string(g % 300) + "\n";
  const ThemeGroupIndex index(memorySource(text));
  const ThemeGroups tables = themeGroupsOf(text);
  std::vector<std::thread> threads;
  std::vector<int> wrong(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int w = t; w < 300; w += 8) {
        const std::string word = "W" + std::to_string(w);
        wrong[t] += index.groupsOf(word) != tables.groupsOfWord.at(word);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(8, 0));
  EXPECT_EQ(index.pairsRead(), 2000u);
}

TEST(ThemeGroupIndex, NoFileAndGivenTables) {
  const ThemeGroupIndex none(std::unique_ptr<ByteSource>{});
  EXPECT_FALSE(none.readsOnFirstNeed());
  EXPECT_EQ(none.groupCount(), 0u);
  EXPECT_EQ(none.groupsOf("AB"), Ids{});
  EXPECT_TRUE(none.membersOf(0).empty());

  const std::string text = "3 ABC\n3 DEF\n1 ABC\n";
  const ThemeGroupIndex given(themeGroupsOf(text));
  EXPECT_FALSE(given.readsOnFirstNeed());
  expectAnswersAsTables(given, text, {"", "AB C"});
  EXPECT_EQ(given.pairsRead(), 0u);
}

}  // namespace
