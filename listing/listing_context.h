// What every step of a listing works with: the database, the settings, the sink, the plan, and
// what one listing leaves for the next.
#pragma once

#include <memory>

#include "db/clue_database.h"
#include "listing/listing_plan.h"
#include "listing/result_sink.h"
#include "listing/run_filters.h"
#include "listing/same_length.h"
#include "settings/user_settings.h"

struct ListingContext {
  ClueDatabase& db;
  const UserSettings& settings;
  ResultSink& sink;
  // The run's filters beyond the settings' (none by default).
  RunFilters runFilters = {};
  // The clue-text patterns last listed with this context, compiled once: a search lists many
  // entries with the same patterns.
  struct CompiledFilters;
  std::shared_ptr<CompiledFilters> compiledFilters = nullptr;
  // How the listing is made (the plain way by default); see ListingPlan.
  ListingPlan plan = {};
  // What the listings with this context did under the plan, added up.
  ListingCounters counted = {};
  // What writing on several threads keeps from one batch of listings to the next.
  struct WriteBuffers;
  std::shared_ptr<WriteBuffers> writeBuffers = nullptr;
  // While writeWord hands a word to the sink (ResultSink::wordListed): the answers of its cut's
  // clues with the word's length, in the cut's order, where the listing gathered them; null
  // otherwise. A sink that writes each clue's other answers may take them from here.
  const SameLengthAnswers* gatheredAnswers = nullptr;
};
