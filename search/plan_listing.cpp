#include "search/plan_listing.h"

#include "listing/result_sink.h"
#include "listing/select.h"

namespace {

// Matched entries made ready for listing at a time: enough for their clue blocks to keep
// several threads busy, few enough that their working lists stay small.
constexpr size_t kListingBatch = 64;
// A listing of at least this many entries reads their entry blocks without keeping them: kept,
// a walk over most of the entries would keep most of the entry blocks (128 MB on the large
// benchmark database for `* : river`). Its batches are larger, to be worked on several threads.
constexpr size_t kManyEntries = 1024;
constexpr size_t kManyEntryBatch = 4096;
// With clue-text filters such a listing also tests every clue text of the database once
// beforehand, when the entries are at least one for every kTextsPerEntry texts: filtering their
// records text by text would read, and test, about as many clue texts as there are (most of the
// clue blocks), and keep them all.
constexpr size_t kTextsPerEntry = 256;
// The pass that tests every clue text looks for the filters' required run through whole blocks
// when the run is at least this long: a single byte ("*a*") lies in so many texts that the
// search rules out too few of them to pay for itself (on the large benchmark database, `a` took
// 218 ms so against 125 ms testing every text; `ri` 108 against 182 ms).
constexpr size_t kShortestSearchedRun = 2;
// Matched entries at most one for every this many entries of the database are spread so thinly
// over the entry blocks (some 500 entries each on the large benchmark database) that a block
// held whole for them would hold mostly other entries' records: a words-only listing of them
// holds their own records only, and holds rather than keeps the blocks however few the entries.
constexpr size_t kEntriesPerThinMatch = 64;
// Below this many words (or listings) a piece of a batch costs more to hand to a thread than it
// saves.
constexpr size_t kWordsPerPiece = 256;
// A word with this many kept clues or more has their answers gathered: below, the sorting of
// the answers costs about what looking them up in entry order saves.
constexpr size_t kGatheredClues = 64;

}  // namespace

ListingPlan planListing(const Session& session, const Query& query, size_t matches) {
  const bool readsText = readsClueText(session.settings, clueTextFiltersOf(query));
  const bool many = matches >= kManyEntries;
  ListingPlan plan;
  plan.parts = session.parts;
  const bool thin = matches * kEntriesPerThinMatch <= session.db.entryCount();
  plan.selectTextsAhead = many && readsText && matches * kTextsPerEntry >= session.db.clueCount();
  plan.searchTextRuns = plan.selectTextsAhead &&
                        ClueFilter(session.settings, clueTextFiltersOf(query), session.runFilters)
                                .requiredRun()
                                .size() >= kShortestSearchedRun;
  // Reading ahead reads no block the steps would not read themselves.
  plan.readAhead = true;
  plan.wordsOnly = session.sink && session.sink->wordsOnly();
  // With the texts selected ahead, or with words only and no test that reads a text, the steps
  // after the records read no clue block: the clues they read are those that passed, which the
  // selection kept, or none. Only then may they run on several threads, and the records be made
  // there from held entry blocks.
  const bool readsNoClueBlock = plan.selectTextsAhead || (plan.wordsOnly && !readsText);
  // Held rather than copied where entry blocks are not kept: the main thread then only finds
  // each entry's records, and the pool makes them. Entries spread thinly are held too, just their
  // records, in one batch of many: one block read whole and kept for each of them (the words
  // format's `*ANE`, 413 entries over 386 blocks) took most of that listing's time.
  plan.holdEntryBlocks = readsNoClueBlock && (many || (plan.wordsOnly && thin));
  plan.holdListedRecordsOnly = plan.holdEntryBlocks && thin;
  plan.keepEntryBlocks = !many && !plan.holdEntryBlocks;
  plan.batchEntries = many || plan.holdListedRecordsOnly ? kManyEntryBatch : kListingBatch;
  plan.workOnThreads = readsNoClueBlock;
  // Writing reads every clue it writes: only the selection keeps them all.
  plan.writeOnThreads = plan.selectTextsAhead;
  plan.wordsPerPiece = kWordsPerPiece;
  plan.gatherAnswersFrom = kGatheredClues;
  return plan;
}
