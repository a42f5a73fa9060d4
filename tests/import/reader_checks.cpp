#include "tests/import/reader_checks.h"

#include <gtest/gtest.h>

namespace puzzletest {

Puzzle readOk(PuzzleReader reader, std::string_view bytes) {
  Puzzle read;
  std::string error;
  // The bytes are printed escaped: most puzzle files are binary or zipped.
  EXPECT_TRUE(reader(bytes, read, error)) << error << "\n"
                                          << testing::PrintToString(std::string(bytes));
  return read;
}

std::string readError(PuzzleReader reader, std::string_view bytes) {
  Puzzle read;
  std::string error;
  EXPECT_FALSE(reader(bytes, read, error)) << testing::PrintToString(std::string(bytes));
  return error;
}

Rows rows(const Puzzle& puzzle) {
  Rows out;
  for (const PuzzleClue& c : puzzle.clues) out.push_back(c.answer + "|" + c.text);
  return out;
}

Rows expectedRows(const TestPuzzle& puzzle) {
  Rows expected;
  const auto words = numberedWords(puzzle);
  const auto answers = answersOf(puzzle);
  for (const bool across : {true, false}) {
    for (size_t i = 0; i < words.size(); ++i) {
      if (words[i].across == across) expected.push_back(answers[i] + "|" + puzzle.clues[i]);
    }
  }
  return expected;
}

}  // namespace puzzletest
