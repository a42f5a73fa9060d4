#include "search/search.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/utf8.h"
#include "listing/colours.h"
#include "listing/list_entry.h"
#include "listing/quip.h"
#include "listing/result_sink.h"
#include "query/match.h"
#include "query/query.h"
#include "search/key_walk.h"
#include "search/plan_listing.h"
#include "settings/settings_file.h"

namespace {

constexpr std::string_view kWildcards = "*?@#[]";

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

// The positions of the keys the given pattern matches. A regular expression narrows the walk to
// the range of words it can match; an anagram's words have one length, which the walk picks out.
std::vector<uint32_t> givenMatches(ClueDatabase& db, const RegexPattern& pattern) {
  KeySpan span{0, db.keyCount()};
  std::string low, high;
  if (pattern.wordRange(low, high)) {
    span.first = db.lowerBound(low);
    // The first key above `high` is the first not less than `high` followed by a zero byte.
    high.push_back('\0');
    span.end = std::max(span.first, db.lowerBound(high));
  }
  return matchingKeys(db, span.first, span.end, pattern, walkParts(span.end - span.first));
}

std::vector<uint32_t> givenMatches(ClueDatabase& db, const AnagramPattern& pattern) {
  return matchingKeys(db, 0, db.keyCount(), pattern, walkParts(db.keyCount()));
}

// What the no-clues line names for `text` under a given pattern: the pattern, and the filters
// after " : " when the text has any.
std::string shownWithGiven(const GivenWordPattern& given, std::string_view text) {
  std::string shown = std::visit([](const auto& p) { return p.text(); }, given);
  size_t first = text.find_first_not_of(' ');
  if (first != std::string_view::npos && text[first] == ':') {
    first = text.find_first_not_of(' ', first + 1);
  }
  if (first != std::string_view::npos) shown += " : " + std::string(text.substr(first));
  return shown;
}

// One entry search: the matching keys found at once, then listed a part at a time, in order,
// as a walk testing one key after the other would list them, the way the plan for them says.
// Each part is made ready a batch at a time, so that the clue blocks of a batch are read
// together.
class EntrySearch : public PendingListing {
 public:
  EntrySearch(Session& session, const std::string& text)
      : text_(text),
        given_(session.givenPattern ? &*session.givenPattern : nullptr),
        query_(given_ ? parseClueFilters(text) : parseQuery(text)),
        filters_(clueTextFiltersOf(query_)),
        context_{session.db, session.settings, *session.sink},
        counters_(session.listingCounters) {
    context_.runFilters = session.runFilters;
    ClueDatabase& db = session.db;
    // On several threads for a long walk.
    if (given_) {
      found_ = std::visit([&](const auto& p) { return givenMatches(db, p); }, *given_);
    } else {
      const KeySpan span = keySpanOf(db, query_.wordPattern);
      const CompiledPattern pattern(query_.wordPattern);
      found_ = matchingKeys(db, span.first, span.end, pattern, walkParts(span.end - span.first));
    }
    context_.plan = session.plan ? *session.plan : planListing(session, query_, found_.size());
    if (context_.plan.selectTextsAhead) selectClueTextsAhead(context_, filters_);
    counters_ += context_.counted;
    context_.counted = {};
  }

  bool writeMore() override {
    const ClueDatabase& db = context_.db;
    const ListingPlan& plan = context_.plan;
    const ListingParts& parts = plan.parts;
    const size_t part = std::max<size_t>(1, at_ == 0 ? parts.firstEntries : parts.laterEntries);
    const size_t partEnd = found_.size() - at_ <= part ? found_.size() : at_ + part;
    ++context_.counted.parts;
    while (at_ < partEnd) {
      batch_.clear();
      const size_t batchEnd = std::min(partEnd, at_ + std::max<size_t>(1, plan.batchEntries));
      for (; at_ < batchEnd; ++at_) batch_.push_back(db.key(found_[at_]));
      prepareListings(context_, batch_, filters_, listings_);
      const bool listed = writeListings(context_, listings_, lastListed_);
      anyListed_ = anyListed_ || listed;
    }
    counters_ += context_.counted;
    context_.counted = {};
    if (at_ < found_.size()) return true;
    if (!anyListed_) {
      const std::string shown = given_ ? shownWithGiven(*given_, text_) : text_;
      context_.sink.appendStyled(utf8FromEither(shown) + ": NO CLUES\n", colour::black, false);
    }
    context_.sink.finish();
    return false;
  }

 private:
  const std::string text_;
  const GivenWordPattern* given_;  // the session's, when the word pattern is given apart
  const Query query_;
  const ClueTextFilters filters_;
  ListingContext context_;
  ListingCounters& counters_;  // the session's
  std::vector<uint32_t> found_;
  size_t at_ = 0;  // the first entry of found_ not yet listed
  bool lastListed_ = false;
  bool anyListed_ = false;
  std::vector<std::string_view> batch_;
  std::vector<EntryListing> listings_;  // each batch's, in the memory of the one before
};

}  // namespace

void runQuery(Session& session, std::string_view text) {
  // Nothing read for the query before is in use any more.
  session.db.trimBlocks();
  if (!text.empty() || session.givenPattern) {
    // `text` may be currentQuery itself (applySettings); copy before replacing it and read
    // only the stored copy afterwards.
    session.currentQuery = std::string(text);
    const std::string& query = session.currentQuery;
    if (session.givenPattern || !isQuipText(query)) {
      auto search = std::make_unique<EntrySearch>(session, query);
      if (search->writeMore()) session.sink->listRest(std::move(search));
      return;
    }
    session.sink->quipFollows();
    splitQuip(*session.sink, query);
  }
  session.sink->finish();
}

void applySettings(Session& session) {
  if (!session.currentQuery.empty()) {
    session.sink->clear();
    runQuery(session, session.currentQuery);
  }
  if (session.saveEnabled &&
      !saveSettings(session.settings, session.lastUpdateNotice, session.settingsPath) &&
      session.onSaveFailed) {
    session.onSaveFailed(errno);
  }
}
