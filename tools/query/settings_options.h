// The settings a command line can change for one run: each field left empty keeps what the
// settings file (or the defaults) gave.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/user_settings.h"

struct SettingsOverrides {
  std::vector<int32_t> sortFirst;  // SortKey values to put first, in this order
  std::optional<bool> rareFirst;
  std::optional<bool> recentFirst;
  std::optional<int32_t> maxCluesPerWord;  // -1: no limit
  std::optional<int32_t> minYear;          // 1: any year
  std::optional<int32_t> targetDay;
  std::optional<std::vector<int>> publishers;  // the publisher indices selected, all others not
  std::optional<std::vector<std::string>> columns;  // names from kColumnNames shown, others not
  std::optional<bool> punsOnly;
  std::optional<bool> hideThemeEntries;
  std::optional<bool> showThemeConflicts;
};

// The column names --columns takes, in listing order ("total" is the heading's total).
extern const std::vector<std::string_view> kColumnNames;

// Parsers of option values; each returns false, with what is wrong in `error`, for a value
// that names nothing it knows.
bool parseSortKeys(std::string_view value, std::vector<int32_t>& keys, std::string& error);
bool parseClueLimit(std::string_view value, int32_t& limit, std::string& error);
bool parseSinceYear(std::string_view value, int32_t& minYear, std::string& error);
bool parseTargetDay(std::string_view value, int32_t& day, std::string& error);
bool parsePublishers(std::string_view value, std::vector<int>& indices, std::string& error);
bool parseColumns(std::string_view value, std::vector<std::string>& columns, std::string& error);

// Writes the overrides into `settings`. The keys of sortFirst go first in their order and the
// others follow in the order `settings` had them.
void applyOverrides(const SettingsOverrides& overrides, UserSettings& settings);
