// What the builder takes as input through its command line: corpora as people have them
// (header-named columns, publisher names as written, byte-order marks), the files it refuses,
// standard input, the lines it drops or refuses, and the build that accepts nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "import/use_file.h"
#include "tests/builder/build_helpers.h"
#include "tests/support/testutil.h"
#include "tools/builder/builder.h"

namespace {

using buildtest::listDir;
using buildtest::recordRows;
using buildtest::runCommand;
using buildtest::runCommandInChild;
using testutil::readFile;
using testutil::TempDir;
using testutil::writeFile;

using Rows = std::vector<std::string>;

// Lines "ERA<TAB>Epoch<TAB>PUBLISHER<TAB>DATE" for each date.
std::string eraLines(const std::string& publisher, const std::vector<std::string>& dates) {
  std::string text;
  for (const auto& date : dates) text += "ERA\tEpoch\t" + publisher + "\t" + date + "\n";
  return text;
}

TEST(BuildInput, BuildsANewspaperCorpusAsGivenWithNoFlags) {
  // The shape of a real corpus: its own header order, the publication's full name, Sunday and
  // undated uses among the weekdays, and cross-reference clues.
  const std::string nyt = "The New York Times";
  std::string text = "answer\tclue\tpublication\tdate\n";
  text += eraLines(nyt, {"2021-03-01", "2021-03-08", "2021-03-15", "2021-03-22", "2021-03-29",
                         "2021-04-05", "2021-04-12", "2021-04-19", "2021-04-26"});  // 9 Mondays
  text += eraLines(nyt, {"2021-03-02", "2021-03-09", "2021-03-16", "2021-03-23", "2021-03-30",
                         "2021-04-06", "2021-04-13"});  // 7 Tuesdays
  text += eraLines(
      nyt, {"2021-03-03", "2021-03-10", "2021-03-17", "2021-03-24", "2021-03-31"});  // 5 Wednesdays
  text += eraLines(nyt, {"2021-03-07", "2021-03-14", "2021-03-21", "2021-03-28", "2021-04-04",
                         "2021-04-11", "2021-04-18", "2021-04-25", "", "", "", "", ""});  // 13
  text +=
      "ONE\tSee 17-Across\tThe New York Times\t2021-03-01\n"
      "TWO\tSee 5- and 9-Down.\tNew York Times\t2021-03-01\n"
      "AGREE\tSee eye to eye\tNYTimes\t2021-03-02\n"
      "OREO\tCookie\tThe Wall Street Journal\t2020-06-01\n";
  TempDir tmp;
  writeFile(tmp.file("clues.tsv"), text);
  const auto r = runCommand({"-o", tmp.file("db"), tmp.file("clues.tsv")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(recordRows(tmp.file("db")),
            (Rows{"AGREE|See eye to eye|NYT|1|2|2021|0", "ERA|Epoch|NYT|34|62|2021|0",
                  "OREO|Cookie|WSJ|1|1|2020|0"}));
  EXPECT_NE(r.out.find("36 uses: 3 entries, 3 clue texts, 3 records, 0 theme groups, 0 skipped "
                       "lines"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("; 2 cross-reference clues left out"), std::string::npos) << r.out;

  const auto kept =
      runCommand({"-q", "--keep-cross-references", "-o", tmp.file("all"), tmp.file("clues.tsv")});
  ASSERT_EQ(kept.status, 0) << kept.err;
  EXPECT_EQ(recordRows(tmp.file("all")).size(), 5u);
}

TEST(BuildInput, LeavesOutTheCrossReferencesOfPuzzleFilesToo) {
  TempDir tmp;
  writeFile(tmp.file("p.xd"),
            "Title: Tiny\nDate: 2021-03-01\n\n\nAT\nNO\n\n\n"
            "A1. See 3-Across ~ AT\nA3. Opposite of yes ~ NO\n"
            "D1. See 1-Across. ~ AN\nD2. See 1- and 3-Across for more ~ TO\n");
  auto r = runCommand({"-o", tmp.file("db"), tmp.file("p.xd")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(recordRows(tmp.file("db")), (Rows{"NO|Opposite of yes|Ind|1|1|2021|0",
                                              "TO|See 1- and 3-Across for more|Ind|1|1|2021|0"}));
  EXPECT_NE(r.out.find("; 2 cross-reference clues left out"), std::string::npos) << r.out;
  r = runCommand({"-q", "--keep-cross-references", "-o", tmp.file("db"), tmp.file("p.xd")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(recordRows(tmp.file("db")).size(), 4u);
}

TEST(BuildInput, ReadsColumnsByTheHeaderAndTakesOtherFirstLinesAsData) {
  const struct {
    std::string file;
    Rows rows;
    std::string err = "";  // "" for a build that succeeds
  } cases[] = {
      {"pubid\tyear\tanswer\tclue\nlat\t2009\tera\tEpoch\nnyt\t2010\tOreo\tCookie\n",
       {"ERA|Epoch|LAT|1|0|2009|0", "OREO|Cookie|NYT|1|0|2010|0"}},
      {"\xEF\xBB\xBF"
       "Answer\tClue\tSource\tDate\nERA\tEpoch\tNYT\t2021-03-01\n",
       {"ERA|Epoch|NYT|1|1|2021|0"}},
      {"\xEF\xBB\xBF"
       "ERA\tEpoch\tNYT\t2021-03-01\n",
       {"ERA|Epoch|NYT|1|1|2021|0"}},
      {"answering\tmachine\tNYT\t2021\nERA\tEpoch\tNYT\t2021\n",
       {"ANSWERING|machine|NYT|1|0|2021|0", "ERA|Epoch|NYT|1|0|2021|0"}},
      {"clue\tanswer\txdid\ttheme\nCookie\tOREO\tp1\t1\nSpread\tOLEO\tp1\t1\n",
       {"OLEO|Spread|unk|1|0|0|1", "OREO|Cookie|unk|1|0|0|1"}},
      {"answer\tclue\tpublisher\tdate\nERA\tEpoch\tNYT\t2021\nERA\tEpoch\tNYT\n",
       {},
       "F:3: too few fields: 3 (expected answer, clue, publisher and date, tab-separated)\n"},
      {"answer\tclue\tauthor_id\nERA\tEpoch\tx\n",
       {},
       "F:1: header with unknown column names \"author_id\" (expected the column names answer, "},
      {"clue\tpublisher\nEpoch\tNYT\n",
       {},
       "F:1: header without an answer column (expected the columns answer and clue, and "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.substr(0, 40));
    TempDir tmp;
    writeFile(tmp.file("F"), c.file);
    testutil::inDirectory(tmp.path(), [&] {
      const auto r = runCommand({"-q", "-o", "db", "F"});
      if (c.err.empty()) {
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(recordRows("db"), c.rows);
      } else {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(listDir("."), Rows{"F"});
      }
    });
  }
  // The theme column of the header makes a theme group.
  TempDir tmp;
  writeFile(tmp.file("F"), cases[4].file);
  ASSERT_EQ(runCommand({"-q", "-o", tmp.file("db"), tmp.file("F")}).status, 0);
  EXPECT_EQ(readFile(tmp.file("db/longs")), "0 OLEO\n0 OREO\n");
}

TEST(BuildInput, FilesPublishersByTheOptions) {
  TempDir tmp;
  writeFile(tmp.file("uses.tsv"),
            "ERA\tEpoch\tThe Guardian\t2020\n"
            "ERA\tEpoch\tLos Angeles Times\t2020\n");
  auto r = runCommand({"-o", tmp.file("db"), tmp.file("uses.tsv")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, tmp.file("uses.tsv") +
                       ":1: unknown publisher \"The Guardian\" (expected a name or code that "
                       "--help lists, or --other-publishers NAME)\n");
  r = runCommand({"-q", "--other-publishers", "Indie", "-o", tmp.file("db"), tmp.file("uses.tsv")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(recordRows(tmp.file("db")),
            (Rows{"ERA|Epoch|Ind|1|0|2020|0", "ERA|Epoch|LAT|1|0|2020|0"}));
  r = runCommand({"-q", "--publisher=wsj", "-o", tmp.file("db"), tmp.file("uses.tsv")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(recordRows(tmp.file("db")), (Rows{"ERA|Epoch|WSJ|2|0|2020|0"}));
}

TEST(BuildInput, RefusesControlBytesInCluesAndAnswersWithTheirLine) {
  const struct {
    std::string line, message;
  } cases[] = {
      {std::string("ERA\tEp\0och\tNYT\t2020", 19), "clue holds the control byte 0x00"},
      {"ERA\tEp\roch\tNYT\t2020", "clue holds the control byte 0x0D"},
      {"ERA\tEpoch\x1B[0m\tNYT\t2020", "clue holds the control byte 0x1B"},
      {"E\x01RA\tEpoch\tNYT\t2020", "answer holds the control byte 0x01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    TempDir tmp;
    writeFile(tmp.file("uses.tsv"), "OREO\tCookie\tNYT\t2020\n" + c.line + "\n");
    auto r = runCommand({"-o", tmp.file("db"), tmp.file("uses.tsv")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, tmp.file("uses.tsv") + ":2: " + c.message + " (expected plain text)\n");
    r = runCommand({"--skip-invalid", "-o", tmp.file("db"), tmp.file("uses.tsv")});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(recordRows(tmp.file("db")), Rows{"OREO|Cookie|NYT|1|0|2020|0"});
    EXPECT_NE(r.out.find("1 skipped lines"), std::string::npos) << r.out;
  }
}

// The database holds UTF-8: a clue that is not UTF-8 is read as Windows-1252, like answers, and
// then is the same clue text as the one written in UTF-8.
TEST(BuildInput, StoresCluesThatAreNotUtf8AsTheirWindows1252Reading) {
  // 201 bytes that become 501, cut after 253: the next character would end at byte 256.
  std::string longClue = "a", longUtf8 = "a";
  for (int i = 0; i < 100; ++i) longClue += "\xE9\x96";
  for (int i = 0; i < 50; ++i) longUtf8 += "é–";
  longUtf8 += "é";
  TempDir tmp;
  writeFile(tmp.file("uses.tsv"),
            "OLDHAT\tPass\xE9\tNYT\t2020\n"
            "OLDHAT\tPass\xC3\xA9\tLAT\t2021\n"
            "QUOTE\t\x93quotes\x94 \x96\tNYT\t2020\n"
            "ODD\tUndefined \x81\x8D\x8F\x90\x9D\tNYT\t2020\n"
            "LONG\t" +
                longClue + "\tNYT\t2020\n");
  for (const char* threads : {"1", "4"}) {
    SCOPED_TRACE(threads);
    const auto r =
        runCommand({"-q", "--threads", threads, "-o", tmp.file("db"), tmp.file("uses.tsv")});
    ASSERT_EQ(r.status, 0) << r.err;
    Rows rows = recordRows(tmp.file("db"));
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (Rows{"LONG|" + longUtf8 + "|NYT|1|0|2020|0",
                          "ODD|Undefined \xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D|NYT|1|0|2020|0",
                          "OLDHAT|Passé|LAT|1|0|2021|0", "OLDHAT|Passé|NYT|1|0|2020|0",
                          "QUOTE|“quotes” –|NYT|1|0|2020|0"}));
  }
}

TEST(BuildInput, CountsWhatItLeftOutByCause) {
  TempDir tmp;
  writeFile(tmp.file("a.tsv"),
            "answer\tclue\tsource\tdate\tauthor\tnotes\n"
            "ERA\tEpoch\tNYT\t2021\tAnne\t\n"
            "ERA\tSee 3-Down\tNYT\t2021\tAnne\t\n"
            "ERA\tEpoch\tXYZ\t2021\tAnne\t\n"
            "ERA\tEpoch\tNYT\t1850-01-01\tAnne\t\n");
  writeFile(tmp.file("b.tsv"), "title\tanswer\tclue\nPuzzle\tOREO\tCookie\n");
  const auto r = runCommand({"--skip-invalid", "-o", tmp.file("db"), tmp.file("a.tsv"),
                             tmp.file("missing.tsv"), "/dev/null", tmp.file("b.tsv")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("3 uses: 2 entries, 2 clue texts, 2 records, 0 theme groups, 1 skipped "
                       "lines, "),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(" s; 2 input files skipped; 1 cross-reference clue left out; 1 use with a "
                       "year outside 1900-2027, read as unknown; ignored columns author, notes, "
                       "title\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.err, "wordlode-build: cannot open " + tmp.file("missing.tsv") +
                       ": No such file or directory\n"
                       "wordlode-build: cannot read /dev/null: a device (expected a regular "
                       "file, or - for standard input)\n" +
                       tmp.file("a.tsv") +
                       ":4: unknown publisher \"XYZ\" (expected a name or code that --help "
                       "lists, or --other-publishers NAME)\n");
}

TEST(BuildInput, FailsABuildThatAcceptsNoUseAndLeavesTheOutputAlone) {
  const struct {
    const char* what;
    std::string file;
    std::vector<std::string> options;
    std::string reason;
  } cases[] = {
      {"every line bad",
       "ERA\tEpoch\tXYZ\t2020\nERA\tEpoch\n",
       {"--skip-invalid"},
       "(2 skipped lines)"},
      {"an empty file", "", {}, "(0 skipped lines)"},
      {"a header alone", "answer\tclue\tdate\n", {}, "(0 skipped lines)"},
      {"cross-references only",
       "ERA\tSee 3-Down\tNYT\t2020\n",
       {},
       "(0 skipped lines; 1 cross-reference clue left out)"},
      {"a device skipped",
       "",
       {"--skip-invalid", "/dev/zero"},
       "(0 skipped lines; 1 input file skipped)"},
      {"a directory without puzzle files",
       "",
       {"."},
       "(0 skipped lines; 1 file not read (neither a puzzle file nor a clue-use file with a "
       "header): ./uses.tsv)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    writeFile(tmp.file("uses.tsv"), c.file);
    testutil::inDirectory(tmp.path(), [&] {
      std::vector<std::string> args = c.options;
      for (const char* a : {"-o", "db", "uses.tsv"}) args.push_back(a);
      auto r = runCommand(args);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err.substr(r.err.rfind("wordlode-build: no clue use")),
                "wordlode-build: no clue use to build a database from " + c.reason +
                    "; db left as it was\n");
      EXPECT_EQ(listDir("."), Rows{"uses.tsv"});
      // An existing database stays as it was.
      writeFile("good.tsv", "OREO\tCookie\tNYT\t2020\n");
      ASSERT_EQ(runCommand({"-q", "-o", "db", "good.tsv"}).status, 0);
      const std::string cluedata = readFile("db/cluedata");
      r = runCommand(args);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(readFile("db/cluedata"), cluedata);
      EXPECT_EQ(listDir("db"), (Rows{"cluedata", "clueoffsets", "clueptrs", "keyindex", "longs"}));
    });
  }
}

TEST(BuildInput, RefusesInputsThatAreNoRegularFiles) {
  TempDir tmp;
  ASSERT_EQ(mkfifo(tmp.file("fifo").c_str(), 0600), 0);
  const struct {
    std::string path, kind;
  } cases[] = {
      {tmp.file("fifo"), "a FIFO"},
      {"/dev/zero", "a device"},
      {"/dev/null", "a device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // In a child with a time limit: opening a FIFO must not wait for a writer.
    const auto r = runCommandInChild({"-o", tmp.file("db"), c.path}, {"/dev/null", ""}, 20);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "wordlode-build: cannot read " + c.path + ": " + c.kind +
                         " (expected a regular file, or - for standard input); --skip-invalid "
                         "skips such files\n");
  }
  EXPECT_EQ(listDir(tmp.path()), Rows{"fifo"});
}

TEST(BuildInput, ReadsStandardInputAndStopsAtItsFirstBadLine) {
  TempDir tmp;
  // A pipe with a header and a bad line late on, read whole and in blocks small enough to cut
  // many lines.
  std::string text = "answer\tclue\tsource\tdate\n";
  for (int i = 0; i < 2000; ++i) text += "ERA\tEpoch " + std::to_string(i % 7) + "\tNYT\t2021\n";
  auto r = runCommandInChild({"-q", "-o", tmp.file("db"), "-"}, {"", text});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(recordRows(tmp.file("db")),
            (Rows{"ERA|Epoch 0|NYT|286|0|2021|0", "ERA|Epoch 1|NYT|286|0|2021|0",
                  "ERA|Epoch 2|NYT|286|0|2021|0", "ERA|Epoch 3|NYT|286|0|2021|0",
                  "ERA|Epoch 4|NYT|286|0|2021|0", "ERA|Epoch 5|NYT|285|0|2021|0",
                  "ERA|Epoch 6|NYT|285|0|2021|0"}));
  const std::string tooFew =
      "standard input:2002: too few fields: 2 (expected answer, clue, source and date, "
      "tab-separated)\n";
  r = runCommandInChild({"-o", tmp.file("db2"), "-"}, {"", text + "ERA\tEpoch\n" + text});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, tooFew);
  for (size_t block : {7, 40, 1000}) {
    SCOPED_TRACE(block);
    BuildOptions options;
    options.outDir = tmp.file("db2");
    options.inputs = {"-"};
    options.threads = 3;
    options.chunkBytes = block;
    options.quiet = true;
    r = buildtest::runBuildInChild(options, {"", text});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(recordRows(tmp.file("db2")), recordRows(tmp.file("db")));
    options.skipInvalid = true;  // the second header is a bad line too
    r = buildtest::runBuildInChild(options, {"", text + "ERA\tEpoch\n" + text});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, tooFew +
                         "standard input:2003: unknown publisher \"source\" (expected a name or "
                         "code that --help lists, or --other-publishers NAME)\n");
    options.skipInvalid = false;
    r = buildtest::runBuildInChild(options, {"", text + "ERA\tEpoch\n" + text});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, tooFew);
  }
  std::filesystem::remove_all(tmp.file("db2"));

  // Endless input: a line that never ends, and random bytes. Each fails at once; a build that
  // read them to the end would never stop.
  r = runCommandInChild({"--skip-invalid", "-o", tmp.file("db3"), "-"}, {"/dev/zero", ""}, 30);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "standard input:1: line too long: more than 65,536 bytes (expected lines of text)\n");
  r = runCommandInChild({"-o", tmp.file("db3"), "-"}, {"/dev/urandom", ""}, 30);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("standard input:", 0), 0u) << r.err;
  EXPECT_EQ(listDir(tmp.path()), Rows{"db"});
}

TEST(BuildInput, StopsAtALineTooLongEvenWhenSkipping) {
  for (size_t chunk : {0, 40}) {
    SCOPED_TRACE(chunk);
    TempDir tmp;
    writeFile(tmp.file("uses.tsv"),
              "ERA\tEpoch\tNYT\t2021\n" + std::string(70000, 'x') + "\nOREO\tCookie\tNYT\t2020\n");
    BuildOptions options;
    options.outDir = tmp.file("db");
    options.inputs = {tmp.file("uses.tsv")};
    options.skipInvalid = true;
    options.chunkBytes = chunk;
    options.threads = 2;
    std::ostringstream out, err;
    EXPECT_EQ(runBuild(options, out, err), 1);
    EXPECT_EQ(err.str(),
              tmp.file("uses.tsv") +
                  ":2: line too long: more than 65,536 bytes (expected lines of text)\n");
    EXPECT_EQ(listDir(tmp.path()), Rows{"uses.tsv"});
  }
}

TEST(BuildInput, StopsAtALineTooLongWithoutReadingTheRestOfTheFile) {
  // A sparse file of 4 GiB of zero bytes: one line far too long. The build stops at its limit;
  // one that read the file to its end first would hold all of it in memory meanwhile.
  TempDir tmp;
  const std::string path = tmp.file("zeros.tsv");
  writeFile(path, "");
  ASSERT_EQ(truncate(path.c_str(), off_t{4} << 30), 0);
  BuildOptions options;
  options.outDir = tmp.file("db");
  options.inputs = {path};
  options.threads = 2;
  const auto r = buildtest::runBuildInChild(options, {"/dev/null", ""});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, path + ":1: line too long: more than 65,536 bytes (expected lines of text)\n");
  EXPECT_LT(r.peakKilobytes, 512 * 1024) << "the file was read on past its first line";
  EXPECT_EQ(listDir(tmp.path()), Rows{"zeros.tsv"});
}

// The one-file reader (what wordlode-query --check reads) takes from a file exactly the uses the
// build takes, and refuses what the build refuses, with the same message.
TEST(BuildInput, TheOneFileReaderReadsWhatTheBuildReads) {
  const struct {
    const char* what;
    std::string content;
  } cases[] = {
      {"fixed columns, no line feed at the end",
       "ERA\tEpoch\tNYT\t2020\nERA\tEpoch\tLAT\t2021\nOREO\tCookie\tNYT\t"},
      {"a byte-order mark, a header in its own order, carriage returns and blank lines",
       "\xEF\xBB\xBF"
       "Date\tClue\tAnswer\tPublisher\r\n\r\n2020\tEpoch\tera\tNYT\r\n\n\r\n2019\tAge\tEra\tWSJ\r"
       "\n"},
      {"cross-references among the uses", "ERA\tSee 3-Down\tNYT\t2020\nSEA\tOcean\tNYT\t2020\n"},
      {"a bad line", "ERA\tEpoch\tNYT\t2020\nERA\tEpoch\tXYZ\t2020\n"},
      {"a bad line after a header and a blank line",
       "answer\tclue\tpublisher\tdate\n\nERA\tEpoch\tXYZ\t2020\n"},
      {"an unusable header", "answer\tdate\nERA\t2020\n"},
      {"a header with an unknown name", "Answer\tClue\tSetter\nERA\tEpoch\tX\n"},
      {"a line too long", "ERA\tEpoch\tNYT\t2020\n" + std::string(70000, 'x') + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    writeFile(tmp.file("uses.tsv"), c.content);
    InputFile file;
    std::string error;
    ASSERT_TRUE(file.open(tmp.file("uses.tsv"), error)) << error;
    std::map<std::string, int> read;  // "ENTRY|clue" -> uses
    const bool ok = readUseFile(
        file, {},
        [&](uint64_t, LineResult result, const ParsedUse& use) {
          if (result == LineResult::use) {
            ++read[std::string(use.entry) + "|" + std::string(use.clue)];
          }
        },
        error);
    const auto built = runCommand({"-q", "-o", tmp.file("db"), tmp.file("uses.tsv")});
    ASSERT_EQ(built.status == 0, ok) << built.err << error;
    if (!ok) {
      EXPECT_NE(built.err.find(error), std::string::npos) << built.err << "\n" << error;
      continue;
    }
    std::map<std::string, int> stored;
    for (const std::string& row : recordRows(tmp.file("db"))) {
      // ENTRY|clue|code|uses|...
      const size_t clueEnd = row.find('|', row.find('|') + 1);
      const size_t usesAt = row.find('|', clueEnd + 1) + 1;
      stored[row.substr(0, clueEnd)] += std::stoi(row.substr(usesAt));
    }
    EXPECT_EQ(read, stored);
  }
}

}  // namespace
