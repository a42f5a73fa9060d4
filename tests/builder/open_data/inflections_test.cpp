// Inflections: the regular spelling rules, the exception lists, the word list's confirmation
// and the clues made of synonyms and glosses, on a small WordNet written like Debian's.
#include "tools/builder/open_data/inflections.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/builder/open_data/open_data_fixtures.h"
#include "tests/support/testutil.h"

namespace {

using Strings = std::vector<std::string>;
using odtest::Pairs;
using odtest::pairsOf;

TEST(RegularInflections, FollowTheSpellingRules) {
  const struct {
    const char* word;
    Inflection inflection;
    Strings forms;
  } cases[] = {
      {"era", Inflection::kPlural, {"eras"}},
      {"box", Inflection::kPlural, {"boxes"}},
      {"church", Inflection::kPlural, {"churches", "churchs"}},
      {"epoch", Inflection::kPlural, {"epoches", "epochs"}},
      {"try", Inflection::kThirdPerson, {"tries"}},
      {"play", Inflection::kThirdPerson, {"plays"}},
      {"zero", Inflection::kPlural, {"zeroes", "zeros"}},
      {"stop", Inflection::kPast, {"stopped", "stoped"}},
      {"visit", Inflection::kPast, {"visited", "visitted"}},
      {"bake", Inflection::kPast, {"baked"}},
      {"try", Inflection::kPast, {"tried"}},
      {"panic", Inflection::kPast, {"panicked", "paniced"}},
      {"make", Inflection::kPresentParticiple, {"making", "makeing"}},
      {"die", Inflection::kPresentParticiple, {"dying"}},
      {"see", Inflection::kPresentParticiple, {"seeing"}},
      {"run", Inflection::kPresentParticiple, {"running", "runing"}},
      {"red", Inflection::kComparative, {"redder", "reder"}},
      {"happy", Inflection::kSuperlative, {"happiest"}},
      {"late", Inflection::kSuperlative, {"latest"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(regularInflections(c.word, c.inflection), c.forms);
  }
}

TEST(IrregularInflection, TellsTheFormByItsPartOfSpeechAndEnding) {
  const struct {
    const char* form;
    int pos;
    bool ok;
    Inflection inflection;
  } cases[] = {
      {"men", 0, true, Inflection::kPlural},
      {"ran", 1, true, Inflection::kPast},
      {"gone", 1, true, Inflection::kPast},
      {"was", 1, true, Inflection::kPast},
      {"has", 1, true, Inflection::kThirdPerson},
      {"lying", 1, true, Inflection::kPresentParticiple},
      {"better", 2, true, Inflection::kComparative},
      {"best", 2, true, Inflection::kSuperlative},
      {"are", 1, false, Inflection::kPast},
      {"better", 3, false, Inflection::kPast},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    Inflection inflection = Inflection::kPlural;
    EXPECT_EQ(irregularInflection(c.form, c.pos, inflection), c.ok);
    if (c.ok) {
      EXPECT_EQ(inflection, c.inflection);
    }
  }
}

// A WordNet of a few words: era/epoch, man, run/sprint/go (with its irregular forms), ode, red,
// rigid, and the thesaurus's "age" for era.
const char kNouns[] =
    "  1 This software and database is being provided to you, the LICENSEE, by  \n"
    "00000100 28 n 02 era 0 epoch 0 000 | a period marked by distinctive character; \"the "
    "Victorian era\"  \n"
    "00000200 18 n 01 man 0 000 | an adult person who is male  \n"
    "00000300 10 n 01 ode 0 000 | a lyric poem with complex stanza forms  \n"
    "00000400 10 n 01 fern 0 000 | any of numerous flowerless plants  \n";
const char kVerbs[] =
    "00000100 38 v 03 run 0 sprint 0 go 0 000 | move fast by using one's feet  \n"
    "00000200 38 v 01 go 0 000 | change location  \n"
    "00000300 38 v 01 err 0 000 | to make a mistake or be incorrect  \n";
const char kAdjectives[] =
    "00000100 00 a 02 red 0 crimson 0 000 | of the color of blood  \n"
    "00000200 00 a 01 rigid 0 000 | incapable of bending  \n";

class InflectionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    odtest::writeWordNetData(tmp_.path(), kNouns, kVerbs, kAdjectives);
    odtest::writeWordNetIndex(tmp_.path(),
                              "era n 1 1 @ 1 0 00000100  \nepoch n 1 1 @ 1 0 00000100  \n"
                              "man n 1 1 @ 1 0 00000200  \node n 1 1 @ 1 0 00000300  \n"
                              "fern n 1 1 @ 1 0 00000400  \n",
                              "run v 1 1 @ 1 0 00000100  \nsprint v 1 1 @ 1 0 00000100  \n"
                              "go v 1 1 @ 1 0 00000200  \nerr v 1 1 @ 1 0 00000300  \n"
                              "make v 1 1 @ 1 0 00000300  \nbe v 1 1 @ 1 0 00000300  \n",
                              "red a 1 1 & 1 0 00000100  \ncrimson a 1 1 & 1 0 00000100  \n"
                              "rigid a 1 1 & 1 0 00000200  \n");
    testutil::writeFile(tmp_.file("noun.exc"), "men man\n");
    testutil::writeFile(tmp_.file("verb.exc"),
                        "ran run\nwent go\ngone go\nis be\nwas be\nwere be\nmade make\n");
    testutil::writeFile(tmp_.file("adj.exc"), "");
    ASSERT_TRUE(odtest::readsWordNet(tmp_.path(), true, wordnet_));
    // The word list: every form that should be taken, and some that should not ("mans" is a
    // verb form, "rigider" is in SCOWL's largest list, "reder" and "stoped" are not words).
    words_.addLines(
        "eras\nepochs\nages\nperiods\nmans\nodes\npoems\nferns\nruns\nrunning\nsprints\nsprinted\n"
        "sprinting\ngoes\ngoing\nerrs\nerred\nerring\nmakes\nmaking\nredder\nreddest\n"
        "rigider\nstopped\nzeros\nzeroes\ncrimsoner\n");
  }

  testutil::TempDir tmp_;
  WordNet wordnet_;
  WordList words_;
};

TEST_F(InflectionFixture, TakeExceptionsFirstAndRegularSpellingsTheListHolds) {
  const Inflector inflector(wordnet_, words_);
  EXPECT_EQ(inflector.formsOf("man", Inflection::kPlural), Strings{"men"});  // not "mans"
  EXPECT_EQ(inflector.formsOf("run", Inflection::kPast), Strings{"ran"});
  EXPECT_EQ(inflector.formsOf("go", Inflection::kPast), (Strings{"went", "gone"}));
  EXPECT_EQ(inflector.formOf("go", Inflection::kPast), "");  // two forms: not one to use
  EXPECT_EQ(inflector.formsOf("zero", Inflection::kPlural), (Strings{"zeroes", "zeros"}));
  EXPECT_EQ(inflector.formOf("zero", Inflection::kPlural), "zeroes");
  EXPECT_EQ(inflector.formsOf("stop", Inflection::kPast), Strings{"stopped"});
  EXPECT_EQ(inflector.formsOf("red", Inflection::kComparative), Strings{"redder"});
  EXPECT_EQ(inflector.formsOf("rigid", Inflection::kComparative), Strings{});
  EXPECT_EQ(inflector.formsOf("visit", Inflection::kPast), Strings{});  // not in the list
  words_.addLines("crs\n");
  EXPECT_EQ(inflector.formsOf("cr", Inflection::kPlural), Strings{});
  EXPECT_EQ(inflector.formOf("be", Inflection::kThirdPerson), "is");

  EXPECT_EQ(inflector.phraseFormOf("sprint", Inflection::kPast), "sprinted");
  EXPECT_EQ(inflector.phraseFormOf("run away", Inflection::kPast), "ran away");
  EXPECT_EQ(inflector.phraseFormOf("man of war", Inflection::kPlural), "men of war");
  EXPECT_EQ(inflector.phraseFormOf("old man", Inflection::kPlural), "old men");
  EXPECT_EQ(inflector.phraseFormOf("red", Inflection::kComparative), "redder");
  EXPECT_EQ(inflector.phraseFormOf("crimson", Inflection::kSuperlative), "most crimson");
  EXPECT_EQ(inflector.phraseFormOf("bright red", Inflection::kComparative), "");
  EXPECT_EQ(inflector.phraseFormOf("go", Inflection::kPast), "");
}

TEST_F(InflectionFixture, InflectGlossesOfTheShapesTheyKnow) {
  const Inflector inflector(wordnet_, words_);
  const WordKnown known = [&](std::string_view w, int pos) {
    return wordnet_.senses[pos].count(w) > 0;
  };
  words_.addLines("poems\nparticles\nseals\n");
  const struct {
    const char* gloss;
    Inflection inflection;
    const char* clue;
  } cases[] = {
      {"A lyric poem with complex stanza forms", Inflection::kPlural,
       "Lyric poems with complex stanza forms"},
      {"An era marked by distinctive character", Inflection::kPlural,
       "Eras marked by distinctive character"},
      {"Any of several large seals", Inflection::kPlural, "Large seals"},
      {"Any of the seals", Inflection::kPlural, ""},
      {"Any era that is marked by war", Inflection::kPlural, "Eras that are marked by war"},
      {"Any one of the seals", Inflection::kPlural, ""},
      {"A man who is male", Inflection::kPlural, "Men who are male"},
      {"A man who sings", Inflection::kPlural, ""},  // "sing" is no verb of this WordNet
      {"The Victorian era", Inflection::kPlural, ""},
      {"Move fast by using one's feet", Inflection::kPast, ""},  // no "moved" in the list
      {"Sprint fast", Inflection::kPast, "Sprinted fast"},
      {"To make a mistake or be incorrect", Inflection::kThirdPerson,
       "Makes a mistake or is incorrect"},
      {"To make a mistake or be incorrect", Inflection::kPast, ""},  // was or were?
      {"Of the color of blood", Inflection::kComparative, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gloss);
    EXPECT_EQ(inflectedGloss(c.gloss, c.inflection, inflector, known), c.clue);
  }
}

TEST_F(InflectionFixture, ClueEachFormBySynonymsAndGlossesInflectedAlike) {
  const Inflector inflector(wordnet_, words_);
  ThesaurusSynonyms thesaurus;
  thesaurus["era"] = {{"noun", "age"}, {"verb", "date"}};
  CluePairs out;
  makeInflectionClues(wordnet_, thesaurus, inflector, out);
  const Pairs pairs = pairsOf(out);
  const auto has = [&](const char* answer, const char* clue) {
    return std::count(pairs.begin(), pairs.end(),
                      std::make_pair(std::string(answer), std::string(clue))) == 1;
  };
  EXPECT_TRUE(has("eras", "Epochs"));
  EXPECT_TRUE(has("eras", "Ages"));
  EXPECT_TRUE(has("eras", "Periods marked by distinctive character"));
  EXPECT_TRUE(has("epochs", "Eras"));
  EXPECT_TRUE(has("odes", "Lyric poems with complex stanza forms"));
  EXPECT_TRUE(has("ferns", "Flowerless plants"));
  EXPECT_TRUE(has("ran", "Sprinted"));
  EXPECT_TRUE(has("sprinted", "Ran"));
  EXPECT_TRUE(has("sprinting", "Running"));
  EXPECT_TRUE(has("errs", "Makes a mistake or is incorrect"));
  EXPECT_TRUE(has("redder", "More crimson"));
  EXPECT_TRUE(has("reddest", "Most crimson"));
  for (const auto& [answer, clue] : pairs) {
    EXPECT_NE(answer, "mans");     // the exception list has men
    EXPECT_NE(answer, "rigider");  // too long to compare with -er
    EXPECT_NE(clue, "Dates");      // the thesaurus's verb sense is no noun's synonym
    EXPECT_NE(clue, "Went");       // was it went or gone?
  }
}

}  // namespace
