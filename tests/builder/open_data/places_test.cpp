// Crossword-style clues of WordNet's places.
#include "tools/builder/open_data/places.h"

#include <gtest/gtest.h>

#include "tests/builder/open_data/open_data_fixtures.h"
#include "tests/support/testutil.h"

namespace {

using Strings = std::vector<std::string>;
using odtest::Pairs;
using odtest::pairsOf;

TEST(PlaceClues, CutTheFirstClauseAfterWhereThePlaceIs) {
  const struct {
    const char* gloss;
    Strings clues;
  } cases[] = {
      {"a city in western Nevada at the foot of the Sierra Nevada Mountains; known for gambling "
       "casinos and easy divorce",
       {"City in western Nevada"}},
      {"an island in the Mediterranean off the western coast of Italy; Napoleon's place of exile",
       {"Island in the Mediterranean", "Napoleon's place of exile"}},
      {"an island (part of Campania) in the Bay of Naples in southern Italy; a tourist attraction",
       {"Island in the Bay of Naples"}},
      {"a lake on the border between Nevada and California to the west of Carson City",
       {"Lake on the border between Nevada and California"}},
      {"a constellation in the southern hemisphere near Orion and Columba",
       {"Constellation in the southern hemisphere near Orion and Columba"}},
      {"a town in south central Washington", {"Town in south central Washington"}},
      {"an Asian river; rises in the Himalayas and flows east into the Bay of Bengal; a sacred "
       "river of the Hindus",
       {"Asian river", "Sacred river of the Hindus"}},
      {"city in central Iran; former capital of Persia",
       {"City in central Iran", "Former capital of Persia"}},
      // The place comes too late; the later clauses are sentences or name nothing.
      {"the ancient country that was once the largest and richest in Asia; Ethiopia is a "
       "republic; formerly it was the capital; transportation center",
       {}},
      {"the southeastern region of the United States: South Carolina and Georgia",
       {"Southeastern region of the United States"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gloss);
    EXPECT_EQ(placeClues(c.gloss), c.clues);
  }
}

TEST(PlaceNamePart, TakesTheNameOfALakeMountainOrRiverAlone) {
  const std::unordered_set<std::string> common = {"fox", "red"};
  const struct {
    const char* name;
    const char* part;
  } cases[] = {
      {"Lake_Tahoe", "Tahoe"},
      {"Mount_Everest", "Everest"},
      {"Mt._Everest", "Everest"},
      {"Volga_River", "Volga"},
      {"Fox_River", ""},
      {"Lake_Red", ""},
      {"Lake_of_the_Woods", ""},
      {"Cape_Sable", ""},
      {"Tahoe", ""},
      {"Lake_Ed", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(placeNamePart(c.name, common), c.part);
  }
}

TEST(PlaceClues, ComeForEveryNameOfAPlaceAndNothingElse) {
  testutil::TempDir tmp;
  // Tahoe, an instance of lake (noun.object); Reno, of city (noun.location); the common fox
  // keeps Fox River's part out; Ferber is a person and the lake itself no instance.
  odtest::writeWordNetData(
      tmp.path(),
      "00000100 17 n 01 lake 0 000 | a body of water in Europe  \n"
      "00000200 17 n 02 Lake_Tahoe 0 Tahoe 0 001 @i 00000100 n 0000 | a lake in the Sierra "
      "Nevada; a popular resort area  \n"
      "00000300 15 n 01 Reno 0 001 @i 00000400 n 0000 | a city in western Nevada  \n"
      "00000400 15 n 01 city 0 000 | a large town in Europe  \n"
      "00000500 17 n 01 Fox_River 0 001 @i 00000600 n 0000 | a river in Wisconsin  \n"
      "00000600 17 n 01 river 0 000 | a stream  \n"
      "00000700 05 n 01 fox 0 000 | a canine  \n"
      "00000800 18 n 01 Edna_Ferber 0 001 @i 00000900 n 0000 | a writer in New York  \n"
      "00000900 18 n 01 writer 0 000 | writes  \n");
  WordNet wordnet;
  ASSERT_TRUE(odtest::readsWordNet(tmp.path(), false, wordnet));
  CluePairs out;
  makePlaceClues(wordnet, out);
  const Pairs pairs = pairsOf(out);
  EXPECT_EQ(pairs, (Pairs{{"Lake Tahoe", "Lake in the Sierra Nevada"},
                          {"Tahoe", "Lake in the Sierra Nevada"},
                          {"Reno", "City in western Nevada"},
                          {"Fox River", "River in Wisconsin"}}));
}

}  // namespace
