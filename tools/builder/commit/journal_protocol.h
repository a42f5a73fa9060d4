// The builder's side of the commit journal (db/commit_journal.h): the moving of a build's staged
// files into the output directory under the journal, so that readers and later builds find the
// old files or the new ones, never a mix, and the completing of a commit a killed build left.
// Everything here runs under the output directory's lock.
#pragma once

#include <string>
#include <vector>

#include "db/commit_journal.h"
#include "tools/builder/commit/commit_hooks.h"

// Completes a commit that a killed build left in `dir`, in the direction its journal gives, and
// removes the staging directories of dead builds. False with `error` when the journal cannot be
// read or the commit cannot be completed (the journal then stays).
bool recoverCommit(const std::string& dir, std::string& error);

// The journal for moving the staged files `names` from `dir`/`staging` into `dir`, each marked
// by whether it replaces a file there. Changes nothing; false with `error` when a file would
// replace a directory or its place cannot be looked at.
bool planCommit(const std::string& dir, const std::string& staging,
                const std::vector<std::string>& names, commit_journal::Journal& journal,
                std::string& error);

enum class CommitOutcome {
  moved,       // every file in place, the journal removed
  restored,    // failed; `dir` as it was, the journal removed
  unfinished,  // failed, and putting the old files back failed too: the journal and the staging
               // directory stay for the next build to complete
};

// Writes `journal` into `dir`, then moves its files in, in its order, each old file first into
// the staging directory, and flushes `dir`; when a move fails, turns the journal back and puts
// the old files back. `error` says what failed when the outcome is not `moved`. Calls
// hooks.reached after each step and asks hooks.failsAt before each move.
CommitOutcome applyCommit(const std::string& dir, commit_journal::Journal& journal,
                          CommitHooks& hooks, std::string& error);
