#include "tools/builder/builder.h"

#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cstdio>

#include "base/parallel.h"
#include "db/theme_groups.h"
#include "import/input_file.h"
#include "tools/builder/commit/staged_output.h"
#include "tools/builder/memory_budget.h"
#include "tools/builder/reading/clue_input.h"
#include "tools/builder/reading/left_out.h"
#include "tools/builder/reading/netdata.h"
#include "tools/builder/reading/progress.h"
#include "tools/builder/records/database_files.h"
#include "tools/builder/records/puzzle_themes.h"
#include "tools/builder/records/record_layout.h"
#include "tools/builder/records/stored_texts.h"
#include "tools/builder/records/use_fold.h"

namespace {

void reportBadLines(const std::vector<std::string>& lines, std::ostream& err) {
  for (const auto& line : lines) err << line << "\n";
}

bool fail(std::ostream& err, const std::string& message) {
  err << "wordlode-build: " << message << "\n";
  return false;
}

struct Counts {
  uint64_t uses = 0, entries = 0, clues = 0, records = 0, groups = 0;
  ReadCounts read;
};

// What was read, as the summary says it: the skipped lines (not for puzzle files alone, which
// have no lines), and the puzzle files read and the files skipped when there were any.
std::string readCountsText(const ReadCounts& counts) {
  std::string out;
  if (!counts.puzzles || counts.useFiles || counts.skippedLines > 0) {
    out = withCommas(counts.skippedLines) + " skipped lines";
  }
  if (counts.puzzles) {
    // Skipped clue-use files and puzzle files are counted together here.
    out += (out.empty() ? "" : ", ") + withCommas(counts.puzzleFiles) + " puzzle files, " +
           withCommas(counts.leftOut.skippedFiles) + " skipped files";
  }
  return out;
}

// What was left out, each part after "; " (files skipped among puzzle files are read counts).
std::string leftOutCountsText(const ReadCounts& counts) {
  std::string out;
  if (counts.leftOutClues > 0) {
    out += "; " + withCommas(counts.leftOutClues) +
           (counts.leftOutClues == 1 ? " clue" : " clues") +
           " without an answer in the grid or without text, left out";
  }
  LeftOut leftOut = counts.leftOut;
  if (counts.puzzles) leftOut.skippedFiles = 0;
  return out + leftOutText(leftOut);
}

// The bytes the build aims to stay within (--memory, else the default).
uint64_t memoryBudgetOf(const BuildOptions& options) {
  return options.memory != 0 ? options.memory : defaultMemoryBudget();
}

// The bytes of the budget for the parts of the clue-use files being read at once: an eighth.
uint64_t readingBytesOf(const BuildOptions& options) {
  return memoryBudgetOf(options) / 8;
}

// The reading stage's part of the options.
InputOptions inputOptionsOf(const BuildOptions& options) {
  InputOptions input;
  input.inputs = options.inputs;
  input.openData = options.openData;
  input.openDataPaths = options.openDataPaths;
  input.openDataSources = options.openDataSources;
  input.skipInvalid = options.skipInvalid;
  input.chunkBytes = options.chunkBytes;
  // A quarter of the budget for the puzzle files being read at once, and what the parts of the
  // clue-use files being read at once take.
  input.puzzleReadingBytes = memoryBudgetOf(options) / 4;
  input.useReadingBytes = readingBytesOf(options);
  input.useRules.publisher = options.publisher;
  input.useRules.otherPublishers = options.otherPublishers;
  input.useRules.keepCrossReferences = options.keepCrossReferences;
  input.puzzleRules.publisher = options.publisher;
  input.puzzleRules.date = options.date;
  input.puzzleRules.keepCrossReferences = options.keepCrossReferences;
  return input;
}

// Lays out the folded uses and writes the database files into `staged`, in the order they are
// moved into place: cluedata, clueptrs, clueoffsets, keyindex, longs and LICENSE-data.
bool stageDatabase(const LayoutOptions& layoutOptions, unsigned threads, Progress& progress,
                   ClueInput& input, StagedOutput& staged, Counts& counts, std::ostream& err) {
  std::string error;
  UseTables& tables = input.tables;
  UseFolder& folder = *input.folder;
  if (tables.entries.size() > kMaxEntries) {
    return fail(err, "too many entries: " + withCommas(tables.entries.size()) +
                         " (the database holds at most 8,388,608)");
  }
  counts.uses = folder.uses();
  if (counts.uses > UINT32_MAX) {
    return fail(err, "too many uses: " + withCommas(counts.uses) + " (at most 4,294,967,295)");
  }
  if (folder.clues().size() > kMaxClueTexts) {
    return fail(err, "too many clue texts: " + withCommas(folder.clues().size()) +
                         " (the database holds at most 16,777,216)");
  }
  progress.status("Sorting " + withCommas(counts.uses) + " uses...");
  // Each table sorted within the bytes the budget leaves.
  tables.entries.rank(threads, folder.freeBytes());
  tables.puzzles.rank(threads, folder.freeBytes());
  folder.clues().rank(threads, folder.freeBytes());
  const PuzzleThemeGroups groups =
      themeGroupsOfPuzzles(folder.takeThemes(), tables.puzzles, tables.entries);
  if (groups.size() > kThemeGroupLimit) {
    return fail(err, "too many theme groups: " + withCommas(groups.size()) +
                         " (the loader reads at most 2,097,152)");
  }
  // The clue texts are written out when the tables take more than half the budget: they are
  // needed again only when cluedata is written, and their memory is the layout's meanwhile.
  StoredTexts clueTexts(folder.clues());
  const uint64_t tableBytes =
      tables.entries.bytes() + tables.puzzles.bytes() + folder.clues().bytes();
  if (tableBytes > folder.options().budget / 2) {
    if (!clueTexts.writeOut(folder.options().scratch, threads, error)) return fail(err, error);
    folder.clues().freeTexts();
  }
  {
    RecordLayout layout;
    if (!layoutTallies(folder, tables.entries, threads, layoutOptions, layout, error)) {
      return fail(err, error);
    }
    counts.entries = tables.entries.size();
    counts.clues = folder.clues().size();
    counts.records = layout.records.size();
    counts.groups = groups.size();

    progress.status("Writing " + withCommas(counts.records) + " records...");
    if (!stageClueData(layout, tables.entries, clueTexts, threads, staged, error)) {
      return fail(err, error);
    }
  }
  // Each file is written as soon as it is made, and its bytes freed.
  if (!staged.write("longs", longsText(groups, tables.entries), error)) return fail(err, error);
  if (!input.licence.empty() && !staged.write("LICENSE-data", input.licence, error)) {
    return fail(err, error);
  }
  return true;
}

// Reads the hit counts of `path` into `netdata`, the lines skipped counted into `counts`.
bool readHitCounts(const std::string& path, bool skipInvalid, const std::string& outDir,
                   NetdataBuild& netdata, ReadCounts& counts, std::ostream& err) {
  std::string error;
  InputFile hits;
  if (!hits.open(path, error)) return fail(err, error);
  if (hits.isStream()) return fail(err, "--netdata needs a regular file, not standard input");
  if (!buildNetdata(hits.bytes(), path, skipInvalid, netdata, error)) {
    err << error << "\n";
    return false;
  }
  reportBadLines(netdata.badLines, err);
  counts.skippedLines += netdata.skippedLines;
  if (netdata.phrases == 0) {
    return fail(err,
                "no phrase in " + path + " to write netdata from; " + outDir + " left as it was");
  }
  return true;
}

// Reads the input and writes every file into `staged`, then moves them into place. Each stage
// is given its own part of `options`.
bool build(const BuildOptions& options, unsigned threads, StagedOutput& staged, Counts& counts,
           std::ostream& err) {
  ClueInput input;
  FoldOptions fold;
  fold.budget = memoryBudgetOf(options);
  fold.readingBytes = readingBytesOf(options);
  fold.minPartBytes = options.minRunBytes;
  fold.scratch = [&staged](std::string& path, std::string& error) {
    return staged.scratch(path, error);
  };
  input.folder =
      std::make_unique<UseFolder>(threads, fold, input.tables.entries, input.tables.puzzles);
  Progress progress(stderr, options.progress && !options.quiet);
  const bool database = options.openData || !options.inputs.empty();
  if (database &&
      !readClueInput(inputOptionsOf(options), threads, progress, input, counts.read, err)) {
    return false;
  }
  const uint64_t accepted = input.folder->uses();
  if (database && accepted == 0) {
    // An empty database would answer every query with nothing; that is no success.
    return fail(err, "no clue use to build a database from (" + readCountsText(counts.read) +
                         leftOutCountsText(counts.read) + "); " + options.outDir +
                         " left as it was");
  }

  NetdataBuild netdata;
  if (!options.netdata.empty() && !readHitCounts(options.netdata, options.skipInvalid,
                                                 options.outDir, netdata, counts.read, err)) {
    return false;
  }

  // The files of the build, in the order they are moved into place.
  if (database) {
    LayoutOptions layout;
    layout.recordsPerBlock = options.recordsPerBlock;
    const bool ok = stageDatabase(layout, threads, progress, input, staged, counts, err);
    progress.finish();
    if (!ok) return false;
  }
  std::string error;
  if (!options.netdata.empty() && !staged.write("netdata", netdata.text, error)) {
    return fail(err, error);
  }
  return staged.commit(error) || fail(err, error);
}

}  // namespace

