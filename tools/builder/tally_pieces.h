// The tallies of a build that ran short of memory, read back from its runs in pieces of whole
// entries, each small enough to sort within the budget, in entry order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/builder/string_table.h"
#include "tools/builder/use_fold.h"

// Reads every run of `folder` (finish() called, `entries` ranked) back in pieces of consecutive
// entries of at most about half the budget's free bytes each (more only when one entry alone
// has more tallies): every tally given its key by `rank`, each piece sorted by key and handed
// to `layOut`, pieces in entry order. The runs go through scratch files of the pieces, at most
// 256 pieces at once; all of them, and the runs, are removed by the end. False with `error`
// when a scratch file cannot be written or read.
bool readRunPieces(UseFolder& folder, const StringTable& entries, unsigned threads,
                   const std::function<void(UseTally&)>& rank,
                   const std::function<void(const std::vector<UseTally>&)>& layOut,
                   std::string& error);
