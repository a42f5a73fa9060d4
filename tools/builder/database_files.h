// The database files of a build written straight from its record layout and ranked tables:
// cluedata is filled on several threads and never held in memory whole, in the same bytes as
// encodeDatabase gives for the same database.
#pragma once

#include <string>

#include "tools/builder/record_layout.h"
#include "tools/builder/staged_output.h"
#include "tools/builder/string_table.h"

// Writes cluedata, clueptrs and clueoffsets of `layout` (with the texts of the ranked `entries`
// and `clues`) into `staged`. False with `error` when a file cannot be written, or when the
// database would exceed 2 GiB, more than its offsets reach.
bool stageDatabaseFiles(const RecordLayout& layout, const StringTable& entries,
                        const StringTable& clues, unsigned threads, StagedOutput& staged,
                        std::string& error);
