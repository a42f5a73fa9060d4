// Which clue records of one word survive the user's filters, and how the survivors that share a
// clue text are merged into the word's working list.
#pragma once

#include <string>
#include <vector>

#include "db/clue_database.h"
#include "listing/kept_clue.h"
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

// The filters of one listing: publisher, theme, puns, recency and the clue-text patterns.
// Keeps references to `settings`, which must outlive it.
class ClueFilter {
 public:
  ClueFilter(const UserSettings& settings, const ClueTextFilters& filters);

  // True when `clue` passes every test. Reads the clue text only for the puns test and the
  // patterns, after the tests that need no text.
  bool passes(ClueDatabase& db, const ClueEntry& clue) const;
  // The clue indices whose texts passes() reads when given each of `clues`, so that their
  // blocks can be read beforehand all at once. This mirrors passes(): a change to which texts
  // passes() reads must change this with it (the read-ahead tests compare the blocks read with
  // and without the prediction).
  std::vector<uint32_t> textsRead(const std::vector<ClueEntry>& clues) const;

 private:
  bool passesWithoutText(const ClueEntry& clue) const;  // publisher and theme
  bool recentEnough(const ClueEntry& clue) const;
  const UserSettings& settings_;
  std::vector<CompiledPattern> patterns_;
  std::vector<bool> required_;
};

// The recency threshold for `minYear` as a year code; clues below it are dropped.
int recencyThreshold(int32_t minYear);

// Folds `clue` into `kept`, which has the same clue index: counts added (16-bit wrap), the later
// year, -1 for differing publishers; a kept clue of "other sources" or the Thesaurus is replaced.
void mergeClue(KeptClue& kept, const ClueEntry& clue);

// The working list of one word: the records of `clues` that pass `filter`, in record order,
// merged so that each clue index occurs once, at the place of its first survivor.
std::vector<KeptClue> selectClues(ClueDatabase& db, const std::vector<ClueEntry>& clues,
                                  const ClueFilter& filter);
