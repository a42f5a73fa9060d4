// Reading a listing's clue blocks ahead, all at once, against the plain listing that reads each
// block when a step first asks for it: for every setting that decides which clues are read, the
// same runs are written and the same number of blocks read (none that the plain listing would
// not read), for one entry and for several made ready together.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/listing/listing_helpers.h"

namespace {

using testutil::TestRecord;

// Entries with 200, 3 and 1 clues whose texts are spread over 100 clue blocks (enough to be read
// on several threads), with puns, theme uses, old and recent years, several publishers and
// uses without difficulty data.
EncodedDatabase spreadDatabase() {
  std::vector<DatabaseRecord> records;
  for (int k = 0; k < 100000; ++k) {
    const std::string text = "clue " + std::to_string(100000 + k) + (k % 7 == 0 ? "?" : "");
    if (k % 500 == 0) {
      const int n = k / 500;
      // Both clues of every third block have no difficulty data.
      records.push_back(TestRecord("MANED", text)
                            .uses(static_cast<uint16_t>(1 + n % 4))
                            .difficultySum(static_cast<uint16_t>(n / 2 % 3 == 0 ? 0 : 3 + n % 9))
                            .year(static_cast<int16_t>(1995 + n % 30))
                            .publisher(static_cast<int8_t>(n % 18))
                            .theme(n % 5 == 0));
    } else if (k % 33331 == 0) {
      records.push_back(
          TestRecord("WANED", text).uses(2).difficultySum(8).year(2012).publisher(10));
    } else if (k == 12345) {
      records.push_back(TestRecord("SOLO", text).uses(3).difficultySum(9).year(2014).publisher(10));
    } else {
      records.push_back(TestRecord("FILLER" + std::to_string(k / 100), text)
                            .uses(1)
                            .difficultySum(4)
                            .year(2001)
                            .publisher(7));
    }
  }
  return encodeDatabase(layoutDatabase(records));
}

// Every run with its colour and italic flag.
std::string runsOf(const RecordingSink& sink) {
  std::string out;
  for (const auto& run : sink.runs()) {
    out += run.colour + (run.italic ? "/i:" : ":") + run.text + "|";
  }
  return out;
}

struct Variant {
  const char* name;
  void (*change)(UserSettings&);
  std::vector<std::string> filters;
  std::vector<bool> required;
};

TEST(ReadAhead, ListsAndReadsAsThePlainListing) {
  const EncodedDatabase files = spreadDatabase();
  ThemeGroups groups;
  groups.groupsOfWord["MANED"] = {1};
  groups.groupsOfWord["WANED"] = {1};
  groups.wordsOfGroup = {{}, {"MANED", "WANED"}};
  const Variant variants[] = {
      {"defaults", [](UserSettings&) {}, {}, {}},
      {"puns only", [](UserSettings& s) { s.punsOnly = true; }, {}, {}},
      {"a required pattern", [](UserSettings&) {}, {"*1*"}, {true}},
      {"an excluded pattern, recent only",
       [](UserSettings& s) { s.minYear = 2010; },
       {"*5*"},
       {false}},
      {"theme entries hidden, puns only",
       [](UserSettings& s) {
         s.hideThemeEntries = true;
         s.punsOnly = true;
       },
       {},
       {}},
      {"some publishers off",
       [](UserSettings& s) {
         for (int p = 0; p < 18; p += 2) s.publisherSelected[p] = false;
       },
       {},
       {}},
      {"ten clues at most", [](UserSettings& s) { s.maxCluesPerWord = 10; }, {}, {}},
      {"no clue and no trickiness column",
       [](UserSettings& s) {
         s.showClue = false;
         s.showTrickiness = false;
       },
       {},
       {}},
      {"no column at all",
       [](UserSettings& s) {
         s.showClue = s.showTrickiness = s.showUsage = s.showDifficulty = false;
         s.showYear = s.showPublisher = false;
       },
       {},
       {}},
      {"no trickiness key", [](UserSettings& s) { s.sortOrder[1] = Frequency; }, {}, {}},
      {"theme conflicts", [](UserSettings& s) { s.showThemeConflicts = true; }, {}, {}},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    UserSettings settings;
    v.change(settings);
    ClueDatabase plainDb, aheadDb;
    testutil::loadFromMemory(plainDb, files, groups);
    testutil::loadFromMemory(aheadDb, files, groups);
    for (const char* word : {"MANED", "WANED", "SOLO"}) {
      SCOPED_TRACE(word);
      listingtest::Listing plain;
      ListingContext plainContext{plainDb, settings, plain.sink};
      plain.kept = listEntryClues(plainContext, word, {v.filters, v.required});
      listingtest::Listing ahead;
      ListingContext aheadContext{aheadDb, settings, ahead.sink};
      aheadContext.plan.readAhead = true;
      ahead.kept = listEntryClues(aheadContext, word, {v.filters, v.required});
      EXPECT_EQ(ahead.kept, plain.kept);
      EXPECT_EQ(runsOf(ahead.sink), runsOf(plain.sink));
      EXPECT_EQ(aheadDb.blockReads(), plainDb.blockReads());
    }
    // Several entries made ready together, against each listed on its own.
    const std::vector<std::string_view> batch{"FILLER3", "MANED",     "NOPE",
                                              "SOLO",    "FILLER500", "WANED"};
    ClueDatabase plainBatchDb, batchDb;
    testutil::loadFromMemory(plainBatchDb, files, groups);
    testutil::loadFromMemory(batchDb, files, groups);
    RecordingSink plain, together;
    ListingContext plainContext{plainBatchDb, settings, plain};
    ListingContext batchContext{batchDb, settings, together};
    batchContext.plan.readAhead = true;
    const std::vector<EntryListing> listings =
        prepareListings(batchContext, batch, {v.filters, v.required});
    ASSERT_EQ(listings.size(), batch.size());
    for (size_t i = 0; i < batch.size(); ++i) {
      SCOPED_TRACE(std::string(batch[i]));
      EXPECT_EQ(writeListing(batchContext, listings[i]),
                listEntryClues(plainContext, batch[i], {v.filters, v.required}));
      plain.lineBreak();
      together.lineBreak();
    }
    EXPECT_EQ(runsOf(together), runsOf(plain));
    EXPECT_EQ(batchDb.blockReads(), plainBatchDb.blockReads());
  }
}

}  // namespace
