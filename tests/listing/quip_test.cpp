#include "listing/quip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/text_sinks.h"

namespace {

struct ExpectedPiece {
  std::string text;  // before the padding
  size_t letters;
  bool red;
};

// Checks the whole run sequence of splitQuip: the count line, then per piece the padded text,
// the label and the count, each upright, each line ended by a plain line break.
void expectQuip(const std::string& phrase, size_t letters,
                const std::vector<ExpectedPiece>& pieces) {
  SCOPED_TRACE("phrase \"" + phrase + "\"");
  RecordingSink sink;
  splitQuip(sink, phrase);
  const std::vector<RecordingSink::Run>& runs = sink.runs();
  ASSERT_EQ(runs.size(), 2 + 4 * pieces.size()) << sink.text();

  EXPECT_EQ(runs[0].text, std::to_string(letters) + " letters");
  EXPECT_EQ(runs[0].colour, "DARK ORCHID");
  EXPECT_TRUE(runs[1].isLineBreak());

  size_t width = 0;
  for (const ExpectedPiece& piece : pieces) width = std::max(width, piece.text.size());
  width += 2;
  for (size_t i = 0; i < pieces.size(); ++i) {
    SCOPED_TRACE("piece " + std::to_string(i + 1));
    const RecordingSink::Run* line = &runs[2 + 4 * i];
    EXPECT_EQ(line[0].text, pieces[i].text + std::string(width - pieces[i].text.size(), ' '));
    EXPECT_EQ(line[0].colour, pieces[i].red ? "RED" : "BLACK");
    EXPECT_EQ(line[1].text, "Quip, part " + std::to_string(i + 1));
    EXPECT_EQ(line[1].colour, "BLUE");
    EXPECT_EQ(line[2].text, " (" + std::to_string(pieces[i].letters) + ")");
    EXPECT_EQ(line[2].colour, "BLACK");
    EXPECT_TRUE(line[3].isLineBreak());
  }
  for (const RecordingSink::Run& run : runs) EXPECT_FALSE(run.italic) << run.text;
}

TEST(SplitQuip, WorkedExampleSplitsAtMirroredBoundaries) {
  expectQuip("A STITCH IN TIME SAVES NINE, OR SO THEY SAY", 33,
             {{"A STITCH ", 7, false},
              {"IN ", 2, false},
              {"TIME SAVES NINE, OR ", 15, true},
              {"SO ", 2, false},
              {"THEY SAY", 7, false}});
}

TEST(SplitQuip, WorkedExampleTextsArePaddedToTwentyTwo) {
  RecordingSink sink;
  splitQuip(sink, "A STITCH IN TIME SAVES NINE, OR SO THEY SAY");
  EXPECT_EQ(sink.text(),
            "33 letters\n"
            "A STITCH              Quip, part 1 (7)\n"
            "IN                    Quip, part 2 (2)\n"
            "TIME SAVES NINE, OR   Quip, part 3 (15)\n"
            "SO                    Quip, part 4 (2)\n"
            "THEY SAY              Quip, part 5 (7)\n");
}

TEST(SplitQuip, EdgeCases) {
  struct Case {
    const char* name;
    std::string phrase;
    size_t letters;
    std::vector<ExpectedPiece> pieces;
  };
  const std::vector<Case> cases = {
      {"words of 2, 3, 9, 2, 4 letters have no mirrored boundary",
       "AB CDE FGHIJKLMN OP QRST",
       20,
       {{"AB CDE FGHIJKLMN OP QRST", 20, true}}},
      {"a trailing space neither splits nor counts",
       "A STITCH IN TIME SAVES NINE, OR SO THEY SAY ",
       33,
       {{"A STITCH ", 7, false},
        {"IN ", 2, false},
        {"TIME SAVES NINE, OR ", 15, true},
        {"SO ", 2, false},
        {"THEY SAY ", 7, false}}},
      {"several spaces are one boundary and stay with the piece; even count: two red",
       "AB CD  EF   GH",
       8,
       {{"AB ", 2, false}, {"CD  ", 2, true}, {"EF   ", 2, true}, {"GH", 2, false}}},
      {"leading spaces belong to no piece",
       "   AB CD EF",
       6,
       {{"AB ", 2, false}, {"CD ", 2, true}, {"EF", 2, false}}},
      {"digits are letters",
       "12 345 67",
       7,
       {{"12 ", 2, false}, {"345 ", 3, true}, {"67", 2, false}}},
      {"punctuation stays with the word before",
       "Ab, cD; eF.",
       6,
       {{"Ab, ", 2, false}, {"cD; ", 2, true}, {"eF.", 2, false}}},
      {"a hyphen is no boundary",
       "AB-CD EF GH-IJ",
       10,
       {{"AB-CD ", 4, false}, {"EF ", 2, true}, {"GH-IJ", 4, false}}},
      {"a tab is no boundary", "AB\tCD EF", 6, {{"AB\tCD EF", 6, true}}},
      {"bytes above 0x7F are not letters",
       "AB\xe9 CD EF",
       6,
       {{"AB\xe9 ", 2, false}, {"CD ", 2, true}, {"EF", 2, false}}},
      {"two pieces are both red", "ABC DEF", 6, {{"ABC ", 3, true}, {"DEF", 3, true}}},
      {"one letter", "  A  ", 1, {{"A  ", 1, true}}},
      {"no letters: one empty piece", "... !!! ???", 0, {{"", 0, true}}},
      {"empty text", "", 0, {{"", 0, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectQuip(c.phrase, c.letters, c.pieces);
  }
}

TEST(LettersBetween, CutsAtLettersAndKeepsTrailingNonLetters) {
  struct Case {
    std::string text;
    size_t a, b;
    std::string expected;
  };
  // Letters of "  A STITCH, IN..": A=0, S=1 ... H=6, I=7, N=8.
  const std::string text = "  A STITCH, IN..";
  const std::vector<Case> cases = {
      {text, 0, 1, "A "},
      {text, 1, 7, "STITCH, "},
      {text, 3, 5, "IT"},
      {text, 7, 9, "IN.."},
      {text, 0, 9, "A STITCH, IN.."},
      {text, 7, 100, "IN.."},
      {text, 9, 10, ""},
      {text, 4, 4, ""},
      {"", 0, 0, ""},
      {"?!", 0, 1, ""},
      {"x", 0, 1, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\" [" + std::to_string(c.a) + ", " + std::to_string(c.b) + ")");
    EXPECT_EQ(lettersBetween(c.text, c.a, c.b), c.expected);
  }
}

}  // namespace
