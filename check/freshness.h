// How fresh each clue of a puzzle is against the database: whether its entry was ever used,
// whether its clue text was used for it verbatim or nearly (foldForComparison), and which other
// entries were clued with the same text.
//
// The records that count are those of every publisher but the Thesaurus (whose records are no
// publication), within the settings' recency filter and the run's year bounds (--since,
// --until): a record outside them counts nowhere. The publisher, theme and pun filters of the
// settings, which choose what a listing shows, do not apply.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check/check_input.h"
#include "db/clue_database.h"
#include "listing/run_filters.h"
#include "settings/user_settings.h"

// Another entry clued with the same text, and how often.
struct EntryUses {
  std::string entry;
  int64_t uses = 0;
};

// The most texts and entries a result names.
constexpr size_t kNearTextsShown = 3;
constexpr size_t kElsewhereShown = 5;

struct ClueFreshness {
  // The entry: its uses in the records that count, and the latest year among them (0 for
  // none known). A debut has no use.
  int64_t entryUses = 0;
  int entryYear = 0;
  // Same clue: the entry's records whose text is the clue's text, both trimmed of outer spaces
  // (stored texts read by the text rule); their uses, latest year and publisher rows
  // (ascending).
  int64_t sameUses = 0;
  int sameYear = 0;
  std::vector<int> samePublishers;
  // Near clue: the entry's other records whose text folds (foldForComparison) as the clue's
  // does; their uses, latest year, and up to kNearTextsShown of the texts (UTF-8 by the text
  // rule), the most used first, ties in clue order.
  int64_t nearUses = 0;
  int nearYear = 0;
  std::vector<std::string> nearTexts;
  // Elsewhere: the other entries whose records hold the clue's text (as for same clue), up to
  // kElsewhereShown of them, the most used first, ties in entry order; and how many there are.
  std::vector<EntryUses> elsewhere;
  size_t elsewhereEntries = 0;

  bool debut() const { return entryUses == 0; }
};

// The freshness of each of `clues`, in order, against `db` under `settings` and `run` (see
// above). Reads what it needs of the database: the entries' blocks, their clue texts (the blocks
// of all the clues at once), and the few clue texts that finding each clue's text among all of
// them takes (clue_text_search.h).
std::vector<ClueFreshness> checkClues(ClueDatabase& db, const UserSettings& settings,
                                      const RunFilters& run, const std::vector<CheckedClue>& clues);
