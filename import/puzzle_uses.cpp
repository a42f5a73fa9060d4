#include "import/puzzle_uses.h"

#include "import/answer_text.h"
#include "import/cross_reference.h"
#include "import/publisher_names.h"
#include "import/puzzles/puzzle_meta.h"
#include "import/use_line.h"

namespace {

int indieRow() {
  static const int row = publisherFromName("Indie").value_or(-1);
  return row;
}

}  // namespace

PuzzlePublication publicationOf(const Puzzle& puzzle, const PuzzleUseRules& rules) {
  PuzzlePublication out;
  out.publisher = rules.publisher;
  if (out.publisher < 0) out.publisher = publisherOfPuzzle(puzzle);
  if (out.publisher < 0) out.publisher = indieRow();
  std::string date = rules.date;
  if (date.empty()) date = dateOfText(puzzle.date);
  if (date.empty()) date = dateOfText(puzzle.title);
  int year = 0, weekday = -1;
  if (date.empty() || !parseDate(date, year, weekday)) return out;
  out.difficulty = weekday >= 1 ? weekday : 0;
  if (year < kFirstStoredYear || year > kLastStoredYear) {
    out.yearDropped = true;
  } else {
    out.year = year;
  }
  return out;
}

ClueUse useOfClue(const PuzzleClue& clue, bool keepCrossReferences, std::string& entry) {
  entry.clear();
  appendEntryWord(clue.answer, entry);
  if (entry.empty() || entry.size() > kMaxTextBytes || clue.text.empty()) return ClueUse::leftOut;
  if (!keepCrossReferences && isCrossReference(clue.text)) return ClueUse::crossReference;
  return ClueUse::use;
}
