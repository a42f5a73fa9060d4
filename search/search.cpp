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
constexpr std::string_view kHighTail = "ZZZZZZZZZ";
// Matched entries made ready for listing at a time: enough for their clue blocks to keep
// several threads busy, few enough that their working lists stay small.
constexpr size_t kListingBatch = 64;

struct KeyRange {
  std::string lowKey;
  std::string highKey;
};

// The entry list has no index beyond its order, so the literal prefix of the pattern is all
// that narrows the walk; without one the walk spans "A" to nine Z.
KeyRange keyRangeOf(const WordPattern& pattern) {
  const size_t literal = pattern.find_first_of(kWildcards);
  if (literal == 0 || pattern.empty()) return {"A", std::string(kHighTail)};
  std::string prefix = pattern.substr(0, literal);
  std::string high = prefix;
  high += kHighTail;
  return {std::move(prefix), std::move(high)};
}

void searchEntries(Session& session, const std::string& text) {
  ResultSink& sink = *session.sink;
  const Query query = parseQuery(text);
  const KeyRange range = keyRangeOf(query.wordPattern);
  const CompiledPattern pattern(query.wordPattern);
  ListingContext context{session.db, session.settings, sink};

  bool lastListed = false;
  bool anyListed = false;
  // The walk's end is found once by bisection rather than by comparing every key with highKey.
  const ClueDatabase& db = session.db;
  const size_t first = db.lowerBound(range.lowKey);
  const size_t end = std::max(first, db.upperBound(range.highKey));
  // The matching keys are found first (on several threads for a long walk), then listed in
  // order, as a walk testing one key after the other would list them: made ready a batch at a
  // time, so that the clue blocks of a batch are read together.
  const std::vector<uint32_t> found = matchingKeys(db, first, end, pattern, walkParts(end - first));
  std::vector<std::string_view> batch;
  for (size_t at = 0; at < found.size(); at += kListingBatch) {
    batch.clear();
    for (size_t k = at; k < std::min(found.size(), at + kListingBatch); ++k) {
      batch.push_back(db.key(found[k]));
    }
    for (const EntryListing& listing :
         prepareListings(context, batch, query.clueFilters, query.filterRequired)) {
      if (lastListed) sink.lineBreak();
      lastListed = writeListing(context, listing);
      anyListed = anyListed || lastListed;
    }
  }
  if (!anyListed) sink.appendStyled(text + ": NO CLUES\n", colour::black, false);
}

}  // namespace

void runQuery(Session& session, std::string_view text) {
  if (!text.empty()) {
    // `text` may be currentQuery itself (applySettings); copy before replacing it and read
    // only the stored copy afterwards.
    session.currentQuery = std::string(text);
    const std::string& query = session.currentQuery;
    if (isQuipText(query)) {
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
