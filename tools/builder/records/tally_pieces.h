// The tallies of a build that ran short of memory, read back from its runs in pieces of whole
// entries, each small enough to sort within the budget, in entry order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/builder/records/string_table.h"
#include "tools/builder/records/use_fold.h"

// Reads every run of `folder` (finish() called, `entries` ranked) back in pieces of consecutive
// entries of at most about `pieceBytes` of tallies each (more only when one entry alone has
// more tallies): every tally given its key by `rank` (called on `threads` threads at once),
// each piece sorted by key and handed to `layOut`, pieces in entry order. The runs are read on
// all threads into scratch files of the pieces, at most 256 pieces at once; all of them, and the
// runs, are removed by the end. False with `error` when a
// scratch file cannot be written or read, or when `layOut` returns false (setting `error`).
bool readRunPieces(UseFolder& folder, const StringTable& entries, unsigned threads,
                   uint64_t pieceBytes, const std::function<void(UseTally&)>& rank,
                   const std::function<bool(const std::vector<UseTally>&)>& layOut,
                   std::string& error);
