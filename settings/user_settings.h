// All user options in one fixed-layout record, saved whole as a raw image behind a length
// check in "wordlode2.ini" in the current directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum SortKey : int32_t {
  Difficulty = 0,
  Frequency = 1,
  Alphabetic = 2,
  Recency = 3,
  PublisherName = 4,
  Trickiness = 5,
};

enum PublisherColor : int32_t { None = 0, Orange = 1, Turquoise = 2 };

// A stored boolean: one byte, 0 for false; any other loaded byte counts as true.
struct Flag {
  uint8_t value;
  operator bool() const { return value != 0; }
  Flag& operator=(bool b) {
    value = b ? 1 : 0;
    return *this;
  }
};

constexpr int kSettingsPublishers = 18;

struct UserSettings {
  int32_t sortOrder[6] = {Difficulty, Trickiness, Frequency, Recency, Alphabetic, PublisherName};
  int32_t maxCluesPerWord = -1;
  Flag rareFirst = {1};
  Flag recentFirst = {1};
  Flag hideThemeEntries = {0};
  Flag showThemeConflicts = {0};
  Flag punsOnly = {0};
  Flag trickyFirst = {1};
  uint8_t reserved[2] = {0, 0};
  int32_t targetDay = 4;
  Flag publisherSelected[kSettingsPublishers] = {{1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}, {1},
                                                 {1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}};
  Flag favoritePublishers[kSettingsPublishers] = {{1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}, {1},
                                                  {1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}};
  Flag showDifficulty = {1};
  Flag showUsage = {1};
  Flag showClue = {1};
  Flag showYear = {1};
  Flag showPublisher = {1};
  Flag showTrickiness = {1};
  Flag showTotalUsage = {1};
  Flag singlePublisher = {0};
  int32_t currentPublisher = -1;
  int32_t minYear = 1;
  int32_t fontSize = 12;
  int32_t publisherColor[kSettingsPublishers] = {};
};

constexpr size_t kSettingsRecordSize = 168;
constexpr size_t kSettingsFileSize = 180;
constexpr const char* kSettingsFileName = "wordlode2.ini";

static_assert(sizeof(UserSettings) == kSettingsRecordSize, "settings image must be 168 bytes");
static_assert(offsetof(UserSettings, maxCluesPerWord) == 36 - 12, "");
static_assert(offsetof(UserSettings, rareFirst) == 40 - 12, "");
static_assert(offsetof(UserSettings, trickyFirst) == 45 - 12, "");
static_assert(offsetof(UserSettings, reserved) == 46 - 12, "");
static_assert(offsetof(UserSettings, targetDay) == 48 - 12, "");
static_assert(offsetof(UserSettings, publisherSelected) == 52 - 12, "");
static_assert(offsetof(UserSettings, favoritePublishers) == 70 - 12, "");
static_assert(offsetof(UserSettings, showDifficulty) == 88 - 12, "");
static_assert(offsetof(UserSettings, showTotalUsage) == 94 - 12, "");
static_assert(offsetof(UserSettings, singlePublisher) == 95 - 12, "");
static_assert(offsetof(UserSettings, currentPublisher) == 96 - 12, "");
static_assert(offsetof(UserSettings, minYear) == 100 - 12, "");
static_assert(offsetof(UserSettings, fontSize) == 104 - 12, "");
static_assert(offsetof(UserSettings, publisherColor) == 108 - 12, "");

// The defaults, as the program starts before the settings file is read.
inline UserSettings defaultSettings() {
  return UserSettings{};
}
