// Small builders shared by the listing tests: clue values with named fields, a database from a
// hand-made layout, and a listing run into a recording sink.
#pragma once

#include <string>
#include <vector>

#include "db/clue_database.h"
#include "db/database_writer.h"
#include "listing/kept_clue.h"
#include "listing/list_entry.h"
#include "listing/text_sinks.h"
#include "settings/user_settings.h"
#include "tests/support/database_layout.h"
#include "tests/support/testutil.h"

namespace listingtest {

struct ClueFields {
  int16_t use = 1;
  int16_t sum = 0;
  int8_t year = 108;  // year code: 2008
  int8_t publisher = 10;
  uint32_t clue = 0;
  bool theme = false;
  uint32_t entry = 0;
};

inline KeptClue makeClue(const ClueFields& fields) {
  KeptClue clue;
  clue.setUseCount(fields.use);
  clue.setDifficultySum(fields.sum);
  clue.setYearCode(fields.year);
  clue.setPublisherIndex(fields.publisher);
  clue.setClueIndex(fields.clue);
  clue.setThemeEntry(fields.theme);
  clue.setEntryIndex(fields.entry);
  return clue;
}

inline void loadLayout(ClueDatabase& db, const DatabaseLayout& layout, ThemeGroups groups = {}) {
  testutil::loadFromMemory(db, encodeDatabase(layout), std::move(groups));
}

struct Listing {
  bool kept = false;
  RecordingSink sink;
};

inline Listing listWord(ClueDatabase& db, const UserSettings& settings, const std::string& word,
                        const std::vector<std::string>& filters = {},
                        const std::vector<bool>& required = {}) {
  Listing out;
  ListingContext context{db, settings, out.sink};
  out.kept = listEntryClues(context, word, {filters, required});
  return out;
}

// The lines of a recorded listing (split at line breaks; a last line without a break is kept).
inline std::vector<std::string> lines(const RecordingSink& sink) {
  std::vector<std::string> out(1);
  for (const auto& run : sink.runs()) {
    if (run.isLineBreak()) {
      out.emplace_back();
    } else {
      out.back() += run.text;
    }
  }
  if (out.back().empty()) out.pop_back();
  return out;
}

}  // namespace listingtest