int runBuild(const BuildOptions& options, std::ostream& out, std::ostream& err,
             CommitHooks& hooks) {
  const auto start = std::chrono::steady_clock::now();
  unsigned threads = options.threads;
  if (threads == 0) threads = std::max(1u, std::min(16u, usableCores()));
  // An output path that can never work is reported before any input is read.
  struct stat st;
  if (stat(options.outDir.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    err << "wordlode-build: " << options.outDir << " exists and is not a directory\n";
    return 1;
  }
  // The lock is taken first: builds into one directory run one after the other, whole.
  StagedOutput staged(hooks);
  std::string error;
  if (!staged.begin(options.outDir, error, !options.noWait, options.quiet ? nullptr : &err)) {
    err << "wordlode-build: " << error << "\n";
    return 1;
  }
  Counts counts;
  if (!build(options, threads, staged, counts, err)) return 1;
  if (!options.quiet) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char time[32];
    std::snprintf(time, sizeof time, "%.2f s", seconds);
    out << "wordlode-build: ";
    if (options.openData || !options.inputs.empty()) {
      out << withCommas(counts.uses) << " uses: " << withCommas(counts.entries) << " entries, "
          << withCommas(counts.clues) << " clue texts, " << withCommas(counts.records)
          << " records, " << withCommas(counts.groups) << " theme groups, ";
    }
    out << readCountsText(counts.read) << ", " << time << leftOutCountsText(counts.read) << "\n";
    if (!counts.read.bySource.empty())
      out << "wordlode-build: clues by source: " << counts.read.bySource << "\n";
  }
  return 0;
}
