// Name clues from WordNet's people.
#include "tools/builder/open_data/names.h"

#include <gtest/gtest.h>

#include "tests/support/testutil.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs pairsOf(const CluePairs& clues) {
  Pairs out;
  for (size_t i = 0; i < clues.size(); ++i) {
    out.emplace_back(std::string(clues.answer(i)), std::string(clues.clue(i)));
  }
  return out;
}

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
  testutil::writeFile(
      tmp.file("data.noun"),
      "00000100 18 n 02 writer 0 author 0 000 | writes  \n"
      "00000200 18 n 01 novelist 0 000 | writes novels  \n"
      "00000300 18 n 02 Ferber 0 Edna_Ferber 0 002 @i 00000100 n 0000 @i 00000200 n 0000 | "
      "United States novelist (1887-1968)  \n"
      "00000400 15 n 02 Erie 0 Lake_Erie 0 001 @i 00000500 n 0000 | the shallowest lake  \n"
      "00000500 17 n 01 lake 0 000 | a body of water  \n");
  testutil::writeFile(tmp.file("data.verb"), "");
  testutil::writeFile(tmp.file("data.adj"), "");
  testutil::writeFile(tmp.file("data.adv"), "");
  WordNet wordnet;
  std::string error;
  ASSERT_TRUE(readWordNet(tmp.path(), false, wordnet, error)) << error;
  CluePairs out;
  makeNameClues(wordnet, out);
  EXPECT_EQ(pairsOf(out), (Pairs{{"Edna", "Writer Ferber"},
                                 {"Ferber", "Writer Edna"},
                                 {"Edna", "Novelist Ferber"},
                                 {"Ferber", "Novelist Edna"}}));
}

}  // namespace
