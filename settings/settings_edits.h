// The changes to the settings that both the window's menu commands and the command line's
// options make: moving sort keys to the front, showing a set of columns and setting the
// since-year the record's recency filter holds. Both programs call these, so the two cannot
// drift apart.
#pragma once

#include <cstdint>
#include <vector>

#include "settings/user_settings.h"

// Makes `key` the first entry of `sortOrder`, the others keeping their relative order: the
// entries before the first place holding `key` move one place down over it. A key missing from
// the list (a damaged settings file) pushes the whole list down and its last entry out.
void moveSortKeyToFront(UserSettings& settings, int32_t key);

// Puts `keys` (distinct SortKey values) first in their order, the others following in the
// order `sortOrder` had them. A damaged order is made whole first: a value seen before is
// dropped and the keys it lacks fill the places left, in key order.
void putSortKeysFirst(UserSettings& settings, const std::vector<int32_t>& keys);

// The seven column flags of the listing, in the order of the Display menu's items.
enum class ListingColumn { Usage, TotalUsage, Difficulty, Publisher, Year, Trickiness, Clue };
constexpr int kListingColumnCount = 7;

// The field of `settings` that shows `column`.
Flag& columnFlag(UserSettings& settings, ListingColumn column);

// Shows the columns of `shown` and hides all others.
void showOnlyColumns(UserSettings& settings, const std::vector<ListingColumn>& shown);

// Every column, in menu order.
std::vector<ListingColumn> allColumns();

// The values `minYear` takes from the Display menu's recency items, in their order: the years
// the record's recency filter knows, then 1 for any year.
constexpr int32_t kSinceYears[] = {2015, 2010, 2005, 2000, 1};

// True when `minYear` can hold `year` as a since-year: one of kSinceYears.
bool recordHoldsSinceYear(int32_t year);

// Sets `minYear` to `year` when the record holds it and returns true. Any other year switches
// the record's filter off (1), so that it cuts nothing the caller's own filter keeps, and
// returns false.
bool setSinceYear(UserSettings& settings, int32_t year);
