// Puzzle files through the builder's command line: directories of every kind, the publisher
// and date of each file (its own or the options'), content recognised without extensions, and
// files that cannot be read, which stop the build or are skipped and counted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/builder/build_helpers.h"
#include "tests/builder/puzzle_writers.h"
#include "tests/support/testutil.h"

namespace {

using buildtest::listDir;
using buildtest::recordRows;
using buildtest::runCommand;
using puzzletest::TestPuzzle;
using testutil::TempDir;
using testutil::writeFile;
using Rows = std::vector<std::string>;

// A T
// N O      1A AT, 1D AN, 2D TO, 3A NO
TestPuzzle tiny(const std::string& title, const std::string& tag) {
  TestPuzzle p;
  p.rows = {"AT", "NO"};
  p.clues = {"At " + tag, "An " + tag, "To " + tag, "No " + tag};
  p.title = title;
  return p;
}

void makeDirs(const std::string& path) {
  std::filesystem::create_directories(path);
}

TEST(PuzzleBuild, ReadsADirectoryOfEveryKindWithEachFilesPublisherAndDate) {
  TempDir tmp;
  const std::string in = tmp.file("in");
  makeDirs(in + "/nyt/2008");
  makeDirs(in + "/more");
  // Thursday: difficulty 4.
  writeFile(in + "/nyt/2008/0911.puz",
            puzzletest::puzBytes(tiny("NY Times, Thu, Sep 11, 2008", "p")));
  // A Monday from the date field: 1; the publisher from the copyright.
  TestPuzzle ipuz = tiny("Untitled", "i");
  ipuz.copyright = "© 2008 LA Times";
  writeFile(in + "/more/x.IPUZ", puzzletest::ipuzText(ipuz, "09/01/2008"));
  // Zipped, a Tuesday in the title (2), no publisher: Indie.
  writeFile(
      in + "/more/z.jpz",
      puzzletest::zipped("z.xml", puzzletest::jpzText(tiny("Tuesday, November 5, 1996", "j"))));
  // A Sunday: no difficulty.
  TestPuzzle xd = tiny("Sunday puzzle", "x");
  xd.copyright = "© 2008 Wall St Journal";
  writeFile(in + "/a.xd", puzzletest::xdText(xd, "2008-09-07"));
  writeFile(in + "/readme.txt", "not a puzzle, not read");
  writeFile(tmp.file("uses.tsv"), "AT\tPreposition\tNYT\t2020-03-02\n");

  const auto r = runCommand({"-o", tmp.file("db"), tmp.file("uses.tsv"), in});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("17 uses: 4 entries, 17 clue texts, 17 records, 0 theme groups, 0 skipped "
                       "lines, 4 puzzle files, 0 skipped files"),
            std::string::npos)
      << r.out;
  const Rows rows = recordRows(tmp.file("db"));
  for (const char* expected :
       {"AT|At p|NYT|1|4|2008|0", "AN|An i|LAT|1|1|2008|0", "TO|To j|Ind|1|2|1996|0",
        "NO|No x|WSJ|1|0|2008|0", "AT|Preposition|NYT|1|1|2020|0"}) {
    EXPECT_NE(std::find(rows.begin(), rows.end(), expected), rows.end()) << expected;
  }
  EXPECT_EQ(rows.size(), 17u);
}

TEST(PuzzleBuild, OptionsSetThePublisherAndDateOfEveryClue) {
  TempDir tmp;
  writeFile(tmp.file("p.puz"), puzzletest::puzBytes(tiny("NY Times, Thu, Sep 11, 2008", "p")));
  const auto r = runCommand({"-q", "--publisher", "los angeles times", "--date=2021-03-06", "-o",
                             tmp.file("db"), tmp.file("p.puz")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(recordRows(tmp.file("db")), (Rows{"AN|An p|LAT|1|6|2021|0", "AT|At p|LAT|1|6|2021|0",
                                              "NO|No p|LAT|1|6|2021|0", "TO|To p|LAT|1|6|2021|0"}));

  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--date", "2021-02-30"},
                                              {"--date", "2021"},
                                              {"--date"},
                                              {"--publisher", "Nobody"},
                                              {"--publisher"}}) {
    std::vector<std::string> args = bad;
    args.insert(args.end(), {"-o", tmp.file("db2"), tmp.file("p.puz")});
    const auto e = runCommand(args);
    EXPECT_EQ(e.status, 2) << bad[0];
    EXPECT_NE(e.err.find(bad[0]), std::string::npos) << e.err;
  }
}

