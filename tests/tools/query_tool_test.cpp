#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "db/load_status.h"
#include "tests/tools/tool_fixture.h"
#include "wordlode_version.h"

namespace {

namespace fs = std::filesystem;
using tooltest::entriesOnly;
using tooltest::Outcome;
using tooltest::runProgram;

DatabaseRecord clue(const std::string& entry, const std::string& text, uint16_t uses = 2) {
  DatabaseRecord record;
  record.entry = entry;
  record.clue = text;
  record.useCount = uses;
  record.difficultySum = static_cast<uint16_t>(4 * uses);
  record.year = 2008;
  return record;
}

const std::vector<DatabaseRecord>& toolRecords() {
  static const std::vector<DatabaseRecord> records = {
      clue("MANED", "Having a mane, like a horse", 3),
      clue("MANED", "Like a lion"),
      clue("MATED", "Paired off"),
      clue("MAZED", "Caf\xe9 horse, bewildered"),
      clue("WANED", "Grew smaller"),
      clue("OLDHAT", "Pass\xC3\xA9"),
      clue("OLDHAT",
           "Cat \xF0\x9F\x98\xBA, CSI \xC2\x9B"
           "2J, \xE2\x80\xAE"
           "desrever"),
  };
  return records;
}

class QueryToolTest : public tooltest::ToolTest {
 protected:
  QueryToolTest() : ToolTest(toolRecords()) {}
};

TEST_F(QueryToolTest, EachFormatWritesTheResultAreaOfOneQuery) {
  const std::string query = "MA?ED : horse";
  for (const std::string format : {"text", "runs", "ansi"}) {
    SCOPED_TRACE("format " + format);
    const Outcome r = tool({"--format", format, query});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, inProcess(format, {query}));
    EXPECT_NE(r.out.find("MANED"), std::string::npos) << r.out;
  }
  // A stored text that is not UTF-8 is read as Windows-1252 and written in UTF-8.
  EXPECT_NE(tool({"--format", "text", query}).out.find("Caf\xC3\xA9 horse"), std::string::npos);
  const std::string runs = tool({"--format=runs", query}).out;
  EXPECT_NE(runs.find("Caf\xC3\xA9 horse"), std::string::npos) << runs;
  EXPECT_EQ(runs.find("\"end\""), std::string::npos) << "no end marker for an argument query";
  EXPECT_NE(tool({"--format", "ansi", query}).out.find("\x1b["), std::string::npos);
}

