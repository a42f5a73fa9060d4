// Where a test can step into a commit under way: after each of its steps, and in place of each
// move. The program itself runs with hooks that do nothing; the commit tests' own program stops,
// kills or interrupts itself at a step, or has a move fail there.
#pragma once

#include <string>

class CommitHooks {
 public:
  virtual ~CommitHooks() = default;

  // Called when `step` is done. The steps, in order: "staged" (every file on disk, nothing
  // moved), "journal" (the journal written), then for each file NAME "away-NAME" (the old one
  // moved aside, when there was one) and "in-NAME" (the new one in place), "moved" (all in
  // place) and "done" (the journal removed); after a failed move "back" (the journal turned
  // back, nothing put back yet). Also "scratch", each time a scratch file is created.
  virtual void reached(const std::string& /*step*/) {}

  // True when the move of step "away-NAME" or "in-NAME" is to fail as if the file system
  // refused it.
  virtual bool failsAt(const std::string& /*step*/) { return false; }
};

// Hooks that do nothing: the program's own.
CommitHooks& noCommitHooks();
