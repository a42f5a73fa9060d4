// Forms of GCIDE's words that WordNet lacks: what an article's header lists, and the clues.
#include "tools/builder/open_data/gcide_inflections.h"

#include <gtest/gtest.h>

#include "tests/builder/open_data/open_data_fixtures.h"
#include "tests/support/testutil.h"

namespace {

using Forms = std::vector<std::pair<Inflection, std::string>>;
using odtest::Pairs;
using odtest::pairsOf;

const char kEke[] =
    "Eke \\Eke\\ ([=e]k), v. t. [imp. & p. p. {Eked} ([=e]kt); p. pr. &\n"
    "   vb. n. {Eking}.] [AS. [=e]kan; akin to L. augere. Cf. {Augment},\n"
    "   {Nickname}.]\n"
    "   To increase; to add to; to augment. \"To eke my pain.\" --Spenser.\n"
    "   [1913 Webster]\n";
const char kEkeNoun[] = "Eke \\Eke\\, n.\n   An addition. [R.]\n   [1913 Webster]\n";
const char kAtrium[] =
    "Atrium \\A\"tri*um\\, n.; pl. {Atria}. [L., the fore court of a\n"
    "   Roman house.]\n"
    "   1. (Arch.) A square hall lighted from above.\n"
    "      [1913 Webster]\n";
const char kCanter[] =
    "Canter \\Can\"ter\\ (k[a^]n\"t[~e]r), n. [An abbreviation of\n"
    "   Canterbury.]\n"
    "   A moderate gallop.\n";
const char kRed[] =
    "Red \\Red\\, a. [Compar. {Redder}; superl. {Reddest}.] [OE. red.]\n"
    "   Of the color of blood.\n";
const char kZero[] = "Zero \\Ze\"ro\\, n.; pl. {Zeros} or {Zeroes}. [F.]\n   A cipher.\n";
const char kEre[] = "Ere \\Ere\\, prep. & adv. [AS. [=ae]r.]\n   1. Before. [Poetic]\n";

TEST(GcideForms, ReadThePartOfSpeechAndTheFormsOfTheHeader) {
  const struct {
    const char* article;
    int pos;
    Forms forms;
  } cases[] = {
      {kEke, 1, {{Inflection::kPast, "eked"}, {Inflection::kPresentParticiple, "eking"}}},
      {kEkeNoun, 0, {}},
      {kAtrium, 0, {{Inflection::kPlural, "atria"}}},
      {kCanter, 0, {}},  // the accent codes of the pronunciation are no brackets
      {kZero, 0, {{Inflection::kPlural, "zeros"}, {Inflection::kPlural, "zeroes"}}},
      {kRed, 2, {{Inflection::kComparative, "redder"}, {Inflection::kSuperlative, "reddest"}}},
      {kEre, -1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.article);
    const GcideForms forms = gcideForms(c.article);
    EXPECT_EQ(forms.pos, c.pos);
    EXPECT_EQ(forms.forms, c.forms);
  }
}

TEST(GcideInflectionClues, InflectTheDefinitionsOfWordsWordNetLacks) {
  testutil::TempDir tmp;
  // WordNet has "atrium" as a noun and "increase", "add" and "gallop" as verbs and nouns.
  odtest::writeWordNetData(tmp.path(),
                           "00000100 06 n 01 atrium 0 000 | the central area in a building  \n"
                           "00000200 04 n 01 gallop 0 000 | a fast gait of a horse  \n"
                           "00000300 04 n 01 addition 0 000 | something added  \n",
                           "00000100 30 v 01 increase 0 000 | become bigger  \n"
                           "00000200 30 v 01 add 0 000 | make an addition  \n");
  odtest::writeWordNetIndex(tmp.path(),
                            "atrium n 1 0 1 0 00000100  \ngallop n 1 0 1 0 00000200  \n"
                            "addition n 1 0 1 0 00000300  \n",
                            "increase v 1 0 1 0 00000100  \nadd v 1 0 1 0 00000200  \n");
  WordNet wordnet;
  ASSERT_TRUE(odtest::readsWordNet(tmp.path(), true, wordnet));
  WordList words;
  // "eking" is not in the list, "canters" is; "atria" is WordNet's word's form.
  words.addLines("eked\nekes\nincreased\nincreases\nadditions\natria\ncanters\ngallops\n");
  DictdDatabase gcide;
  ASSERT_TRUE(
      odtest::readsDictd(tmp.path(), "gcide",
                         {{"Eke", kEke},
                          {"Eke", kEkeNoun},
                          {"Eked", kEke},  // the index files a form under its word's article
                          {"Atrium", kAtrium},
                          {"Canter", kCanter},
                          {"Ere", kEre}},
                         gcide));
  const Inflector inflector(wordnet, words);
  CluePairs out;
  makeGcideInflectionClues(gcide, wordnet, inflector, words, out);
  const Pairs pairs = pairsOf(out);
  EXPECT_EQ(pairs, (Pairs{{"ekes", "Increases"},
                          {"eked", "Increased"},
                          {"ekes", "Additions"},
                          {"canters", "Moderate gallops"}}));
}

}  // namespace
