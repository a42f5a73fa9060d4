// The whole builder through its command line: records, answer lists and theme groups as the
// loader reads them back, bad input, and what happens to the output directory.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "import/publisher_names.h"
#include "tests/builder/build_helpers.h"
#include "tests/support/testutil.h"
#include "tools/builder/builder.h"
#include "wordlode_version.h"

namespace {

using buildtest::answerRows;
using buildtest::listDir;
using buildtest::recordRows;
using buildtest::runCommand;
using testutil::readFile;
using testutil::TempDir;
using testutil::writeFile;

using Rows = std::vector<std::string>;

TEST(BuildCommand, AggregatesUsesIntoRecords) {
  TempDir tmp;
  writeFile(tmp.file("uses.tsv"),
            "answer\tclue\tpublisher\tdate\tdifficulty\ttheme\tpuzzle\n"
            "sea lion\tMarine mammal\tNYT\t2021-03-01\n"       // Monday: 1
            "Sea-Lion\tMarine mammal\tNY Times\t2019-03-06\n"  // Wednesday: 3
            "SEALION\tMarine mammal\tLAT\t2020-05-03\n"        // Sunday: unknown
            "Passé\tOut of date\tWSJ\t2010\n"                  // no day: unknown
            "PASS\xE9\tOut of date\tWSJ\t2011\t4\n"
            "Straße\tRoad in Berlin\tunk\t\n"
            "Æsop\tFabulist\tZZZ\t\n"
            "Œuvre\tBody of work\tCSy\t1899-01-02\n"  // a Monday, in a year no record holds
            "OREO\tCookie\tNYT\t2022-01-06\t5\t1\tp1\n"
            "OREO\tCookie\tNYT\t2022-01-06\t\t0\tp1\n"  // Thursday: 4, not a theme use
            "OREO\tCookie\tNYT\t2023-01-05\t\t1\tp2\n");
  const auto r = runCommand({"-o", tmp.file("db"), tmp.file("uses.tsv")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const Rows expected = {
      "AESOP|Fabulist|ZZZ|1|0|0|0",           "OEUVRE|Body of work|CSy|1|1|0|0",
      "OREO|Cookie|NYT|1|4|2022|0",           "OREO|Cookie|NYT|2|9|2023|1",
      "PASSE|Out of date|WSJ|2|8|2011|0",     "SEALION|Marine mammal|LAT|1|0|2020|0",
      "SEALION|Marine mammal|NYT|2|4|2021|0", "STRASSE|Road in Berlin|unk|1|0|0|0",
  };
  EXPECT_EQ(recordRows(tmp.file("db")), expected);
  EXPECT_NE(r.out.find("11 uses: 6 entries, 6 clue texts, 8 records, 0 theme groups, 0 skipped"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("; 1 use with a year outside 1900-2027, read as unknown"), std::string::npos)
      << r.out;
}

TEST(BuildCommand, ListsEveryAnswerOfAClueWithTheThesaurusMark) {
  TempDir tmp;
  writeFile(tmp.file("uses.tsv"),
            "STONE\tRock\tZZZ\t\n"
            "GEM\tRock\tZZZ\t\n"
            "GEM\tRock\tNYT\t2020\n"  // one use from elsewhere takes the mark away
            "ONYX\tRock\tZZZ\t\n"
            "ONYX\tRock\tZZZ\t\t\t1\n"  // a theme use of the Thesaurus keeps it
            "ROCK\tStone\tLAT\t2001\n"
            "A\tB\tNYT\t2001\n");
  const auto r = runCommand({"-q", "-o", tmp.file("db"), tmp.file("uses.tsv")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(answerRows(tmp.file("db")), (Rows{"B: A", "Rock: GEM ONYX* STONE*", "Stone: ROCK"}));
  ClueDatabase db;
  buildtest::loadBuilt(db, tmp.file("db"));
  EXPECT_EQ(db.databasePublishers(), (std::set<uint32_t>{7, 10, 17}));
}

TEST(BuildCommand, GroupsTheThemeEntriesOfEachPuzzle) {
  TempDir tmp;
  writeFile(tmp.file("uses.tsv"),
            "OREO\tCookie\tNYT\t2022-01-06\t\t1\tnyt-0106\n"
            "ALOE\tPlant\tNYT\t2022-01-06\t\t1\tnyt-0106\n"
            "ALOE\tBalm\tNYT\t2022-01-06\t\t1\tnyt-0106\n"  // the same entry again
            "ERA\tAge\tNYT\t2022-01-06\t\t0\tnyt-0106\n"    // not a theme use
            "IRE\tAnger\tNYT\t2022-01-06\t\t1\t\n"          // no puzzle
            "EMU\tBird\tLAT\t2022-01-07\t\t1\tlat-0107\n"   // alone in its puzzle
            "ALOE\tGel\tWSJ\t2022-01-08\t\t1\twsj-0108\n"
            "ASEA\tLost\tWSJ\t2022-01-08\t\t1\twsj-0108\n"
            "TSAR\tRuler\tWSJ\t2022-01-08\t\t1\twsj-0108\n");
  const auto r = runCommand({"-o", tmp.file("db"), tmp.file("uses.tsv")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readFile(tmp.file("db/longs")), "0 ALOE\n0 OREO\n1 ALOE\n1 ASEA\n1 TSAR\n");
  EXPECT_NE(r.out.find("2 theme groups"), std::string::npos) << r.out;
  const ThemeGroups groups = readThemeGroups(tmp.file("db/longs"));
  EXPECT_EQ(groups.groupsOfWord.at("ALOE"), (std::vector<uint32_t>{0, 1}));
}

TEST(BuildCommand, SaturatesCountsAndSumsKeepingTheAverage) {
  TempDir tmp;
  std::string text;
  for (int i = 0; i < 40000; ++i) text += "OREO\tCookie\tNYT\t2020\t6\n";  // sum 240000
  for (int i = 0; i < 40000; ++i) text += "OREO\tCookie\tLAT\t2020\n";     // unknown
  for (int i = 0; i < 32767; ++i) text += "OREO\tCookie\tWSJ\t2020\t1\n";  // just fits
  for (int i = 0; i < 6000; ++i) text += "OREO\tCookie\tUSA\t2020\t6\n";   // sum 36000
  // 20,000 known Saturdays among 40,000 uses: a sum of 240,000 over them all.
  for (int i = 0; i < 20000; ++i) text += "OREO\tCookie\tNsd\t2020\t6\nOREO\tCookie\tNsd\t\n";
  writeFile(tmp.file("uses.tsv"), text);
  const auto r = runCommand({"-q", "-o", tmp.file("db"), tmp.file("uses.tsv")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(recordRows(tmp.file("db")), (Rows{
                                            "OREO|Cookie|LAT|32767|0|2020|0",
                                            "OREO|Cookie|Nsd|5461|32767|2020|0",
                                            "OREO|Cookie|NYT|5461|32767|2020|0",
                                            "OREO|Cookie|USA|5461|32767|2020|0",
                                            "OREO|Cookie|WSJ|32767|32767|2020|0",
                                        }));
}

TEST(BuildCommand, StopsAtTheFirstBadLineAndTouchesNothing) {
  const struct {
    std::string secondLine;
    std::string message;
  } cases[] = {
      {"OREO\tCookie\tNYT",
       "too few fields: 3 (expected answer, clue, publisher and date, "
       "tab-separated)"},
      {"...\tCookie\tNYT\t2020",
       "answer \"...\" has no letters or digits (expected an answer "
       "word)"},
      {"OREO\tCookie\tNew York\t2020",
       "unknown publisher \"New York\" (expected a name or code that --help lists, or "
       "--other-publishers NAME)"},
      {"OREO\tCookie\tNYT\t2020-02-30",
       "bad date \"2020-02-30\" (expected YYYY-MM-DD, YYYY or "
       "nothing)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    TempDir tmp;
    writeFile(tmp.file("uses.tsv"),
              "OREO\tCookie\tNYT\t2020\n" + c.secondLine + "\nOREO\tBad\tXXX\t\n");
    const auto r = runCommand({"-o", tmp.file("db"), tmp.file("uses.tsv")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, tmp.file("uses.tsv") + ":2: " + c.message + "\n");
    EXPECT_EQ(listDir(tmp.path()), Rows{"uses.tsv"});
  }
}

TEST(BuildCommand, NumbersLinesPerFileAcrossHeadersBlankLinesAndChunks) {
  std::string good = "answer\tclue\tpublisher\tdate\n";
  for (int i = 0; i < 300; ++i) good += "OREO\tCookie " + std::to_string(i) + "\tNYT\t2020\r\n";
  std::string later;  // bad lines after the first one, in later chunks
  for (int i = 0; i < 300; ++i) later += "OREO\tCookie\tXYZ\t2020\n";
  const std::string tooFew =
      "too few fields: 2 (expected answer, clue, publisher and date, tab-separated)\n";
  const struct {
    std::string first, second;
    std::string where;  // file and line of the first bad line
  } cases[] = {
      {good + "\nOREO\tCookie\n" + later, "OREO\tA\tNYT\t\n", "a.tsv:303"},
      {good, "\n" + good.substr(good.find('\n') + 1) + "OREO\tCookie\n" + later, "b.tsv:302"},
  };
  for (const auto& c : cases) {
    for (size_t chunk : {0, 40}) {
      SCOPED_TRACE(c.where + " in chunks of " + std::to_string(chunk));
      TempDir tmp;
      writeFile(tmp.file("a.tsv"), c.first);
      writeFile(tmp.file("b.tsv"), c.second);
      BuildOptions options;
      options.outDir = tmp.file("db");
      options.inputs = {tmp.file("a.tsv"), tmp.file("b.tsv")};
      options.threads = 4;
      options.chunkBytes = chunk;
      std::ostringstream out, err;
      EXPECT_EQ(runBuild(options, out, err), 1);
      EXPECT_EQ(err.str(), tmp.path() + "/" + c.where + ": " + tooFew);
    }
  }
}

TEST(BuildCommand, SkipsBadLinesWhenAskedAndCountsThem) {
  TempDir tmp;
  std::string text = "OREO\tCookie\tNYT\t2020\n";
  for (int i = 0; i < 12; ++i) text += "OREO\tCookie\tXYZ\t2020\n";
  text += "ALOE\tPlant\tLAT\t2021\n";
  writeFile(tmp.file("uses.tsv"), text);
  const auto r = runCommand({"--skip-invalid", "-o", tmp.file("db"), tmp.file("uses.tsv")});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string reports;
  for (int line = 2; line <= 11; ++line) {
    reports += tmp.file("uses.tsv") + ":" + std::to_string(line) +
               ": unknown publisher \"XYZ\" (expected a name or code that --help lists, or "
               "--other-publishers NAME)\n";
  }
  EXPECT_EQ(r.err, reports);
  EXPECT_NE(r.out.find("12 skipped lines"), std::string::npos) << r.out;
  EXPECT_EQ(recordRows(tmp.file("db")),
            (Rows{"ALOE|Plant|LAT|1|0|2021|0", "OREO|Cookie|NYT|1|0|2020|0"}));
}

TEST(BuildCommand, ReplacesTheDatabaseOnlyWhenTheBuildSucceeds) {
  TempDir tmp;
  const std::string db = tmp.file("data");
  writeFile(tmp.file("good.tsv"), "OREO\tCookie\tNYT\t2020\n");
  writeFile(tmp.file("bad.tsv"), "ALOE\tPlant\tNYT\t2020\nALOE\tPlant\n");
  ASSERT_EQ(runCommand({"-q", "-o", db, tmp.file("good.tsv")}).status, 0);
  EXPECT_EQ(listDir(tmp.path()), (Rows{"bad.tsv", "data", "good.tsv"}));
  writeFile(db + "/netdata", "hits\n");  // not part of the database: always left alone
  const std::string clueptrs = readFile(db + "/clueptrs"), cluedata = readFile(db + "/cluedata");

  EXPECT_EQ(runCommand({"-q", "-o", db, tmp.file("bad.tsv")}).status, 1);
  EXPECT_EQ(readFile(db + "/clueptrs"), clueptrs);
  EXPECT_EQ(readFile(db + "/cluedata"), cluedata);
  EXPECT_EQ(runCommand({"-q", "-o", db, tmp.file("missing.tsv")}).status, 1);
  EXPECT_EQ(readFile(db + "/cluedata"), cluedata);

  ASSERT_EQ(runCommand({"-q", "-o", db + "/", tmp.file("bad.tsv"), "--skip-invalid"}).status, 0);
  EXPECT_EQ(recordRows(db), Rows{"ALOE|Plant|NYT|1|0|2020|0"});
  EXPECT_EQ(readFile(db + "/netdata"), "hits\n");
  EXPECT_EQ(listDir(db),
            (Rows{"cluedata", "clueoffsets", "clueptrs", "keyindex", "longs", "netdata"}));
  EXPECT_EQ(listDir(tmp.path()), (Rows{"bad.tsv", "data", "good.tsv"}));
}

TEST(BuildCommand, ReportsOutputDirectoriesItCannotUse) {
  TempDir tmp;
  writeFile(tmp.file("uses.tsv"), "OREO\tCookie\tNYT\t2020\n");
  writeFile(tmp.file("file"), "x");
  auto r = runCommand({"-o", tmp.file("file"), tmp.file("uses.tsv")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "wordlode-build: " + tmp.file("file") + " exists and is not a directory\n");
  r = runCommand({"-o", tmp.file("file/db"), tmp.file("uses.tsv")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "wordlode-build: cannot create " + tmp.file("file") + ": not a directory\n");
  r = runCommand({"-q", "-o", tmp.file("new/deeper/db"), tmp.file("uses.tsv")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(listDir(tmp.file("new/deeper")), Rows{"db"});
  r = runCommand({"-o", tmp.file("db"), tmp.file("nothing.tsv")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "wordlode-build: cannot open " + tmp.file("nothing.tsv") +
                       ": No such file or directory; --skip-invalid skips such files\n");
}

TEST(BuildCommand, ChecksItsCommandLine) {
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"in.tsv"}, 2, "wordlode-build: no output directory (-o OUTDIR)\n"},
      {{"-o", "out"}, 2, "wordlode-build: no input files\n"},
      {{"-o"}, 2, "wordlode-build: -o needs a directory\n"},
      {{"--open-data", "-o", "out", "in.tsv"},
       2,
       "wordlode-build: --open-data takes no input files\n"},
      {{"--open-data=wordnet,gcide", "-o", "out", "in.tsv"},
       2,
       "wordlode-build: --open-data takes no input files\n"},
      {{"--open-data=wordnet,latin", "-o", "out"},
       2,
       "wordlode-build: unknown open-data source 'latin' (sources: wordnet, thesaurus, "
       "inflections, contractions, names, elements, gcide, jargon, foldoc, foreign, partials, "
       "gcide-inflections, places, acronyms; or default, all)\n"},
      {{"--open-data=", "-o", "out"}, 2, "wordlode-build: no open-data source named\n"},
      {{"--threads", "0", "-o", "out", "in.tsv"},
       2,
       "wordlode-build: --threads needs a number from 1 to 9999\n"},
      {{"--memory", "15M", "-o", "out", "in.tsv"},
       2,
       "wordlode-build: --memory needs a size of at least 16M, such as 512M or 4G\n"},
      {{"--memory=lots", "-o", "out", "in.tsv"},
       2,
       "wordlode-build: --memory needs a size of at least 16M, such as 512M or 4G\n"},
      {{"-o", "out", "in.tsv", "--memory"},
       2,
       "wordlode-build: --memory needs a size of at least 16M, such as 512M or 4G\n"},
      {{"--fast", "-o", "out", "in.tsv"}, 2, "wordlode-build: unknown option --fast\n"},
      {{"-o", "out", "-o", "other", "in.tsv"}, 2, "wordlode-build: -o given twice\n"},
      {{"-o", "out", "--output=other", "in.tsv"}, 2, "wordlode-build: -o given twice\n"},
      {{"-o", "out", "-", "in.tsv", "-"}, 2, "wordlode-build: - (standard input) given twice\n"},
      {{"--netdata", "a", "--netdata", "b", "-o", "out"},
       2,
       "wordlode-build: --netdata given twice\n"},
      {{"--publisher", "The Guardian", "-o", "out", "in.tsv"},
       2,
       "wordlode-build: unknown publisher \"The Guardian\" for --publisher (expected a name or "
       "code that --help lists)\n"},
      {{"--other-publishers=", "-o", "out", "in.tsv"},
       2,
       "wordlode-build: --other-publishers needs a name\n"},
      {{"--publisher", "NYT", "--publisher", "LAT", "-o", "out", "in.tsv"},
       2,
       "wordlode-build: --publisher given twice\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    const auto r = runCommand(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err + "Try 'wordlode-build --help'.\n");
  }
  auto r = runCommand({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "wordlode-build " WORDLODE_VERSION "\n");
  r = runCommand({"-o", "x", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("Usage: wordlode-build [options] -o OUTDIR INPUT...\n", 0), 0u);
  // The help names the input kinds, the columns and every publisher name it accepts.
  for (const std::string& part :
       {std::string("each a regular file or - for standard\ninput"),
        std::string("  answer, clue            required\n"),
        std::string("  publisher               also publication, pubid, source"),
        std::string("  puzzle                  also xdid, puzzle id\n"),
        std::string("  ignored: author, constructor, "), std::string("--other-publishers NAME"),
        std::string("--keep-cross-references"), std::string("  --memory SIZE  "),
        acceptedPublisherNames()}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(r.out.substr(r.out.size() - acceptedPublisherNames().size()), acceptedPublisherNames());
}

}  // namespace
