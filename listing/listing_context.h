// What every step of a listing works with: the database, the settings, the sink, and what one
// listing leaves for the next.
#pragma once

#include <memory>

#include "db/clue_database.h"
#include "listing/result_sink.h"
#include "listing/run_filters.h"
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
  // Before each step of a listing, read the clue blocks the step will read all at once (on
  // several threads where the database's source allows) rather than one by one as the step
  // asks for them. The same blocks are read either way.
  bool readAhead = true;
  // False: the records of the listed words are copied out of their entry blocks, which are read
  // without being kept (a walk over many entries would otherwise keep them all in memory). The
  // same listings either way.
  bool keepEntryBlocks = true;
  // What writing on several threads keeps from one batch of listings to the next.
  struct WriteBuffers;
  std::shared_ptr<WriteBuffers> writeBuffers = nullptr;
};
