// The small text helpers of the open-data readers.
#include "tools/builder/open_data/text.h"

#include <gtest/gtest.h>

namespace {

using namespace odtext;

TEST(FirstSentence, EndsAtAFullStopAfterAWord) {
  const struct {
    const char* text;
    const char* sentence;
  } cases[] = {
      {"One. Two.", "One"},
      {"Used e.g. in Paris. More", "Used e.g. in Paris"},
      {"J. R. Tolkien wrote. More", "J. R. Tolkien wrote"},
      {"The end.", "The end"},
      {"A word (see above). More", "A word (see above)"},
      {"Version 1.2 of it. More", "Version 1.2 of it"},
      {"no stop at all", "no stop at all"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(firstSentence(c.text), c.sentence);
  }
}

TEST(MixedCaseWord, TellsMarkedLettersFromNamesAndAcronyms) {
  const struct {
    const char* text;
    bool mixed;
  } cases[] = {
      {"10 GigaBIT Ethernet", true},
      {"Conference On DAta SYstems", true},
      {"DatenEndEinrichtung", true},
      {"Extended Backus-Naur-Form", false},
      {"Internet Inter-ORB Protocol", false},
      {"University of California", false},
      {"TCP/IP over ATM", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(hasMixedCaseWord(c.text), c.mixed);
  }
}

TEST(TextHelpers, CapitaliseCutAndHashTheSameEverywhere) {
  EXPECT_EQ(capitalised("(biology) cell"), "(Biology) cell");
  EXPECT_EQ(capitalised("'to be,' in Paris"), "'To be,' in Paris");
  EXPECT_EQ(capitalised("___ lion"), "___ lion");
  EXPECT_EQ(cutAtWord("one two three", 9), "one two");
  EXPECT_EQ(cutAtWord("one, two", 5), "one");
  EXPECT_EQ(cutAtWord("abcdefgh", 4), "abcd");
  // A fixed value: the places of foreign clues must not change between builds or machines.
  EXPECT_EQ(stableHash(""), 14695981039346656037ull);
  EXPECT_EQ(stableHash("a"), 12638187200555641996ull);
}

}  // namespace
