// Inputs sorted by kind before any is read: clue-use files, puzzle files, and for
// a directory every file below it, each read as one of these or named as not read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PuzzleSource {
  std::string path;    // as it is opened and named in messages
  std::string id;      // the path below the input given (the file name for a named file)
  uint64_t bytes = 0;  // its size when it was found
};

struct SortedInputs {
  std::vector<std::string> useFiles;  // clue-use files ("-" for standard input), in input order
  std::vector<PuzzleSource> puzzles;  // puzzle files, in input order
  // "DIR: cannot read the directory: reason" for each directory skipped.
  std::vector<std::string> skippedDirectories;
  uint64_t otherFiles = 0;              // files of directories that are neither kind, not read
  std::vector<std::string> otherNames;  // their paths, the first kNamedOtherFiles
};

// How many of the files not read are named.
constexpr size_t kNamedOtherFiles = 5;

// Sorts `inputs` (files and directories as given on a command line, in order). A named file is a
// puzzle file when its content or its name says so (its first bytes are read), else a clue-use
// file, as "-" is. A directory is walked recursively, its files in byte order of their paths
// (symbolic links to directories are not followed): a file whose name (.puz, .ipuz, .jpz, .xd,
// without case) or content says it is a puzzle is one; a file whose first line is a header naming
// an answer and a clue column is a clue-use file; anything else is counted and named as not read. A
// directory that cannot be read is skipped and named when `skipUnreadable`; otherwise the result is
// false with "DIR: cannot read the directory: reason" in `error`.
bool sortInputs(const std::vector<std::string>& inputs, bool skipUnreadable, SortedInputs& sorted,
                std::string& error);
