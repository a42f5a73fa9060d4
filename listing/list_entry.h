// Listing one matched entry: select and merge its clues, order and cut them, and write the
// heading and one coloured line per clue.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/clue_database.h"
#include "listing/result_sink.h"
#include "settings/user_settings.h"

struct ListingContext {
  ClueDatabase& db;
  const UserSettings& settings;
  ResultSink& sink;
  // The clue-text patterns last listed with this context, compiled once: a search lists many
  // entries with the same patterns.
  struct CompiledFilters;
  std::shared_ptr<CompiledFilters> compiledFilters = nullptr;
};

// Lists `word` (and, with showThemeConflicts, the words that shared a theme with it) with the
// clues that pass the settings' filters and the clue-text patterns (`filterRequired[i]` true:
// the text must match `clueFilters[i]`; false: it must not). True when any listed word kept at
// least one clue.
bool listEntryClues(ListingContext& context, std::string_view word,
                    const std::vector<std::string>& clueFilters,
                    const std::vector<bool>& filterRequired);

// The words listed for `word` when theme conflicts are shown: `word` first, then the other
// members of its theme groups in byte order, each once.
std::vector<std::string> themeConflictWords(const ClueDatabase& db, std::string_view word);
