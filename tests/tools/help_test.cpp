// The help: a layout man-page generators read, every option the parser knows and only those,
// the query syntax with its examples, the columns and the exit statuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/tool_fixture.h"
#include "tools/query/help_text.h"
#include "tools/query/options.h"

namespace {

std::vector<std::string> helpLines() {
  std::vector<std::string> lines;
  std::istringstream in{std::string(helpText())};
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(HelpText, IsWhatTheProgramPrints) {
  testutil::TempDir work;
  const tooltest::Outcome r = tooltest::runProgram(WORDLODE_QUERY_PATH, {"--help"}, work.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, helpText());
  EXPECT_EQ(r.err, "");
}

TEST(HelpText, HasAUsageLineAndSectionsAManPageCanBeMadeOf) {
  const std::vector<std::string> lines = helpLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Usage: wordlode-query [OPTION]... [QUERY]");
  EXPECT_EQ(lines[1], "  or:  wordlode-query [OPTION]... --check FILE...");
  std::set<std::string> sections;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    EXPECT_LE(line.size(), 79u);
    if (!line.empty() && line[0] != ' ' && line.back() == ':') sections.insert(line);
  }
  const std::set<std::string> expected = {"Options:", "Query syntax:", "Examples:",   "Columns:",
                                          "Formats:", "Checking:",     "Exit status:"};
  EXPECT_EQ(sections, expected);
}

// Every option line ("  -h, --help", "  --max=N ...") names an option the parser takes, with a
// value where the line shows one; and every option of the tool has such a line.
TEST(HelpText, ListsEveryOptionThatTheParserTakes) {
  std::set<std::string> listed;
  for (const std::string& line : helpLines()) {
    if (line.rfind("  -", 0) != 0) continue;
    SCOPED_TRACE(line);
    // "  -h, --help   text", "  --max N   text": the long name, then its value if shown.
    std::string rest = line.substr(2);
    if (rest.rfind("-h, ", 0) == 0) rest = rest.substr(4);
    const size_t nameEnd = rest.find(' ');
    const std::string name = rest.substr(0, nameEnd);
    const bool takesValue =
        nameEnd != std::string::npos && nameEnd + 1 < rest.size() && rest[nameEnd + 1] != ' ';
    ASSERT_EQ(name.rfind("--", 0), 0u);
    listed.insert(name);
    std::string value = "1";
    if (name == "--format") value = "words";
    if (name == "--color") value = "never";
    if (name == "--sort") value = "recency";
    if (name == "--publishers") value = "NYT";
    if (name == "--columns") value = "clue";
    if (name == "--since") value = "2010";
    if (name == "--until") value = "1999";
    const std::string arg = takesValue ? name + "=" + value : name;
    // --check checks the FILEs given beside it.
    const char* argv[] = {"wordlode-query", arg.c_str(), "draft.puz"};
    Options options;
    std::string error;
    EXPECT_TRUE(parseArguments(name == "--check" ? 3 : 2, argv, options, error)) << error;
    // An option shown without a value takes none.
    const std::string withValue = name + "=1";
    const char* flagArgv[] = {"wordlode-query", withValue.c_str()};
    if (!takesValue) {
      EXPECT_FALSE(parseArguments(2, flagArgv, options, error));
    }
  }
  const std::set<std::string> expected = {"--data",
                                          "--format",
                                          "--color",
                                          "--check",
                                          "--by-uses",
                                          "--min-score",
                                          "--regex",
                                          "--anagram",
                                          "--fold-accents",
                                          "--settings",
                                          "--sort",
                                          "--rare-first",
                                          "--common-first",
                                          "--recent-first",
                                          "--oldest-first",
                                          "--max",
                                          "--since",
                                          "--until",
                                          "--day",
                                          "--publishers",
                                          "--columns",
                                          "--puns",
                                          "--no-puns",
                                          "--hide-theme",
                                          "--no-hide-theme",
                                          "--theme-conflicts",
                                          "--no-theme-conflicts",
                                          "--help",
                                          "--version"};
  EXPECT_EQ(listed, expected);
}

TEST(HelpText, TeachesTheSyntaxColumnsAndExitStatuses) {
  const std::string help(helpText());
  for (const char* part : {"'MA?ED'",
                           "'*ANE'",
                           "'H[-AE]LLO'",
                           "'S@A#'",
                           "'maned : lion & -horse'",
                           "'A STITCH IN TIME SAVES NINE'",
                           "?        any one character",
                           "@        a vowel",
                           "#        any character but",
                           "[-AE]",
                           "*        any run of characters",
                           "usage ",
                           "difficulty ",
                           "publisher ",
                           "year ",
                           "clue ",
                           "trickiness ",
                           "MANED (7)",
                           "NO CLUES",
                           "  0  ",
                           "  1  ",
                           "  2  ",
                           "NO_COLOR",
                           "wordlode2.ini",
                           "longs",
                           "{\"end\": true}"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
  EXPECT_NE(help.find(std::to_string(kMaxQueryBytes) + " bytes"), std::string::npos);
}

// The manual page is made with help2man where it is installed.
TEST(HelpText, MakesAManualPageWithEveryOption) {
  if (std::system("command -v help2man >/dev/null 2>&1") != 0) GTEST_SKIP() << "no help2man";
  testutil::TempDir dir;
  const std::string page = dir.file("wordlode-query.1");
  const std::string command = "help2man -N -n 'look up crossword clues' -o " + page + " " +
                              WORDLODE_QUERY_PATH + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string man = testutil::readFile(page);
  EXPECT_NE(man.find(".SH OPTIONS"), std::string::npos) << man;
  EXPECT_NE(man.find("\\fB\\-\\-publishers\\fR CODE[,CODE]..."), std::string::npos) << man;
  EXPECT_NE(man.find("\\fB\\-\\-no\\-theme\\-conflicts\\fR"), std::string::npos) << man;
  EXPECT_NE(man.find("Exit status:"), std::string::npos) << man;
}

}  // namespace
