#include "tools/builder/builder.h"

#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <thread>

#include "db/clue_offsets.h"
#include "db/database_writer.h"
#include "db/key_index.h"
#include "db/parallel.h"
#include "db/theme_groups.h"
#include "db/wire.h"
#include "tools/builder/input_file.h"
#include "tools/builder/left_out.h"
#include "tools/builder/netdata.h"
#include "tools/builder/open_data_uses.h"
#include "tools/builder/progress.h"
#include "tools/builder/puzzle_themes.h"
#include "tools/builder/puzzles/puzzle_inputs.h"
#include "tools/builder/record_layout.h"
#include "tools/builder/staged_output.h"
#include "tools/builder/use_reader.h"

namespace {

void reportBadLines(const std::vector<std::string>& lines, std::ostream& err) {
  for (const auto& line : lines) err << line << "\n";
}

bool fail(std::ostream& err, const std::string& message) {
  err << "wordlode-build: " << message << "\n";
  return false;
}

struct Counts {
  uint64_t uses = 0, entries = 0, clues = 0, records = 0, groups = 0, skipped = 0;
  uint64_t puzzleFiles = 0, leftOutClues = 0;
  bool puzzles = false;  // puzzle files were among the inputs
  LeftOut leftOut;
};

// The clue uses read from the input, with everything their texts point into.
struct ClueInput {
  UseTables tables;
  std::vector<InputFile> files;
  OpenDataReading dictionary;
  PuzzleReading puzzles;
  std::vector<UseBatch> uses;
  std::vector<ThemeRef> themes;
  std::string licence;  // for LICENSE-data, "" for none
};

bool readClueInput(const BuildOptions& options, unsigned threads, Progress& progress,
                   ClueInput& input, Counts& counts, std::ostream& err) {
  std::string error;
  if (options.openData) {
    if (!readOpenData(options.openDataPaths, input.tables, input.dictionary, error)) {
      return fail(err, error);
    }
    input.uses = std::move(input.dictionary.uses);
    input.licence = std::move(input.dictionary.licence);
    return true;
  }
  // Puzzle files and directories of them apart; every other input is a clue-use file: a
  // regular file, or "-" for standard input.
  std::vector<std::string> useFiles;
  std::vector<PuzzleSource> puzzleFiles;
  if (!sortInputs(options.inputs, useFiles, puzzleFiles, error)) return fail(err, error);
  uint64_t total = 0;
  for (const auto& name : useFiles) {
    InputFile file;
    if (!file.open(name, error)) {
      if (!options.skipInvalid) return fail(err, error);
      err << "wordlode-build: " << error << "\n";
      ++counts.leftOut.skippedFiles;
      continue;
    }
    total += file.bytes().size();
    input.files.push_back(std::move(file));
  }
  for (const auto& source : puzzleFiles) total += source.bytes;
  progress.start(total);
  if (!puzzleFiles.empty()) {
    PuzzleReadOptions puzzleOptions;
    puzzleOptions.skipInvalid = options.skipInvalid;
    puzzleOptions.threads = threads;
    puzzleOptions.publisher = options.publisher;
    puzzleOptions.date = options.date;
    puzzleOptions.keepCrossReferences = options.keepCrossReferences;
    if (!readPuzzleUses(puzzleFiles, puzzleOptions, input.tables.entries, input.puzzles, progress,
                        error)) {
      err << error << "\n";
      return false;
    }
    reportBadLines(input.puzzles.badFiles, err);
    counts.puzzles = true;
    counts.puzzleFiles = input.puzzles.files;
    counts.leftOut.skippedFiles += input.puzzles.skippedFiles;
    counts.leftOut.crossReferences += input.puzzles.crossReferences;
    counts.leftOut.yearsOutOfRange += input.puzzles.droppedYears;
    counts.leftOutClues = input.puzzles.leftOutClues;
  }
  UseReading reading;
  UseReadOptions readOptions;
  readOptions.skipInvalid = options.skipInvalid;
  readOptions.threads = threads;
  readOptions.chunkBytes = options.chunkBytes;
  readOptions.rules.publisher = options.publisher;
  readOptions.rules.otherPublishers = options.otherPublishers;
  readOptions.rules.keepCrossReferences = options.keepCrossReferences;
  if (!readUses(input.files, readOptions, input.tables, reading, progress, error)) {
    err << error << "\n";
    return false;
  }
  reportBadLines(reading.badLines, err);
  counts.leftOut.add(reading.leftOut);
  counts.skipped = reading.leftOut.badLines;
  input.uses = std::move(reading.uses);
  for (auto& batch : input.puzzles.uses) input.uses.push_back(std::move(batch));
  std::vector<UseBatch>().swap(input.puzzles.uses);
  input.themes = std::move(reading.themes);
  return true;
}

// Aggregates the uses, encodes the database and writes its files into `staged`.
bool stageDatabase(const BuildOptions& options, unsigned threads, Progress& progress,
                   ClueInput& input, StagedOutput& staged, Counts& counts, std::ostream& err) {
  std::string error;
  UseTables& tables = input.tables;
  if (tables.entries.size() > kMaxEntries) {
    return fail(err, "too many entries: " + withCommas(tables.entries.size()) +
                         " (the database holds at most 8,388,608)");
  }
  for (const auto& batch : input.uses) counts.uses += batch.uses.size();
  if (counts.uses > UINT32_MAX) {
    return fail(err, "too many uses: " + withCommas(counts.uses) + " (at most 4,294,967,295)");
  }
  progress.status("Sorting " + withCommas(counts.uses) + " uses...");
  tables.entries.rank(threads);
  tables.puzzles.rank(threads);
  const ClueRanking clues = rankClues(input.uses, threads);
  if (clues.texts.size() > kMaxClueTexts) {
    return fail(err, "too many clue texts: " + withCommas(clues.texts.size()) +
                         " (the database holds at most 16,777,216)");
  }
  const auto groups = themeGroupsOfPuzzles(std::move(input.themes), tables.puzzles, tables.entries);
  if (groups.size() > kThemeGroupLimit) {
    return fail(err, "too many theme groups: " + withCommas(groups.size()) +
                         " (the loader reads at most 2,097,152)");
  }
  LayoutOptions layoutOptions;
  layoutOptions.recordsPerBlock = options.recordsPerBlock;
  DatabaseLayout layout = layoutUses(input.uses, tables.entries, clues, threads, layoutOptions);
  std::vector<UseBatch>().swap(input.uses);
  std::vector<InputFile>().swap(input.files);  // the layout has its own copies of the texts
  counts.entries = layout.entries.size();
  counts.clues = layout.clueTexts.size();
  counts.records = layout.records.size();
  counts.groups = groups.size();

  progress.status("Writing " + withCommas(counts.records) + " records...");
  const EncodedDatabase encoded = encodeDatabase(layout);
  if (encoded.cluedata.size() > static_cast<size_t>(INT32_MAX)) {
    return fail(err, "the database would exceed 2 GiB, more than its offsets reach");
  }
  // Freeing millions of small strings takes a while; it overlaps with the writing.
  std::thread release([gone = std::move(layout)]() mutable { DatabaseLayout(std::move(gone)); });
  // The entry list, before the clue section, is what a reader maps at once.
  const size_t entryListBytes =
      encoded.clueptrs.size() >= 4
          ? wire::le32(reinterpret_cast<const unsigned char*>(encoded.clueptrs.data()))
          : 0;
  const bool ok = staged.write("cluedata", encoded.cluedata, error, entryListBytes) &&
                  staged.write("clueptrs", encoded.clueptrs, error) &&
                  (encoded.clueoffsets.empty() ||
                   staged.write(std::string(kClueOffsetsName), encoded.clueoffsets, error)) &&
                  (encoded.keyindex.empty() ||
                   staged.write(std::string(kKeyIndexName), encoded.keyindex, error)) &&
                  staged.write("longs", encodeThemeGroups(groups), error) &&
                  (input.licence.empty() || staged.write("LICENSE-data", input.licence, error));
  release.join();
  return ok || fail(err, error);
}

// Reads the input and writes every file into `staged`, then moves them into place.
bool build(const BuildOptions& options, unsigned threads, StagedOutput& staged, Counts& counts,
           std::ostream& err) {
  ClueInput input;
  Progress progress(stderr, options.progress && !options.quiet);
  const bool database = options.openData || !options.inputs.empty();
  if (database && !readClueInput(options, threads, progress, input, counts, err)) return false;
  uint64_t accepted = 0;
  for (const auto& batch : input.uses) accepted += batch.uses.size();
  if (database && accepted == 0) {
    // An empty database would answer every query with nothing; that is no success.
    return fail(err, "no clue use to build a database from (" + withCommas(counts.skipped) +
                         " skipped lines" + leftOutText(counts.leftOut) + "); " + options.outDir +
                         " left as it was");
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
    out << withCommas(counts.skipped) << " skipped lines, ";
    LeftOut leftOut = counts.leftOut;
    if (counts.puzzles) {
      // Skipped clue-use files and puzzle files are counted together here.
      out << withCommas(counts.puzzleFiles) << " puzzle files, " << withCommas(leftOut.skippedFiles)
          << " skipped files, ";
      leftOut.skippedFiles = 0;
    }
    out << time;
    if (counts.leftOutClues > 0) {
      out << "; " << withCommas(counts.leftOutClues)
          << (counts.leftOutClues == 1 ? " clue" : " clues")
          << " without an answer in the grid or without text, left out";
    }
    out << leftOutText(leftOut) << "\n";
  }
  return 0;
}
