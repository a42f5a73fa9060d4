// Each settings option against the listing of a settings file with that field changed: the
// option must give exactly the window's listing for those settings, and never write a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "db/publishers.h"
#include "settings/settings_file.h"
#include "tests/tools/tool_fixture.h"

namespace {

using testutil::TestRecord;
using tooltest::Outcome;

constexpr int8_t LAT = 7, NYT = 10, WSJ = 15;

// MANED's clues tie on difficulty and trickiness, so that frequency decides between the lion
// and the mane, and recency between the lion and the pun; the theme clue is a Monday's. WANED
// shares a theme with MANED.
std::vector<DatabaseRecord> optionRecords() {
  return {
      TestRecord("MANED", "Like a lion").uses(1).difficultySum(4).year(2016).publisher(NYT),
      TestRecord("MANED", "Having a mane").uses(5).difficultySum(20).year(2008).publisher(LAT),
      TestRecord("MANED", "Horse-like?").uses(1).difficultySum(4).year(2012).publisher(WSJ),
      TestRecord("MANED", "Theme mane").uses(2).difficultySum(2).year(2020).publisher(NYT).theme(),
      TestRecord("WANED", "Grew smaller").uses(1).difficultySum(3).year(2005).publisher(NYT),
  };
}

using Change = std::function<void(UserSettings&)>;

void moveToFront(UserSettings& s, int32_t key) {
  int32_t* at = std::find(s.sortOrder, s.sortOrder + 6, key);
  std::rotate(s.sortOrder, at, at + 1);
}

void selectOnly(UserSettings& s, std::vector<int> publishers) {
  for (int i = 0; i < kSettingsPublishers; ++i) {
    s.publisherSelected[i] = std::find(publishers.begin(), publishers.end(), i) != publishers.end();
  }
}

class SettingsOptionsTest : public tooltest::ToolTest {
 protected:
  SettingsOptionsTest() : ToolTest(optionRecords()) {
    testutil::writeFile(work + "/longs", encodeThemeGroups({{}, {"MANED", "WANED"}}));
  }

