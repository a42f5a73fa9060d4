// The .xd reader: headers, the grid with its Rebus header, clue lines and their markup, and
// damaged or truncated files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/puzzles/puzzle.h"
#include "tests/import/puzzle_writers.h"
#include "tests/import/reader_checks.h"

namespace {

using puzzletest::readError;
using puzzletest::readOk;
using puzzletest::Rows;
using puzzletest::rows;

const char* const kFile =
    "Title: New York Times, Thursday, September 11, 2008\n"
    "Author: A. Setter\n"
    "Copyright: © 2008, The New York Times\n"
    "Date: 2008-09-11\n"
    "Rebus: 1=STAR 2=ACE\n"
    "\n\n"
    "CAT1\n"
    "O#RE\n"
    "BE2N\n"
    "snow\n"
    "\n\n"
    "A1. {/Cats/} and more ~ CATSTAR\n"
    "A4. Regarding ~ RE\n"
    "A5. {*Legume*} &amp; such ~ BEACEN\n"
    "A7. Flakes ~ SNOW\n"
    "\n"
    "D1. Corn parts ~ COBS\n"
    "D2. Rip ~ TRACEO\n"
    "D3. Sense ~ STARENW\n"
    "D6. Grammar: n. ~ EN\n";

TEST(XdReader, ReadsHeadersGridRebusAndClues) {
  const Puzzle read = readOk(readXdFile, kFile);
  EXPECT_EQ(read.title, "New York Times, Thursday, September 11, 2008");
  EXPECT_EQ(read.author, "A. Setter");
  EXPECT_EQ(read.copyright, "© 2008, The New York Times");
  EXPECT_EQ(read.date, "2008-09-11");
  EXPECT_EQ(rows(read),
            (Rows{"CATSTAR|Cats and more", "RE|Regarding", "BEACEN|Legume & such", "SNOW|Flakes",
                  "COBS|Corn parts", "TRACEO|Rip", "STARENW|Sense", "EN|Grammar: n."}));
}

TEST(XdReader, ReadsWhatTheWriterWritesAndClueLinesWithoutAGrid) {
  puzzletest::TestPuzzle p;
  p.rows = {"CATS", "O#RE", "BEAN", "SNOW"};
  p.rebus[{0, 3}] = "SUN";
  for (const auto& a : puzzletest::answersOf(p)) p.clues.push_back("Clue for " + a);
  const Puzzle read = readOk(readXdFile, puzzletest::xdText(p, "2001-02-03"));
  EXPECT_EQ(read.date, "2001-02-03");
  Rows expected;
  const auto words = puzzletest::numberedWords(p);
  const auto answers = puzzletest::answersOf(p);
  for (const bool across : {true, false}) {
    for (size_t i = 0; i < words.size(); ++i) {
      if (words[i].across == across) expected.push_back(answers[i] + "|" + p.clues[i]);
    }
  }
  EXPECT_EQ(rows(read), expected);
  EXPECT_EQ(expected[3], "SUNNOW|Clue for SUNNOW");
  EXPECT_EQ(rows(readOk(readXdFile, "Title: T\n\n\nA1. Alone ~ WORD\nD2. Also ~ ÉTÉ\n")),
            (Rows{"WORD|Alone", "ÉTÉ|Also"}));
}

TEST(XdReader, ReadsWindows1252Text) {
  EXPECT_EQ(rows(readOk(readXdFile, "Title: Caf\xE9\n\n\nA1. \x93Quoted\x94 ~ ABC\n")),
            (Rows{"ABC|“Quoted”"}));
}

TEST(XdReader, RefusesDamagedAndTruncatedFiles) {
  const std::string file = kFile;
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"", "no clue lines"},
      {"Title: x\n\n\nABC\nDEF\n", "no clue lines"},
      {file.substr(0, file.find("D3.")), "truncated xd file (6 clues for 8 words"},
      {"Title: x\n\n\nABC\nDE\n\n\nA1. x ~ ABC\n", "row 2 has 2 squares, row 1 has 3"},
      {"Title: x\nRebus: 1\n\n\nA1. x ~ A\n", "damaged Rebus header"},
  };
  for (const auto& c : cases) {
    const std::string error = readError(readXdFile, c.text);
    EXPECT_NE(error.find(c.message), std::string::npos) << c.message << " / got: " << error;
  }
}

TEST(XdReader, SaysThatUtf16IsNoXdFile) {
  const std::string message =
      "UTF-16 text (xd files are UTF-8; convert it, for example with iconv -f UTF-16 -t UTF-8)";
  const std::string text = "Title: x\n\n\nAB\nCD\n\n\nA1. Alone ~ AB\n";
  std::string little = "\xFF\xFE", big = "\xFE\xFF", bare;
  for (char c : text) {
    little += std::string{c, '\0'};
    big += std::string{'\0', c};
    bare += std::string{c, '\0'};
  }
  for (const std::string& file : {little, big, bare})
    EXPECT_EQ(readError(readXdFile, file), message);
}

}  // namespace
