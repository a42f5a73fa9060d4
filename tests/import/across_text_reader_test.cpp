// The Across Lite text reader: versions 1 and 2, every layout the format allows (indentation,
// line ends, blank lines, letter case of the tags, sections in another order or left out),
// rebus keys and circled squares, and damaged or truncated files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/puzzles/puzzle.h"
#include "tests/import/puzzle_writers.h"
#include "tests/import/reader_checks.h"

namespace {

using puzzletest::expectedRows;
using puzzletest::readError;
using puzzletest::readOk;
using puzzletest::Rows;
using puzzletest::rows;
using namespace std::string_literals;
using puzzletest::AcrossTextOptions;

// C A T S
// O # R E     1A CATS, 4A RE, 5A BEAN, 7A SNOW; 1D COBS, 2D TRAO, 3D SENW, 6D EN
// B E A N
// S N O W
puzzletest::TestPuzzle sample() {
  puzzletest::TestPuzzle p;
  p.rows = {"CATS", "O#RE", "BEAN", "SNOW"};
  for (const auto& a : puzzletest::answersOf(p)) p.clues.push_back("Clue for " + a);
  p.title = "NY Times, Thu, Sep 11, 2008";
  p.author = "A. Setter";
  p.copyright = "2008 The New York Times";
  return p;
}

TEST(AcrossTextReader, ReadsEveryLayoutOfBothVersions) {
  const puzzletest::TestPuzzle p = sample();
  std::vector<std::pair<const char*, AcrossTextOptions>> layouts;
  const auto add = [&](const char* name, auto change) {
    AcrossTextOptions o;
    change(o);
    layouts.emplace_back(name, o);
  };
  add("tabs", [](AcrossTextOptions&) {});
  add("spaces", [](AcrossTextOptions& o) { o.indent = "   "; });
  add("no indentation", [](AcrossTextOptions& o) { o.indent = ""; });
  add("CRLF", [](AcrossTextOptions& o) { o.lineEnd = "\r\n"; });
  add("blank lines", [](AcrossTextOptions& o) { o.blankLines = true; });
  add("CRLF and blank lines", [](AcrossTextOptions& o) {
    o.lineEnd = "\r\n";
    o.blankLines = true;
  });
  add("lower-case tags", [](AcrossTextOptions& o) { o.lowerCaseTags = true; });
  add("no size", [](AcrossTextOptions& o) { o.withSize = false; });
  add("notepad", [](AcrossTextOptions& o) { o.notepad = "<ACROSS> is 1A\n<GRID>? none"; });
  add("version 2", [](AcrossTextOptions& o) { o.version = 2; });
  add("version 2, circles", [](AcrossTextOptions& o) {
    o.version = 2;
    o.circled = {{0, 0}, {3, 3}};
  });
  for (const auto& [name, options] : layouts) {
    SCOPED_TRACE(name);
    const Puzzle read = readOk(readAcrossTextFile, puzzletest::acrossText(p, options));
    EXPECT_EQ(read.title, p.title);
    EXPECT_EQ(read.author, p.author);
    EXPECT_EQ(read.copyright, p.copyright);
    EXPECT_EQ(rows(read), expectedRows(p));
  }
  // Notepad lines that only look like tags are notes.
  EXPECT_EQ(rows(readOk(readAcrossTextFile,
                        "<ACROSS PUZZLE>\n<GRID>\nAB\nCD\n<ACROSS>\na\nc\n<DOWN>\nx\ny\n"
                        "<NOTEPAD>\nwhatever <i>here</i>\n")),
            (Rows{"AB|a", "CD|c", "AC|x", "BD|y"}));
}

TEST(AcrossTextReader, ReadsSectionsInAnyOrderWithOptionalOnesLeftOut) {
  const std::string file =
      "\xEF\xBB\xBF\r\n"
      "  <ACROSS PUZZLE V2>  \r\n"
      "<DOWN>\r\n"
      "\tDown one\r\n"
      "\tDown two\r\n"
      "<GRID>\r\n"
      "\tAB\r\n"
      "\t\r\n"
      "\tCD\r\n"
      "<ACROSS>\r\n"
      "\tAcross one\r\n"
      "\r\n"
      "\tAcross three\r\n"
      "<SIZE>\r\n"
      "\t2 X 2\r\n";
  const Puzzle read = readOk(readAcrossTextFile, file);
  EXPECT_EQ(read.title, "");
  EXPECT_EQ(rows(read), (Rows{"AB|Across one", "CD|Across three", "AC|Down one", "BD|Down two"}));
}

TEST(AcrossTextReader, ReadsRebusKeysAndCircledSquares) {
  puzzletest::TestPuzzle p = sample();
  p.rebus[{3, 0}] = "STAR";
  p.rebus[{2, 2}] = "ACE";
  p.clues = {};
  for (const auto& a : puzzletest::answersOf(p)) p.clues.push_back("Clue for " + a);
  AcrossTextOptions v2;
  v2.version = 2;
  v2.circled = {{1, 0}};
  EXPECT_EQ(rows(readOk(readAcrossTextFile, puzzletest::acrossText(p, v2))), expectedRows(p));
  EXPECT_EQ(expectedRows(p)[0], "CATSTAR|Clue for CATSTAR");

  // A key with no letter after it, spaces in its line, a symbol as key, and a flag line.
  const std::string file =
      "<ACROSS PUZZLE V2>\n<SIZE>\n3x1\n<GRID>\n@b%\n<REBUS>\nMARK;\n @ : HEART \n%:ACE:A\n"
      "<ACROSS>\nSuits\n<DOWN>\n";
  EXPECT_EQ(rows(readOk(readAcrossTextFile, file)), (Rows{"HEARTBACE|Suits"}));
}

TEST(AcrossTextReader, ReadsWindows1252AndUtf8Text) {
  const std::string file =
      "<ACROSS PUZZLE>\n<TITLE>\nCaf\xE9\n<GRID>\nAB\n<ACROSS>\n\x93Quoted\x94 &amp; <i>so</i>\n"
      "<DOWN>\n";
  const Puzzle read = readOk(readAcrossTextFile, file);
  EXPECT_EQ(read.title, "Café");
  EXPECT_EQ(rows(read), (Rows{"AB|“Quoted” & so"}));
  EXPECT_EQ(
      rows(readOk(readAcrossTextFile, "<ACROSS PUZZLE>\n<GRID>\nAB\n<ACROSS>\nÉté\n<DOWN>\n")),
      (Rows{"AB|Été"}));
}

TEST(AcrossTextReader, RefusesDamagedAndTruncatedFiles) {
  const std::string good = puzzletest::acrossText(sample());
  const std::string utf16 = "\xFF\xFE<\0A\0C\0"s;
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"",
       "not an Across Lite text puzzle (expected <ACROSS PUZZLE> or <ACROSS PUZZLE V2> on its "
       "first line)"},
      {"<TITLE>\nx\n" + good,
       "not an Across Lite text puzzle (expected <ACROSS PUZZLE> or "
       "<ACROSS PUZZLE V2> on its first line)"},
      {"<ACROSS PUZZLE>\n<TITLE>\nx\n",
       "Across Lite file without <GRID> (expected the sections <GRID>, <ACROSS> and <DOWN>)"},
      {good.substr(0, good.find("<DOWN>")),
       "Across Lite file without <DOWN> (expected the sections <GRID>, <ACROSS> and <DOWN>)"},
      {good.substr(0, good.rfind("Clue for")),
       "truncated Across Lite file (3 down clues for 4 down words of the grid)"},
      {good + "\tOne more\n",
       "damaged Across Lite file (5 down clues for 4 down words of the grid)"},
      {"<ACROSS PUZZLE>\n<GRID>\n<ACROSS>\n<DOWN>\n", "Across Lite file with an empty <GRID>"},
      {"<ACROSS PUZZLE>\n<SIZE>\n3x2\n<GRID>\nABC\n<ACROSS>\nx\n<DOWN>\n",
       "damaged Across Lite grid (1 row for <SIZE> 3x2)"},
      {"<ACROSS PUZZLE>\n<SIZE>\n3x2\n<GRID>\nABC\nAB\n<ACROSS>\nx\n<DOWN>\n",
       "damaged Across Lite grid (row 2 has 2 squares, <SIZE> 3x2 has 3)"},
      {"<ACROSS PUZZLE>\n<GRID>\nABC\nAB\n<ACROSS>\nx\n<DOWN>\n",
       "damaged Across Lite grid (row 2 has 2 squares, row 1 has 3)"},
      {"<ACROSS PUZZLE>\n<SIZE>\nfifteen\n<GRID>\nAB\n<ACROSS>\nx\n<DOWN>\n",
       "damaged Across Lite <SIZE> \"fifteen\" (expected COLUMNSxROWS such as 15x15)"},
      {"<ACROSS PUZZLE>\n<SIZE>\n2000x2\n<GRID>\nAB\n<ACROSS>\nx\n<DOWN>\n",
       "Across Lite grid too large"},
      {"<ACROSS PUZZLE V2>\n<GRID>\n1B\n<REBUS>\nSTAR\n<ACROSS>\nx\n<DOWN>\n",
       "damaged Across Lite <REBUS> line \"STAR\" (expected KEY:TEXT:LETTER such as 1:STAR:S, or "
       "MARK;)"},
      {"<ACROSS PUZZLE>\n<GRID>\nAB\n<GRID>\nAB\n<ACROSS>\nx\n<DOWN>\n",
       "damaged Across Lite file (<GRID> given twice)"},
      {utf16,
       "UTF-16 text (Across Lite text files are Windows-1252 or UTF-8; convert it, for "
       "example with iconv -f UTF-16 -t UTF-8)"},
  };
  for (const auto& c : cases) EXPECT_EQ(readError(readAcrossTextFile, c.text), c.message) << c.text;
}

}  // namespace
