#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "listing/text_sinks.h"
#include "search/search.h"
#include "settings/settings_file.h"
#include "tests/support/testutil.h"
#include "wordlode_version.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;  // exit status; -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs `program` with `args` in `cwd`, feeding `input` on standard input.
Outcome runProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& cwd, const std::string& input = "") {
  testutil::TempDir io;
  testutil::writeFile(io.file("in"), input);
  const std::string in = io.file("in"), out = io.file("out"), err = io.file("err");
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    const int inFd = open(in.c_str(), O_RDONLY);
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (chdir(cwd.c_str()) != 0 || inFd < 0 || outFd < 0 || errFd < 0) _exit(127);
    dup2(inFd, 0);
    dup2(outFd, 1);
    dup2(errFd, 2);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  Outcome outcome;
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return outcome;
  if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  outcome.out = testutil::readFile(out);
  outcome.err = testutil::readFile(err);
  return outcome;
}

// Runs `program` with its standard output on a pseudo-terminal and returns what it wrote
// there, with the terminal's CR LF line ends turned back into LF.
std::string runOnTerminal(const std::string& program, const std::vector<std::string>& args,
                          const std::string& cwd) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return "openpty failed";
  const pid_t pid = fork();
  if (pid == 0) {
    close(master);
    if (chdir(cwd.c_str()) != 0) _exit(127);
    dup2(slave, 1);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(slave);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(master, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
  return out;
}

DatabaseRecord clue(const std::string& entry, const std::string& text, uint16_t uses = 2) {
  return testutil::TestRecord(entry, text)
      .uses(uses)
      .difficultySum(static_cast<uint16_t>(4 * uses))
      .year(2008);
}

const std::vector<DatabaseRecord>& toolRecords() {
  static const std::vector<DatabaseRecord> records = {
      clue("MANED", "Having a mane, like a horse", 3),
      clue("MANED", "Like a lion"),
      clue("MATED", "Paired off"),
      clue("MAZED", "Caf\xe9 horse, bewildered"),
      clue("WANED", "Grew smaller"),
  };
  return records;
}

UserSettings entriesOnly() {
  UserSettings s;
  s.showUsage = s.showDifficulty = s.showPublisher = s.showYear = false;
  s.showClue = s.showTrickiness = s.showTotalUsage = false;
  return s;
}

// A data directory with the database and a separate working directory for the settings
// file and `longs`.
class QueryToolTest : public ::testing::Test {
 protected:
  QueryToolTest() : data(root.file("data")), work(root.file("work")) {
    fs::create_directories(data);
    fs::create_directories(work);
    encoded = encodeDatabase(layoutDatabase(toolRecords()));
    if (!writeDatabaseFiles(data, encoded)) throw std::runtime_error("cannot write database");
  }

  Outcome tool(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), {"--data", data});
    return runProgram(WORDLODE_QUERY_PATH, args, work, input);
  }

  // What the result area holds after each query, rendered by the library's own sinks from
  // the settings and `longs` of the working directory; `end` after every query.
  std::string inProcess(const std::string& format, const std::vector<std::string>& queries,
                        const std::string& end = "") {
    Session session;
    loadSettings(session.settings, session.lastUpdateNotice, work + "/wordlode2.ini");
    testutil::loadFromMemory(session.db, encoded, readThemeGroups(work + "/longs"));
    std::ostringstream out;
    std::unique_ptr<ResultSink> sink;
    if (format == "runs") {
      sink = std::make_unique<JsonRunsSink>(out);
    } else if (format == "ansi") {
      sink = std::make_unique<AnsiSink>(out);
    } else {
      sink = std::make_unique<PlainTextSink>(out);
    }
    session.sink = sink.get();
    session.saveEnabled = false;
    for (const std::string& query : queries) {
      runQuery(session, query);
      out << end;
    }
    return out.str();
  }

  void writeSettings(const UserSettings& settings) {
    ASSERT_TRUE(saveSettings(settings, 77, work + "/wordlode2.ini"));
  }

  testutil::TempDir root;
  std::string data, work;
  EncodedDatabase encoded;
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
  // 8-bit bytes pass through the text format and are escaped in runs.
  EXPECT_NE(tool({"--format", "text", query}).out.find("Caf\xe9 horse"), std::string::npos);
  const std::string runs = tool({"--format=runs", query}).out;
  EXPECT_NE(runs.find("Caf\\u00e9 horse"), std::string::npos) << runs;
  EXPECT_EQ(runs.find("\"end\""), std::string::npos) << "no end marker for an argument query";
  EXPECT_NE(tool({"--format", "ansi", query}).out.find("\x1b["), std::string::npos);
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
  const std::string out = runOnTerminal(WORDLODE_QUERY_PATH, {"--data", data, "maned"}, work);
  EXPECT_EQ(out, inProcess("ansi", {"maned"}));
  EXPECT_EQ(out.rfind("\x1b[", 0), 0u) << out;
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
  EXPECT_EQ(help.out.rfind("usage: wordlode-query ", 0), 0u) << help.out;
}

TEST_F(QueryToolTest, BadUsageGivesStatusTwoAndOneLine) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},          {"-x"},         {"--format", "xml"}, {"--format"},
      {"--data"},           {"one", "two"}, {"--format=", "q"},  {"--", "one", "two"},
      {"--data=", "--wat"},
  };
  for (const std::vector<std::string>& args : cases) {
    std::string shown;
    for (const std::string& a : args) shown += " [" + a + "]";
    SCOPED_TRACE("arguments" + shown);
    const Outcome r = runProgram(WORDLODE_QUERY_PATH, args, work);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.back(), '\n');
    EXPECT_EQ(r.err.rfind("usage: wordlode-query ", 0), 0u) << r.err;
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
  EXPECT_EQ(r.err.rfind("cannot find clueptrs from dir " + empty + " and adjfile ", 0), 0u)
      << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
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
      elsewhere.err.rfind(std::string("cannot find clueptrs from dir ") + WORDLODE_DATA_DIR, 0), 0u)
      << elsewhere.err;
}

}  // namespace
