// The clues a freshness check looks at: those of a puzzle file of any kind, or the uses of a
// clue-use file, read exactly as wordlode-build reads them (the import library), each with the
// entry word and clue text the builder would store and the place it has in its file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "import/puzzles/puzzle.h"

// One clue to check.
struct CheckedClue {
  // Puzzle files: the number and direction the clue is printed under (0 and unknown where the
  // file gives none) and its place among the file's clues, from 1. Clue-use files: 0, unknown,
  // and the line number.
  int number = 0;
  ClueDirection direction = ClueDirection::unknown;
  uint64_t place = 0;
  std::string entry;  // the entry word
  std::string text;   // the clue text, UTF-8
};

// The clues of one file, in the file's own order.
struct CheckedFile {
  std::string name;     // the path as given ("standard input" for "-")
  bool puzzle = false;  // a puzzle file, else a clue-use file
  std::vector<CheckedClue> clues;
  uint64_t leftOut = 0;          // puzzle clues without a complete answer in the grid or a text
  uint64_t crossReferences = 0;  // "See 17-Across" clues, which the builder leaves out
};

// Reads `path` as wordlode-build reads an input it is given: "-" is standard input, a clue-use
// file; a directory gives each puzzle file and clue-use file below it that the builder would
// read, clue-use files first, each in path order; a named file is a puzzle file when its content
// or its name says so, else a clue-use file. Appends one CheckedFile per file read to `files`.
// False at the first file that cannot be read, with the builder's message in `error`:
// "PATH: what is wrong" for a puzzle file, "PATH:LINE: what is wrong (what was expected)" for a
// bad line, "cannot open PATH: reason" and the like.
bool readCheckedFiles(const std::string& path, std::vector<CheckedFile>& files, std::string& error);

// The clue's label in a report: "1A" or "17D" by number and direction, the bare number where the
// direction is unknown, "#5" (the place) where there is no number; for a clue-use file the line
// number.
std::string clueLabel(const CheckedFile& file, const CheckedClue& clue);