TEST(PuzzleBuild, RecognisesPuzzleFilesByContentWhateverTheirName) {
  TempDir tmp;
  writeFile(tmp.file("download"), puzzletest::puzBytes(tiny("", "p")));
  writeFile(tmp.file("clues.txt"), puzzletest::xdText(tiny("", "x")));
  const auto r =
      runCommand({"-q", "-o", tmp.file("db"), tmp.file("download"), tmp.file("clues.txt")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(recordRows(tmp.file("db")).size(), 8u);
  EXPECT_EQ(recordRows(tmp.file("db"))[0], "AN|An p|Ind|1|0|0|0");
}

TEST(PuzzleBuild, StopsAtTheFirstUnreadableFileInByteOrderAndTouchesNothing) {
  TempDir tmp;
  const std::string in = tmp.file("in");
  makeDirs(in + "/b");
  writeFile(in + "/b/good.puz", puzzletest::puzBytes(tiny("", "p")));
  const std::string good = puzzletest::puzBytes(tiny("", "q"));
  writeFile(in + "/b/cut.puz", good.substr(0, good.size() / 2));
  writeFile(in + "/a.ipuz", "{\"kind\": [\"http://ipuz.org/crossword#1\"], \"dim");
  writeFile(in + "/B.xd", "Title: nothing\n");
  const auto r = runCommand({"-o", tmp.file("db"), in});
  EXPECT_EQ(r.status, 1);
  // "B.xd" sorts before "a.ipuz" and "b/..." in byte order.
  EXPECT_EQ(r.err, in + "/B.xd: no clue lines (expected lines such as \"A1. Clue ~ ANSWER\")\n");
  EXPECT_EQ(listDir(tmp.path()), Rows{"in"});

  const auto skipped = runCommand({"--skip-invalid", "-o", tmp.file("db"), in});
  ASSERT_EQ(skipped.status, 0) << skipped.err;
  EXPECT_EQ(skipped.err,
            in + "/B.xd: no clue lines (expected lines such as \"A1. Clue ~ ANSWER\")\n" + in +
                "/a.ipuz: not valid JSON (damaged or truncated ipuz file)\n" + in +
                "/b/cut.puz: truncated .puz header\n");
  EXPECT_NE(skipped.out.find("1 puzzle files, 3 skipped files"), std::string::npos) << skipped.out;
  EXPECT_EQ(recordRows(tmp.file("db")).size(), 4u);
}

TEST(PuzzleBuild, CountsCluesWithoutAnAnswerAndYearsOutOfRange) {
  TempDir tmp;
  const std::string ipuz = R"({"kind": ["http://ipuz.org/crossword#1"],
    "dimensions": {"width": 2, "height": 1}, "puzzle": [[1, 0]], "solution": [["O", "X"]],
    "clues": {"Across": [[1, "Bovine"], [5, "Missing"], [1, "<b></b>"]]}})";
  writeFile(tmp.file("x.ipuz"), ipuz);
  const auto r = runCommand({"--date", "1850-05-06", "-o", tmp.file("db"), tmp.file("x.ipuz")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(recordRows(tmp.file("db")), (Rows{"OX|Bovine|Ind|1|1|0|0"}));
  EXPECT_NE(r.out.find("; 2 clues without an answer in the grid or without text, left out"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("; 1 use with a year outside 1900-2027"), std::string::npos) << r.out;
}

}  // namespace

namespace {

TEST(PuzzleBuild, LeavesOutCrossReferenceCluesUnlessKept) {
  TempDir tmp;
  TestPuzzle p = tiny("", "p");
  p.clues[1] = "See 3-Across";
  p.clues[3] = "<i>See</i> 1- and 2-Down.";
  writeFile(tmp.file("p.puz"), puzzletest::puzBytes(p));
  const auto r = runCommand({"-o", tmp.file("db"), tmp.file("p.puz")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(recordRows(tmp.file("db")), (Rows{"AT|At p|Ind|1|0|0|0", "TO|To p|Ind|1|0|0|0"}));
  EXPECT_NE(r.out.find("; 2 cross-reference clues left out"), std::string::npos) << r.out;

  const auto kept =
      runCommand({"-q", "--keep-cross-references", "-o", tmp.file("all"), tmp.file("p.puz")});
  ASSERT_EQ(kept.status, 0) << kept.err;
  EXPECT_EQ(recordRows(tmp.file("all")).size(), 4u);
}

TEST(PuzzleBuild, FailsWhenNoPuzzleGivesAUse) {
  TempDir tmp;
  writeFile(tmp.file("bad.puz"), "not a puzzle at all");
  const auto r = runCommand({"--skip-invalid", "-o", tmp.file("db"), tmp.file("bad.puz")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no clue use to build a database from"), std::string::npos) << r.err;
  EXPECT_EQ(listDir(tmp.path()), Rows{"bad.puz"});
}

}  // namespace
