// What every step of a listing works with: the database, the settings, the sink, and what one
// listing leaves for the next.
#pragma once

#include <memory>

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
  // Before each step of a listing, read the clue blocks the step will read all at once (on
  // several threads where the database's source allows) rather than one by one as the step
  // asks for them. The same blocks are read either way.
  bool readAhead = true;
  // False: the records of the listed words are copied out of their entry blocks, which are read
  // without being kept (a walk over many entries would otherwise keep them all in memory). The
  // same listings either way.
  bool keepEntryBlocks = true;
  // False: the listed words' clues are neither ordered nor written as lines, and the sink is
  // given only wordListed for each word, with its working list and a cut list as long as the
  // ordered one would be (in working order), so no clue text or answer list is read to order or
  // write them. For a sink that uses nothing else (ResultSink::usesClueLines).
  bool clueLines = true;
  // What writing on several threads keeps from one batch of listings to the next.
  struct WriteBuffers;
  std::shared_ptr<WriteBuffers> writeBuffers = nullptr;
};
