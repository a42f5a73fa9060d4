// Helpers for the builder's tests: running the command on files in a scratch directory and
// reading a built database back through the loader as plain text rows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "db/clue_database.h"
#include "tools/builder/builder.h"

namespace buildtest {

struct CommandResult {
  int status = -1;
  std::string out, err;
  long peakKilobytes = 0;  // of a run in a child: the most memory it held (its peak RSS)
};

// Runs the builder's command line (without the program name), never drawing progress.
CommandResult runCommand(const std::vector<std::string>& args);

// What a child's standard input reads: the file or device at `path`, or else `text` through a
// pipe.
struct StandardInput {
  std::string path;
  std::string text;
};

// Runs `run` in a child process, with `input` as its standard input and stopped by SIGALRM after
// `seconds` (a hang shows as status -SIGALRM, a crash as minus its signal); the child's result
// is passed back.
CommandResult runInChild(const std::function<CommandResult()>& run, const StandardInput& input,
                         unsigned seconds = 60);

// Runs the builder's command line in a child process, with `input` as its standard input and
// stopped by SIGALRM after `seconds` (a hang shows as status -SIGALRM, a crash as minus its
// signal).
CommandResult runCommandInChild(const std::vector<std::string>& args, const StandardInput& input,
                                unsigned seconds = 60);

// The same for a build with `options` (progress never drawn).
CommandResult runBuildInChild(const BuildOptions& options, const StandardInput& input,
                              unsigned seconds = 60);

// Loads the database in `dir` (its `longs` too).
void loadBuilt(ClueDatabase& db, const std::string& dir);

// Every record of the database in `dir` as "ENTRY|clue|code|uses|difficulty sum|year|theme",
// in entry order and then file order. The year is 0 when unknown.
std::vector<std::string> recordRows(const std::string& dir);

// Every clue's answer list as "clue: ENTRY ENTRY* ..." in clue order, "*" marking the
// thesaurus mark.
std::vector<std::string> answerRows(const std::string& dir);

// The names in `dir`, sorted.
std::vector<std::string> listDir(const std::string& dir);

}  // namespace buildtest
