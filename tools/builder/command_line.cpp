#include <string>
#include <vector>

#include "tools/builder/builder.h"
#include "tools/builder/use_line.h"
#include "wordlode_version.h"

namespace {

constexpr const char* kUsage =
    "Usage: wordlode-build [options] -o OUTDIR INPUT.tsv...\n"
    "       wordlode-build [options] --open-data -o OUTDIR\n"
    "       wordlode-build [options] --netdata HITS.tsv -o OUTDIR\n"
    "\n"
    "Builds the clue database files clueptrs, cluedata and longs in OUTDIR from clue uses, one\n"
    "per line: answer, clue, publisher, date (YYYY-MM-DD, YYYY or empty) and optionally\n"
    "difficulty (1-6), theme mark (0/1) and puzzle id, separated by tabs. A first line starting\n"
    "with \"answer\" is a header. Nothing in OUTDIR changes unless the whole build succeeds.\n"
    "\n"
    "An INPUT may also be a puzzle file (.puz, .ipuz, .jpz plain or zipped, .xd; recognised by\n"
    "its content) or a directory, read recursively for such files: every clue gives one use,\n"
    "under the file's publisher (else Indie) and date (its date field or a date in its title).\n"
    "\n"
    "Options:\n"
    "  -o, --output OUTDIR  directory to write the database into (created when missing)\n"
    "  --open-data          build from Debian's WordNet and English thesaurus data instead\n"
    "  --netdata HITS.tsv   also write the hit-count file netdata from lines of phrase,\n"
    "                       Google hits, in Wikipedia 0/1 and in Onelook 0/1\n"
    "  --skip-invalid       skip bad lines and unreadable puzzle files (the first ten are\n"
    "                       reported) instead of stopping\n"
    "  --publisher NAME     the publisher of every puzzle file's clues (a code or a name)\n"
    "  --date YYYY-MM-DD    the date of every puzzle file's clues\n"
    "  --threads N          threads for reading and sorting (default: one per processor)\n"
    "  -q, --quiet          no progress bar and no summary\n"
    "  -h, --help           show this text\n"
    "  --version            show the version\n";

}  // namespace

int runBuilderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      bool stderrIsTerminal) {
  BuildOptions options;
  options.progress = stderrIsTerminal;
  const auto usageError = [&](const std::string& message) {
    err << "wordlode-build: " << message << "\n"
        << "Try 'wordlode-build --help'.\n";
    return 2;
  };
  bool optionsEnded = false;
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
      options.inputs.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "-h" || arg == "--help") {
      out << kUsage;
      return 0;
    } else if (arg == "--version") {
      out << "wordlode-build " << WORDLODE_VERSION << "\n";
      return 0;
    } else if (arg == "-o" || is("--output")) {
      if (!value(arg == "-o" ? "-o" : "--output", options.outDir) || options.outDir.empty()) {
        return usageError("-o needs a directory");
      }
    } else if (is("--netdata")) {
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
    } else if (is("--publisher")) {
      std::string name;
      if (!value("--publisher", name) || name.empty())
        return usageError("--publisher needs a name");
      options.publisher = publisherOfField(name);
      if (options.publisher < 0) {
        return usageError("unknown publisher \"" + name + "\" for --publisher");
      }
    } else if (is("--date")) {
      int year, weekday;
      if (!value("--date", options.date) || options.date.size() != 10 ||
          !parseDate(options.date, year, weekday)) {
        return usageError("--date needs a date YYYY-MM-DD");
      }
    } else if (arg == "--open-data") {
      options.openData = true;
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
  return runBuild(options, out, err);
}
