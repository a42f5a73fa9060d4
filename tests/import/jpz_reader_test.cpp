// The .jpz reader: plain and zipped files, word ranges and cells, markup in clues, and damaged
// or truncated files.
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

puzzletest::TestPuzzle mini() {
  puzzletest::TestPuzzle p;
  p.rows = {"CATS", "O#RE", "BEAN", "SNOW"};
  p.rebus[{2, 2}] = "ACE";
  for (const auto& a : puzzletest::answersOf(p)) p.clues.push_back("Clue for " + a);
  p.title = "September 4, 2008";
  p.author = "Crëator";
  p.copyright = "© 2008 LA Times";
  return p;
}

TEST(JpzReader, ReadsPlainAndZippedFiles) {
  const auto p = mini();
  const std::string xml = puzzletest::jpzText(p);
  for (const std::string& bytes : {xml, puzzletest::zipped("puzzle.xml", xml)}) {
    const Puzzle read = readOk(readJpzFile, bytes);
    EXPECT_EQ(rows(read), expectedRows(p));
    EXPECT_EQ(read.title, "September 4, 2008");
    EXPECT_EQ(read.author, "Crëator");
    EXPECT_EQ(read.copyright, "© 2008 LA Times");
  }
}

TEST(JpzReader, FollowsWordCellsAndRemovesMarkupFromClues) {
  const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<crossword-compiler xmlns="http://crossword.info/xml/crossword-compiler">
<rectangular-puzzle xmlns="http://crossword.info/xml/rectangular-puzzle">
<metadata><title>Tiny</title></metadata>
<crossword><grid width="3" height="2">
<cell x="1" y="1" solution="A" number="1"/><cell x="2" y="1" solution="B"/><cell x="3" y="1" solution="C"/>
<cell x="1" y="2" type="block"/><cell x="2" y="2" solution="D"/><cell x="3" y="2" type="void"/>
</grid>
<word id="1" x="1-3" y="1"/>
<word id="2"><cells x="2" y="1"/><cells x="2" y="2"/></word>
<word id="3" x="3-1" y="1"/>
<word id="4" x="1" y="1-2"/>
<clues ordering="normal"><title><b>Across</b></title>
<clue word="1" number="1"><i>Alpha</i>bet &amp; <span>more</span></clue>
<clue word="3" number="9">Backwards &lt;b&gt;escaped&lt;/b&gt; &amp;eacute; &nbsp;</clue>
</clues>
<clues ordering="normal"><title><b>Down</b></title>
<clue word="2" number="2">Down<br/>word</clue>
<clue word="4" number="1">Into a block</clue>
<clue word="7" number="3">No such word</clue>
</clues>
</crossword></rectangular-puzzle></crossword-compiler>)";
  // &nbsp; is no XML entity, but files use it: it is read as the HTML one.
  EXPECT_EQ(rows(readOk(readJpzFile, xml)),
            (Rows{"ABC|Alphabet & more", "CBA|Backwards escaped é", "BD|Down word", "|Into a block",
                  "|No such word"}));
}

TEST(JpzReader, ReadsWindows1252TextDeclaredAsLatin) {
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
      "<rectangular-puzzle><metadata><title>Caf\xE9</title></metadata>"
      "<crossword><grid width=\"2\" height=\"1\"><cell x=\"1\" y=\"1\" "
      "solution=\"\xC9\"/><cell x=\"2\" y=\"1\" solution=\"T\"/></grid>"
      "<word id=\"1\" x=\"1-2\" y=\"1\"/><clues><clue word=\"1\">\x93"
      "Summer\x94 in French</clue></clues></crossword></rectangular-puzzle>";
  const Puzzle read = readOk(readJpzFile, xml);
  EXPECT_EQ(read.title, "Café");
  EXPECT_EQ(rows(read), (Rows{"ÉT|“Summer” in French"}));
}

TEST(JpzReader, RefusesDamagedAndTruncatedFiles) {
  const std::string xml = puzzletest::jpzText(mini());
  const std::string zip = puzzletest::zipped("puzzle.xml", xml);
  std::string badZip = zip;
  badZip[badZip.size() / 2] = static_cast<char>(badZip[badZip.size() / 2] ^ 0xFF);
  const struct {
    std::string bytes;
    const char* message;
  } cases[] = {
      {xml.substr(0, xml.size() / 2), "not valid XML"},
      {xml.substr(0, xml.size() - 20), "not valid XML"},
      {zip.substr(0, zip.size() / 2), "damaged zip archive"},
      {badZip, "damaged zip archive"},
      {puzzletest::zipped("empty/", ""), "no .jpz inside"},
      {"<html><body/></html>", "no rectangular-puzzle element"},
      {"<rectangular-puzzle><metadata/></rectangular-puzzle>", "no crossword element"},
      {"<rectangular-puzzle><crossword/></rectangular-puzzle>", "without a grid"},
      {"<rectangular-puzzle><crossword><grid width=\"0\" height=\"2\"/></crossword>"
       "</rectangular-puzzle>",
       "bad .jpz grid size 0 x 2"},
      {"<rectangular-puzzle><crossword><grid width=\"2\" height=\"2\"><cell x=\"3\" y=\"1\"/>"
       "</grid></crossword></rectangular-puzzle>",
       "a cell at 3,1, outside 2 x 2"},
      {"<rectangular-puzzle><crossword><grid width=\"2\" height=\"2\"/><word id=\"1\" x=\"a\" "
       "y=\"1\"/></crossword></rectangular-puzzle>",
       "damaged .jpz word \"1\""},
      {"<rectangular-puzzle><crossword><grid width=\"2\" height=\"2\"/></crossword>"
       "</rectangular-puzzle>",
       "without clues lists"},
  };
  for (const auto& c : cases) {
    const std::string error = readError(readJpzFile, c.bytes);
    EXPECT_NE(error.find(c.message), std::string::npos) << c.message << " / got: " << error;
  }
}

}  // namespace
