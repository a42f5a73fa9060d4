// One clue text used by several publishers, whose merged counts pass what a record's 16 bits
// hold: the listing shows, sorts and averages the true sums.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "listing/ordering.h"
#include "listing/record_sinks.h"
#include "tests/listing/listing_helpers.h"

namespace {

using testutil::TestRecord;

constexpr int8_t NYT = 10;

// ERA "Epoch": 5,000 uses of difficulty 6 at each of seven publishers (ACP to Scr), 35,000 in
// all, with a difficulty sum of 210,000; ERA "Age": 3 uses at NYT, also of difficulty 6.
std::vector<DatabaseRecord> records() {
  std::vector<DatabaseRecord> out;
  for (int8_t publisher = 0; publisher < 7; ++publisher) {
    out.push_back(TestRecord("ERA", "Epoch")
                      .uses(5000)
                      .difficultySum(30000)
                      .year(static_cast<int16_t>(2010 + publisher))
                      .publisher(publisher));
  }
  out.push_back(TestRecord("ERA", "Age").uses(3).difficultySum(18).year(2015).publisher(NYT));
  return out;
}

class MergedCountsTest : public ::testing::Test {
 protected:
  MergedCountsTest() {
    testutil::loadRecords(db, records());
    // Frequency first, rarely used first: "Age" before "Epoch".
    settings.sortOrder[0] = Frequency;
    settings.sortOrder[1] = Difficulty;
    settings.rareFirst = true;
    settings.showTrickiness = false;
  }
  ClueDatabase db;
  UserSettings settings;
};

TEST_F(MergedCountsTest, TextShowsTheTrueTotalUsesAndDay) {
  const listingtest::Listing listed = listingtest::listWord(db, settings, "ERA");
  EXPECT_EQ(listingtest::lines(listed.sink),
            (std::vector<std::string>{"ERA (35003)   3 Sa  NYT 15 Age",
                                      "           35000 Sa   >1 16 Epoch"}));
}

TEST_F(MergedCountsTest, WorkingListHoldsTheWideSums) {
  const ClueFilter filter(settings, {});
  std::vector<KeptClue> working = selectClues(db, db.cluesOfEntry("ERA").list(), filter);
  orderClues(db, settings, working);
  ASSERT_EQ(working.size(), 2u);
  EXPECT_EQ(db.clueText(working[1].clueIndex()), "Epoch");
  EXPECT_EQ(working[1].useCount(), 35000);
  EXPECT_EQ(working[1].difficultySum(), 210000);
  EXPECT_EQ(working[1].publisherIndex(), -1);
  settings.rareFirst = false;
  orderClues(db, settings, working);
  EXPECT_EQ(db.clueText(working[0].clueIndex()), "Epoch");
}

TEST_F(MergedCountsTest, RecordsWordsAndWordListCarryTheTrueSums) {
  std::ostringstream records, words, wordList;
  RecordsSink recordsSink(records);
  WordsSink wordsSink(words, false);
  WordListSink wordListSink(wordList, false, 1);
  for (ResultSink* sink : std::vector<ResultSink*>{&recordsSink, &wordsSink, &wordListSink}) {
    ListingContext context{db, settings, *sink};
    listEntryClues(context, "ERA", {});
    sink->finish();
  }
  std::istringstream lines(records.str());
  std::string age, epoch;
  std::getline(lines, age);
  std::getline(lines, epoch);
  const nlohmann::json e = nlohmann::json::parse(epoch);
  EXPECT_EQ(e.at("clue"), "Epoch");
  EXPECT_EQ(e.at("uses"), 35000);
  EXPECT_EQ(e.at("difficulty"), 6);
  EXPECT_EQ(e.at("day"), "Sa");
  EXPECT_EQ(words.str(), "ERA\t35003\t2\t2016\t6.00\n");
  EXPECT_EQ(wordList.str(), "ERA;100\n");
}

}  // namespace
