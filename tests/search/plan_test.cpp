// The listing plan: which plan planListing picks for a query over so many entries, that a
// search run under its own plan takes the fast paths it picked (through the counters), and,
// through the plan tester, that every plan forced explicitly lists as the plain plan on random
// databases and queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "listing/record_sinks.h"
#include "listing/text_sinks.h"
#include "query/match.h"
#include "query/query.h"
#include "search/plan_listing.h"
#include "tests/search/plan_tester.h"
#include "tests/support/database_layout.h"
#include "tests/support/random_database.h"
#include "tests/support/testutil.h"

namespace {

using plantest::checkEveryPlan;
using plantest::Format;
using plantest::SearchCase;

struct Planned {
  size_t batchEntries;
  bool keepEntryBlocks;
  bool selectTextsAhead;
  bool holdEntryBlocks;
  bool wordsOnly;
  bool workOnThreads;
  bool writeOnThreads;
  bool searchTextRuns = false;
  bool holdListedRecordsOnly = false;
};

TEST(PlanListing, PicksThePlanFromTheMatchesTheFiltersAndTheSink) {
  struct Case {
    size_t matches;
    const char* query;
    bool words;  // a words-only sink, else a text sink
    bool punsOnly;
    Planned plan;
  };
  // Few entries: batches of 64, entry blocks kept. Many (1,024 on): batches of 4,096, entry
  // blocks not kept; with a clue-text filter and one entry for every 256 clue texts (1,172 of
  // 300,000), every text tested beforehand, the records made from held entry blocks, and the
  // working and writing on several threads; the pass searches the clue blocks for the filters'
  // required run where it is two bytes long or more. Words only without a text filter work on
  // threads and hold the entry blocks of many entries, whatever their number, and of entries
  // at most one for every 64 of the database's (312 of its 20,000), of which they hold the
  // listed records only, in batches of 4,096.
  const Case cases[] = {
      {1, "MANED", false, false, {64, true, false, false, false, false, false}},
      {1023, "* : a", false, false, {64, true, false, false, false, false, false}},
      {1023, "* : a", true, false, {64, true, false, false, true, false, false}},
      {1023, "*", true, false, {64, true, false, false, true, true, false}},
      {1024, "*", false, false, {4096, false, false, false, false, false, false}},
      {1024, "*", true, false, {4096, false, false, true, true, true, false}},
      {1024, "* : a", false, false, {4096, false, false, false, false, false, false}},
      {1171, "* : a & -b", false, false, {4096, false, false, false, false, false, false}},
      {1171, "*", false, true, {4096, false, false, false, false, false, false}},
      {1172, "* : a & -b", false, false, {4096, false, true, true, false, true, true}},
      {1172, "*", false, true, {4096, false, true, true, false, true, true}},
      {1172, "* : a", true, false, {4096, false, true, true, true, true, true}},
      {1172, "*", false, false, {4096, false, false, false, false, false, false}},
      {50000, "* : a", false, false, {4096, false, true, true, false, true, true}},
      {1171, "* : ab", false, false, {4096, false, false, false, false, false, false}},
      {1172, "* : ab & -cd", false, false, {4096, false, true, true, false, true, true, true}},
      {1172, "* : a?b & -cd", false, false, {4096, false, true, true, false, true, true}},
      {1172, "* : -cd", false, false, {4096, false, true, true, false, true, true}},
      {1172, "* : river", true, true, {4096, false, true, true, true, true, true, true}},
      {312, "*", true, false, {4096, false, false, true, true, true, false, false, true}},
      {313, "*", true, false, {64, true, false, false, true, true, false}},
      {312, "* : a", true, false, {64, true, false, false, true, false, false}},
      {312, "*", false, false, {64, true, false, false, false, false, false}},
      {1024, "*", true, false, {4096, false, false, true, true, true, false}},
  };
  // planListing reads the session's database (its clue count), settings, sink and parts.
  Session session;
  session.saveEnabled = false;
  std::vector<DatabaseRecord> records;
  for (int k = 0; k < 300000; ++k) {
    records.push_back(
        testutil::TestRecord("E" + std::to_string(k % 20000), "t" + std::to_string(k)));
  }
  testutil::loadRecords(session.db, records);
  ASSERT_EQ(session.db.clueCount(), 300000u);
  ASSERT_EQ(session.db.entryCount(), 20000u);
  session.parts = {3, 5};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.matches << " entries, query \"" << c.query << "\""
                                    << (c.words ? ", words" : "") << (c.punsOnly ? ", puns" : ""));
    std::ostringstream out;
    PlainTextSink text(out);
    WordsSink words(out, false);
    session.sink = c.words ? static_cast<ResultSink*>(&words) : &text;
    session.settings.punsOnly = c.punsOnly;
    const ListingPlan plan = planListing(session, parseQuery(c.query), c.matches);
    EXPECT_EQ(plan.parts.firstEntries, 3u);
    EXPECT_EQ(plan.parts.laterEntries, 5u);
    EXPECT_TRUE(plan.readAhead);
    EXPECT_EQ(plan.batchEntries, c.plan.batchEntries);
    EXPECT_EQ(plan.keepEntryBlocks, c.plan.keepEntryBlocks);
    EXPECT_EQ(plan.selectTextsAhead, c.plan.selectTextsAhead);
    EXPECT_EQ(plan.holdEntryBlocks, c.plan.holdEntryBlocks);
    EXPECT_EQ(plan.wordsOnly, c.plan.wordsOnly);
    EXPECT_EQ(plan.workOnThreads, c.plan.workOnThreads);
    EXPECT_EQ(plan.writeOnThreads, c.plan.writeOnThreads);
    EXPECT_EQ(plan.searchTextRuns, c.plan.searchTextRuns);
    EXPECT_EQ(plan.holdListedRecordsOnly, c.plan.holdListedRecordsOnly);
    // Whatever the query: the answers of a word of 64 kept clues or more are gathered.
    EXPECT_EQ(plan.gatherAnswersFrom, 64u);
  }
  // Texts folded before they are tested need not hold the run as stored.
  session.sink = nullptr;
  session.settings.punsOnly = false;
  session.runFilters.foldAccents = true;
  EXPECT_TRUE(planListing(session, parseQuery("* : ab"), 1172).selectTextsAhead);
  EXPECT_FALSE(planListing(session, parseQuery("* : ab"), 1172).searchTextRuns);
}

