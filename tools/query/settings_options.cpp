#include "tools/query/settings_options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "db/publishers.h"
#include "settings/settings_edits.h"

namespace {

// The names --columns takes and the column each stands for, in listing order.
constexpr std::array<std::pair<std::string_view, ListingColumn>, kListingColumnCount> kColumnOfName{
    {
        {"total", ListingColumn::TotalUsage},
        {"usage", ListingColumn::Usage},
        {"difficulty", ListingColumn::Difficulty},
        {"publisher", ListingColumn::Publisher},
        {"year", ListingColumn::Year},
        {"clue", ListingColumn::Clue},
        {"trickiness", ListingColumn::Trickiness},
    }};

}  // namespace

const std::vector<std::string_view> kColumnNames = [] {
  std::vector<std::string_view> names;
  for (const auto& named : kColumnOfName) names.push_back(named.first);
  return names;
}();

namespace {

constexpr std::array<std::pair<std::string_view, SortKey>, 6> kSortKeyNames{{
    {"difficulty", Difficulty},
    {"frequency", Frequency},
    {"alphabetic", Alphabetic},
    {"recency", Recency},
    {"publisher", PublisherName},
    {"trickiness", Trickiness},
}};

// The comma-separated items of `value`; an empty value has none.
std::vector<std::string_view> items(std::string_view value) {
  std::vector<std::string_view> out;
  if (value.empty()) return out;
  size_t start = 0;
  while (true) {
    const size_t comma = value.find(',', start);
    out.push_back(value.substr(start, comma - start));
    if (comma == std::string_view::npos) return out;
    start = comma + 1;
  }
}

bool sameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

bool parseWhole(std::string_view value, int32_t& number) {
  const char* end = value.data() + value.size();
  const auto [at, ec] = std::from_chars(value.data(), end, number);
  return ec == std::errc() && at == end && !value.empty() && value[0] != '-';
}

}  // namespace

bool parseSortKeys(std::string_view value, std::vector<int32_t>& keys, std::string& error) {
  keys.clear();
  for (const std::string_view item : items(value)) {
    const auto named = std::find_if(kSortKeyNames.begin(), kSortKeyNames.end(),
                                    [&](const auto& k) { return sameLetters(k.first, item); });
    if (named == kSortKeyNames.end()) {
      error = quoted(item) +
              " is no sort key (difficulty, frequency, alphabetic, recency, publisher, trickiness)";
      return false;
    }
    if (std::find(keys.begin(), keys.end(), named->second) != keys.end()) {
      error = quoted(item) + " is given twice";
      return false;
    }
    keys.push_back(named->second);
  }
  if (keys.empty()) error = "no sort key given";
  return !keys.empty();
}

bool parseClueLimit(std::string_view value, int32_t& limit, std::string& error) {
  if (sameLetters(value, "all")) {
    limit = -1;
    return true;
  }
  if (parseWhole(value, limit)) return true;
  error = quoted(value) + " is neither a number of clues nor \"all\"";
  return false;
}

namespace {

constexpr int32_t kFirstYear = 1900, kLastYear = 2100;

}  // namespace

bool parseYear(std::string_view value, int32_t& year, std::string& error) {
  if (parseWhole(value, year) && year >= kFirstYear && year <= kLastYear) return true;
  error = quoted(value) + " is no year from 1900 to 2100";
  return false;
}

bool parseSinceYear(std::string_view value, int32_t& minYear, std::string& error) {
  if (sameLetters(value, "any")) {
    minYear = 1;
    return true;
  }
  if (parseYear(value, minYear, error)) return true;
  error = quoted(value) + " is neither a year from 1900 to 2100 nor \"any\"";
  return false;
}

bool parseTargetDay(std::string_view value, int32_t& day, std::string& error) {
  if (parseWhole(value, day) && day >= 1 && day <= 6) return true;
  error = quoted(value) + " is no day from 1 (Monday) to 6 (Saturday)";
  return false;
}

bool parsePublishers(std::string_view value, std::vector<int>& indices, std::string& error) {
  indices.clear();
  if (sameLetters(value, "all")) {
    for (int i = 0; i < kPublisherCount; ++i) indices.push_back(i);
    return true;
  }
  for (const std::string_view item : items(value)) {
    int found = -1;
    for (int i = 0; i < kPublisherCount && found < 0; ++i) {
      if (sameLetters(publisherCode(i), item)) found = i;
    }
    if (found < 0) {
      error = quoted(item) + " is no publisher code (";
      for (int i = 0; i < kPublisherCount; ++i) {
        error += std::string(i > 0 ? ", " : "") + std::string(publisherCode(i));
      }
      error += ")";
      return false;
    }
    if (std::find(indices.begin(), indices.end(), found) == indices.end()) indices.push_back(found);
  }
  if (indices.empty()) error = "no publisher code given";
  return !indices.empty();
}

bool parseColumns(std::string_view value, std::vector<std::string>& columns, std::string& error) {
  columns.clear();
  if (sameLetters(value, "none")) return true;
  if (sameLetters(value, "all")) {
    columns.assign(kColumnNames.begin(), kColumnNames.end());
    return true;
  }
  for (const std::string_view item : items(value)) {
    const auto named = std::find_if(kColumnNames.begin(), kColumnNames.end(),
                                    [&](std::string_view name) { return sameLetters(name, item); });
    if (named == kColumnNames.end()) {
      error = quoted(item) +
              " is no column (usage, total, difficulty, trickiness, publisher, year, clue, all, "
              "none)";
      return false;
    }
    columns.emplace_back(*named);
  }
  if (columns.empty()) error = "no column given (\"none\" shows only the entries)";
  return !columns.empty();
}

void applyOverrides(const SettingsOverrides& o, UserSettings& s) {
  if (!o.sortFirst.empty()) putSortKeysFirst(s, o.sortFirst);
  if (o.rareFirst) s.rareFirst = *o.rareFirst;
  if (o.recentFirst) s.recentFirst = *o.recentFirst;
  if (o.maxCluesPerWord) s.maxCluesPerWord = *o.maxCluesPerWord;
  if (o.minYear) setSinceYear(s, *o.minYear);
  if (o.targetDay) s.targetDay = *o.targetDay;
  if (o.publishers) {
    for (int i = 0; i < kSettingsPublishers; ++i) {
      s.publisherSelected[i] =
          std::find(o.publishers->begin(), o.publishers->end(), i) != o.publishers->end();
    }
  }
  if (o.columns) {
    std::vector<ListingColumn> shown;
    for (const auto& [name, column] : kColumnOfName) {
      if (std::find(o.columns->begin(), o.columns->end(), name) != o.columns->end()) {
        shown.push_back(column);
      }
    }
    showOnlyColumns(s, shown);
  }
  if (o.punsOnly) s.punsOnly = *o.punsOnly;
  if (o.hideThemeEntries) s.hideThemeEntries = *o.hideThemeEntries;
  if (o.showThemeConflicts) s.showThemeConflicts = *o.showThemeConflicts;
}

RunFilters runFiltersOf(const SettingsOverrides& o) {
  RunFilters run;
  if (o.minYear && !recordHoldsSinceYear(*o.minYear)) run.sinceYear = *o.minYear;
  run.untilYear = o.untilYear;
  run.foldAccents = o.foldAccents;
  return run;
}
