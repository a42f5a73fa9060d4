#include "settings/settings_edits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

namespace {

using Order = std::vector<int32_t>;

Order orderOf(const UserSettings& s) {
  return Order(s.sortOrder, s.sortOrder + 6);
}

UserSettings withOrder(const Order& order) {
  UserSettings s;
  std::copy(order.begin(), order.end(), s.sortOrder);
  return s;
}

TEST(MoveSortKeyToFront, KeepsTheOthersInOrderAndRepairsAMissingKey) {
  struct Case {
    Order before;
    int32_t key;
    Order after;
  };
  const Case cases[] = {
      {{0, 5, 1, 3, 2, 4}, 1, {1, 0, 5, 3, 2, 4}},
      {{0, 5, 1, 3, 2, 4}, 0, {0, 5, 1, 3, 2, 4}},
      {{0, 5, 1, 3, 2, 4}, 4, {4, 0, 5, 1, 3, 2}},
      {{0, 5, 1, 3, 2, 4}, 5, {5, 0, 1, 3, 2, 4}},
      // A damaged list without the key: everything moves down and the last entry drops out.
      {{0, 0, 1, 1, 2, 2}, 3, {3, 0, 0, 1, 1, 2}},
      // Only the first occurrence moves.
      {{0, 2, 1, 2, 3, 4}, 2, {2, 0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key);
    UserSettings s = withOrder(c.before);
    moveSortKeyToFront(s, c.key);
    EXPECT_EQ(orderOf(s), c.after);
    // Nothing is written past the order, into the field that follows it.
    EXPECT_EQ(s.maxCluesPerWord, UserSettings{}.maxCluesPerWord);
  }
}

TEST(PutSortKeysFirst, PutsTheKeysFirstInTheirOrderAndMakesADamagedOrderWhole) {
  const struct {
    Order keys, before, after;
  } cases[] = {
      {{Frequency}, {0, 5, 1, 3, 2, 4}, {1, 0, 5, 3, 2, 4}},
      {{Recency, Alphabetic}, {0, 5, 1, 3, 2, 4}, {3, 2, 0, 5, 1, 4}},
      {{Difficulty}, {0, 5, 1, 3, 2, 4}, {0, 5, 1, 3, 2, 4}},
      {{Trickiness, PublisherName, Difficulty}, {4, 3, 2, 1, 0, 5}, {5, 4, 0, 3, 2, 1}},
      {{Alphabetic, Recency, PublisherName, Trickiness, Frequency, Difficulty},
       {0, 5, 1, 3, 2, 4},
       {2, 3, 4, 5, 1, 0}},
      // Damaged orders: a value that is no key stays, a key seen before goes, and the keys
      // missing fill the places left in key order.
      {{Frequency}, {9, 0, 0, 5, 3, 2}, {1, 9, 0, 5, 3, 2}},
      {{Alphabetic}, {0, 0, 0, 0, 0, 0}, {2, 0, 1, 3, 4, 5}},
      {{Recency}, {7, 8, 9, 10, 11, 12}, {3, 7, 8, 9, 10, 11}},
      {{Difficulty, Frequency}, {5, 5, 4, 4, 3, 3}, {0, 1, 5, 4, 3, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys) + " over " + testing::PrintToString(c.before));
    UserSettings s = withOrder(c.before);
    putSortKeysFirst(s, c.keys);
    EXPECT_EQ(orderOf(s), c.after);
  }
}

// Each column stands for its own field, and showOnlyColumns touches those seven fields only.
TEST(ShowOnlyColumns, ShowsExactlyTheColumnsGiven) {
  const std::pair<ListingColumn, Flag UserSettings::*> fields[] = {
      {ListingColumn::Usage, &UserSettings::showUsage},
      {ListingColumn::TotalUsage, &UserSettings::showTotalUsage},
      {ListingColumn::Difficulty, &UserSettings::showDifficulty},
      {ListingColumn::Publisher, &UserSettings::showPublisher},
      {ListingColumn::Year, &UserSettings::showYear},
      {ListingColumn::Trickiness, &UserSettings::showTrickiness},
      {ListingColumn::Clue, &UserSettings::showClue},
  };
  ASSERT_EQ(allColumns().size(), std::size(fields));
  const std::vector<std::vector<ListingColumn>> sets = {{},
                                                        allColumns(),
                                                        {ListingColumn::TotalUsage},
                                                        {ListingColumn::Clue, ListingColumn::Usage},
                                                        {ListingColumn::Year}};
  for (const auto& shown : sets) {
    SCOPED_TRACE(testing::PrintToString(shown.size()) + " columns");
    UserSettings s;
    s.showYear = false;
    UserSettings others = s;
    showOnlyColumns(s, shown);
    for (const auto& [column, field] : fields) {
      EXPECT_EQ(&columnFlag(s, column), &(s.*field)) << static_cast<int>(column);
      const bool expected = std::find(shown.begin(), shown.end(), column) != shown.end();
      EXPECT_EQ(bool(s.*field), expected) << static_cast<int>(column);
      others.*field = expected;
    }
    // Nothing but the seven flags changed.
    EXPECT_EQ(std::memcmp(&s, &others, sizeof s), 0);
  }
}

TEST(SetSinceYear, TheRecordHoldsTheMenusYearsOnly) {
  const struct {
    int32_t year;
    bool held;
    int32_t minYear;
  } cases[] = {
      {2015, true, 2015}, {2010, true, 2010}, {2005, true, 2005}, {2000, true, 2000}, {1, true, 1},
      {1995, false, 1},   {2016, false, 1},   {2003, false, 1},   {1900, false, 1},   {0, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    UserSettings s;
    s.minYear = 2010;
    EXPECT_EQ(recordHoldsSinceYear(c.year), c.held);
    EXPECT_EQ(setSinceYear(s, c.year), c.held);
    EXPECT_EQ(s.minYear, c.minYear);
  }
}

}  // namespace
