// Fill-in-the-blank partials from multi-word expressions and example sentences.
#include "tools/builder/open_data/partials.h"

#include <gtest/gtest.h>

#include "tests/builder/open_data/open_data_fixtures.h"
#include "tests/support/testutil.h"

namespace {

using odtest::Pairs;
using odtest::pairsOf;

TEST(PartialClues, BlankEachRunButTheWholeExpression) {
  const struct {
    const char* phrase;
    const char* hint;
    Pairs clues;
  } cases[] = {
      {"sea lion",
       "eared seal",
       {{"sea", "'___ lion' (eared seal)"}, {"lion", "'Sea ___' (eared seal)"}}},
      {"Lake Erie", "", {{"Lake", "'___ Erie'"}, {"Erie", "'Lake ___'"}}},
      {"man of war",
       "",
       {{"man", "'___ of war'"},
        {"manof", "'___ war'"},
        {"ofwar", "'Man ___'"},
        {"war", "'Man of ___'"}}},
      {"as is", "", {}},  // both runs are too short
      {"jack-in-the-box", "", {}},
      {"sea lion pup cub kit", "", {}},
      {"t-bone steak", "", {{"t-bone", "'___ steak'"}, {"steak", "'T-bone ___'"}}},
      {"4th of July", "", {}},
      {"sea lion", "a lion of the sea", {}},  // each clue would give its answer away
      // A possessive is blanked with and without its "'s"; an abbreviation stays in each clue.
      {"Saint Elmo's fire",
       "",
       {{"Saint", "'___ Elmo's fire'"},
        {"SaintElmo's", "'___ fire'"},
        {"Elmo's", "'Saint ___ fire'"},
        {"Elmo", "'Saint ___'s fire'"},
        {"Elmo'sfire", "'Saint ___'"},
        {"fire", "'Saint Elmo's ___'"}}},
      {"St. Elmo's fire",
       "",
       {{"Elmo's", "'St. ___ fire'"},
        {"Elmo", "'St. ___'s fire'"},
        {"Elmo'sfire", "'St. ___'"},
        {"fire", "'St. Elmo's ___'"}}},
      {"Mt. 4th", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phrase);
    CluePairs out;
    addPartialClues(c.phrase, c.hint, out);
    EXPECT_EQ(pairsOf(out), c.clues);
  }
}

TEST(PartialClues, BlankTwoWordsOfAShortExampleSentence) {
  CluePairs out;
  addExamplePartialClues("leave it as is.", out);
  addExamplePartialClues("he took a crack at it!", out);
  addExamplePartialClues("it's a deal", out);
  addExamplePartialClues("I'm in the mood", out);
  addExamplePartialClues("too short", out);
  addExamplePartialClues("this sentence has far too many words to make a fair clue", out);
  const Pairs pairs = pairsOf(out);
  EXPECT_EQ(pairs[0], std::make_pair(std::string("leaveit"), std::string("'___ as is'")));
  const auto has = [&](const char* answer, const char* clue) {
    return std::count(pairs.begin(), pairs.end(),
                      std::make_pair(std::string(answer), std::string(clue))) == 1;
  };
  EXPECT_TRUE(has("asis", "'Leave it ___'"));
  EXPECT_TRUE(has("itas", "'Leave ___ is'"));
  EXPECT_TRUE(has("atit", "'He took a crack ___'"));
  EXPECT_TRUE(has("it'sa", "'___ deal'"));
  EXPECT_TRUE(has("I'min", "'___ the mood'"));
  EXPECT_TRUE(has("inthe", "'I'm ___ mood'"));
  for (const auto& p : pairs) {
    EXPECT_LE(p.first.size() - std::count(p.first.begin(), p.first.end(), '\''), 7u) << p.first;
    EXPECT_EQ(p.second.find("short"), std::string::npos);
    EXPECT_EQ(p.second.find("sentence"), std::string::npos);
  }
}

TEST(PartialHint, KeepsShortGlossesWithTheirOwnCase) {
  EXPECT_EQ(partialHint("sale condition; \"sold as is\""), "sale condition");
  EXPECT_EQ(partialHint("United States novelist"), "United States novelist");
  EXPECT_EQ(partialHint("a hint that is far too long to stand in brackets"), "");
  EXPECT_EQ(partialHint("Irish writer (born in 1932)"), "");
  EXPECT_EQ(glossExamples("a seal; \"the sea lion barked\"; \"lions roar\""),
            (std::vector<std::string_view>{"the sea lion barked", "lions roar"}));
}

TEST(PartialClues, CapEachAnswerAtEightDistinctClues) {
  testutil::TempDir tmp;
  std::string nouns;
  // Ten expressions with "lion" and an example sentence with "at it".
  const char* const kFirst[] = {"sea", "mountain", "cave",  "white", "black",
                                "red", "old",      "young", "gray",  "tawny"};
  for (int i = 0; i < 10; ++i) {
    char line[160];
    std::snprintf(line, sizeof line, "%08d 05 n 01 %s_lion 0 000 | a big cat; \"he was at it\"  \n",
                  100 + i, kFirst[i]);
    nouns += line;
  }
  odtest::writeWordNetData(tmp.path(), nouns);
  WordNet wordnet;
  ASSERT_TRUE(odtest::readsWordNet(tmp.path(), false, wordnet));
  DictdDatabase gcide;
  ASSERT_TRUE(
      odtest::readsDictd(tmp.path(), "gcide", {{"Lion heart", "Lion \\Li\"on\\, n.\n"}}, gcide));
  CluePairs out;
  makePartialClues(wordnet, &gcide, out);
  size_t lion = 0, atit = 0;
  for (const auto& [answer, clue] : pairsOf(out)) {
    lion += answer == "lion";
    atit += answer == "atit";
  }
  EXPECT_EQ(lion, 8u);
  EXPECT_EQ(atit, 1u);  // every synset's example gives the same clue
  const Pairs pairs = pairsOf(out);
  EXPECT_NE(std::find(pairs.begin(), pairs.end(),
                      std::make_pair(std::string("lion"), std::string("'Sea ___' (a big cat)"))),
            pairs.end());
  EXPECT_NE(std::find(pairs.begin(), pairs.end(),
                      std::make_pair(std::string("heart"), std::string("'Lion ___'"))),
            pairs.end());
}

}  // namespace
