// Puzzle files through the builder's command line: directories of every kind, the publisher
// and date of each file (its own or the options'), content recognised without extensions, and
// files that cannot be read, which stop the build or are skipped and counted. Every file of a
// directory is read or named as not read, and a directory that cannot be read stops the build
// or is skipped and counted.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/builder/build_helpers.h"
#include "tests/import/puzzle_writers.h"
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
  EXPECT_EQ(r.err, in + "/B.xd: no clue lines (expected lines such as \"A1. Clue ~ ANSWER\"); "
                        "--skip-invalid skips such files\n");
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

TEST(PuzzleBuild, FailsWhenNoPuzzleGivesAUseAndSaysWhatWasLeftOut) {
  const std::string ipuz = R"({"kind": ["http://ipuz.org/crossword#1"],
    "dimensions": {"width": 2, "height": 1}, "puzzle": [[1, 0]], "solution": [["O", "X"]],
    "clues": {"Across": [[5, "Missing"], [1, "<b></b>"]]}})";
  const struct {
    const char* what;
    std::string file;
    std::string reason;
  } cases[] = {
      {"a file skipped", "not a puzzle at all", "(0 puzzle files, 1 skipped files)"},
      {"every clue left out", ipuz,
       "(1 puzzle files, 0 skipped files; 2 clues without an answer in the grid or without "
       "text, left out)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    writeFile(tmp.file("bad.puz"), c.file);
    const auto r = runCommand({"--skip-invalid", "-o", tmp.file("db"), tmp.file("bad.puz")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.substr(r.err.find("wordlode-build: no clue use")),
              "wordlode-build: no clue use to build a database from " + c.reason + "; " +
                  tmp.file("db") + " left as it was\n");
    EXPECT_EQ(listDir(tmp.path()), Rows{"bad.puz"});
  }
}

// An Across Lite text puzzle: 1A AT, 3A NO, 1D AN, 2D TO.
std::string acrossLiteTiny(const std::string& tag, const std::string& lineEnd = "\n") {
  std::string text =
      "<ACROSS PUZZLE>\n<TITLE>\n\tMonday, March 1, 2021\n<AUTHOR>\n\tMe\n"
      "<COPYRIGHT>\n\t2021 Los Angeles Times\n<SIZE>\n\t2x2\n<GRID>\n\tAT\n\tNO\n"
      "<ACROSS>\n\tAt " +
      tag + "\n\tNo " + tag + "\n<DOWN>\n\tAn " + tag + "\n\tTo " + tag + "\n";
  std::string out;
  for (char c : text) out += c == '\n' ? lineEnd : std::string(1, c);
  return out;
}

TEST(PuzzleBuild, ReadsEveryFileOfADirectoryOrNamesItAsNotRead) {
  TempDir tmp;
  const std::string in = tmp.file("in");
  makeDirs(in + "/puz");
  makeDirs(in + "/tsv");
  for (const char* name : {"a", "b", "c"}) {
    writeFile(in + "/puz/" + name + ".puz", puzzletest::puzBytes(tiny("", name)));
  }
  writeFile(in + "/tsv/uses.tsv",
            "\xEF\xBB\xBF"
            "Answer\tClue\tPublication\tDate\nOREO\tCookie\tThe New York Times\t2020-06-01\n");
  writeFile(in + "/tsv/plain.tsv", "OLEO\tSpread\tNYT\t2020\n");  // no header: not read
  writeFile(in + "/al.txt", acrossLiteTiny("al"));
  writeFile(in + "/al2.TXT", acrossLiteTiny("crlf", "\r\n"));
  writeFile(in + "/notes.md", "# Notes\n");
  writeFile(in + "/picture.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
  ASSERT_EQ(mkfifo((in + "/fifo").c_str(), 0600), 0);

  const auto r = runCommand({"-o", tmp.file("db"), in});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("21 uses: 5 entries, 21 clue texts, 21 records, 0 theme groups, 0 skipped "
                       "lines, 5 puzzle files, 0 skipped files, "),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(" s; 4 files not read (neither a puzzle file nor a clue-use file with a "
                       "header): " +
                       in + "/fifo, " + in + "/notes.md, " + in + "/picture.png, " + in +
                       "/tsv/plain.tsv\n"),
            std::string::npos)
      << r.out;
  const Rows rows = recordRows(tmp.file("db"));
  for (const char* expected : {"AT|At al|LAT|1|1|2021|0", "NO|No crlf|LAT|1|1|2021|0",
                               "OREO|Cookie|NYT|1|1|2020|0", "TO|To c|Ind|1|0|0|0"}) {
    EXPECT_NE(std::find(rows.begin(), rows.end(), expected), rows.end()) << expected;
  }
  EXPECT_EQ(rows.size(), 21u);

  // Given by name, the text puzzle is a puzzle file, whatever its name.
  const auto named = runCommand({"-o", tmp.file("db2"), in + "/al2.TXT"});
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(recordRows(tmp.file("db2")),
            (Rows{"AN|An crlf|LAT|1|1|2021|0", "AT|At crlf|LAT|1|1|2021|0",
                  "NO|No crlf|LAT|1|1|2021|0", "TO|To crlf|LAT|1|1|2021|0"}));
  EXPECT_NE(named.out.find(" 4 records, 0 theme groups, 1 puzzle files, 0 skipped files, "),
            std::string::npos)
      << named.out;
}

TEST(PuzzleBuild, NamesTheFirstFewFilesNotReadAndCountsTheRest) {
  TempDir tmp;
  makeDirs(tmp.file("in"));
  writeFile(tmp.file("in/p.puz"), puzzletest::puzBytes(tiny("", "p")));
  for (int i = 1; i <= 8; ++i) writeFile(tmp.file("in/note" + std::to_string(i)), "x");
  const auto r = runCommand({"-o", tmp.file("db"), tmp.file("in")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string in = tmp.file("in");
  EXPECT_NE(r.out.find("; 8 files not read (neither a puzzle file nor a clue-use file with a "
                       "header): " +
                       in + "/note1, " + in + "/note2, " + in + "/note3, " + in + "/note4, " + in +
                       "/note5 and 3 more\n"),
            std::string::npos)
      << r.out;
}

TEST(PuzzleBuild, SkipsAnUnreadableSubdirectoryNamingAndCountingIt) {
  TempDir tmp;
  const std::string in = tmp.file("in");
  makeDirs(in + "/closed");
  writeFile(in + "/p.puz", puzzletest::puzBytes(tiny("", "p")));
  writeFile(in + "/closed/q.puz", puzzletest::puzBytes(tiny("", "q")));
  // Root reads any directory: the child gives up root for an unprivileged user first, who may
  // enter the scratch directory and write the database into it.
  ASSERT_EQ(chmod(tmp.path().c_str(), 0777), 0);
  ASSERT_EQ(chmod((in + "/closed").c_str(), 0), 0);
  const auto build = [&](const std::vector<std::string>& args) {
    return buildtest::runInChild(
        [&args] {
          if (geteuid() == 0 &&
              (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
            return buildtest::CommandResult{-100, "", ""};
          }
          return runCommand(args);
        },
        {"/dev/null", ""});
  };
  const auto stopped = build({"-o", tmp.file("db"), in});
  if (stopped.status == -100) GTEST_SKIP() << "no unprivileged user to switch to";
  EXPECT_EQ(stopped.status, 1);
  EXPECT_EQ(stopped.err, "wordlode-build: " + in +
                             "/closed: cannot read the directory: Permission denied; "
                             "--skip-invalid skips such directories\n");

  const auto skipped = build({"--skip-invalid", "-o", tmp.file("db"), in});
  chmod((in + "/closed").c_str(), 0755);
  ASSERT_EQ(skipped.status, 0) << skipped.err;
  EXPECT_EQ(skipped.err,
            "wordlode-build: " + in + "/closed: cannot read the directory: Permission denied\n");
  EXPECT_NE(skipped.out.find("1 puzzle files, 0 skipped files, "), std::string::npos)
      << skipped.out;
  EXPECT_NE(skipped.out.find(" s; 1 unreadable directory skipped\n"), std::string::npos)
      << skipped.out;
  EXPECT_EQ(recordRows(tmp.file("db")).size(), 4u);
}

}  // namespace
