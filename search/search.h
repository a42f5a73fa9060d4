// The process-wide state that queries run against: the database, the settings, the last query
// text and the result area's sink; and the two operations that fill the result area.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "db/clue_database.h"
#include "listing/listing_plan.h"
#include "listing/run_filters.h"
#include "query/anagram_pattern.h"
#include "query/regex_pattern.h"
#include "settings/user_settings.h"

class ResultSink;

// A word pattern given apart from the query texts, as the command line's --regex and --anagram
// give one.
using GivenWordPattern = std::variant<RegexPattern, AnagramPattern>;

// For a result area that shows a listing while it is made: a first part that fills more than a
// screen at once, and later parts of some tens of milliseconds each on a large database.
constexpr ListingParts kShownListingParts{256, 1024};

struct Session {
  ClueDatabase db;
  UserSettings settings;
  int64_t lastUpdateNotice = 0;
  std::string currentQuery;    // the raw text of the last query run
  ResultSink* sink = nullptr;  // the result area
  std::string settingsPath = kSettingsFileName;
  bool saveEnabled = true;  // false: applySettings never writes the settings file
  // Told the errno of each save of applySettings that fails; the settings stay as changed.
  std::function<void(int error)> onSaveFailed;
  // When set, the word pattern of every query: the query texts then hold clue filters only, read
  // as after a query's colon (parseClueFilters), are never quips, and may be empty.
  std::optional<GivenWordPattern> givenPattern;
  RunFilters runFilters;  // what the run adds to the settings' filters
  ListingParts parts;     // how a long listing is written (ListingParts)
  // For tests: when set, the plan every search lists with (its parts included) instead of the
  // one planListing decides; it must meet the requirements ListingPlan states.
  std::optional<ListingPlan> plan;
  // What the listings of the searches run so far did, added up: for tests.
  ListingCounters listingCounters;
};

// Runs one query text into the sink (callers clear it first), having first let the database
// give back the blocks it keeps beyond its bound (ClueDatabase::trimBlocks): nothing a query
// hands out of them is kept past it. An empty text only moves the sink to its start. Otherwise
// remembers the text as currentQuery and writes the quip pieces, or every matching entry's
// listing, or "<text>: NO CLUES"; then moves the sink to its start. A listing of more entries
// than the first part is handed to the sink after that part (ResultSink::listRest); its later
// parts read the session's database and settings, which stay as they are until the sink has
// written them or is cleared (the blocks they read are kept until the next query).
void runQuery(Session& session, std::string_view text);

// Ends every option change: when a query has been run, clears the sink and runs it again;
// then saves the settings, calling onSaveFailed (when set) if that fails.
void applySettings(Session& session);
