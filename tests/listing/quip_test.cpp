#include "listing/quip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/utf8.h"
#include "listing/text_sinks.h"

namespace {

struct ExpectedPiece {
  std::string text;  // before the padding, in UTF-8
  size_t letters;
  // Set for the middle piece, or for the two middle ones when the number of pieces is even.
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

  // Padded to one width in characters.
  size_t width = 0;
  for (const ExpectedPiece& piece : pieces) width = std::max(width, utf8Length(piece.text));
  width += 2;
  for (size_t i = 0; i < pieces.size(); ++i) {
    SCOPED_TRACE("piece " + std::to_string(i + 1));
    const RecordingSink::Run* line = &runs[2 + 4 * i];
    EXPECT_EQ(line[0].text, pieces[i].text + std::string(width - utf8Length(pieces[i].text), ' '));
    EXPECT_EQ(line[0].colour, pieces[i].red ? "RED" : "BLACK");
    EXPECT_EQ(line[1].text, "Quip, part " + std::to_string(i + 1));
    EXPECT_EQ(line[1].colour, "BLUE");
    EXPECT_EQ(line[2].text, " (" + std::to_string(pieces[i].letters) + ")");
    EXPECT_EQ(line[2].colour, "BLACK");
    EXPECT_TRUE(line[3].isLineBreak());
  }
  for (const RecordingSink::Run& run : runs) EXPECT_FALSE(run.italic) << run.text;
}

// Words end after 1, 7, 9, 13, 18, 22, 24, 26 and 30 of the 33 letters. A cut needs a second word
// end at 33 minus its position: 7 pairs with 26 and 9 with 24, the others have none. That leaves
// pieces of 7, 2, 15, 2 and 7 letters.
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
      {"characters outside ASCII are not letters",
       "AB\xc3\xa9 CD EF",
       6,
       {{"AB\xc3\xa9 ", 2, false}, {"CD ", 2, true}, {"EF", 2, false}}},
      {"a text that is not UTF-8 is read as Windows-1252",
       "AB\xe9 CD \x93"
       "EF\x94",
       6,
       {{"AB\xc3\xa9 ", 2, false}, {"CD \xe2\x80\x9c", 2, true}, {"EF\xe2\x80\x9d", 2, false}}},
      {"pieces outside the BMP pad by characters",
       "A\xf0\x9f\x98\xba\xf0\x9f\x98\xba B",
       2,
       {{"A\xf0\x9f\x98\xba\xf0\x9f\x98\xba ", 1, true}, {"B", 1, true}}},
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

// The range [a, b) counts letters, not bytes. The cut runs up to letter b itself, so the
// non-letters before it go along: [1, 7) gives "STITCH, ". A start past the last letter gives
// empty text, and an end past it runs to the end of the text.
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

// The splitter as first written (quadratic: each piece counted its letters from the start),
// kept to check that the linear one cuts the same pieces. Gives each piece's text and count.
std::vector<std::pair<std::string, size_t>> referencePieces(const std::string& text) {
  const auto isLetter = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  };
  const auto positionOfLetter = [&](std::string_view t, size_t k) {
    size_t seen = 0;
    for (size_t i = 0; i < t.size(); ++i) {
      if (!isLetter(t[i])) continue;
      if (seen == k) return i;
      ++seen;
    }
    return t.size();
  };
  const auto between = [&](size_t a, size_t b) {
    const size_t start = positionOfLetter(text, a);
    if (b <= a || start == text.size()) return std::string();
    // `start` is itself a letter, so letter b is number b - a when counting from there.
    const size_t end = start + positionOfLetter(std::string_view(text).substr(start), b - a);
    return text.substr(start, end - start);
  };
  // One flag per letter, set if a space follows before the next letter. Punctuation in between
  // changes nothing, and leading spaces find no letter to mark.
  std::vector<bool> wordEnds;
  for (char c : text) {
    if (isLetter(c)) {
      wordEnds.push_back(false);
    } else if (c == ' ' && !wordEnds.empty()) {
      wordEnds.back() = true;
    }
  }
  const size_t n = wordEnds.size();
  std::vector<std::pair<std::string, size_t>> pieces;
  size_t first = 0;
  // Flag k is the word end with k + 1 letters before it, flag n - 2 - k the one with k + 1 letters
  // after it. For "AB CD EF", n is 6 and flags 1 and 3 are set and pair up, giving three pieces of
  // 2. The loop condition keeps n - 2 - k from wrapping below zero, also for n = 0 and 1.
  for (size_t k = 0; k + 1 < n; ++k) {
    if (wordEnds[k] && wordEnds[n - 2 - k]) {
      pieces.emplace_back(between(first, k + 1), k + 1 - first);
      first = k + 1;
    }
  }
  pieces.emplace_back(between(first, n), n - first);
  return pieces;
}

