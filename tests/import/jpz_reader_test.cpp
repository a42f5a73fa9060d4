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
<clue word="1" number="1"><i>Alpha</i>bet &amp; <span>more</span> <b>and</b> <![CDATA[a < b]]></clue>
<clue word="3" number="9">Backwards &lt;b&gt;escaped&lt;/b&gt; &amp;eacute; &nbsp;</clue>
</clues>
<clues ordering="normal"><title><b>Down</b></title>
<clue word="2" number="2">Down<br/>word</clue>
<clue word="4" number="1">Into a block</clue>
<clue word="7" number="3">No such word</clue>
</clues>
</crossword></rectangular-puzzle></crossword-compiler>)";
  // &nbsp; is no XML entity, but files use it: it is read as the HTML one. Spaces between
  // markup separate words.
  EXPECT_EQ(rows(readOk(readJpzFile, xml)),
            (Rows{"ABC|Alphabet & more and a < b", "CBA|Backwards escaped é", "BD|Down word",
                  "|Into a block", "|No such word"}));
}

// The grid and words of FollowsWordCells... in a file laid out as the given lambda writes it.
const char* const kCells =
    R"(<cell x="1" y="1" solution="A" number="1"/><cell x="2" y="1" solution="B"/>)"
    R"(<cell x="3" y="1" solution="C"/><cell x="1" y="2" type="block"/>)"
    R"(<cell x="2" y="2" solution="D"/><cell x="3" y="2" type="void"/>)";

