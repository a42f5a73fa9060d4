// The clue files of a build written straight from its record layout and ranked tables: cluedata
// and its clue offset index filled on several threads a piece at a time and never held in
// memory whole, in the same bytes as encodeDatabase gives for the same database.
#pragma once

#include <string>

#include "tools/builder/commit/staged_output.h"
#include "tools/builder/records/record_layout.h"
#include "tools/builder/records/stored_texts.h"
#include "tools/builder/records/string_table.h"

// Writes cluedata, clueptrs, clueoffsets and keyindex of `layout` (with the texts of the ranked
// `entries` and the clue texts `clues`) into `staged`, in that order; keyindex, made from the entry
// words alone, only when the entry list is one it describes. The clue offsets go through a scratch
// file of `staged` as cluedata is filled. False with `error` when a file cannot be written or
// the records, answers or texts written out cannot be read back, or when the database would
// exceed 2 GiB, more than its offsets reach.
bool stageClueData(const RecordLayout& layout, const StringTable& entries, const StoredTexts& clues,
                   unsigned threads, StagedOutput& staged, std::string& error);
