// A puzzle's clues as uses: the publisher and date of the file (its own or the rules') and the
// clues left out.
#include "import/puzzle_uses.h"

#include <gtest/gtest.h>

#include <string>

#include "db/publishers.h"

namespace {

TEST(PuzzleUses, TakeThePublicationFromTheRulesElseFromTheFile) {
  const int nyt = publisherIndexOfCode("NYT"), lat = publisherIndexOfCode("LAT");
  const int indie = publisherIndexOfCode("Ind");
  Puzzle titled;
  titled.title = "NY Times, Thu, Sep 11, 2008";
  Puzzle dated;
  dated.copyright = "© 1850 LA Times";
  dated.date = "Sunday, September 7, 2008";
  const struct {
    const char* what;
    const Puzzle& puzzle;
    PuzzleUseRules rules;
    int publisher, year, difficulty;
    bool dropped;
  } cases[] = {
      {"the title's publisher and date", titled, {}, nyt, 2008, 4, false},
      {"the rules'", titled, {lat, "2021-03-06", false}, lat, 2021, 6, false},
      {"a Sunday's date field", dated, {}, lat, 2008, 0, false},
      {"a year out of range", dated, {-1, "1850-05-06", false}, lat, 0, 1, true},
      {"nothing known", Puzzle{}, {}, indie, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PuzzlePublication p = publicationOf(c.puzzle, c.rules);
    EXPECT_EQ(p.publisher, c.publisher);
    EXPECT_EQ(p.year, c.year);
    EXPECT_EQ(p.difficulty, c.difficulty);
    EXPECT_EQ(p.yearDropped, c.dropped);
  }
}

TEST(PuzzleUses, LeaveOutCluesWithoutAnAnswerOrTextAndCrossReferences) {
  const struct {
    PuzzleClue clue;
    bool keep;
    ClueUse use;
    const char* entry;
  } cases[] = {
      {{"Sea-Lion", "Barker"}, false, ClueUse::use, "SEALION"},
      {{"", "Missing"}, false, ClueUse::leftOut, ""},
      {{"--", "No letters"}, false, ClueUse::leftOut, ""},
      {{std::string(256, 'A'), "Too long"}, false, ClueUse::leftOut, ""},
      {{"ERA", ""}, false, ClueUse::leftOut, "ERA"},
      {{"ERA", "See 17-Across"}, false, ClueUse::crossReference, "ERA"},
      {{"ERA", "See 17-Across"}, true, ClueUse::use, "ERA"},
  };
  std::string entry = "left over";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clue.text);
    EXPECT_EQ(useOfClue(c.clue, c.keep, entry), c.use);
    if (c.use == ClueUse::use) {
      EXPECT_EQ(entry, c.entry);
    }
  }
}

}  // namespace