// Every format writes UTF-8: JSON with its characters as themselves and controls escaped, the
// text formats with what would speak to the terminal or turn the line replaced.
TEST_F(QueryToolTest, EveryFormatWritesTextsInUtf8) {
  const std::string r = "\xEF\xBF\xBD";
  const struct {
    std::vector<std::string> args;
    std::string shown;
  } cases[] = {
      {{"--format", "records", "oldhat : pass\xC3\xA9"}, "\"clue\": \"Pass\xC3\xA9\""},
      {{"--format", "runs", "oldhat : pass\xC3\xA9"}, "\"text\": \" Pass\xC3\xA9\""},
      {{"--format", "records", "oldhat : cat"},
       "\"clue\": \"Cat \xF0\x9F\x98\xBA, CSI \\u009b2J, \xE2\x80\xAE"
       "desrever\""},
      {{"--format", "text", "oldhat : cat"},
       " Cat \xF0\x9F\x98\xBA, CSI " + r + "2J, " + r + "desrever"},
      {{"--format", "ansi", "oldhat : cat"},
       " Cat \xF0\x9F\x98\xBA, CSI " + r + "2J, " + r + "desrever"},
      // A query that is echoed goes through the same rule: here Windows-1252.
      {{"--format", "text",
        "caf\xE9 \x93"
        "au lait\x94"},
       "caf\xC3\xA9 \xE2\x80\x9C"
       "au lait\xE2\x80\x9D: NO CLUES\n"},
      {{"--format", "runs", "caf\xE9"}, "\"text\": \"caf\xC3\xA9: NO CLUES\\n\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1] + " " + c.args[2]);
    const Outcome out = tool(c.args);
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_NE(out.out.find(c.shown), std::string::npos) << out.out;
    EXPECT_EQ(out.out.find("\xC2\x9B"), std::string::npos) << "a C1 control reached the output";
  }
}

TEST_F(QueryToolTest, WithoutATerminalTheDefaultIsText) {
  writeSettings(entriesOnly());
  const Outcome r = tool({"MA?ED"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "MANED\nMATED\nMAZED");
}

TEST_F(QueryToolTest, AnArgumentQueryIsOneEntryLine) {
  writeSettings(entriesOnly());
  EXPECT_EQ(tool({"maned\nMATED"}).out, "MANED");
  EXPECT_EQ(tool({"-"}).out, "-: NO CLUES\n");
}

TEST_F(QueryToolTest, OnATerminalTheDefaultIsAnsi) {
  const std::string out = toolOnTerminal({"maned"});
  EXPECT_EQ(out, inProcess("ansi", {"maned"}));
  EXPECT_NE(out.find("\x1b[38;2;"), std::string::npos) << out;
}

TEST_F(QueryToolTest, StandardInputRunsEachLineIntoAClearedArea) {
  writeSettings(entriesOnly());
  // CRLF and LF lines, an empty line (nothing but the end marker), a last line without LF.
  const std::string input = "maned\r\nmxyzzq\n\nMA?ED : horse";
  const std::vector<std::string> queries = {"maned", "mxyzzq", "", "MA?ED : horse"};

  const Outcome runs = tool({"--format", "runs"}, input);
  EXPECT_EQ(runs.status, 0);
  EXPECT_EQ(runs.out, inProcess("runs", queries, "{\"end\": true}\n"));
  EXPECT_EQ(std::count(runs.out.begin(), runs.out.end(), '\n'),
            std::count(runs.out.begin(), runs.out.end(), '{'))
      << "one object per line";
  EXPECT_EQ(runs.out.substr(0, runs.out.find('\n', runs.out.find("end"))),
            "{\"text\": \"MANED\", \"colour\": \"BLACK\", \"italic\": false}\n{\"end\": true}");

  const Outcome text = tool({"--format", "text"}, input);
  EXPECT_EQ(text.out, "MANEDmxyzzq: NO CLUES\nMANED\nMAZED");
}

TEST_F(QueryToolTest, VersionAndHelp) {
  const Outcome version = tool({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, WORDLODE_VERSION "\n");
  EXPECT_EQ(version.err, "");

  const Outcome help = runProgram(WORDLODE_QUERY_PATH, {"--help"}, work);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: wordlode-query ", 0), 0u) << help.out;
}

TEST_F(QueryToolTest, BadUsageGivesStatusTwoAndNamesTheArgument) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"-x"}, "unknown option -x"},
      {{"--format", "xml"},
       "--format: \"xml\" is not one of text, ansi, runs, records, words, wordlist"},
      {{"--format"}, "--format needs a value"},
      {{"--data"}, "--data needs a value"},
      {{"one", "two"},
       "one query only, or none to read standard input: \"two\" is a second "
       "(quote a query that holds spaces)"},
      {{"--format=", "q"},
       "--format: \"\" is not one of text, ansi, runs, records, words, wordlist"},
      {{"--", "one", "two"},
       "one query only, or none to read standard input: \"two\" is a "
       "second (quote a query that holds spaces)"},
      {{"--data=", "--wat"}, "unknown option --wat"},
      {{"--puns=yes"}, "--puns takes no value"},
      {{"--color=sometimes"}, "--color: \"sometimes\" is not one of auto, always, never"},
      {{"--color"}, "--color needs a value"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += " [" + a + "]";
    SCOPED_TRACE("arguments" + shown);
    const Outcome r = runProgram(WORDLODE_QUERY_PATH, c.args, work);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "wordlode-query: " + c.message +
                         "\nTry 'wordlode-query --help' for more information.\n");
  }
}

