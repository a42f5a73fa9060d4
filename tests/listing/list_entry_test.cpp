// One listing context lists many entries of a search: its compiled clue-text patterns must follow
// the patterns and the settings of each call.
#include "listing/list_entry.h"

#include <gtest/gtest.h>

#include "listing/text_sinks.h"
#include "tests/listing/listing_helpers.h"

namespace {

using testutil::TestRecord;

TEST(ListEntryClues, ReusedContextFollowsEachCallsPatternsAndSettings) {
  ClueDatabase db;
  testutil::loadRecords(
      db, {TestRecord("MANED", "Like a lion").uses(1).difficultySum(4).year(2008).publisher(10),
           TestRecord("MANED", "Like a horse?").uses(1).difficultySum(4).year(2008).publisher(7)});
  UserSettings settings;
  RecordingSink sink;
  ListingContext context{db, settings, sink};

  const struct {
    std::vector<std::string> patterns;
    std::vector<bool> required;
    bool punsOnly;
    bool kept;
  } calls[] = {
      {{"*lion*"}, {true}, false, true},    // compiled here
      {{"*lion*"}, {true}, true, false},    // same patterns, settings changed: no pun has lion
      {{"*horse*"}, {true}, false, true},   // new patterns
      {{"*horse*"}, {false}, false, true},  // same pattern, now excluded: the lion clue stays
      {{"*horse*", "*lion*"}, {false, false}, false, false},
      {{}, {}, false, true},
  };
  for (size_t i = 0; i < std::size(calls); ++i) {
    SCOPED_TRACE("call " + std::to_string(i));
    settings.punsOnly = calls[i].punsOnly;
    EXPECT_EQ(listEntryClues(context, "MANED", {calls[i].patterns, calls[i].required}),
              calls[i].kept);
  }
  // Each kept listing matches a fresh context's.
  sink.clear();
  listEntryClues(context, "MANED", {{"*horse*"}, {false}});
  const listingtest::Listing fresh =
      listingtest::listWord(db, settings, "MANED", {"*horse*"}, {false});
  EXPECT_EQ(sink.text(), fresh.sink.text());
  EXPECT_NE(sink.text().find("lion"), std::string::npos);
  EXPECT_EQ(sink.text().find("horse"), std::string::npos);
}

}  // namespace
