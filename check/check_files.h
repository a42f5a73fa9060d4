// The freshness check of whole files: each file read (check_input.h) and each of its clues
// checked (freshness.h), what both report formats are written from.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "check/check_input.h"
#include "check/freshness.h"
#include "db/clue_database.h"
#include "listing/run_filters.h"
#include "settings/user_settings.h"

// One file checked: its clues and, beside each, its freshness.
struct CheckedFileResult {
  CheckedFile file;
  std::vector<ClueFreshness> results;
};

// The counts of the report's last line, over every file checked.
struct CheckTotals {
  size_t clues = 0;
  size_t debuts = 0;  // clues whose entry has no use
  size_t same = 0;    // clues with a use of the same clue for their entry
  size_t near = 0;    // clues with a use of a near clue for their entry
};
CheckTotals totalsOf(const std::vector<CheckedFileResult>& files);

// Reads and checks each of `paths` in order (readCheckedFiles, checkClues) into `files`. A path
// that cannot be read adds the reader's message to `errors` and nothing to `files`; the others
// are checked all the same.
void checkFiles(ClueDatabase& db, const UserSettings& settings, const RunFilters& run,
                const std::vector<std::string>& paths, std::vector<CheckedFileResult>& files,
                std::vector<std::string>& errors);
