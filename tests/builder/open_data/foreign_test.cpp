// Foreign-word clues from FreeDict dictionaries written like Debian's.
#include "tools/builder/open_data/foreign.h"

#include <gtest/gtest.h>

#include "tests/builder/open_data/open_data_fixtures.h"
#include "tests/support/testutil.h"

namespace {

using Strings = std::vector<std::string>;
using odtest::Pairs;
using odtest::pairsOf;

const ForeignLanguage& french() {
  return foreignLanguages()[0];
}

TEST(ForeignClue, FlagsTheLanguageByAPlaceAndQuotesPhrases) {
  const std::string be = foreignClue("ETRE", "be", true, french());
  const std::string very = foreignClue("MUY", "very", false, foreignLanguages()[1]);
  EXPECT_EQ(be.substr(0, 9), "'To be,' ") << be;
  EXPECT_EQ(very.substr(0, 6), "Very, ") << very;
  EXPECT_EQ(foreignClue("ETRE", "to be", true, french()), be);  // "to" is not doubled
  // The place is one of the language's, the same in every run.
  bool known = false;
  for (const char* place : french().places) known = known || be == std::string("'To be,' ") + place;
  EXPECT_TRUE(known) << be;
  EXPECT_EQ(foreignClue("ETRE", "be", true, french()), be);
  // Different words spread over the places.
  std::set<std::string> places;
  for (const char* w : {"one", "two", "three", "four", "five", "six", "seven", "eight"}) {
    const std::string clue = foreignClue(w, w, false, french());
    places.insert(clue.substr(clue.find(',') + 2));
  }
  EXPECT_GT(places.size(), 1u);
}

TEST(FreeDictArticle, GivesTheHeadwordAndTheTranslations) {
  bool verb;
  EXPECT_EQ(freeDictHeadword("être /ɛtʀ/ <v>\nbe\n", verb), "être");
  EXPECT_TRUE(verb);
  EXPECT_EQ(freeDictHeadword("très /tʀɛ/ <adv>\nquite, very\n", verb), "très");
  EXPECT_FALSE(verb);
  EXPECT_EQ(freeDictHeadword("casa\nhouse\n", verb), "casa");
  const struct {
    const char* article;
    Strings translations;
  } cases[] = {
      {"très /tʀɛ/ <adv>\nquite, very, very much\n", {"quite", "very", "very much"}},
      {"ami /ami/ <n, masc>\n1. friend\n2. fellow-thinker\n", {"friend", "fellow-thinker"}},
      {"Alt /ˈalt/ <masc, n, sg>\n [mus.] alto <n>, contralto <n>\n see: {Alt singen}\n",
       {"alto", "contralto"}},
      {"Frau /frˈaʊ/ <fem, n, sg>\nMiss <n>, Ms <n> [Br.] , Ms. <n> [Am.]\n         Note: term of "
       "address\n      \"Frau Sowieso\"  - Mrs Soandso\n   Synonym: {Dame}\n",
       {"Miss"}},
      {"lang\nlong (in time), a very long way to go\n", {"long (in time)"}},
      {"x\n{see} this, 42 things, ok…\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.article);
    EXPECT_EQ(freeDictTranslations(c.article), c.translations);
  }
}

TEST(ForeignClues, ClueShortOneWordHeadwordsByTheirShortestTranslations) {
  testutil::TempDir tmp;
  DictdDatabase db;
  ASSERT_TRUE(
      odtest::readsDictd(tmp.path(), "freedict-fra-eng",
                         {{"être", "être /ɛtʀ/ <v>\nbe\n"},
                          {"très", "très /tʀɛ/ <adv>\nquite, very, very much\n"},
                          {"ach", "Acetylcholin /ˌatseːtˌylçoːlˈiːn/ (ACh) <n>\nacetylcholine\n"},
                          {"à bientôt", "à bientôt\nsee you soon\n"},
                          {"anticonstitutionnel", "anticonstitutionnel\nunconstitutional\n"},
                          {"né", "né\nborn\n"}},
                         db));
  CluePairs out;
  makeForeignClues(
      db, french(), [](std::string_view) { return false; }, out);
  const Pairs pairs = pairsOf(out);
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0].first, "ETRE");
  EXPECT_EQ(pairs[0].second, foreignClue("ETRE", "be", true, french()));
  EXPECT_EQ(pairs[1],
            std::make_pair(std::string("TRES"), foreignClue("TRES", "very", false, french())));
  EXPECT_EQ(pairs[2],
            std::make_pair(std::string("TRES"), foreignClue("TRES", "quite", false, french())));
}

TEST(ForeignClues, TakeInfinitivesAsVerbsWhereTheDictionaryDoesNotMarkThem) {
  testutil::TempDir tmp;
  DictdDatabase db;
  ASSERT_TRUE(odtest::readsDictd(
      tmp.path(), "freedict-lat-eng",
      {{"mordere", "mordere /mˈɔrdɛrɛ/\nbite\n"}, {"via", "via /wˈɪa/\nroad\n"}}, db));
  CluePairs out;
  const ForeignLanguage& latin = foreignLanguages()[4];
  makeForeignClues(
      db, latin, [](std::string_view w) { return w == "bite" || w == "road"; }, out);
  EXPECT_EQ(pairsOf(out), (Pairs{{"MORDERE", foreignClue("MORDERE", "bite", true, latin)},
                                 {"VIA", foreignClue("VIA", "road", false, latin)}}));
  EXPECT_EQ(pairsOf(out)[0].second.substr(0, 11), "'To bite,' ");
}

}  // namespace
