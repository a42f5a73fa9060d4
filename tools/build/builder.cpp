#include "tools/build/builder.h"

#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "db/database_writer.h"
#include "tools/build/input_file.h"
#include "tools/build/netdata.h"
#include "tools/build/open_data_uses.h"
#include "tools/build/progress.h"
#include "tools/build/puzzle_themes.h"
#include "tools/build/record_layout.h"
#include "tools/build/staged_output.h"
#include "tools/build/use_reader.h"

namespace {
static auto gT0 = std::chrono::steady_clock::now();
static void phase(const char* name) {
  if (!getenv("WL_TIMING")) return;
  fprintf(stderr, "%8.3f %s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - gT0).count(), name);
}

constexpr const char* kVersion = "3.1.5";

constexpr const char* kUsage =
    "Usage: wordlode-build [options] -o OUTDIR INPUT.tsv...\n"
    "       wordlode-build [options] --open-data -o OUTDIR\n"
    "\n"
    "Builds the clue database files clueptrs, cluedata and longs in OUTDIR from clue uses, one\n"
    "per line: answer, clue, publisher, date (YYYY-MM-DD, YYYY or empty) and optionally\n"
    "difficulty (1-6), theme mark (0/1) and puzzle id, separated by tabs. A first line starting\n"
    "with \"answer\" is a header. Nothing in OUTDIR changes unless the whole build succeeds.\n"
    "\n"
    "Options:\n"
    "  -o, --output OUTDIR  directory to write the database into (created when missing)\n"
    "  --open-data          build from Debian's WordNet and English thesaurus data instead\n"
    "  --netdata HITS.tsv   also write the hit-count file netdata from lines of phrase,\n"
    "                       Google hits, in Wikipedia 0/1 and in Onelook 0/1\n"
    "  --skip-invalid       skip bad lines (the first ten are reported) instead of stopping\n"
    "  --threads N          threads for reading and sorting (default: one per processor)\n"
    "  -q, --quiet          no progress bar and no summary\n"
    "  -h, --help           show this text\n"
    "  --version            show the version\n";

std::string withCommas(uint64_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

void reportBadLines(const std::vector<std::string>& lines, std::ostream& err) {
  for (const auto& line : lines) err << line << "\n";
}

bool fail(std::ostream& err, const std::string& message) {
  err << "wordlode-build: " << message << "\n";
  return false;
}

struct Counts {
  uint64_t uses = 0, entries = 0, clues = 0, records = 0, groups = 0, skipped = 0, dropped = 0;
};

// Reads the input (clue-use files or the dictionary data) and writes everything into `staged`.
bool build(const BuildOptions& options, unsigned threads, StagedOutput& staged, Counts& counts,
           std::ostream& err) {
  std::string error;
  UseTables tables;
  std::vector<InputFile> files;
  std::vector<UseBatch> uses;
  std::vector<ThemeRef> themes;
  std::string licence;
  OpenDataReading dictionary;  // holds the open data's clue texts until the end
  if (options.openData) {
    if (!readOpenData(options.openDataPaths, tables, dictionary, error)) return fail(err, error);
    uses = std::move(dictionary.uses);
    licence = std::move(dictionary.licence);
  } else if (!options.inputs.empty()) {
    uint64_t total = 0;
    for (const auto& name : options.inputs) {
      InputFile& f = files.emplace_back();
      if (!f.open(name, error)) return fail(err, error);
      total += f.bytes().size();
    }
    Progress progress(stderr, options.progress && !options.quiet, total);
    UseReading reading;
    UseReadOptions readOptions;
    readOptions.skipInvalid = options.skipInvalid;
    readOptions.threads = threads;
    readOptions.chunkBytes = options.chunkBytes;
    phase("open");
    const bool ok = readUses(files, readOptions, tables, reading, progress, error);
    if (!ok) {
      err << error << "\n";
      return false;
    }
    reportBadLines(reading.badLines, err);
    counts.skipped = reading.skippedLines;
    counts.dropped = reading.droppedYears;
    uses = std::move(reading.uses);
    themes = std::move(reading.themes);
  }

  NetdataBuild netdata;
  if (!options.netdata.empty()) {
    InputFile hits;
    if (!hits.open(options.netdata, error)) return fail(err, error);
    if (!buildNetdata(hits.bytes(), options.netdata, options.skipInvalid, netdata, error)) {
      err << error << "\n";
      return false;
    }
    reportBadLines(netdata.badLines, err);
    counts.skipped += netdata.skippedLines;
  }

  const bool database = options.openData || !options.inputs.empty();
  if (database) {
    if (tables.entries.size() > kMaxEntries) {
      return fail(err, "too many entries: " + withCommas(tables.entries.size()) +
                           " (the database holds at most 8,388,608)");
    }
    phase("read");
    tables.entries.rank(threads);
    tables.puzzles.rank(threads);
    const ClueRanking clues = rankClues(uses, threads);
    phase("rank");
    if (clues.texts.size() > kMaxClueTexts) {
      return fail(err, "too many clue texts: " + withCommas(clues.texts.size()) +
                           " (the database holds at most 16,777,216)");
    }
    const auto groups = themeGroupsOfPuzzles(std::move(themes), tables.puzzles, tables.entries);
    for (const auto& batch : uses) counts.uses += batch.uses.size();
    LayoutOptions layoutOptions;
    layoutOptions.recordsPerBlock = options.recordsPerBlock;
    DatabaseLayout layout = layoutUses(uses, tables.entries, clues, threads, layoutOptions);
    std::vector<UseBatch>().swap(uses);
    std::vector<InputFile>().swap(files);  // the layout holds its own copies of the clue texts
    phase("layout");
    counts.entries = layout.entries.size();
    counts.clues = layout.clueTexts.size();
    counts.records = layout.records.size();
    counts.groups = groups.size();
    const EncodedDatabase encoded = encodeDatabase(layout);
    phase("encode");
    // Freeing millions of small strings takes a while; it overlaps with the writing.
    std::thread release([dropped = std::move(layout)]() mutable { DatabaseLayout gone(std::move(dropped)); });
    const bool tooLarge = encoded.cluedata.size() > static_cast<size_t>(INT32_MAX);
    bool ok = !tooLarge && staged.begin(options.outDir, error) &&
              staged.write("cluedata", encoded.cluedata, error) &&
              staged.write("clueptrs", encoded.clueptrs, error) &&
              staged.write("longs", encodeThemeGroups(groups), error) &&
              (licence.empty() || staged.write("LICENSE-data", licence, error));
    phase("write");
    release.join();
    phase("release");
    if (tooLarge) return fail(err, "the database would exceed 2 GiB, more than its offsets reach");
    if (!ok) return fail(err, error);
  } else if (!staged.begin(options.outDir, error)) {
    return fail(err, error);
  }
  if (!options.netdata.empty() && !staged.write("netdata", netdata.text, error)) {
    return fail(err, error);
  }
  if (!staged.commit(error)) return fail(err, error);
  phase("commit");
  return true;
}

}  // namespace

int runBuild(const BuildOptions& options, std::ostream& out, std::ostream& err) {
  const auto start = std::chrono::steady_clock::now();
  unsigned threads = options.threads;
  if (threads == 0) threads = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
  // An output path that can never work is reported before any input is read.
  struct stat st;
  if (stat(options.outDir.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    err << "wordlode-build: " << options.outDir << " exists and is not a directory\n";
    return 1;
  }
  StagedOutput staged;
  Counts counts;
  if (!build(options, threads, staged, counts, err)) return 1;
  if (!options.quiet) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char time[32];
    std::snprintf(time, sizeof time, "%.2f s", seconds);
    out << "wordlode-build: ";
    if (options.openData || !options.inputs.empty()) {
      out << withCommas(counts.uses) << " uses: " << withCommas(counts.entries) << " entries, " << withCommas(counts.clues)
          << " clue texts, " << withCommas(counts.records) << " records, "
          << withCommas(counts.groups) << " theme groups, ";
    }
    out << withCommas(counts.skipped) << " skipped lines, " << time;
    if (counts.dropped > 0) {
      out << "; " << withCommas(counts.dropped) << (counts.dropped == 1 ? " use" : " uses")
          << " with a year outside 1900-2027, read as unknown";
    }
    out << "\n";
  }
  return 0;
}

int runBuilderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      bool stderrIsTerminal) {
  BuildOptions options;
  options.progress = stderrIsTerminal;
  const auto usageError = [&](const std::string& message) {
    err << "wordlode-build: " << message << "\n" << "Try 'wordlode-build --help'.\n";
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
      out << "wordlode-build " << kVersion << "\n";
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
