#include "settings/settings_edits.h"

#include <algorithm>
#include <iterator>

void moveSortKeyToFront(UserSettings& s, int32_t key) {
  int32_t* order = s.sortOrder;
  if (order[0] == key) return;
  int32_t* found = std::find(order + 1, order + 6, key);
  // Without the key the whole list moves down and its last entry drops out.
  if (found == order + 6) found = order + 5;
  std::copy_backward(order, found, found + 1);
  order[0] = key;
}

void putSortKeysFirst(UserSettings& s, const std::vector<int32_t>& keys) {
  std::vector<int32_t> whole;
  const auto missing = [&whole](int32_t v) {
    return std::find(whole.begin(), whole.end(), v) == whole.end();
  };
  for (const int32_t v : s.sortOrder) {
    if (missing(v)) whole.push_back(v);
  }
  for (int32_t key = Difficulty; key <= Trickiness; ++key) {
    if (missing(key)) whole.push_back(key);
  }
  std::copy_n(whole.begin(), 6, s.sortOrder);
  // Once the order holds each value once, moving the keys to the front from the last to the
  // first leaves them first in their order and the others as they were.
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) moveSortKeyToFront(s, *key);
}

Flag& columnFlag(UserSettings& s, ListingColumn column) {
  switch (column) {
    case ListingColumn::Usage:
      return s.showUsage;
    case ListingColumn::TotalUsage:
      return s.showTotalUsage;
    case ListingColumn::Difficulty:
      return s.showDifficulty;
    case ListingColumn::Publisher:
      return s.showPublisher;
    case ListingColumn::Year:
      return s.showYear;
    case ListingColumn::Trickiness:
      return s.showTrickiness;
    case ListingColumn::Clue:
      break;
  }
  return s.showClue;
}

std::vector<ListingColumn> allColumns() {
  std::vector<ListingColumn> all;
  for (int i = 0; i < kListingColumnCount; ++i) all.push_back(static_cast<ListingColumn>(i));
  return all;
}

void showOnlyColumns(UserSettings& s, const std::vector<ListingColumn>& shown) {
  for (const ListingColumn column : allColumns()) {
    columnFlag(s, column) = std::find(shown.begin(), shown.end(), column) != shown.end();
  }
}

bool recordHoldsSinceYear(int32_t year) {
  return std::find(std::begin(kSinceYears), std::end(kSinceYears), year) != std::end(kSinceYears);
}

bool setSinceYear(UserSettings& s, int32_t year) {
  const bool held = recordHoldsSinceYear(year);
  s.minYear = held ? year : 1;
  return held;
}
