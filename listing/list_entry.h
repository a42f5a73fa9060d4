// Listing one matched entry: select and merge its clues, order and cut them, and write the
// heading and one coloured line per clue.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/clue_database.h"
#include "listing/kept_clue.h"
#include "listing/listing_context.h"
#include "listing/ordering.h"
#include "listing/result_sink.h"
#include "listing/same_length.h"
#include "listing/select.h"
#include "settings/user_settings.h"

// Lists `word` (and, with showThemeConflicts, the words that shared a theme with it) with the
// clues that pass the settings' filters and the clue-text filters. True when any listed word
// kept at least one clue.
bool listEntryClues(ListingContext& context, std::string_view word,
                    const ClueTextFilters& filters = {});

// Before many entries are listed with `filters` (a plan's selectTextsAhead): tests every clue
// text of the database against them once, in one pass over the clue section on several threads
// that keeps only the clues that pass, so that the listings that follow with these filters read
// no clue text to filter their records, and need no other clue read to write them. They list as
// they would have otherwise. Does nothing when no filter reads a clue text (readsClueText). Under
// a plan that searches for text runs, only the texts holding the filters' required run are
// tested (see ClueFilter::requiredRun).
void selectClueTextsAhead(ListingContext& context, const ClueTextFilters& filters);

// One matched entry's listing made ready to write: the words it lists (the entry, then its
// theme-conflict words), each with its working list and its ordered, cut list.
struct EntryListing {
  struct Word {
    std::string word;
    std::vector<KeptClue> working;
    std::vector<KeptClue> cut;
    // How its ordering looks up the answers it compares: gathered for a word of many clues
    // (ListingPlan::gatherAnswersFrom). Then also, where its trickiness column is shown, the
    // answers of the cut's clues with the word's length, in the cut's order; null otherwise
    // (made only for the few words gathered, so that the many others stay small).
    AnswerLookup lookup = AnswerLookup::kByClue;
    std::unique_ptr<SameLengthAnswers> sameLength;
  };
  std::vector<Word> words;
  bool anyKept = false;  // some word kept a clue
};

// Makes the listings of `entries` ready, each as listEntryClues lists it, the way the context's
// plan says (its clue blocks read in three rounds, its records held or copied, its words worked
// on several threads...). Reads the same blocks as listing the entries one after the other.
std::vector<EntryListing> prepareListings(ListingContext& context,
                                          const std::vector<std::string_view>& entries,
                                          const ClueTextFilters& filters);
// The same, made in `listings`, which may hold the listings of an earlier batch: their memory is
// used again, so that a walk over many entries allocates little for each.
void prepareListings(ListingContext& context, const std::vector<std::string_view>& entries,
                     const ClueTextFilters& filters, std::vector<EntryListing>& listings);

// Writes a listing made ready, as listEntryClues writes; true when it kept a clue.
bool writeListing(ListingContext& context, const EntryListing& listing);
// Writes listings made ready, one after the other as writeListing writes each, with a line break
// before every one that follows a listing that kept a clue (`lastListed` says whether the one
// before the first did, and then whether the last did). Under a plan that writes on threads,
// many are written on several threads at once, each into a buffer, and the buffers into the sink
// in order. True when any of them kept a clue.
bool writeListings(ListingContext& context, const std::vector<EntryListing>& listings,
                   bool& lastListed);

// The words listed for `word` when theme conflicts are shown: `word` first, then the other
// members of its theme groups in byte order, each once.
std::vector<std::string> themeConflictWords(const ClueDatabase& db, std::string_view word);
