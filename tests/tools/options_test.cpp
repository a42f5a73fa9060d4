// The command line read into options, and the settings overrides written into a record.
#include "tools/query/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool parse(std::vector<std::string> args, Options& options, std::string& error) {
  std::vector<const char*> argv = {"wordlode-query"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return parseArguments(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(ParseArguments, ValuesWithEqualsOrAsTheNextArgumentLaterOnesWinning) {
  Options o;
  std::string error;
  ASSERT_TRUE(parse({"--data",
                     "/d",
                     "--format=records",
                     "--color=never",
                     "--max",
                     "25",
                     "--max=50",
                     "--since=2005",
                     "--day",
                     "2",
                     "--puns",
                     "--no-puns",
                     "--hide-theme",
                     "--theme-conflicts",
                     "--by-uses",
                     "--settings=s.ini",
                     "--common-first",
                     "--oldest-first",
                     "--",
                     "-q"},
                    o, error))
      << error;
  EXPECT_EQ(o.dataDir, "/d");
  EXPECT_EQ(o.settingsFile, "s.ini");
  EXPECT_EQ(o.query, "-q");
  EXPECT_EQ(o.format, OutputFormat::Records);
  EXPECT_EQ(o.colour, ColourWhen::Never);
  EXPECT_TRUE(o.byUses);
  EXPECT_EQ(o.overrides.maxCluesPerWord, 50);
  EXPECT_EQ(o.overrides.minYear, 2005);
  EXPECT_EQ(o.overrides.targetDay, 2);
  EXPECT_EQ(o.overrides.punsOnly, false);
  EXPECT_EQ(o.overrides.hideThemeEntries, true);
  EXPECT_EQ(o.overrides.showThemeConflicts, true);
  EXPECT_EQ(o.overrides.rareFirst, false);
  EXPECT_EQ(o.overrides.recentFirst, false);
  EXPECT_FALSE(o.help);

  Options plain;
  ASSERT_TRUE(parse({"maned"}, plain, error));
  EXPECT_EQ(plain.format, OutputFormat::Text);
  EXPECT_EQ(plain.colour, ColourWhen::Auto);
  EXPECT_FALSE(plain.overrides.punsOnly.has_value());
  EXPECT_FALSE(plain.overrides.columns.has_value());
  EXPECT_TRUE(plain.overrides.sortFirst.empty());
}

TEST(ApplyOverrides, SortKeysGoFirstAndTheOthersKeepTheirOrder) {
  const struct {
    std::string keys;
    std::vector<int32_t> before, after;
  } cases[] = {
      {"frequency", {0, 5, 1, 3, 2, 4}, {1, 0, 5, 3, 2, 4}},
      {"recency,alphabetic", {0, 5, 1, 3, 2, 4}, {3, 2, 0, 5, 1, 4}},
      {"difficulty", {0, 5, 1, 3, 2, 4}, {0, 5, 1, 3, 2, 4}},
      {"trickiness,publisher,difficulty", {4, 3, 2, 1, 0, 5}, {5, 4, 0, 3, 2, 1}},
      // A damaged order: values that are no key, a key twice, a key missing.
      {"frequency", {9, 0, 0, 5, 3, 2}, {1, 9, 0, 5, 3, 2}},
      {"alphabetic", {0, 0, 0, 0, 0, 0}, {2, 0, 1, 3, 4, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Options o;
    std::string error;
    ASSERT_TRUE(parse({"--sort=" + c.keys}, o, error)) << error;
    UserSettings s;
    std::copy(c.before.begin(), c.before.end(), s.sortOrder);
    applyOverrides(o.overrides, s);
    EXPECT_EQ(std::vector<int32_t>(s.sortOrder, s.sortOrder + 6), c.after);
  }
}

TEST(ApplyOverrides, PublishersAndColumnsSelectExactlyTheNamed) {
  Options o;
  std::string error;
  ASSERT_TRUE(parse({"--publishers=nyt,NY*,zzz,NYT", "--columns=Clue,total"}, o, error)) << error;
  UserSettings s;
  s.publisherSelected[10] = false;
  applyOverrides(o.overrides, s);
  for (int i = 0; i < kSettingsPublishers; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(bool(s.publisherSelected[i]), i == 10 || i == 11 || i == 17);
  }
  EXPECT_TRUE(s.showClue);
  EXPECT_TRUE(s.showTotalUsage);
  EXPECT_FALSE(s.showUsage || s.showDifficulty || s.showPublisher || s.showYear ||
               s.showTrickiness);
}

// The record holds the menu's years only: any other since-year goes to the run's filters, and
// the record's own filter is switched off so that it does not cut the earlier years.
TEST(ApplyOverrides, YearsTheRecordCannotHoldGoToTheRunFilters) {
  const struct {
    std::vector<std::string> args;
    int32_t minYear;  // in the record, from 2015 in the settings file
    std::optional<int32_t> since, until;
  } cases[] = {
      {{"--since=2010"}, 2010, {}, {}},
      {{"--since=any"}, 1, {}, {}},
      {{"--since=1995"}, 1, 1995, {}},
      {{"--since=2016", "--until=2020"}, 1, 2016, 2020},
      {{"--since=1995", "--since=2000"}, 2000, {}, {}},
      {{"--until=1999"}, 2015, {}, 1999},
      {{}, 2015, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "no option" : c.args[0]);
    Options o;
    std::string error;
    ASSERT_TRUE(parse(c.args, o, error)) << error;
    UserSettings s;
    s.minYear = 2015;
    applyOverrides(o.overrides, s);
    EXPECT_EQ(s.minYear, c.minYear);
    const RunFilters run = runFiltersOf(o.overrides);
    EXPECT_EQ(run.sinceYear, c.since);
    EXPECT_EQ(run.untilYear, c.until);
    EXPECT_FALSE(run.foldAccents);
  }
  Options folded;
  std::string error;
  ASSERT_TRUE(parse({"--fold-accents"}, folded, error));
  EXPECT_TRUE(runFiltersOf(folded.overrides).foldAccents);
}

}  // namespace
