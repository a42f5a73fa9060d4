// The process-wide state that queries run against: the database, the settings, the last query
// text and the result area's sink; and the two operations that fill the result area.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/clue_database.h"
#include "settings/user_settings.h"

class ResultSink;

struct Session {
  ClueDatabase db;
  UserSettings settings;
  int64_t lastUpdateNotice = 0;
  std::string currentQuery;    // the raw text of the last query run
  ResultSink* sink = nullptr;  // the result area
  std::string settingsPath = kSettingsFileName;
  bool saveEnabled = true;  // false: applySettings never writes the settings file
};

// Runs one query text into the sink (callers clear it first), having first let the database
// give back the blocks it keeps beyond its bound (ClueDatabase::trimBlocks): nothing a query
// hands out of them is kept past it. An empty text only moves the sink to its start. Otherwise
// remembers the text as currentQuery and writes the quip pieces, or every matching entry's listing,
// or "<text>: NO CLUES"; then moves the sink to its start.
void runQuery(Session& session, std::string_view text);

// Ends every option change: when a query has been run, clears the sink and runs it again;
// then saves the settings.
void applySettings(Session& session);
