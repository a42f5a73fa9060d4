// Which clue records of one word survive the user's filters, and how the survivors that share a
// clue text are merged into the word's working list.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_scan.h"
#include "db/clue_database.h"
#include "db/clue_selection.h"
#include "listing/kept_clue.h"
#include "listing/run_filters.h"
#include "query/match.h"
#include "query/query.h"
#include "settings/user_settings.h"

// The clue-text patterns of a query with their flags, kept side by side: `required[i]` true: the
// text must match `patterns[i]`; false: it must not; a missing flag counts as true.
struct ClueTextFilters {
  std::vector<std::string> patterns;
  std::vector<bool> required;

  bool empty() const { return patterns.empty(); }
  bool operator==(const ClueTextFilters& other) const {
    return patterns == other.patterns && required == other.required;
  }
  bool operator!=(const ClueTextFilters& other) const { return !(*this == other); }
};

// The clue-text filters of a parsed query.
ClueTextFilters clueTextFiltersOf(const Query& query);

// True when some test of a listing with `filters` under `settings` reads the clue text (the
// puns option, a clue-text pattern): the same as ClueFilter::readsText.
inline bool readsClueText(const UserSettings& settings, const ClueTextFilters& filters) {
  return settings.punsOnly || !filters.empty();
}

// The filters of one listing: publisher, theme, puns, recency, the run's year bounds and the
// clue-text patterns. Keeps references to `settings`, which must outlive it.
class ClueFilter {
 public:
  ClueFilter(const UserSettings& settings, const ClueTextFilters& filters,
             const RunFilters& run = {});

  // True when `clue` passes every test. Reads the clue text only for the puns test and the
  // patterns, after the tests that need no text.
  bool passes(ClueDatabase& db, const ClueEntry& clue) const;
  // The clue indices whose texts passes() reads when given each of `clues`, so that their
  // blocks can be read beforehand all at once. This mirrors passes(): a change to which texts
  // passes() reads must change this with it (the read-ahead tests compare the blocks read with
  // and without the prediction).
  std::vector<uint32_t> textsRead(const std::vector<ClueEntry>& clues) const;

  // True when some test reads the clue text under the current settings.
  bool readsText() const { return settings_.punsOnly || !patterns_.empty(); }
  // True when a clue of text `text` passes the tests that read it (puns, patterns) under the
  // current settings. Safe to call from several threads at once.
  bool textPasses(std::string_view text) const;
  // A run of bytes that every text passing textPasses holds (the longest run of a required
  // pattern, see CompiledPattern::longestRun), so that a search for it can rule texts out
  // without testing them; empty when there is none, as when texts are folded before they are
  // tested.
  bytescan::EitherRun requiredRun() const;
  // Takes `selection`, the texts that pass textPasses under the current settings, tested
  // beforehand for every clue of the database: from then on, while the puns option stays as it
  // is, passes() tests the selection instead of the text and textsRead() names no text. The
  // outcome of passes() is the same.
  void useSelection(ClueTextSelection selection);
  bool hasSelection() const { return selection_ && selectionPunsOnly_ == settings_.punsOnly; }
  // The selection passes() tests, or null when it tests none: a record whose clue index fails
  // it fails passes().
  const ClueTextSelection* selection() const { return hasSelection() ? &*selection_ : nullptr; }

 private:
  bool passesWithoutText(const ClueEntry& clue) const;  // publisher and theme
  // The settings' recency filter and the run's year bounds.
  bool recentEnough(const ClueEntry& clue) const;
  bool patternsPass(std::string_view text) const;
  const UserSettings& settings_;
  int yearCodeSince_ = 0;  // the lowest year code the bounds keep; the highest below
  int yearCodeUntil_ = 0;
  bool bounded_ = false;
  bool fold_ = false;
  std::vector<CompiledPattern> patterns_;  // folded when fold_ is set
  std::vector<bool> required_;
  std::optional<ClueTextSelection> selection_;
  bool selectionPunsOnly_ = false;  // the puns option the selection was made under
};

// The recency threshold for `minYear` as a year code; clues below it are dropped.
int recencyThreshold(int32_t minYear);

// Folds `clue` into `kept`, which has the same clue index: counts added (in the working copy's
// wide counts, so that they never wrap), the later year, -1 for differing publishers; a kept clue
// of "other sources" or the Thesaurus is replaced.
void mergeClue(KeptClue& kept, const ClueEntry& clue);

// The working list of one word: the records of `clues` that pass `filter`, in record order,
// merged so that each clue index occurs once, at the place of its first survivor.
std::vector<KeptClue> selectClues(ClueDatabase& db, const std::vector<ClueEntry>& clues,
                                  const ClueFilter& filter);
// The same working list, made in `working` (emptied first, its memory kept for the next word).
void selectCluesInto(ClueDatabase& db, const std::vector<ClueEntry>& clues,
                     const ClueFilter& filter, std::vector<KeptClue>& working);
