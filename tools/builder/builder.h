// The wordlode-build command: its options, and the whole build from input files (or Debian's
// dictionary data) to the database files in the output directory.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tools/builder/open_data/open_data.h"

struct BuildOptions {
  std::string outDir;
  std::vector<std::string> inputs;
  std::string netdata;  // hit-count input, "" for none
  int publisher = -1;   // publisher row of every use (--publisher); -1: what the inputs say
  std::string date;     // "YYYY-MM-DD" of every puzzle file's uses (--date); "": the files'
  bool openData = false;
  bool skipInvalid = false;
  int otherPublishers = -1;  // row for names not recognised (--other-publishers), -1: an error
  bool keepCrossReferences = false;
  bool quiet = false;
  bool noWait = false;    // fail at once when another build holds OUTDIR
  bool progress = false;  // draw the progress bar (standard error is a terminal)
  unsigned threads = 0;   // 0: one per processor
  uint64_t memory = 0;    // bytes the build aims to stay within (--memory); 0: the default
  OpenDataPaths openDataPaths;
  OpenDataSources openDataSources = defaultOpenDataSources();  // with openData
  // Sizes of the work pieces; tests make them small to cross many boundaries.
  size_t chunkBytes = 0;                 // input cut into chunks of about this size; 0: chosen
  size_t recordsPerBlock = 4096;         // entry blocks closed after this many records
  size_t minRunBytes = size_t{1} << 20;  // the least records written out at once, when memory
                                         // is short
};

// Runs a build. Writes the summary to `out` and messages to `err`; returns the exit status:
// 0 on success, 1 when an input is bad, a file cannot be read or written, or no use at all was
// accepted (OUTDIR is then left as it was).
int runBuild(const BuildOptions& options, std::ostream& out, std::ostream& err);

// The command line (without the program name): parses the options and runs the build, or prints
// the help or version. Status 2 for a bad command line.
int runBuilderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      bool stderrIsTerminal);
