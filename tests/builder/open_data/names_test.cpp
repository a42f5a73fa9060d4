// Name clues from WordNet's people.
#include "tools/builder/open_data/names.h"

#include <gtest/gtest.h>

#include "tests/builder/open_data/open_data_fixtures.h"
#include "tests/support/testutil.h"

namespace {

using odtest::Pairs;
using odtest::pairsOf;

TEST(NameClues, ClueEachPartByTheRestOfTheName) {
  const struct {
    const char* name;
    Pairs clues;
  } cases[] = {
      {"Edna_Ferber", {{"Edna", "Writer Ferber"}, {"Ferber", "Writer Edna"}}},
      {"Edna_Saint_Vincent_Millay",
       {{"Edna", "Writer Millay"}, {"Millay", "Writer Edna Saint Vincent"}}},
      {"Edna_O'Brien", {{"Edna", "Writer O'Brien"}, {"O'Brien", "Writer Edna"}}},
      {"Ferber", {}},
      {"van_Beethoven", {}},
      {"J.R.R._Tolkien", {}},
      {"John_Ronald_R._Tolkien", {}},
      {"Mullah_Omar", {}},
      {"Saint_Francis", {}},
      {"The_Virgin", {}},
      {"Edna_42", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CluePairs out;
    addNameClues(c.name, "Writer", out);
    EXPECT_EQ(pairsOf(out), c.clues);
  }
}

TEST(NameClues, DescribePeopleByTheirInstanceHypernyms) {
  testutil::TempDir tmp;
  // Ferber is an instance of writer and of novelist; Erie, a lake, is no person (file 15).
  odtest::writeWordNetData(
      tmp.path(),
      "00000100 18 n 02 writer 0 author 0 000 | writes  \n"
      "00000200 18 n 01 novelist 0 000 | writes novels  \n"
      "00000300 18 n 02 Ferber 0 Edna_Ferber 0 002 @i 00000100 n 0000 @i 00000200 n 0000 | "
      "United States novelist (1887-1968)  \n"
      "00000400 15 n 02 Erie 0 Lake_Erie 0 001 @i 00000500 n 0000 | the shallowest lake  \n"
      "00000500 17 n 01 lake 0 000 | a body of water  \n");
  WordNet wordnet;
  ASSERT_TRUE(odtest::readsWordNet(tmp.path(), false, wordnet));
  CluePairs out;
  makeNameClues(wordnet, out);
  EXPECT_EQ(pairsOf(out), (Pairs{{"Edna", "Writer Ferber"},
                                 {"Ferber", "Writer Edna"},
                                 {"Edna", "Novelist Ferber"},
                                 {"Ferber", "Novelist Edna"}}));
}

}  // namespace
