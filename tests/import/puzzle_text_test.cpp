// Texts of puzzle files: plain clue texts, Windows-1252, dates in date fields and titles, and
// publishers named in publisher, copyright and title texts.
#include "import/puzzles/puzzle_text.h"

#include <gtest/gtest.h>

#include <string>

#include "db/publishers.h"
#include "import/puzzles/puzzle.h"
#include "import/puzzles/puzzle_meta.h"

namespace {

TEST(PlainClueText, RemovesTagsDecodesEntitiesAndJoinsSpaces) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"<i>Moby-Dick</i>'s captain", "Moby-Dick's captain"},
      {"Line<br>break<br/>here</p><p>next", "Line break here next"},
      {"<span class=\"x\" title='a>b'>Styled</span>", "Styled"},
      {"<!-- note -->Commented", "Commented"},
      {"AT&T &amp; &lt;i&gt; &#233;&#xE9; &eacute;&Agrave;&uuml; &mdash; &hellip;",
       "AT&T & <i> éé éÀü — …"},
      {"a < b, <3 and x<y>, x<y and y>z", "a < b, <3 and x<y>, x<y and y>z"},
      {"&bogus; &#; &#xZZ; &#0; &", "&bogus; &#; &#xZZ; &#0; &"},
      {"& grave; & uml;", "& grave; & uml;"},  // no letter to accent
      {"  tabs\tand\r\nnewlines  \xC2\xA0 nbsp ", "tabs and newlines nbsp"},
      {"<b></b>", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(plainClueText(c.in), c.out) << c.in;
}

TEST(PlainClueText, CutsTo255BytesAtASpaceAndNeverInsideACharacter) {
  std::string words;
  while (words.size() < 300) words += "word ";
  const std::string cut = plainClueText(words);
  EXPECT_LE(cut.size(), 255u);
  EXPECT_GT(cut.size(), 245u);
  EXPECT_EQ(cut.back(), 'd');

  std::string accents;
  for (int i = 0; i < 200; ++i) accents += "é";  // 400 bytes, no space
  const std::string cutAccents = plainClueText(accents);
  EXPECT_EQ(cutAccents.size(), 254u);
  EXPECT_TRUE(isValidUtf8(cutAccents));
}

TEST(Windows1252, DecodesTheWholeRange) {
  EXPECT_EQ(utf8FromWindows1252("Caf\xE9 \x80 \x93q\x94 \x9F \x81"), "Café € “q” Ÿ \xC2\x81");
  EXPECT_EQ(utf8FromEither("Café"), "Café");
  EXPECT_EQ(utf8FromEither("Caf\xE9"), "Café");
  EXPECT_FALSE(isValidUtf8("\xC0\xAF"));          // overlong
  EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(isValidUtf8("\xF4\x90\x80\x80"));  // past U+10FFFF
  EXPECT_FALSE(isValidUtf8("\xE2\x82"));          // cut short
  EXPECT_TRUE(isValidUtf8("😺"));
}

TEST(PuzzleDates, FindsTheDateInFieldsAndTitles) {
  const struct {
    const char* text;
    const char* date;
  } cases[] = {
      {"NY Times, Thu, Sep 11, 2008", "2008-09-11"},
      {"Tuesday, November 5, 1996", "1996-11-05"},
      {"September 4, 2008", "2008-09-04"},
      {"Sept. 4th, 2008 puzzle", "2008-09-04"},
      {"LA Times 4 September 2008", "2008-09-04"},
      {"2008-09-11", "2008-09-11"},
      {"09/11/2008", "2008-09-11"},
      {"9/1/2008", "2008-09-01"},
      {"Puzzle 2008-02-30 or March 3, 2001", "2001-03-03"},  // an impossible date is passed by
      {"February 29, 2001", ""},
      {"May I, 2008", ""},
      {"Theme: 2008 in review", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(dateOfText(c.text), c.date) << c.text;
}

TEST(PuzzlePublishers, FindsThePublisherInPublisherCopyrightOrTitle) {
  const int nyt = publisherIndexOfCode("NYT"), lat = publisherIndexOfCode("LAT");
  const int wsj = publisherIndexOfCode("WSJ");
  const struct {
    const char* text;
    int row;
  } cases[] = {
      {"NY Times", nyt},
      {"NYT", nyt},
      {"NY Times, Thu, Sep 11, 2008", nyt},
      {"The New York Times", nyt},
      {"© 2008, The New York Times", nyt},
      {"New York Times, Thursday, September 11, 2008", nyt},
      {"Copyright 2010 The Los Angeles Times. All rights reserved.", lat},
      {"© 2008 LA Times", lat},
      {"Copyright (c) 2010, Wall St Journal. All rights reserved.", wsj},
      {"Puzzle by A. Setter / LA Times", lat},
      {"A puzzle of my own", -1},
      {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(publisherOfText(c.text), c.row) << c.text;

  Puzzle p;
  p.title = "NY Times, Thu, Sep 11, 2008";
  p.copyright = "© 2008 LA Times";
  EXPECT_EQ(publisherOfPuzzle(p), lat);  // the copyright before the title
  p.publisher = "Wall St Journal";
  EXPECT_EQ(publisherOfPuzzle(p), wsj);  // the publisher before both
}

TEST(PuzzleKinds, RecognisesContentBeforeNames) {
  const struct {
    const char* name;
    std::string bytes;
    PuzzleKind kind;
  } cases[] = {
      {"a.txt", std::string("\0\0ACROSS&DOWN\0", 14), PuzzleKind::kPuz},
      {"a.puz", std::string("junk\0\0ACROSS&DOWN\0", 18), PuzzleKind::kPuz},
      {"a.tsv", std::string("answer\tclue\nA\tACROSS&DOWN\0\n", 27), PuzzleKind::kNone},
      {"a.xd", std::string("PK\x03\x04", 4), PuzzleKind::kJpz},
      {"a", "<?xml version=\"1.0\"?>\n<crossword-compiler-applet>", PuzzleKind::kJpz},
      {"a.puz", " {\"version\": \"http://ipuz.org/v2\"}", PuzzleKind::kIpuz},
      {"a", "Title: x\nAuthor: y\n\n\nABC\n\n\nA1. Clue ~ ABC\n", PuzzleKind::kXd},
      {"a.IPUZ", "garbage", PuzzleKind::kIpuz},
      {"a.tsv", "answer\tclue\tpublisher\tdate\nA1. x\t\t\t\n", PuzzleKind::kNone},
      {"a.txt", "<ACROSS PUZZLE>\r\n<TITLE>\r\n", PuzzleKind::kAcrossText},
      {"a", "\xEF\xBB\xBF\n\n  <Across Puzzle V2>\n", PuzzleKind::kAcrossText},
      {"a.xd", "<ACROSS PUZZLE>", PuzzleKind::kAcrossText},
      {"a.txt", "Notes\n<ACROSS PUZZLE>\n", PuzzleKind::kNone},
      {"a", "Title: x\n", PuzzleKind::kNone},
      {"a", "", PuzzleKind::kNone},
      {"a", std::string("\0", 1), PuzzleKind::kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(puzzleKindOfFile(c.name, c.bytes), c.kind) << c.name;
}

}  // namespace
