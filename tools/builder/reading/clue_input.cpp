#include "tools/builder/reading/clue_input.h"

#include <algorithm>

#include "import/input_file.h"
#include "import/input_sort.h"
#include "tools/builder/parallel.h"
#include "tools/builder/reading/puzzle_inputs.h"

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

bool readOpenDataInput(const InputOptions& options, unsigned threads, ClueInput& input,
                       ReadCounts& counts, std::ostream& err) {
  std::string error;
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
  if (!foldBatches(dictionary.uses, threads, *input.folder, err)) return false;
  return input.folder->finish(error) || fail(err, error);
}

}  // namespace

bool readClueInput(const InputOptions& options, unsigned threads, Progress& progress,
                   ClueInput& input, ReadCounts& counts, std::ostream& err) {
  if (options.openData) return readOpenDataInput(options, threads, input, counts, err);
  std::string error;
  UseFolder& folder = *input.folder;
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
    puzzleOptions.readingBytes = options.puzzleReadingBytes;
    puzzleOptions.rules = options.puzzleRules;
    // Each run of files' uses folded as soon as it is read: the reading keeps none of them.
    puzzleOptions.take = [&folder](unsigned thread, UseBatch& uses, std::string& why) {
      std::vector<ThemeRef> none;
      return folder.add(thread, uses, none, why);
    };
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
  }
  UseReading reading;
  UseReadOptions readOptions;
  readOptions.skipInvalid = options.skipInvalid;
  readOptions.threads = threads;
  readOptions.chunkBytes = options.chunkBytes;
  readOptions.readingBytes = options.useReadingBytes;
  readOptions.rules = options.useRules;
  // Every chunk's uses folded as soon as it is read: the reading keeps none of them.
  readOptions.take = [&folder](unsigned thread, UseBatch& uses, std::vector<ThemeRef>& themes,
                               std::string& why) { return folder.add(thread, uses, themes, why); };
  if (!readUses(files, readOptions, input.tables, reading, progress, error)) {
    err << error << (reading.stoppedAtBadFile ? kSkipFilesHint : "") << "\n";
    return false;
  }
  reportBadLines(reading.badLines, err);
  counts.leftOut.add(reading.leftOut);
  counts.skippedLines = reading.leftOut.badLines;
  return folder.finish(error) || fail(err, error);
}
