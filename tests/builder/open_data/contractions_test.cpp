// Contractions clued by what they stand for.
#include "tools/builder/open_data/contractions.h"

#include <gtest/gtest.h>

#include "tests/support/testutil.h"

namespace {

using Strings = std::vector<std::string>;

TEST(ContractionClues, ExpandAuxiliariesPronounsAndPoeticForms) {
  const struct {
    const char* word;
    Strings clues;
  } cases[] = {
      {"isn't", {"Is not"}},
      {"didn't", {"Did not"}},
      {"can't", {"Cannot"}},
      {"won't", {"Will not"}},
      {"she's", {"She is", "She has"}},
      {"I'd", {"I would", "I had"}},
      {"I'm", {"I am"}},
      {"they're", {"They are"}},
      {"you've", {"You have"}},
      {"ne'er", {"Never, poetically"}},
      {"o'er", {"Over, poetically"}},
      {"Ted's", {}},
      {"we's", {}},
      {"o'clock", {}},
      {"ain't", {}},
      {"rock'n'roll", {}},
      {"plain", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(contractionClues(c.word), c.clues);
  }
}

TEST(ContractionClues, ComeFromTheListInItsOrder) {
  testutil::TempDir tmp;
  testutil::writeFile(tmp.file("words"), "aren't\nbark\nTed's\nI'll\n");
  WordList words;
  std::string error;
  ASSERT_TRUE(words.read(tmp.file("words"), error)) << error;
  CluePairs out;
  makeContractionClues(words, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out.answer(0), "aren't");
  EXPECT_EQ(out.clue(0), "Are not");
  EXPECT_EQ(out.answer(1), "I'll");
  EXPECT_EQ(out.clue(1), "I will");
}

}  // namespace
