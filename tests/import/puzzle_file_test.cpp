// Puzzle files read from the disk: any kind by its content, and why a file cannot be read.
#include "import/puzzle_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/import/puzzle_writers.h"
#include "tests/support/testutil.h"

namespace {

TEST(PuzzleFile, ReadsAFileOfAnyKindAndSaysWhyOneCannotBeRead) {
  testutil::TempDir tmp;
  puzzletest::TestPuzzle p;
  p.rows = {"AT", "NO"};
  p.clues = {"At", "An", "To", "No"};
  testutil::writeFile(tmp.file("download"), puzzletest::puzBytes(p));
  testutil::writeFile(tmp.file("p.txt"), puzzletest::acrossText(p));
  testutil::writeFile(tmp.file("notes.txt"), "nothing here");
  testutil::writeFile(tmp.file("big.puz"), "");
  ASSERT_EQ(truncate(tmp.file("big.puz").c_str(), static_cast<off_t>(kMaxPuzzleBytes + 1)), 0);
  const struct {
    std::string name;
    std::string error;  // "" when read
  } cases[] = {
      {"download", ""},
      {"p.txt", ""},
      {"notes.txt", "not a puzzle file"},
      {"big.puz", "too large for a puzzle file (268435457 bytes)"},
      {"missing.puz", "cannot open: No such file or directory"},
      {".", "not a regular file"},
  };
  std::string bytes;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Puzzle puzzle;
    std::string error;
    EXPECT_EQ(readPuzzleFile(tmp.file(c.name), bytes, puzzle, error), c.error.empty());
    EXPECT_EQ(error, c.error);
    if (c.error.empty()) {
      EXPECT_EQ(puzzle.clues.size(), 4u);
    }
  }
}

}  // namespace