TEST(JpzReader, ReadsAnyLayoutTheXmlAllows) {
  const Rows expected = {"ABC|Alpha", "BD|Down word"};
  const std::string grid = std::string(R"(<grid width="3" height="2">)") + kCells + "</grid>";
  const std::string words = R"(<word id="1" x="1-3" y="1"/><word id="2" x="2" y="1-2"/>)";
  const std::string clues =
      R"(<clues><clue word="1">Alpha</clue></clues><clues><clue word="2">Down word</clue></clues>)";
  const auto puzzle = [](const std::string& crossword) {
    return "<rectangular-puzzle><metadata><title>T</title></metadata><crossword>" + crossword +
           "</crossword></rectangular-puzzle>";
  };
  // Namespace prefixes on every element, as some writers give them.
  std::string prefixed =
      "<rp:rectangular-puzzle xmlns:rp=\"http://crossword.info/xml/"
      "rectangular-puzzle\"><rp:crossword>" +
      grid + words + clues + "</rp:crossword></rp:rectangular-puzzle>";
  for (const char* name : {"grid", "cell", "word", "clues", "clue"}) {
    for (const std::string& tag : {std::string("<") + name, std::string("</") + name}) {
      for (size_t at = 0;
           (at = prefixed.find(tag + (tag[1] == '/' ? ">" : ""), at)) != std::string::npos;) {
        prefixed.insert(at + (tag[1] == '/' ? 2 : 1), "rp:");
        at += tag.size() + 3;
      }
    }
  }
  const struct {
    const char* layout;
    std::string xml;
  } cases[] = {
      {"namespace prefixes", prefixed},
      {"clues, then words, then the grid", puzzle(clues + words + grid)},
      {"metadata after the crossword, wrappers around the puzzle",
       "<a><b><c><rectangular-puzzle><crossword>" + grid + words + clues +
           "</crossword><metadata><title>T</title></metadata></rectangular-puzzle></c></b></a>"},
      {"a prolog, a document type with a subset, comments and instructions everywhere",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE rectangular-puzzle [ <!ENTITY x \"a>b\"> <!-- ] > --> "
       "]>\n<!-- first -->" +
           puzzle("<!-- a -->" + grid + "<?pi x > y?>" + words + "<!-- b -->" + clues) +
           "<!-- last -->"},
      {"single quotes, spaces and line ends inside tags", puzzle(
                                                              R"(<grid
           width = '3'	height='2' >)" + std::string(kCells) + "</grid >" +
                                                              R"(<word id='1' x='1-3' y='1' /><word
              id="2" x="2"
              y="1-2"></word><clues><clue word='1' >Alpha</clue ></clues><clues><clue
              word="2">Down word</clue></clues>)")},
      {"clue texts in CDATA and with comments",
       puzzle(grid + words +
              R"(<clues><clue word="1"><![CDATA[Al]]>p<!-- no -->ha</clue></clues>)"
              R"(<clues><clue word="2"><![CDATA[Down]]> <![CDATA[word]]></clue></clues>)")},
      {"elements this reader does not know, holding look-alikes",
       puzzle("<extra><clues><clue word=\"1\">Wrong</clue></clues><grid width=\"9\"/></extra>" +
              grid + words + "<notes><word id=\"1\" x=\"1\" y=\"2\"/></notes>" + clues) +
           "<rectangular-puzzle><crossword/></rectangular-puzzle>"},
      // A document far larger than a piece: the elements around each piece open all along.
      {"a long document",
       puzzle("<!--" + std::string(200000, '-') + "-->" + grid + words +
              R"(<clues><clue word="1">Alpha)" + std::string(100000, ' ') + "</clue></clues>" +
              std::string(100000, '\n') + "<clues>" + std::string(70000, ' ') +
              R"(<clue word="2">Down word</clue></clues>)")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rows(readOk(readJpzFile, c.xml)), expected) << c.layout;
  }
}

// A list's title names the direction of its clues wherever the title stands among them; the
// number is the clue's attribute.
TEST(JpzReader, EachClueKeepsItsNumberAndTheDirectionItsListsTitleNames) {
  const std::string grid = std::string(R"(<grid width="3" height="2">)") + kCells + "</grid>";
  const std::string words = R"(<word id="1" x="1-3" y="1"/><word id="2" x="2" y="1-2"/>)";
  const auto puzzle = [&](const std::string& first, const std::string& second) {
    return "<rectangular-puzzle><crossword>" + grid + words + "<clues>" + first +
           "</clues><clues>" + second + "</clues></crossword></rectangular-puzzle>";
  };
  const std::string one = R"(<clue word="1" number="1">Alpha</clue>)";
  const std::string two = R"(<clue word="2" number="2">Down word</clue>)";
  const struct {
    const char* layout;
    std::string xml;
    ClueDirection first, second;
  } cases[] = {
      {"titles first", puzzle("<title>Across</title>" + one, "<title>Down</title>" + two),
       ClueDirection::across, ClueDirection::down},
      {"titles after the clues, in markup and any case",
       puzzle(one + "<title> <b>ACROSS</b> </title>", two + "<title><i>down</i></title>"),
       ClueDirection::across, ClueDirection::down},
      {"a second title does not count",
       puzzle("<title>Down</title>" + one + "<title>Across</title>", two), ClueDirection::down,
       ClueDirection::unknown},
      {"titles naming no direction", puzzle("<title>Theme</title>" + one, two),
       ClueDirection::unknown, ClueDirection::unknown},
      // The title in a later piece than its clue.
      {"a title far from its clue",
       puzzle(one + std::string(200000, ' ') + "<title>Across</title>",
              "<title>Down</title>" + two),
       ClueDirection::across, ClueDirection::down},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    const Puzzle read = readOk(readJpzFile, c.xml);
    ASSERT_EQ(rows(read), (Rows{"ABC|Alpha", "BD|Down word"}));
    EXPECT_EQ(read.clues[0].number, 1);
    EXPECT_EQ(read.clues[1].number, 2);
    EXPECT_EQ(read.clues[0].direction, c.first);
    EXPECT_EQ(read.clues[1].direction, c.second);
  }
  // Numbers that are not whole numbers give none.
  const Puzzle bad = readOk(readJpzFile, puzzle(R"(<clue word="1" number="1a">Alpha</clue>)",
                                                R"(<clue word="2" number="">Down word</clue>)"));
  EXPECT_EQ(bad.clues[0].number, 0);
  EXPECT_EQ(bad.clues[1].number, 0);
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
