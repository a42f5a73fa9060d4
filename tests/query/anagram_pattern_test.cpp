// Anagrams of given letters, "?" standing for any one letter or digit.
#include "query/anagram_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AnagramPattern, WordsOfExactlyTheGivenLetters) {
  const struct {
    const char* letters;
    const char* word;
    bool matches;
  } cases[] = {
      {"ten", "NET", true},
      {"TEN", "TENT", false},
      {"tent", "TENT", true},
      {"tent", "TEN", false},
      {"ten?", "RENT", true},
      {"ten?", "TENS", true},
      {"ten?", "TENT", true},
      {"ten?", "TEEN", true},
      {"ten?", "TAXI", false},
      {"??", "Q7", true},
      {"??", "A-", false},
      {"r2d2", "D2R2", true},
      {"r2d2", "RD22", true},
      {"r2d2", "R2D", false},
      {"sea lion", "ALIONES", true},
      {"sea-lion", "SEALION", true},
      {"ab", "ab", true},
      {"??", "\xc3\x89", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.letters) + " / " + c.word);
    std::string error;
    const std::optional<AnagramPattern> pattern = AnagramPattern::make(c.letters, error);
    ASSERT_TRUE(pattern) << error;
    EXPECT_EQ(pattern->matches(c.word), c.matches);
  }
}

TEST(AnagramPattern, NeedsALetterDigitOrBlank) {
  for (const char* letters : {"", " ", "-!", "\xc3\xa9"}) {
    std::string error;
    EXPECT_FALSE(AnagramPattern::make(letters, error)) << letters;
    EXPECT_EQ(error, "\"" + std::string(letters) + "\" holds no letter, digit or ?");
  }
  std::string error;
  const auto blanks = AnagramPattern::make("?-?", error);
  ASSERT_TRUE(blanks);
  EXPECT_EQ(blanks->exactLength(), 2u);
}

}  // namespace
