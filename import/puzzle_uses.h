// A puzzle as clue uses: the publisher and date of all its clues, and what each clue gives, as
// both programs take them from puzzle files.
#pragma once

#include <string>

#include "import/puzzles/puzzle.h"

struct PuzzleUseRules {
  int publisher = -1;                // the publisher row of every use, -1 for each file's own
  std::string date;                  // "YYYY-MM-DD" for every use, "" for each file's own
  bool keepCrossReferences = false;  // keep "See 17-Across" clues (else they are left out)
};

// Where and when a puzzle appeared.
struct PuzzlePublication {
  int publisher = 0;         // row of the publisher table
  int year = 0;              // 1900-2027, 0 when unknown
  int difficulty = 0;        // 1 (Monday) to 6 (Saturday), 0 for a Sunday or no date
  bool yearDropped = false;  // the date's year was outside 1900-2027 (`year` is then 0)
};

// The publication of `puzzle`: the publisher rules.publisher, else the one the file's
// publisher, copyright or title names, else Indie; the date rules.date, else the file's date
// field, else a date in its title, else none, its weekday giving the difficulty.
PuzzlePublication publicationOf(const Puzzle& puzzle, const PuzzleUseRules& rules);

enum class ClueUse {
  use,            // the clue is a use of the entry word given back
  leftOut,        // it has no complete answer in the grid, an answer too long, or no text
  crossReference  // it only points to other clues ("See 17-Across") and is left out
};

// What `clue` gives; for a use its entry word is written to `entry` (cleared first).
ClueUse useOfClue(const PuzzleClue& clue, bool keepCrossReferences, std::string& entry);
