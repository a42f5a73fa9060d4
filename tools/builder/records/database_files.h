// The cluedata file of a build written straight from its record layout and ranked tables, filled
// on several threads and never held in memory whole, in the same bytes as encodeDatabase gives
// for the same database; the files that index it are given as bytes, for the build to stage.
#pragma once

#include <string>

#include "tools/builder/commit/staged_output.h"
#include "tools/builder/records/record_layout.h"
#include "tools/builder/records/string_table.h"

// The files that index a database's cluedata, as bytes.
struct ClueDataIndexes {
  std::string clueptrs;     // the entry blocks and the clue blocks
  std::string clueoffsets;  // the offset of every clue (kClueOffsetsName)
  std::string keyindex;     // where the entry words lie (kKeyIndexName); "" for none
};

// Writes cluedata of `layout` (with the texts of the ranked `entries` and `clues`) into `staged`
// and gives the bytes of clueptrs, clueoffsets and keyindex in `indexes` (keyindex made from the
// entry words alone, "" when the entry list is not one it describes). False with `error` when the
// file cannot be written, or when the database would exceed 2 GiB, more than its offsets reach.
bool stageClueData(const RecordLayout& layout, const StringTable& entries, const StringTable& clues,
                   unsigned threads, StagedOutput& staged, ClueDataIndexes& indexes,
                   std::string& error);
