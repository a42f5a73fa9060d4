#include "search/search.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "listing/colours.h"
#include "listing/list_entry.h"
#include "listing/quip.h"
#include "listing/result_sink.h"
#include "query/match.h"
#include "query/query.h"
#include "search/key_walk.h"
#include "settings/settings_file.h"

namespace {

constexpr std::string_view kWildcards = "*?@#[]";
// Matched entries made ready for listing at a time: enough for their clue blocks to keep
// several threads busy, few enough that their working lists stay small.
constexpr size_t kListingBatch = 64;
// A listing of at least this many entries reads their entry blocks without keeping them. With
// clue-text filters it also tests every clue text of the database once beforehand, when the
// entries are at least one for every kEntriesPerTestedText texts: filtering their records text
// by text would read, and test, about as many clue texts as there are (most of the clue blocks),
// and keep them all.
constexpr size_t kManyEntries = 1024;
constexpr size_t kTextsPerEntry = 256;
constexpr size_t kManyEntryBatch = 4096;

// The positions [first, end) of the keys the pattern can match. The entry list has no index
// beyond its order, so the literal prefix of the pattern is all that narrows the walk: every key
// that begins with it, or every key at all when there is none.
struct KeySpan {
  size_t first = 0;
  size_t end = 0;
};

KeySpan keySpanOf(const ClueDatabase& db, const WordPattern& pattern) {
  const size_t literal = pattern.find_first_of(kWildcards);
  if (literal == 0 || pattern.empty()) return {0, db.keyCount()};
  const std::string prefix = pattern.substr(0, literal);
  const size_t first = db.lowerBound(prefix);
  // The keys that begin with the prefix end at the first key not less than the least string
  // above all of them: the prefix with its last byte below 0xFF raised by one and what follows
  // that byte dropped.
  std::string above = prefix;
  while (!above.empty() && static_cast<unsigned char>(above.back()) == 0xFF) above.pop_back();
  if (above.empty()) return {first, db.keyCount()};
  above.back() = static_cast<char>(static_cast<unsigned char>(above.back()) + 1);
  return {first, std::max(first, db.lowerBound(above))};
}

void searchEntries(Session& session, const std::string& text) {
  ResultSink& sink = *session.sink;
  const Query query = parseQuery(text);
  const CompiledPattern pattern(query.wordPattern);
  const ClueTextFilters filters = clueTextFiltersOf(query);
  ListingContext context{session.db, session.settings, sink};
  context.clueLines = sink.usesClueLines();

  bool lastListed = false;
  bool anyListed = false;
  const ClueDatabase& db = session.db;
  const KeySpan span = keySpanOf(db, query.wordPattern);
  // The matching keys are found first (on several threads for a long walk), then listed in
  // order, as a walk testing one key after the other would list them: made ready a batch at a
  // time, so that the clue blocks of a batch are read together.
  const std::vector<uint32_t> found =
      matchingKeys(db, span.first, span.end, pattern, walkParts(span.end - span.first));
  if (found.size() >= kManyEntries) {
    context.keepEntryBlocks = false;
    if (found.size() * kTextsPerEntry >= db.clueCount()) selectClueTextsAhead(context, filters);
  }
  std::vector<std::string_view> batch;
  std::vector<EntryListing> listings;  // each batch's, in the memory of the one before
  // A walk over many entries makes larger batches ready, which can be worked on several threads.
  const size_t batchSize = context.keepEntryBlocks ? kListingBatch : kManyEntryBatch;
  for (size_t at = 0; at < found.size(); at += batchSize) {
    batch.clear();
    for (size_t k = at; k < std::min(found.size(), at + batchSize); ++k) {
      batch.push_back(db.key(found[k]));
    }
    prepareListings(context, batch, filters, listings);
    const bool listed = writeListings(context, listings, lastListed);
    anyListed = anyListed || listed;
  }
  if (!anyListed) sink.appendStyled(text + ": NO CLUES\n", colour::black, false);
}

}  // namespace

void runQuery(Session& session, std::string_view text) {
  // Nothing read for the query before is in use any more.
  session.db.trimBlocks();
  if (!text.empty()) {
    // `text` may be currentQuery itself (applySettings); copy before replacing it and read
    // only the stored copy afterwards.
    session.currentQuery = std::string(text);
    const std::string& query = session.currentQuery;
    if (isQuipText(query)) {
      session.sink->quipFollows();
      splitQuip(*session.sink, query);
    } else {
      searchEntries(session, query);
    }
  }
  session.sink->finish();
}

void applySettings(Session& session) {
  if (!session.currentQuery.empty()) {
    session.sink->clear();
    runQuery(session, session.currentQuery);
  }
  if (session.saveEnabled) {
    saveSettings(session.settings, session.lastUpdateNotice, session.settingsPath);
  }
}
