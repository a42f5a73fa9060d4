// The command line of wordlode-query: what to run, against which data, and how to write it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "query/anagram_pattern.h"
#include "query/regex_pattern.h"
#include "tools/query/colour_choice.h"
#include "tools/query/settings_options.h"

enum class OutputFormat { Text, Ansi, Runs, Records, Words, WordList };

struct Options {
  std::optional<std::string> dataDir;
  std::optional<std::string> settingsFile;  // instead of wordlode2.ini in the current directory
  std::optional<std::string> query;         // none: each line of standard input is one
  // --check: the files whose clues are checked (then no query is run).
  bool check = false;
  std::vector<std::string> checkFiles;
  OutputFormat format = OutputFormat::Text;
  ColourWhen colour = ColourWhen::Auto;
  bool byUses = false;  // words sorted by total uses
  int minScore = 1;     // the word list's least score (1 keeps every word)
  // The word pattern of every query, when given (at most one of the two); the query texts then
  // hold clue filters only.
  std::optional<RegexPattern> regex;
  std::optional<AnagramPattern> anagram;
  SettingsOverrides overrides;
  bool help = false;
  bool version = false;
};

// Reads argv[1..argc-1] into `options`. Returns false on bad usage, with one line in `error`
// naming the argument and what is wrong with it: also for a regular expression RE2 cannot read
// (with RE2's message), for both --regex and --anagram, and for --check without a file, with a
// word pattern option or with a format that lists words.
bool parseArguments(int argc, const char* const* argv, Options& options, std::string& error);
