#include "import/cross_reference.h"

#include <gtest/gtest.h>

namespace {

TEST(IsCrossReference, TakesCluesThatOnlyPointToOtherClues) {
  for (const char* clue :
       {"See 17-Across", "See 5-Down.", "See 17", "See 17- and 23-Across", "See 26-/28-Down",
        "see 3, 5 and 7-Down", "SEE 1-ACROSS", "  See 17-Across  ", "See 17-Across .",
        "See 17 Across", "See 1-, 5- and 9-Down", "See 3 & 4", "See 3, and 4-Down",
        "See 12-Down/14-Across", "See 17-Across, 5", "See\t9-Down"}) {
    EXPECT_TRUE(isCrossReference(clue)) << clue;
  }
}

TEST(IsCrossReference, LeavesEveryOtherClue) {
  for (const char* clue : {"See eye to eye",
                           "See 17-Across for a hint",
                           "With 17-Across, a film",
                           "See",
                           "See ",
                           "See.",
                           "Seen 17-Across",
                           "See17-Across",
                           "See 17-Acrossing",
                           "See 17-Downtown",
                           "See 17-Across..",
                           "See 17-Across and",

                           "See -Across",
                           "See 17A",
                           "Sea 17-Across",
                           "See 17-Across!",
                           "17-Across",
                           "See 3 or 4",
                           "See 3,, 4",
                           "Sees 5",
                           "",
                           "s",
                           "See you at 5"}) {
    EXPECT_FALSE(isCrossReference(clue)) << clue;
  }
}

}  // namespace
