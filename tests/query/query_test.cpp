#include "query/query.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ParseCase {
  std::string text;
  std::string wordPattern;
  std::vector<std::string> filters;
  std::vector<bool> required;
};

TEST(ParseQuery, WordAndCluePartsOfTypedTexts) {
  const ParseCase cases[] = {
      {"sea lion", "SEALION", {}, {}},
      {"H[-ae]llo", "H[-AE]LLO", {}, {}},
      // The "-" follows a space in the raw text, so it is dropped although the space is too.
      {"H[ -ae]", "H[AE]", {}, {}},
      {"-a[-b", "A[-B", {}, {}},
      {"a-b", "AB", {}, {}},
      {"o'neill, 2nd?*@#", "ONEILL2ND?*@#", {}, {}},
      {"caf\xe9!", "CAF", {}, {}},
      {"", "", {}, {}},
      {"  .,", "", {}, {}},
      {"maned : lion & horse", "MANED", {"*lion*", "*horse*"}, {true, true}},
      {"maned : -lion", "MANED", {"*lion*"}, {false}},
      {"maned:-lion", "MANED", {"*lion*"}, {false}},
      {"x: lion & -horse", "X", {"*lion*", "*horse*"}, {true, false}},
      {"x: --lion", "X", {"*lion*"}, {false}},
      {"x:sea-lion", "X", {"*sea-lion*"}, {true}},
      {"x:a-b", "X", {"*a-b*"}, {true}},
      {"x:Big Cat?  ", "X", {"*Big Cat?*"}, {true}},
      {"x: a&b&c", "X", {"*a*", "*b*", "*c*"}, {true, true, true}},
      {"x:", "X", {}, {}},
      {"x: - & & -  &", "X", {}, {}},
      // The word part stops at the first colon; later colons belong to the filter.
      {"ab:cd:ef", "AB", {"*cd:ef*"}, {true}},
      {":lion", "", {"*lion*"}, {true}},
      // Empty filters are replaced by the last one, and that place is looked at again.
      {"x: & b & & c", "X", {"*c*", "*b*"}, {true, true}},
      {"x:a & & -b & ", "X", {"*a*", "*b*"}, {true, false}},
      {"x: & -a & b", "X", {"*b*", "*a*"}, {true, false}},
      {"x: - & & -z", "X", {"*z*"}, {false}},
      // A filter given again is kept once, at its first place; the same text required and
      // excluded is two filters.
      {"x: a & b & a & a ", "X", {"*a*", "*b*"}, {true, true}},
      {"x: -a & a & -a", "X", {"*a*", "*a*"}, {false, true}},
      {"x: & a & a", "X", {"*a*"}, {true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("query \"" + c.text + "\"");
    const Query q = parseQuery(c.text);
    EXPECT_EQ(q.wordPattern, c.wordPattern);
    EXPECT_EQ(q.clueFilters, c.filters);
    EXPECT_EQ(q.filterRequired, c.required);
  }
}

// A text of clue filters alone reads as what follows the colon of a query, with or without the
// colon, and never has a word pattern.
TEST(ParseClueFilters, ReadsTheTextAsTheCluePartOfAQuery) {
  const ParseCase cases[] = {
      {": river & -period", "", {"*river*", "*period*"}, {true, false}},
      {"river & -period", "", {"*river*", "*period*"}, {true, false}},
      {"   :river", "", {"*river*"}, {true}},
      {"sea lion", "", {"*sea lion*"}, {true}},
      {"::x", "", {"*:x*"}, {true}},
      {"x:y", "", {"*x:y*"}, {true}},
      {"", "", {}, {}},
      {" : ", "", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("filters \"" + c.text + "\"");
    const Query q = parseClueFilters(c.text);
    EXPECT_EQ(q.wordPattern, c.wordPattern);
    EXPECT_EQ(q.clueFilters, c.filters);
    EXPECT_EQ(q.filterRequired, c.required);
  }
}

TEST(ParseQuery, FilterKeepsCaseAndEveryByteButTrailingSpaces) {
  const std::string text = std::string("w:\t[-A]?\xe9 x \x01") + "  ";
  const Query q = parseQuery(text);
  ASSERT_EQ(q.clueFilters.size(), 1u);
  EXPECT_EQ(q.clueFilters[0], "*\t[-A]?\xe9 x \x01*");
}

TEST(ParseQuery, ThousandsOfRepeatedFiltersAreOne) {
  std::string text = "lion:";
  for (int i = 0; i < 20000; ++i) text += i % 2 ? "&-mane" : "&big cat";
  const Query q = parseQuery(text);
  EXPECT_EQ(q.clueFilters, (std::vector<std::string>{"*big cat*", "*mane*"}));
  EXPECT_EQ(q.filterRequired, (std::vector<bool>{true, false}));
}

TEST(IsQuipText, NeedsTwentyFourBytesASpaceAndNoColon) {
  const std::string spaced23 = "abcdefghij klmnopqrstuv";
  ASSERT_EQ(spaced23.size(), 23u);
  const struct {
    std::string text;
    bool expected;
  } cases[] = {
      {spaced23, false},
      {spaced23 + "w", true},
      {spaced23 + "wxyz", true},
      {std::string(24, 'a'), false},
      {std::string(30, ' '), true},
      {":" + spaced23, false},
      {spaced23 + ":", false},
      {"abcdefghij:klmnopq rstuvwxyz", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    EXPECT_EQ(isQuipText(c.text), c.expected);
  }
}

}  // namespace
