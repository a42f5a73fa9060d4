// The options for a puzzle in progress: word patterns by regular expression or by letters, with
// the query text holding clue filters only; year bounds of any year; accent-blind clue filters;
// and the scored word list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings_file.h"
#include "tests/tools/tool_fixture.h"

namespace {

using testutil::TestRecord;
using tooltest::Outcome;

constexpr int8_t LAT = 7, NYT = 10, ZZZ = 17;

class ConstructorOptionsTest : public tooltest::ToolTest {
 protected:
  ConstructorOptionsTest()
      : ToolTest({
            TestRecord("NEST", "Home for a bird").uses(4).year(2019).publisher(NYT),
            TestRecord("OLDHAT", "Passé").uses(2).year(2012).publisher(NYT),
            TestRecord("OLDHAT", "Old news").uses(1).year(2001).publisher(LAT),
            TestRecord("RENT", "Landlord's due").uses(9).year(2003).publisher(NYT),
            TestRecord("RIVER", "Nile, say").uses(3).year(2008).publisher(NYT),
            TestRecord("RIVER", "Flow on").uses(1).year(1995).publisher(LAT),
            TestRecord("RIVER", "Stream").uses(1).publisher(ZZZ),
            TestRecord("RIVER", "Ganges, e.g.").uses(2).year(1988).publisher(NYT),
            TestRecord("RIVER", "Unknown year").uses(1).year(0).publisher(NYT),
            TestRecord("RIVET", "Fastener").uses(120).year(2016).publisher(NYT),
            TestRecord("ROVER", "Wanderer on a river").uses(1).year(1987).publisher(NYT),
            TestRecord("TENT", "Camping gear").uses(1).year(2020).publisher(NYT),
        }) {}

