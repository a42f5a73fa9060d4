// The command line of wordlode-query: what to run, against which data, and how to write it.
#pragma once

#include <optional>
#include <string>

#include "tools/query/colour_choice.h"
#include "tools/query/settings_options.h"

enum class OutputFormat { Text, Ansi, Runs, Records, Words };

struct Options {
  std::optional<std::string> dataDir;
  std::optional<std::string> settingsFile;  // instead of wordlode2.ini in the current directory
  std::optional<std::string> query;         // none: each line of standard input is one
  OutputFormat format = OutputFormat::Text;
  ColourWhen colour = ColourWhen::Auto;
  bool byUses = false;  // words sorted by total uses
  SettingsOverrides overrides;
  bool help = false;
  bool version = false;
};

// Reads argv[1..argc-1] into `options`. Returns false on bad usage, with one line in `error`
// naming the argument and what is wrong with it.
bool parseArguments(int argc, const char* const* argv, Options& options, std::string& error);