// Texts of letters, spaces and punctuation, with runs of each, so that pieces of every shape
// occur: leading and trailing non-letters, several spaces, words of one letter.
std::string randomPhrase(std::mt19937& random) {
  static const char kBytes[] = "ab1Z  ,.-\t\xe9";
  std::string text;
  const size_t length = random() % 80;
  while (text.size() < length) {
    // The - 1 leaves out the terminating zero byte.
    const char c = kBytes[random() % (sizeof kBytes - 1)];
    // Runs of one to three bytes can overshoot `length` by up to two.
    text.append(1 + random() % 3, c);
  }
  return text;
}

TEST(SplitQuip, CutsThePiecesOfTheFirstSplitterOnRandomAndEdgeTexts) {
  std::mt19937 random(2024);
  std::vector<std::string> texts = {
      "", " ", "a", "a ", " a", "ab cd", std::string(600, 'x'), std::string(300, ' ') + "a b"};
  for (int i = 0; i < 3000; ++i) texts.push_back(randomPhrase(random));
  std::string many;
  for (int i = 0; i < 2000; ++i) many += "a ";
  texts.push_back(many);
  texts.push_back(many + std::string(300, 'b') + " " + many);
  for (const std::string& text : texts) {
    SCOPED_TRACE("\"" + text.substr(0, 60) + "\"");
    const auto expected = referencePieces(text);
    size_t width = 0;
    for (const auto& piece : expected)
      width = std::max(width, std::min<size_t>(piece.first.size(), 255));
    width += 2;
    RecordingSink sink;
    splitQuip(sink, text);
    const auto& runs = sink.runs();
    ASSERT_EQ(runs.size(), 2 + 4 * expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      // The bytes above 0x7F are Windows-1252 characters, one place each.
      std::string padded = utf8FromEither(expected[i].first);
      if (expected[i].first.size() < width) padded.append(width - expected[i].first.size(), ' ');
      ASSERT_EQ(runs[2 + 4 * i].text, padded) << "piece " << i + 1;
      ASSERT_EQ(runs[2 + 4 * i + 2].text, " (" + std::to_string(expected[i].second) + ")");
    }
    // The same text typed in UTF-8 splits the same.
    RecordingSink typed;
    splitQuip(typed, utf8FromEither(text));
    ASSERT_EQ(typed.text(), sink.text());
  }
}

TEST(SplitQuip, PadsToTheLongestPieceAnEntryCanHoldAtMost) {
  // A middle piece of 400 letters between short ones: the short ones are padded to 257 bytes,
  // the long one is written as it is.
  const std::string text = "ab " + std::string(400, 'x') + " cd";
  RecordingSink sink;
  splitQuip(sink, text);
  const auto& runs = sink.runs();
  ASSERT_EQ(runs.size(), 2u + 4 * 3);
  EXPECT_EQ(runs[2].text, "ab " + std::string(254, ' '));
  EXPECT_EQ(runs[6].text, std::string(400, 'x') + " ");
  EXPECT_EQ(runs[10].text, "cd" + std::string(255, ' '));
}

}  // namespace