  // The tool's output, asserting a clean run.
  std::string out(std::vector<std::string> args, const std::string& input = "") {
    const Outcome r = tool(std::move(args), input);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return r.out;
  }
};

TEST_F(ConstructorOptionsTest, GivenWordPatternsTakeTheQueryAsClueFilters) {
  EXPECT_EQ(out({"--columns=clue", "--regex", "R.VE.", ": river"}), "ROVER Wanderer on a river\n");
  // Lower case matches; every clue but "Flow on" holds river or an e.
  EXPECT_EQ(out({"--columns=clue", "--regex=r[io]ve.", ":-river & -e"}), "RIVER Flow on\n\n");
  // No QUERY: each line of standard input; an input without lines runs once, unfiltered.
  EXPECT_EQ(out({"--format=words", "--regex", "R.VE."}, ": river\nfast\n"),
            "ROVER\t1\t1\t1987\t\nRIVET\t120\t1\t2016\t\n");
  EXPECT_EQ(out({"--format=words", "--regex", "R.VE."}),
            "RIVER\t6\t5\t2008\t\nRIVET\t120\t1\t2016\t\nROVER\t1\t1\t1987\t\n");
  EXPECT_EQ(out({"--format=words", "--anagram", "ten?"}),
            "NEST\t4\t1\t2019\t\nRENT\t9\t1\t2003\t\nTENT\t1\t1\t2020\t\n");
  EXPECT_EQ(out({"--format=words", "--anagram", "T-E-N-T"}), "TENT\t1\t1\t2020\t\n");
  EXPECT_EQ(out({"--anagram", "xyz", ": bird"}), "xyz : bird: NO CLUES\n");
  EXPECT_EQ(out({"--format=records", "--regex", "NEST"}, "bird\nfish\n"),
            "{\"entry\": \"NEST\", \"clue\": \"Home for a bird\", \"uses\": 4, \"difficulty\": "
            "null, \"day\": null, \"publisher\": \"NYT\", \"year\": 2019, \"theme\": false, "
            "\"others\": []}\n{\"end\": true}\n{\"end\": true}\n");
}

TEST_F(ConstructorOptionsTest, BadWordPatternsAreBadUsage) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--regex", "R(("}, "--regex: missing ): R(("},
      {{"--regex=[Z-A]"}, "--regex: invalid character class range: Z-A"},
      {{"--anagram", "!!"}, "--anagram: \"!!\" holds no letter, digit or ?"},
      {{"--regex=R.*", "--anagram=ab"}, "--regex and --anagram: give one word pattern, not both"},
      {{"--min-score=0"}, "--min-score: \"0\" is no score from 1 to 100"},
      {{"--min-score=101"}, "--min-score: \"101\" is no score from 1 to 100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const Outcome r = tool(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "wordlode-query: " + c.message +
                         "\nTry 'wordlode-query --help' for more information.\n");
  }
}

TEST_F(ConstructorOptionsTest, YearBoundsOfAnyYearOverTheSettingsFile) {
  const std::vector<std::string> columns = {"--columns=year,clue", "--sort=alphabetic"};
  const auto listing = [&](std::vector<std::string> args) {
    args.insert(args.begin(), columns.begin(), columns.end());
    args.push_back("RIVER");
    return out(args);
  };
  EXPECT_EQ(listing({"--since=1990", "--until=2008"}),
            "RIVER 95 Flow on\n      08 Nile, say\n"
            "         Stream\n");
  EXPECT_EQ(listing({"--until=1994"}), "RIVER 88 Ganges, e.g.\n         Stream\n");
  EXPECT_EQ(listing({"--since=2009"}), "RIVER    Stream\n");
  EXPECT_EQ(listing({"--since", "1900", "--until", "2100"}),
            "RIVER 95 Flow on\n      88 Ganges, e.g.\n      08 Nile, say\n         Stream\n");

  // A settings file's recency filter gives way to an earlier year, which the record cannot
  // hold; the file is read, never written.
  UserSettings recent;
  recent.minYear = 2005;
  writeSettings(recent);
  const std::string before = testutil::readFile(work + "/wordlode2.ini");
  EXPECT_EQ(listing({}), "RIVER 08 Nile, say\n         Stream\n");
  EXPECT_EQ(listing({"--since=1990"}), "RIVER 95 Flow on\n      08 Nile, say\n         Stream\n");
  EXPECT_EQ(listing({"--until=2000"}), "RIVER    Stream\n");
  EXPECT_EQ(testutil::readFile(work + "/wordlode2.ini"), before);
}

TEST_F(ConstructorOptionsTest, FoldedClueFiltersFindAccentedTexts) {
  EXPECT_EQ(out({"--columns=clue", "oldhat : passe"}), "oldhat : passe: NO CLUES\n");
  EXPECT_EQ(out({"--columns=clue", "--fold-accents", "oldhat : passe"}), "OLDHAT Passé\n");
  EXPECT_EQ(out({"--columns=clue", "--fold-accents", "--regex=R.*", ": nile say"}),
            "RIVER Nile, say\n\n");
}

TEST_F(ConstructorOptionsTest, WordListScoresEachListedEntry) {
  EXPECT_EQ(out({"--format", "wordlist", "R*"}), "RENT;26\nRIVER;22\nRIVET;53\nROVER;8\n");
  // Ties stay in listing order.
  EXPECT_EQ(out({"--format=wordlist", "--by-uses", "*"}),
            "RIVET;53\nRENT;26\nRIVER;22\nNEST;18\nOLDHAT;16\nROVER;8\nTENT;8\n");
  EXPECT_EQ(out({"--format=wordlist", "--by-uses", "--min-score=20", "*"}),
            "RIVET;53\nRENT;26\nRIVER;22\n");
  // Only the thesaurus clue of RIVER is left, which counts no use.
  EXPECT_EQ(out({"--format=wordlist", "--since=2010", "R*"}), "RIVER;1\nRIVET;53\n");
  EXPECT_EQ(out({"--format=wordlist", "--anagram=?????"}), "RIVER;22\nRIVET;53\nROVER;8\n");
}

}  // namespace
