// The settings a command line can change for one run: each field left empty keeps what the
// settings file (or the defaults) gave.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "listing/run_filters.h"
#include "settings/user_settings.h"

struct SettingsOverrides {
  std::vector<int32_t> sortFirst;  // SortKey values to put first, in this order
  std::optional<bool> rareFirst;
  std::optional<bool> recentFirst;
  std::optional<int32_t> maxCluesPerWord;  // -1: no limit
  std::optional<int32_t> minYear;          // 1: any year; else a year from 1900 to 2100
  std::optional<int32_t> untilYear;
  std::optional<int32_t> targetDay;
  std::optional<std::vector<int>> publishers;  // the publisher indices selected, all others not
  std::optional<std::vector<std::string>> columns;  // names from kColumnNames shown, others not
  std::optional<bool> punsOnly;
  std::optional<bool> hideThemeEntries;
  std::optional<bool> showThemeConflicts;
  bool foldAccents = false;  // clue filters compare folded texts (no field of the record)
};

// The column names --columns takes, in listing order ("total" is the heading's total).
extern const std::vector<std::string_view> kColumnNames;

// Parsers of option values; each returns false, with what is wrong in `error`, for a value
// that names nothing it knows.
bool parseSortKeys(std::string_view value, std::vector<int32_t>& keys, std::string& error);
bool parseClueLimit(std::string_view value, int32_t& limit, std::string& error);
// "any" gives 1; a year from 1900 to 2100 gives that year.
bool parseSinceYear(std::string_view value, int32_t& minYear, std::string& error);
// A year from 1900 to 2100.
bool parseYear(std::string_view value, int32_t& year, std::string& error);
bool parseTargetDay(std::string_view value, int32_t& day, std::string& error);
bool parsePublishers(std::string_view value, std::vector<int>& indices, std::string& error);
bool parseColumns(std::string_view value, std::vector<std::string>& columns, std::string& error);

// Writes the overrides into `settings`. The keys of sortFirst go first in their order and the
// others follow in the order `settings` had them. A since-year the record's recency filter knows
// (one of the window's menu, 2000, 2005, 2010, 2015) is written as it stands; any other is left to
// the run's filters (runFiltersOf), and the record's filter is switched off (1).
void applyOverrides(const SettingsOverrides& overrides, UserSettings& settings);

// What the overrides give the run's filters beyond the record: a since-year the record cannot
// hold, the until-year and the folding of clue filters.
RunFilters runFiltersOf(const SettingsOverrides& overrides);