  // The listing of `query` with the settings file `settings` in the working directory and
  // `args` on the command line.
  std::string listing(const UserSettings& settings, std::vector<std::string> args,
                      const std::string& query = "MANED") {
    writeSettings(settings);
    const std::string before = testutil::readFile(work + "/wordlode2.ini");
    args.push_back(query);
    const Outcome r = tool(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(testutil::readFile(work + "/wordlode2.ini"), before) << "the settings were written";
    return r.out;
  }
};

TEST_F(SettingsOptionsTest, EachOptionListsAsTheSettingsFileWithThatFieldChanged) {
  const Change none = [](UserSettings&) {};
  const struct {
    std::vector<std::string> args;
    Change base;    // the settings file the option is given with
    Change target;  // what the option changes in it
  } cases[] = {
      {{"--sort=frequency"}, none, [](UserSettings& s) { moveToFront(s, Frequency); }},
      {{"--sort", "recency,alphabetic"},
       none,
       [](UserSettings& s) {
         moveToFront(s, Alphabetic);
         moveToFront(s, Recency);
       }},
      {{"--sort=PUBLISHER"}, none, [](UserSettings& s) { moveToFront(s, PublisherName); }},
      {{"--common-first"}, none, [](UserSettings& s) { s.rareFirst = false; }},
      {{"--rare-first"},
       [](UserSettings& s) { s.rareFirst = false; },
       [](UserSettings& s) { s.rareFirst = true; }},
      {{"--oldest-first"}, none, [](UserSettings& s) { s.recentFirst = false; }},
      {{"--recent-first"},
       [](UserSettings& s) { s.recentFirst = false; },
       [](UserSettings& s) { s.recentFirst = true; }},
      {{"--max=1"}, none, [](UserSettings& s) { s.maxCluesPerWord = 1; }},
      {{"--max", "0"}, none, [](UserSettings& s) { s.maxCluesPerWord = 0; }},
      {{"--max=all"},
       [](UserSettings& s) { s.maxCluesPerWord = 2; },
       [](UserSettings& s) { s.maxCluesPerWord = -1; }},
      {{"--since=2010"}, none, [](UserSettings& s) { s.minYear = 2010; }},
      {{"--since", "2015"}, none, [](UserSettings& s) { s.minYear = 2015; }},
      {{"--since=any"},
       [](UserSettings& s) { s.minYear = 2015; },
       [](UserSettings& s) { s.minYear = 1; }},
      {{"--day=1"}, none, [](UserSettings& s) { s.targetDay = 1; }},
      {{"--publishers=NYT,lat"},
       none,
       [](UserSettings& s) {
         selectOnly(s, {LAT, NYT});
       }},
      {{"--publishers", "WSJ"}, none, [](UserSettings& s) { selectOnly(s, {WSJ}); }},
      {{"--publishers=all"},
       [](UserSettings& s) { selectOnly(s, {NYT}); },
       [](UserSettings& s) {
         selectOnly(s, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17});
       }},
      {{"--columns=clue,year"},
       none,
       [](UserSettings& s) {
         s.showUsage = s.showDifficulty = s.showPublisher = s.showTrickiness = false;
         s.showTotalUsage = false;
       }},
      {{"--columns=none"}, none, [](UserSettings& s) { s = tooltest::entriesOnly(); }},
      {{"--columns", "total"},
       none,
       [](UserSettings& s) {
         s = tooltest::entriesOnly();
         s.showTotalUsage = true;
       }},
      {{"--columns=all"},
       [](UserSettings& s) { s = tooltest::entriesOnly(); },
       [](UserSettings& s) { s = UserSettings{}; }},
      {{"--puns"}, none, [](UserSettings& s) { s.punsOnly = true; }},
      {{"--no-puns"},
       [](UserSettings& s) { s.punsOnly = true; },
       [](UserSettings& s) { s.punsOnly = false; }},
      {{"--hide-theme"}, none, [](UserSettings& s) { s.hideThemeEntries = true; }},
      {{"--no-hide-theme"},
       [](UserSettings& s) { s.hideThemeEntries = true; },
       [](UserSettings& s) { s.hideThemeEntries = false; }},
      {{"--theme-conflicts"}, none, [](UserSettings& s) { s.showThemeConflicts = true; }},
      {{"--no-theme-conflicts"},
       [](UserSettings& s) { s.showThemeConflicts = true; },
       [](UserSettings& s) { s.showThemeConflicts = false; }},
      // Later options win, and options combine.
      {{"--puns", "--no-puns", "--max=1", "--sort=recency"},
       none,
       [](UserSettings& s) {
         s.maxCluesPerWord = 1;
         moveToFront(s, Recency);
       }},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    UserSettings base;
    c.base(base);
    UserSettings target = base;
    c.target(target);
    const std::string expected = listing(target, {});
    EXPECT_EQ(expected, inProcess("text", {"MANED"})) << "the window's listing";
    EXPECT_EQ(listing(base, c.args), expected);
    EXPECT_NE(listing(base, {}), expected) << "the option changes nothing here";
  }
}

TEST_F(SettingsOptionsTest, SettingsFileOptionReadsThatFileOnly) {
  UserSettings puns;
  puns.punsOnly = true;
  const std::string other = root.file("elsewhere.ini");
  writeSettings(puns, other);
  const std::string saved = testutil::readFile(other);
  const std::string expected = listing(puns, {});  // the same settings in the working directory

  writeSettings(tooltest::entriesOnly());  // ignored beside --settings
  const Outcome r = tool({"--settings", other, "MANED"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, expected);
  EXPECT_NE(r.out.find("Horse-like?"), std::string::npos) << r.out;
  EXPECT_EQ(testutil::readFile(other), saved);
  // Options still override the file.
  EXPECT_EQ(tool({"--settings=" + other, "--no-puns", "MANED"}).out, listing(UserSettings{}, {}));
}

TEST_F(SettingsOptionsTest, SettingsFileThatCannotBeReadIsBadUsage) {
  const std::string missing = root.file("missing.ini");
  const struct {
    std::string path;
    std::string problem;
  } cases[] = {
      {missing, "No such file or directory"},
      {root.path(), "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const Outcome r = tool({"--settings", c.path, "MANED"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "wordlode-query: " + c.path + ": " + c.problem + "\n");
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(SettingsOptionsTest, BadValuesNameWhatIsAccepted) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--sort=speed"},
       "--sort: \"speed\" is no sort key (difficulty, frequency, alphabetic, recency, publisher, "
       "trickiness)"},
      {{"--sort=recency,recency"}, "--sort: \"recency\" is given twice"},
      {{"--sort="}, "--sort: no sort key given"},
      {{"--max=-3"}, "--max: \"-3\" is neither a number of clues nor \"all\""},
      {{"--max=ten"}, "--max: \"ten\" is neither a number of clues nor \"all\""},
      {{"--since=1899"}, "--since: \"1899\" is neither a year from 1900 to 2100 nor \"any\""},
      {{"--since=2101"}, "--since: \"2101\" is neither a year from 1900 to 2100 nor \"any\""},
      {{"--since=20x"}, "--since: \"20x\" is neither a year from 1900 to 2100 nor \"any\""},
      {{"--until=any"}, "--until: \"any\" is no year from 1900 to 2100"},
      {{"--until=-2000"}, "--until: \"-2000\" is no year from 1900 to 2100"},
      {{"--day=7"}, "--day: \"7\" is no day from 1 (Monday) to 6 (Saturday)"},
      {{"--day=0"}, "--day: \"0\" is no day from 1 (Monday) to 6 (Saturday)"},
      {{"--publishers=NYX"},
       "--publishers: \"NYX\" is no publisher code (ACP, AVC, KZQ, CSy, Frb, Ind, Scr, LAT, Nsd, "
       "NYS, NYT, NY*, Vel, USA, WaP, WSJ, unk, ZZZ)"},
      {{"--publishers="}, "--publishers: no publisher code given"},
      {{"--columns=clue,colour"},
       "--columns: \"colour\" is no column (usage, total, difficulty, trickiness, publisher, year, "
       "clue, all, none)"},
      {{"--columns="}, "--columns: no column given (\"none\" shows only the entries)"},
      {{"--hide-theme=1"}, "--hide-theme takes no value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::vector<std::string> args = c.args;
    args.push_back("MANED");
    const Outcome r = tool(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "wordlode-query: " + c.message +
                         "\nTry 'wordlode-query --help' for more information.\n");
  }
}

}  // namespace
