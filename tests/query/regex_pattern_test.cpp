// Regular expressions over entry words: whole words, either case, RE2's message for a bad one,
// and bounds that hold every matching word.
#include "query/regex_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RegexPattern, MatchesWholeWordsInEitherCase) {
  const struct {
    const char* expression;
    const char* word;
    bool matches;
  } cases[] = {
      {"QU.*", "QUIET", true},      {"qu.*", "QUIET", true},       {"QU.*", "SQUAT", false},
      {"[A-E]..ER", "ABLER", true}, {"[A-E]..ER", "FIBER", false}, {"[a-e]..er", "ADDER", true},
      {"ER", "ERA", false},         {"ERA|ERAS", "ERAS", true},    {".*[0-9].*", "R2D2", true},
      {"(AB)+", "ABAB", true},      {"(AB)+", "ABA", false},       {"", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.expression) + " / " + c.word);
    std::string error;
    const std::optional<RegexPattern> pattern = RegexPattern::compile(c.expression, error);
    ASSERT_TRUE(pattern) << error;
    EXPECT_EQ(pattern->matches(c.word), c.matches);
    EXPECT_EQ(pattern->recompiled().matches(c.word), c.matches);
  }
}

TEST(RegexPattern, ABadExpressionGivesRe2sMessage) {
  const struct {
    const char* expression;
    const char* message;
  } cases[] = {
      {"QU(", "missing ): QU("},
      {"[A-", "missing ]: [A-"},
      {"*A", "no argument for repetition operator: *"},
      {"A{2,1}", "invalid repetition size: {2,1}"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(RegexPattern::compile(c.expression, error)) << c.expression;
    EXPECT_EQ(error, c.message);
  }
}

TEST(RegexPattern, WordRangeHoldsEveryMatchingWord) {
  std::string error;
  for (const char* expression : {"QU.*", "MA.ED", "(SEA|SKY)", "K.*", "[B-D]+"}) {
    SCOPED_TRACE(expression);
    const auto pattern = RegexPattern::compile(expression, error);
    ASSERT_TRUE(pattern);
    std::string low, high;
    ASSERT_TRUE(pattern->wordRange(low, high));
    for (const char* word : {"QUA", "QUZZZZZZZZZZZZ", "quiet", "MAZED", "MANED", "SEA", "sky", "K",
                             "KZZZZZZZZZZZZZZZZ", "k", "BDBDBDBDBDBDBDBDBDBDB", "C"}) {
      if (!pattern->matches(word)) continue;
      EXPECT_LE(low, std::string(word)) << word;
      EXPECT_LE(std::string(word), high) << word;
    }
  }
}

}  // namespace