// A search run under its own plan gathers the answers of a word with 64 kept clues, and looks
// those of a word with 63 up clue by clue.
TEST(PlanListing, PlannedRunGathersTheAnswersOfWordsOfManyClues) {
  std::vector<DatabaseRecord> records;
  for (int k = 0; k < 64; ++k) {
    const std::string text = "clue " + std::to_string(k);
    records.push_back(testutil::TestRecord("MANY", text).year(2000).difficultySum(3));
    if (k < 63) records.push_back(testutil::TestRecord("MOST", text).year(2001).difficultySum(4));
    records.push_back(testutil::TestRecord("Z" + std::to_string(100 + k), text).year(2002));
  }
  const EncodedDatabase files = encodeDatabase(layoutDatabase(records));
  const struct {
    const char* query;
    uint64_t ordered, gathered;
  } cases[] = {{"MANY", 1, 1}, {"MOST", 1, 0}, {"M???", 2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    Session session;
    session.saveEnabled = false;
    testutil::loadFromMemory(session.db, files);
    std::ostringstream out;
    PlainTextSink text(out);
    session.sink = &text;
    runQuery(session, c.query);
    EXPECT_EQ(session.listingCounters.wordsOrdered, c.ordered);
    EXPECT_EQ(session.listingCounters.wordsGathered, c.gathered);
  }
}

// A search run under the plan planListing picks takes the paths it picked: over 1,024 entries
// or more with a clue-text filter or in words only, the records made from held entry blocks and
// the batches worked (and with the filter written) on several threads wherever a batch fills two
// pieces of 256 words; over fewer, the entry blocks kept and the clue blocks read ahead in
// batches of 64.
TEST(PlanListing, PlannedRunTakesItsFastPaths) {
  // W0000 to W1023 and X0000 to X1022, each with two clues over a few letters.
  std::mt19937 random(7);
  std::vector<DatabaseRecord> records;
  for (const auto& [letter, count] : {std::pair{'W', 1024}, std::pair{'X', 1023}}) {
    for (int k = 0; k < count; ++k) {
      std::string entry = std::to_string(10000 + k);
      entry[0] = letter;  // W0000, W0001...
      for (int n = 0; n < 2; ++n) {
        std::string text = entry + " " + std::to_string(n) + " ";
        for (unsigned m = random() % 8; m > 0; --m) {
          text += testutil::kRandomTextLetters[random() % 8];
        }
        records.push_back(testutil::TestRecord(entry, text).year(2000));
      }
    }
  }
  const EncodedDatabase files = encodeDatabase(layoutDatabase(records));
  const auto ceilDiv = [](uint64_t a, uint64_t b) { return (a + b - 1) / b; };
  // The paths a planned run takes: entry blocks kept, few entries; not kept, the records copied;
  // or the records made from held entry blocks, on several threads; or of a few entries spread
  // thinly (at most one in 64 of the 2,047) the listed records held, in one batch.
  enum Path { kKept, kCopied, kHeld, kHeldListed };
  struct Case {
    const char* query;
    bool words;
    size_t matches;
    Path path;
    bool runSearched = false;  // the selection pass searched for the filter's run
  };
  const Case cases[] = {
      {"W* : *a*", false, 1024, kHeld}, {"W* : 00", false, 1024, kHeld, true},
      {"W*", true, 1024, kHeld},        {"W*", false, 1024, kCopied},
      {"X* : *a*", false, 1023, kKept}, {"X*", false, 1023, kKept},
      {"X01??", false, 100, kKept},     {"X01??", true, 100, kKept},
      {"X00[0123]?", true, 40, kKept},  {"X00[012]?", true, 30, kHeldListed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "query \"" << c.query << "\"" << (c.words ? ", words" : ""));
    Session session;
    session.saveEnabled = false;
    testutil::loadFromMemory(session.db, files);
    // A first part just short of two pieces, later parts of exactly two.
    session.parts = {511, 512};
    std::ostringstream out;
    PlainTextSink text(out);
    WordsSink words(out, false);
    session.sink = c.words ? static_cast<ResultSink*>(&words) : &text;
    size_t matched = 0;
    for (size_t k = 0; k < session.db.keyCount(); ++k) {
      matched += matchPattern(session.db.key(k), parseQuery(c.query).wordPattern);
    }
    ASSERT_EQ(matched, c.matches);
    runQuery(session, c.query);
    const ListingCounters& counted = session.listingCounters;
    SCOPED_TRACE(plantest::describe(counted));
    const uint64_t parts = matched <= 511 ? 1 : 1 + ceilDiv(matched - 511, 512);
    EXPECT_EQ(counted.parts, parts);
    const uint64_t threadedParts = c.path == kHeld ? 1 : 0;  // the one later part of 512
    EXPECT_EQ(counted.threadedBatches, threadedParts);
    EXPECT_EQ(counted.threadedWrites, c.words ? 0 : threadedParts);
    EXPECT_EQ(counted.textSelections, c.path == kHeld && !c.words ? 1u : 0u);
    EXPECT_EQ(counted.textRunSearches, c.runSearched ? 1u : 0u);
    const bool held = c.path == kHeld || c.path == kHeldListed;
    EXPECT_EQ(counted.wordsHeld, held ? matched : 0u);
    EXPECT_EQ(counted.blocksListedOnly > 0, c.path == kHeldListed);
    EXPECT_EQ(counted.wordsCopied, c.path == kCopied ? matched : 0u);
    EXPECT_EQ(counted.wordsOnlyWords, c.words ? matched : 0u);
    if (c.path == kKept) {
      EXPECT_EQ(counted.batches, ceilDiv(std::min<size_t>(matched, 511), 64) +
                                     ceilDiv(matched - std::min<size_t>(matched, 511), 64));
    } else {
      EXPECT_EQ(counted.batches, parts);  // one batch of up to 4,096 entries per part
    }
    if (!c.words) {
      // Without threads every batch reads its clue blocks ahead; the selection of the held
      // path leaves nothing to read in the part worked on threads.
      EXPECT_GT(counted.cluesReadAhead, 0u);
      EXPECT_EQ(counted.cluesReadAhead, counted.cluesWanted);
    }
  }
}

// The random databases of the tests: the first with many small entry blocks and theme groups,
// the second with its 400 entries in a few large blocks.
std::shared_ptr<const EncodedDatabase> smallBlocks() {
  static const auto files = std::make_shared<const EncodedDatabase>(testutil::randomDatabase(1));
  return files;
}
std::shared_ptr<const EncodedDatabase> largeBlocks() {
  testutil::RandomDatabaseShape shape;
  shape.entries = 400;
  shape.clueTexts = 3000;
  shape.recordsPerBlock = 2000;
  static const auto files =
      std::make_shared<const EncodedDatabase>(testutil::randomDatabase(2, shape));
  return files;
}

SearchCase searchCase(std::string name, std::string query, Format format,
                      void (*change)(UserSettings&) = nullptr) {
  SearchCase c;
  c.name = std::move(name);
  c.files = smallBlocks();
  c.longs = testutil::randomDatabaseLongs();
  c.query = std::move(query);
  c.format = format;
  c.change = change;
  return c;
}

// Few entries, each with hundreds of clues: the planned listing gathers their answers.
std::shared_ptr<const EncodedDatabase> heavyEntries() {
  testutil::RandomDatabaseShape shape;
  shape.entries = 12;
  shape.clueTexts = 3000;
  static const auto files =
      std::make_shared<const EncodedDatabase>(testutil::randomDatabase(3, shape));
  return files;
}

TEST(PlanTester, HeavyEntriesListAsThePlainPlanUnderEveryPlan) {
  std::vector<SearchCase> cases = {
      searchCase("heavy entries", "E*", Format::kText),
      searchCase("heavy entries, records", "E1*", Format::kRecords),
      searchCase("heavy entries, a pattern, runs", "E* : *e*", Format::kJsonRuns),
      searchCase("heavy entries, forty clues each", "E*", Format::kText,
                 [](UserSettings& s) { s.maxCluesPerWord = 40; }),
      searchCase("heavy entries, no trickiness column", "E*", Format::kRecords,
                 [](UserSettings& s) { s.showTrickiness = false; }),
  };
  for (SearchCase& c : cases) {
    c.files = heavyEntries();
    c.longs.clear();
    const plantest::PlanRun plain = checkEveryPlan(c);
    EXPECT_GT(plain.counted.wordsOrdered, 0u);
  }
  // The planned run gathers.
  SearchCase c = cases[0];
  plantest::TestedPlan planned;
  planned.planned = true;
  const plantest::PlanRun run = plantest::runPlan(c, planned);
  EXPECT_GT(run.counted.wordsGathered, 0u);
  EXPECT_EQ(run.counted.wordsGathered, run.counted.wordsOrdered);
}

TEST(PlanTester, ClueTextFiltersListAsThePlainPlanUnderEveryPlan) {
  std::vector<SearchCase> cases = {
      searchCase("every entry, a pattern", "E* : *a*", Format::kText),
      searchCase("every entry, runs between stars", "E* : *Ra*t?n*", Format::kText),
      searchCase("every entry, excluded and required patterns", "E* : -*s* & *e*",
                 Format::kJsonRuns),
      searchCase("some entries, records", "E1?? : *n*", Format::kRecords),
      searchCase("every entry, puns only", "*", Format::kText,
                 [](UserSettings& s) { s.punsOnly = true; }),
      searchCase("a pattern no clue matches", "E5* : *zzz*", Format::kText),
      searchCase("nothing matches", "ZZZ : *a*", Format::kJsonRuns),
  };
  SearchCase large = searchCase("large blocks", "E* : *r*", Format::kRecords);
  large.files = largeBlocks();
  large.longs = "";
  cases.push_back(large);
  for (const SearchCase& c : cases) checkEveryPlan(c);
}

TEST(PlanTester, WordFormatsListAsThePlainPlanUnderEveryPlan) {
  std::vector<SearchCase> cases = {
      searchCase("every entry, words", "E*", Format::kWords),
      searchCase("every entry, a pattern, word list", "E* : *ra*", Format::kWordList),
      searchCase("theme conflicts, words", "E*", Format::kWords,
                 [](UserSettings& s) { s.showThemeConflicts = true; }),
  };
  SearchCase bounded = searchCase("year bounds, folded accents", "E* : *n*", Format::kWords);
  bounded.run.sinceYear = 2000;
  bounded.run.untilYear = 2015;
  bounded.run.foldAccents = true;
  cases.push_back(bounded);
  SearchCase large = searchCase("large blocks, word list", "E*", Format::kWordList);
  large.files = largeBlocks();
  large.longs = "";
  cases.push_back(large);
  for (const SearchCase& c : cases) checkEveryPlan(c);
}

TEST(PlanTester, SettingsListAsThePlainPlanUnderEveryPlan) {
  const SearchCase cases[] = {
      searchCase("theme conflicts, records", "E1*", Format::kRecords,
                 [](UserSettings& s) { s.showThemeConflicts = true; }),
      searchCase("theme conflicts, text", "E*", Format::kText,
                 [](UserSettings& s) { s.showThemeConflicts = true; }),
      searchCase("theme conflicts, theme entries hidden", "E3*", Format::kJsonRuns,
                 [](UserSettings& s) {
                   s.showThemeConflicts = true;
                   s.hideThemeEntries = true;
                 }),
      searchCase("two clues, theme entries hidden, publishers off", "E3* : *e*", Format::kJsonRuns,
                 [](UserSettings& s) {
                   s.maxCluesPerWord = 2;
                   s.hideThemeEntries = true;
                   for (int p = 1; p < 18; p += 3) s.publisherSelected[p] = false;
                 }),
      searchCase("no column", "E4*", Format::kText,
                 [](UserSettings& s) {
                   s.showClue = s.showTrickiness = s.showUsage = s.showDifficulty = false;
                   s.showYear = s.showPublisher = false;
                 }),
      searchCase("recent clues, no filter", "E2*", Format::kJsonRuns,
                 [](UserSettings& s) { s.minYear = 2010; }),
  };
  for (const SearchCase& c : cases) checkEveryPlan(c);
}

TEST(PlanTester, GivenWordPatternsListAsThePlainPlanUnderEveryPlan) {
  std::string error;
  SearchCase regex = searchCase("a regular expression", ": *t*", Format::kRecords);
  regex.given = *RegexPattern::compile("E1[0-9]+", error);
  SearchCase anagram = searchCase("an anagram", "", Format::kWords);
  anagram.given = *AnagramPattern::make("1E??", error);
  SearchCase anagramFiltered = searchCase("an anagram with a filter", "*e*", Format::kText);
  anagramFiltered.given = *AnagramPattern::make("2E?", error);
  for (const SearchCase& c : {regex, anagram, anagramFiltered}) checkEveryPlan(c);
}

}  // namespace
