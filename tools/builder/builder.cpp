#include "tools/builder/builder.h"

#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cstdio>

#include "base/parallel.h"
#include "db/database_writer.h"
#include "db/theme_groups.h"
#include "import/input_file.h"
#include "import/input_sort.h"
#include "tools/builder/database_files.h"
#include "tools/builder/left_out.h"
#include "tools/builder/memory_budget.h"
#include "tools/builder/netdata.h"
#include "tools/builder/open_data/open_data.h"
#include "tools/builder/parallel.h"
#include "tools/builder/progress.h"
#include "tools/builder/puzzle_inputs.h"
#include "tools/builder/puzzle_themes.h"
#include "tools/builder/record_layout.h"
#include "tools/builder/staged_output.h"
#include "tools/builder/use_fold.h"
#include "tools/builder/use_reader.h"

namespace {

void reportBadLines(const std::vector<std::string>& lines, std::ostream& err) {
  for (const auto& line : lines) err << line << "\n";
}

bool fail(std::ostream& err, const std::string& message) {
  err << "wordlode-build: " << message << "\n";
  return false;
}

// Ends the message of an input that stopped the build.
constexpr const char* kSkipFilesHint = "; --skip-invalid skips such files";

struct Counts {
  uint64_t uses = 0, entries = 0, clues = 0, records = 0, groups = 0, skipped = 0;
  uint64_t puzzleFiles = 0, leftOutClues = 0;
  bool puzzles = false;   // puzzle files were among the inputs
  bool useFiles = false;  // and clue-use files
  std::string bySource;   // an open-data build's clues by source, "" for another build
  LeftOut leftOut;
};

// What was read, as the summary says it: the skipped lines (not for puzzle files alone, which
// have no lines), and the puzzle files read and the files skipped when there were any.
std::string readCountsText(const Counts& counts) {
  std::string out;
  if (!counts.puzzles || counts.useFiles || counts.skipped > 0) {
    out = withCommas(counts.skipped) + " skipped lines";
  }
  if (counts.puzzles) {
    // Skipped clue-use files and puzzle files are counted together here.
    out += (out.empty() ? "" : ", ") + withCommas(counts.puzzleFiles) + " puzzle files, " +
           withCommas(counts.leftOut.skippedFiles) + " skipped files";
  }
  return out;
}

// What was left out, each part after "; " (files skipped among puzzle files are read counts).
std::string leftOutCountsText(const Counts& counts) {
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

// The clue uses read from the input, folded into records.
struct ClueInput {
  UseTables tables;
  std::unique_ptr<UseFolder> folder;
  std::string licence;  // for LICENSE-data, "" for none
};

// Folds `batches` into the folder's parts, one thread a part, and empties them.
bool foldBatches(std::vector<UseBatch>& batches, unsigned threads, UseFolder& folder,
                 std::ostream& err) {
  threads = std::max(1u, std::min(threads, folder.partCount()));
  std::vector<std::string> errors(threads);
  runOnThreads(threads, [&](unsigned t) {
    std::vector<ThemeRef> none;
    for (size_t b = t; b < batches.size(); b += threads) {
      if (!folder.add(t, batches[b], none, errors[t])) break;
    }
  });
  std::vector<UseBatch>().swap(batches);
  for (const auto& error : errors) {
    if (!error.empty()) return fail(err, error);
  }
  return true;
}

bool readClueInput(const BuildOptions& options, unsigned threads, Progress& progress,
                   ClueInput& input, Counts& counts, std::ostream& err) {
  std::string error;
  UseFolder& folder = *input.folder;
  if (options.openData) {
    OpenDataReading dictionary;
    if (!readOpenData(options.openDataPaths, options.openDataSources, threads, input.tables,
                      dictionary, error)) {
      return fail(err, error);
    }
    for (unsigned s = 0; s < kOpenDataSourceCount; ++s) {
      if (!options.openDataSources.test(s)) continue;
      counts.bySource += std::string(counts.bySource.empty() ? "" : ", ") + openDataSourceName(s) +
                         " " + withCommas(dictionary.kept[s]);
    }
    input.licence = std::move(dictionary.licence);
    if (!foldBatches(dictionary.uses, threads, folder, err)) return false;
    return folder.finish(error) || fail(err, error);
  }
  // Puzzle files apart from clue-use files (a regular file, or "-" for standard input), and
  // the files of directories sorted into both.
  SortedInputs sorted;
  if (!sortInputs(options.inputs, options.skipInvalid, sorted, error)) {
    return fail(err, error + "; --skip-invalid skips such directories");
  }
  for (const auto& message : sorted.skippedDirectories) {
    err << "wordlode-build: " << message << "\n";
  }
  counts.leftOut.skippedDirectories = sorted.skippedDirectories.size();
  counts.leftOut.otherFiles = sorted.otherFiles;
  counts.leftOut.otherNames = sorted.otherNames;
  counts.useFiles = !sorted.useFiles.empty();
  const std::vector<PuzzleSource>& puzzleFiles = sorted.puzzles;
  uint64_t total = 0;
  std::vector<InputFile> files;
  for (const auto& name : sorted.useFiles) {
    InputFile file;
    if (!file.open(name, error)) {
      if (!options.skipInvalid) return fail(err, error + kSkipFilesHint);
      err << "wordlode-build: " << error << "\n";
      ++counts.leftOut.skippedFiles;
      continue;
    }
    total += file.bytes().size();
    files.push_back(std::move(file));
  }
  for (const auto& source : puzzleFiles) total += source.bytes;
  progress.start(total);
  if (!puzzleFiles.empty()) {
    PuzzleReadOptions puzzleOptions;
    puzzleOptions.skipInvalid = options.skipInvalid;
    puzzleOptions.threads = threads;
    // A quarter of the budget for the puzzle files being read at once.
    puzzleOptions.readingBytes = (options.memory != 0 ? options.memory : defaultMemoryBudget()) / 4;
    puzzleOptions.rules.publisher = options.publisher;
    puzzleOptions.rules.date = options.date;
    puzzleOptions.rules.keepCrossReferences = options.keepCrossReferences;
    PuzzleReading puzzles;
    if (!readPuzzleUses(puzzleFiles, puzzleOptions, input.tables.entries, puzzles, progress,
                        error)) {
      err << error << (puzzles.stoppedAtBadFile ? kSkipFilesHint : "") << "\n";
      return false;
    }
    reportBadLines(puzzles.badFiles, err);
    counts.puzzles = true;
    counts.puzzleFiles = puzzles.files;
    counts.leftOut.skippedFiles += puzzles.skippedFiles;
    counts.leftOut.crossReferences += puzzles.crossReferences;
    counts.leftOut.yearsOutOfRange += puzzles.droppedYears;
    counts.leftOutClues = puzzles.leftOutClues;
    if (!foldBatches(puzzles.uses, threads, folder, err)) return false;
  }
  UseReading reading;
  UseReadOptions readOptions;
  readOptions.skipInvalid = options.skipInvalid;
  readOptions.threads = threads;
  readOptions.chunkBytes = options.chunkBytes;
  readOptions.rules.publisher = options.publisher;
  readOptions.rules.otherPublishers = options.otherPublishers;
  readOptions.rules.keepCrossReferences = options.keepCrossReferences;
  // Every chunk's uses folded as soon as it is read: the reading keeps none of them.
  readOptions.take = [&folder](unsigned thread, UseBatch& uses, std::vector<ThemeRef>& themes,
                               std::string& why) { return folder.add(thread, uses, themes, why); };
  if (!readUses(files, readOptions, input.tables, reading, progress, error)) {
    err << error << (reading.stoppedAtBadFile ? kSkipFilesHint : "") << "\n";
    return false;
  }
  reportBadLines(reading.badLines, err);
  counts.leftOut.add(reading.leftOut);
  counts.skipped = reading.leftOut.badLines;
  return folder.finish(error) || fail(err, error);
}

// Lays out the folded uses, encodes the database and writes its files into `staged`.
bool stageDatabase(const BuildOptions& options, unsigned threads, Progress& progress,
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
  tables.entries.rank(threads);
  tables.puzzles.rank(threads);
  folder.clues().rank(threads);
  const auto groups = themeGroupsOfPuzzles(folder.takeThemes(), tables.puzzles, tables.entries);
  if (groups.size() > kThemeGroupLimit) {
    return fail(err, "too many theme groups: " + withCommas(groups.size()) +
                         " (the loader reads at most 2,097,152)");
  }
  LayoutOptions layoutOptions;
  layoutOptions.recordsPerBlock = options.recordsPerBlock;
  RecordLayout layout;
  if (!layoutTallies(folder, tables.entries, threads, layoutOptions, layout, error)) {
    return fail(err, error);
  }
  counts.entries = tables.entries.size();
  counts.clues = folder.clues().size();
  counts.records = layout.records.size();
  counts.groups = groups.size();

  progress.status("Writing " + withCommas(counts.records) + " records...");
  const bool ok =
      stageDatabaseFiles(layout, tables.entries, folder.clues(), threads, staged, error) &&
      staged.write("longs", encodeThemeGroups(groups), error) &&
      (input.licence.empty() || staged.write("LICENSE-data", input.licence, error));
  return ok || fail(err, error);
}

// Reads the input and writes every file into `staged`, then moves them into place.
bool build(const BuildOptions& options, unsigned threads, StagedOutput& staged, Counts& counts,
           std::ostream& err) {
  ClueInput input;
  FoldOptions fold;
  fold.budget = options.memory != 0 ? options.memory : defaultMemoryBudget();
  fold.minPartBytes = options.minRunBytes;
  fold.scratch = [&staged](std::string& path, std::string& error) {
    return staged.scratch(path, error);
  };
  input.folder =
      std::make_unique<UseFolder>(threads, fold, input.tables.entries, input.tables.puzzles);
  Progress progress(stderr, options.progress && !options.quiet);
  const bool database = options.openData || !options.inputs.empty();
  if (database && !readClueInput(options, threads, progress, input, counts, err)) return false;
  const uint64_t accepted = input.folder->uses();
  if (database && accepted == 0) {
    // An empty database would answer every query with nothing; that is no success.
    return fail(err, "no clue use to build a database from (" + readCountsText(counts) +
                         leftOutCountsText(counts) + "); " + options.outDir + " left as it was");
  }

  std::string error;
  NetdataBuild netdata;
  if (!options.netdata.empty()) {
    InputFile hits;
    if (!hits.open(options.netdata, error)) return fail(err, error);
    if (hits.isStream()) return fail(err, "--netdata needs a regular file, not standard input");
    if (!buildNetdata(hits.bytes(), options.netdata, options.skipInvalid, netdata, error)) {
      err << error << "\n";
      return false;
    }
    reportBadLines(netdata.badLines, err);
    counts.skipped += netdata.skippedLines;
    if (netdata.phrases == 0) {
      return fail(err, "no phrase in " + options.netdata + " to write netdata from; " +
                           options.outDir + " left as it was");
    }
  }

  if (database) {
    const bool ok = stageDatabase(options, threads, progress, input, staged, counts, err);
    progress.finish();
    if (!ok) return false;
  }
  if (!options.netdata.empty() && !staged.write("netdata", netdata.text, error)) {
    return fail(err, error);
  }
  return staged.commit(error) || fail(err, error);
}

}  // namespace

int runBuild(const BuildOptions& options, std::ostream& out, std::ostream& err) {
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
  StagedOutput staged;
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
    out << readCountsText(counts) << ", " << time << leftOutCountsText(counts) << "\n";
    if (!counts.bySource.empty())
      out << "wordlode-build: clues by source: " << counts.bySource << "\n";
  }
  return 0;
}
