// Puzzle files read from the disk: any kind by its content, and why a file cannot be read.
#include "import/puzzle_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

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

// Each clue keeps the number and direction it is printed under, whatever the kind: the grid's
// numbering for the kinds that number by the grid, the file's own labels for the others.
TEST(PuzzleFile, EveryKindGivesEachClueItsNumberAndDirection) {
  puzzletest::TestPuzzle p;
  p.rows = {"CAT#", "O#AB", "WAXY"};
  const std::vector<puzzletest::TestWord> words = puzzletest::numberedWords(p);
  for (size_t i = 0; i < words.size(); ++i) p.clues.push_back("Clue " + std::to_string(i));
  const struct {
    const char* kind;
    std::string bytes;
  } files[] = {
      {"puz", puzzletest::puzBytes(p)},
      {"ipuz", puzzletest::ipuzText(p)},
      {"jpz", puzzletest::jpzText(p)},
      {"zipped jpz", puzzletest::zipped("p.xml", puzzletest::jpzText(p))},
      {"xd", puzzletest::xdText(p)},
      {"across text", puzzletest::acrossText(p)},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.kind);
    Puzzle puzzle;
    std::string error;
    ASSERT_TRUE(readPuzzle(puzzleKindOfContent(f.bytes), f.bytes, puzzle, error)) << error;
    ASSERT_EQ(puzzle.clues.size(), words.size());
    // Some kinds list every across clue first: each clue's text names its word.
    for (const PuzzleClue& clue : puzzle.clues) {
      SCOPED_TRACE(clue.text);
      const size_t i = std::stoul(clue.text.substr(5));
      ASSERT_LT(i, words.size());
      EXPECT_EQ(clue.number, words[i].number);
      EXPECT_EQ(clue.direction, words[i].across ? ClueDirection::across : ClueDirection::down);
    }
  }
}

// Labels laid out otherwise: a jpz list titled in capitals, one whose title names no direction,
// a clue without a number; ipuz clues numbered by a text label, or by none.
TEST(PuzzleFile, CluesKeepTheLabelsTheFileGivesAndNoneWhereItGivesNone) {
  const std::string jpz =
      "<crossword-compiler-applet><rectangular-puzzle><crossword>"
      "<grid width=\"2\" height=\"1\"><cell x=\"1\" y=\"1\" solution=\"A\"/>"
      "<cell x=\"2\" y=\"1\" solution=\"T\"/></grid>"
      "<word id=\"1\" x=\"1-2\" y=\"1\"/>"
      "<clues><title> DOWN </title><clue word=\"1\" number=\"7\">Seven</clue></clues>"
      "<clues><title>Theme</title><clue word=\"1\">Unnumbered</clue>"
      "<clue word=\"1\" number=\"3a\">Bad number</clue></clues>"
      "</crossword></rectangular-puzzle></crossword-compiler-applet>";
  Puzzle puzzle;
  std::string error;
  ASSERT_TRUE(readJpzFile(jpz, puzzle, error)) << error;
  ASSERT_EQ(puzzle.clues.size(), 3u);
  EXPECT_EQ(puzzle.clues[0].number, 7);
  EXPECT_EQ(puzzle.clues[0].direction, ClueDirection::down);
  EXPECT_EQ(puzzle.clues[1].number, 0);
  EXPECT_EQ(puzzle.clues[1].direction, ClueDirection::unknown);
  EXPECT_EQ(puzzle.clues[2].number, 0);

  const std::string ipuz =
      R"({"version": "http://ipuz.org/v2", "kind": ["http://ipuz.org/crossword#1"],
          "dimensions": {"width": 2, "height": 2}, "puzzle": [[1, 2], [3, 0]],
          "solution": [["A", "T"], ["N", "O"]],
          "clues": {"Across": [["3-Across", "No"], {"clue": "At"}],
                    "Down": ["An"]}})";
  ASSERT_TRUE(readIpuzFile(ipuz, puzzle, error)) << error;
  ASSERT_EQ(puzzle.clues.size(), 3u);
  EXPECT_EQ(puzzle.clues[0].number, 3);
  EXPECT_EQ(puzzle.clues[0].direction, ClueDirection::across);
  EXPECT_EQ(puzzle.clues[1].number, 0);
  EXPECT_EQ(puzzle.clues[2].number, 1);  // a plain string takes its word's number
  EXPECT_EQ(puzzle.clues[2].direction, ClueDirection::down);
}

}  // namespace
