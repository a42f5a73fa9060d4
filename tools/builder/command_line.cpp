#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "import/columns.h"
#include "import/publisher_names.h"
#include "import/use_line.h"
#include "tools/builder/builder.h"
#include "tools/builder/memory_budget.h"
#include "wordlode_version.h"

namespace {

// Also the source of wordlode-build(1), which help2man makes from it: further usage lines begin
// with "or:", and an option's description stands two spaces after it or on the next line.
constexpr const char* kUsage =
    "Usage: wordlode-build [options] -o OUTDIR INPUT...\n"
    "  or:  wordlode-build [options] --open-data -o OUTDIR\n"
    "  or:  wordlode-build [options] --netdata HITS.tsv -o OUTDIR\n"
    "\n"
    "Builds the clue database files clueptrs, cluedata and longs in OUTDIR from clue uses.\n"
    "Nothing in OUTDIR changes unless the whole build succeeds, and a build that accepts no\n"
    "use at all fails.\n"
    "\n"
    "Inputs: clue-use files of tab-separated lines, each a regular file or - for standard\n"
    "input (lines of at most 65,536 bytes). Without a header a line holds answer, clue,\n"
    "publisher, date (YYYY-MM-DD, YYYY or empty) and optionally difficulty (1-6), theme mark\n"
    "(0/1) and puzzle id. A first line whose every field names a column is a header, and the\n"
    "columns are then read by name, in any order and letter case:\n"
    "  answer, clue            required\n"
    "  publisher               also publication, pubid, source (none: other sources)\n"
    "  date                    also year (a bare year)\n"
    "  difficulty, theme       1 (Monday) to 6 (Saturday); 1 for a theme entry\n"
    "  puzzle                  also xdid, puzzle id\n"
    "  ignored: @IGNORED@\n"
    "Clues that only point to other clues (\"See 17-Across\") are left out.\n"
    "\n"
    "An INPUT may also be a puzzle file (.puz, .ipuz, .jpz plain or zipped, .xd, Across Lite\n"
    "text; recognised by its content): every clue gives one use, under the file's publisher\n"
    "(else Indie) and date (its date field or a date in its title). A directory is read\n"
    "recursively: its puzzle files and its clue-use files with a header; the summary names\n"
    "the other files, which are not read.\n"
    "\n"
    "Options:\n"
    "  -o, --output OUTDIR     directory to write the database into (created when missing)\n"
    "  --publisher NAME        the publisher of every use, whatever the inputs say\n"
    "  --other-publishers NAME\n"
    "                          the publisher of uses whose publisher is not recognised (or\n"
    "                          missing), instead of an error; for example Indie\n"
    "  --date YYYY-MM-DD       the date of every puzzle file's clues\n"
    "  --keep-cross-references\n"
    "                          keep the clues that only point to other clues\n"
    "  --open-data[=SOURCES]   build from Debian's dictionary data instead: WordNet, the\n"
    "                          English thesaurus and the clues made from them and the other\n"
    "                          packages, or only the comma-separated SOURCES among wordnet,\n"
    "                          thesaurus, inflections, contractions, names, elements, gcide,\n"
    "                          jargon, foldoc, foreign, partials, gcide-inflections, places,\n"
    "                          acronyms (default: all)\n"
    "  --netdata HITS.tsv      also write the hit-count file netdata from lines of phrase,\n"
    "                          Google hits, in Wikipedia 0/1 and in Onelook 0/1\n"
    "  --skip-invalid          skip bad lines, unreadable inputs and directories (the first\n"
    "                          ten are reported) instead of stopping\n"
    "  --threads N             threads for reading and sorting (default: one per processor)\n"
    "  --memory SIZE           memory for the build, with K, M, G or T for KiB, MiB, GiB or\n"
    "                          TiB (default: a quarter of the physical memory, at least\n"
    "                          16M); beyond it the records, answer lists and clue texts go\n"
    "                          to scratch files in OUTDIR and are read back, and a quarter\n"
    "                          of it bounds the puzzle files being read at once. It does\n"
    "                          not cover the distinct entry words and clue texts, which are\n"
    "                          held in memory while they are read and sorted (the entry\n"
    "                          words to the end) whatever it is, about 25 bytes each besides\n"
    "                          their own: when they take more than three quarters of SIZE,\n"
    "                          the build takes them and a quarter of SIZE\n"
    "  --no-wait               fail at once when another build is writing OUTDIR (by default\n"
    "                          a build waits for it)\n"
    "  -q, --quiet             no progress bar and no summary\n"
    "  -h, --help              show this text\n"
    "  --version               show the version\n"
    "\n"
    "Publisher names, by code and table name, then other accepted spellings (letter case,\n"
    "dots and a leading \"The\" do not matter):\n";

std::string usageText() {
  std::string text = kUsage;
  const std::string mark = "@IGNORED@";
  // The names on lines of at most 90 columns, under the first.
  std::string names, line;
  const std::string all = ignoredColumnNamesText() + ",";
  for (size_t at = 0; at < all.size();) {
    const size_t comma = all.find(',', at);
    const std::string name = all.substr(at, comma - at + 1);
    at = comma + 2;
    if (!line.empty() && 13 + line.size() + name.size() > 90) {
      names += line + "\n           ";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + name;
  }
  names += line.substr(0, line.size() - 1);
  text.replace(text.find(mark), mark.size(), names);
  return text + acceptedPublisherNames();
}

}  // namespace

int runBuilderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      bool stderrIsTerminal, CommitHooks& hooks) {
  BuildOptions options;
  options.progress = stderrIsTerminal;
  const auto usageError = [&](const std::string& message) {
    err << "wordlode-build: " << message << "\n"
        << "Try 'wordlode-build --help'.\n";
    return 2;
  };
  bool optionsEnded = false, outputGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The value of an option given as "--name value" or "--name=value".
    const auto value = [&](const std::string& name, std::string& into) {
      if (arg == name) {
        if (i + 1 >= args.size()) return false;
        into = args[++i];
        return true;
      }
      into = arg.substr(name.size() + 1);
      return true;
    };
    const auto is = [&](const std::string& name) {
      return arg == name || arg.rfind(name + "=", 0) == 0;
    };
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      if (arg == "-" && std::count(options.inputs.begin(), options.inputs.end(), "-") > 0) {
        return usageError("- (standard input) given twice");
      }
      options.inputs.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "-h" || arg == "--help") {
      out << usageText();
      return 0;
    } else if (arg == "--version") {
      out << "wordlode-build " << WORDLODE_VERSION << "\n";
      return 0;
    } else if (arg == "-o" || is("--output")) {
      if (outputGiven) return usageError("-o given twice");
      outputGiven = true;
      if (!value(arg == "-o" ? "-o" : "--output", options.outDir) || options.outDir.empty()) {
        return usageError("-o needs a directory");
      }
    } else if (is("--publisher") || is("--other-publishers")) {
      const bool every = is("--publisher");
      const std::string option = every ? "--publisher" : "--other-publishers";
      int& row = every ? options.publisher : options.otherPublishers;
      std::string name;
      if (!value(option, name) || name.empty()) return usageError(option + " needs a name");
      if (row >= 0) return usageError(option + " given twice");
      const std::optional<int> found = publisherFromName(name);
      if (!found) {
        return usageError("unknown publisher " + quoteForMessage(name) + " for " + option +
                          " (expected a name or code that --help lists)");
      }
      row = *found;
    } else if (arg == "--keep-cross-references") {
      options.keepCrossReferences = true;
    } else if (is("--netdata")) {
      if (!options.netdata.empty()) return usageError("--netdata given twice");
      if (!value("--netdata", options.netdata) || options.netdata.empty()) {
        return usageError("--netdata needs a file");
      }
    } else if (is("--threads")) {
      std::string n;
      if (!value("--threads", n) || n.empty() || n.size() > 4 ||
          n.find_first_not_of("0123456789") != std::string::npos || std::stoi(n) < 1) {
        return usageError("--threads needs a number from 1 to 9999");
      }
      options.threads = static_cast<unsigned>(std::stoi(n));
    } else if (is("--memory")) {
      std::string size;
      std::optional<uint64_t> bytes;
      if (!value("--memory", size) || !(bytes = parseMemorySize(size)) ||
          *bytes < kMinMemoryBudget) {
        return usageError("--memory needs a size of at least 16M, such as 512M or 4G");
      }
      options.memory = *bytes;
    } else if (is("--date")) {
      int year, weekday;
      if (!value("--date", options.date) || options.date.size() != 10 ||
          !parseDate(options.date, year, weekday)) {
        return usageError("--date needs a date YYYY-MM-DD");
      }
    } else if (arg == "--open-data") {
      options.openData = true;
    } else if (arg.rfind("--open-data=", 0) == 0) {
      // Only the "=" form takes a value: a bare --open-data is followed by other options.
      std::string error;
      if (!parseOpenDataSources(arg.substr(12), options.openDataSources, error)) {
        return usageError(error);
      }
      options.openData = true;
    } else if (arg == "--no-wait") {
      options.noWait = true;
    } else if (arg == "--skip-invalid") {
      options.skipInvalid = true;
    } else if (arg == "-q" || arg == "--quiet") {
      options.quiet = true;
    } else {
      return usageError("unknown option " + arg);
    }
  }
  if (options.outDir.empty()) return usageError("no output directory (-o OUTDIR)");
  if (options.openData && !options.inputs.empty()) {
    return usageError("--open-data takes no input files");
  }
  if (!options.openData && options.inputs.empty() && options.netdata.empty()) {
    return usageError("no input files");
  }
  return runBuild(options, out, err, hooks);
}

int runBuilderProgram(int argc, char** argv, CommitHooks& hooks) {
  // Blocks of a megabyte or more come straight from the system and go back to it when freed:
  // the build frees large tables as it goes (and the blocks of a stream as it reads them), and
  // its memory is then free for the next step, not kept in the heap.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  const std::vector<std::string> args(argv + 1, argv + argc);
  return runBuilderCommand(args, std::cout, std::cerr, isatty(STDERR_FILENO) == 1, hooks);
}
