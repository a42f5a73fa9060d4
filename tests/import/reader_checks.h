// What the puzzle readers' tests share: a reader run on bytes it must read or must refuse, and
// the clues read written as "ANSWER|clue" rows, to compare with what a test puzzle holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/puzzles/puzzle.h"
#include "tests/import/puzzle_writers.h"

namespace puzzletest {

// One reader of a kind, as import/puzzles/puzzle.h declares them.
using PuzzleReader = bool (*)(std::string_view bytes, Puzzle& puzzle, std::string& error);

// What `reader` reads from `bytes`; a test failure, with the reader's error and the bytes, when
// it refuses them.
Puzzle readOk(PuzzleReader reader, std::string_view bytes);

// The error `reader` gives for `bytes`; a test failure, with the bytes, when it reads them.
std::string readError(PuzzleReader reader, std::string_view bytes);

using Rows = std::vector<std::string>;

// "ANSWER|clue" for every clue of `puzzle`, in its order.
Rows rows(const Puzzle& puzzle);

// What a reader must give for `puzzle`: its clues, across before down, each in number order.
Rows expectedRows(const TestPuzzle& puzzle);

}  // namespace puzzletest