TEST_F(QueryToolTest, DoubleDashEndsTheOptions) {
  const Outcome r = tool({"--format", "text", "--", "--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "--version: NO CLUES\n");
}

TEST_F(QueryToolTest, MissingIndexGivesTheLoaderMessageAndStatusOne) {
  const std::string empty = root.file("empty");
  fs::create_directories(empty);
  const Outcome r = runProgram(WORDLODE_QUERY_PATH, {"--data", empty, "maned"}, work);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "wordlode-query: cannot find clueptrs from dir " + empty + " and adjfile " +
                       empty + "/clueptrs\n" + loadFailureHint("wordlode-query"));
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
}

TEST_F(QueryToolTest, SettingsComeFromTheCurrentDirectoryAndAreNeverWritten) {
  const std::string settingsFile = work + "/wordlode2.ini";

  // No file: the defaults (every column), and no file is made.
  const Outcome defaults = tool({"maned"});
  EXPECT_NE(defaults.out.find("Like a lion"), std::string::npos) << defaults.out;
  EXPECT_EQ(defaults.out, inProcess("text", {"maned"}));
  EXPECT_FALSE(fs::exists(settingsFile));

  // A file of the current directory is read and left as it was.
  writeSettings(entriesOnly());
  const std::string saved = testutil::readFile(settingsFile);
  EXPECT_EQ(tool({"maned"}).out, "MANED");
  EXPECT_EQ(tool({"--format", "runs"}, "maned\nwaned\n").status, 0);
  EXPECT_EQ(testutil::readFile(settingsFile), saved);

  // A damaged file: the defaults, and the file stays damaged.
  testutil::writeFile(settingsFile, "damaged");
  EXPECT_EQ(tool({"maned"}).out, defaults.out);
  EXPECT_EQ(testutil::readFile(settingsFile), "damaged");
}

TEST_F(QueryToolTest, ThemeGroupsComeFromTheCurrentDirectory) {
  UserSettings settings = entriesOnly();
  settings.showThemeConflicts = true;
  writeSettings(settings);
  const std::string alone = tool({"maned"}).out;
  testutil::writeFile(work + "/longs", encodeThemeGroups({{}, {"MANED", "WANED"}}));
  const std::string grouped = tool({"maned"}).out;
  EXPECT_EQ(alone.find("WANED"), std::string::npos) << alone;
  EXPECT_NE(grouped.find("WANED"), std::string::npos) << grouped;
  EXPECT_EQ(grouped, inProcess("text", {"maned"}));
}

// With no `longs` in the current directory, the one beside the database: the builder writes it
// there. One in the current directory still wins.
TEST_F(QueryToolTest, ThemeGroupsBesideTheDatabaseUnlessTheCurrentDirectoryHasThem) {
  writeSettings(entriesOnly());
  testutil::writeFile(data + "/longs", encodeThemeGroups({{}, {"MANED", "WANED"}}));
  const Outcome beside = tool({"--theme-conflicts", "maned"});
  EXPECT_EQ(beside.status, 0) << beside.err;
  EXPECT_NE(beside.out.find("WANED"), std::string::npos) << beside.out;
  EXPECT_EQ(beside.out.find("MATED"), std::string::npos) << beside.out;

  testutil::writeFile(work + "/longs", encodeThemeGroups({{}, {"MANED", "MATED"}}));
  const std::string here = tool({"--theme-conflicts", "maned"}).out;
  EXPECT_NE(here.find("MATED"), std::string::npos) << here;
  EXPECT_EQ(here.find("WANED"), std::string::npos) << here;
}

// Without --data the tool looks in PREFIX/share/wordlode when it runs from PREFIX/bin.
TEST_F(QueryToolTest, DefaultDataDirectoryFollowsTheExecutable) {
  const std::string prefix = root.file("prefix");
  fs::create_directories(prefix + "/bin");
  fs::create_directories(prefix + "/share/wordlode");
  fs::copy_file(WORDLODE_QUERY_PATH, prefix + "/bin/wordlode-query");
  ASSERT_TRUE(writeDatabaseFiles(prefix + "/share/wordlode", encoded));
  writeSettings(entriesOnly());
  const Outcome installed = runProgram(prefix + "/bin/wordlode-query", {"maned"}, work);
  EXPECT_EQ(installed.status, 0) << installed.err;
  EXPECT_EQ(installed.out, "MANED");

  // The same program outside a "bin" directory falls back to the configured directory.
  fs::create_directories(prefix + "/libexec");
  fs::copy_file(WORDLODE_QUERY_PATH, prefix + "/libexec/wordlode-query");
  if (fs::exists(std::string(WORDLODE_DATA_DIR) + "/clueptrs")) {
    GTEST_SKIP() << "a database is installed in " << WORDLODE_DATA_DIR;
  }
  const Outcome elsewhere = runProgram(prefix + "/libexec/wordlode-query", {"maned"}, work);
  EXPECT_EQ(elsewhere.status, 1);
  EXPECT_EQ(
      elsewhere.err.rfind(
          std::string("wordlode-query: cannot find clueptrs from dir ") + WORDLODE_DATA_DIR, 0),
      0u)
      << elsewhere.err;
}

}  // namespace
