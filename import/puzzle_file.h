// A puzzle file read from the disk: its bytes read whole, its kind recognised, and the puzzle
// read, as both programs read puzzle files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "import/puzzles/puzzle.h"

// Largest puzzle file read (the largest real ones are a few hundred kilobytes).
constexpr uint64_t kMaxPuzzleBytes = 256u << 20;

// Reads the regular file `path` whole into `bytes` (a buffer the caller may reuse from file to
// file) and reads it as the kind its content, else its name, gives (puzzleKindOfFile). False
// with what is wrong in `error` (no file name): it cannot be opened or read, is no regular
// file, is larger than kMaxPuzzleBytes, is not a puzzle file, or is damaged.
bool readPuzzleFile(const std::string& path, std::string& bytes, Puzzle& puzzle,
                    std::string& error);

// The two steps of readPuzzleFile, for a caller that looks at the bytes in between: the file
// read whole, and `bytes`, the content of `path`, read as a puzzle.
bool readPuzzleBytes(const std::string& path, std::string& bytes, std::string& error);
bool readPuzzleContent(std::string_view path, std::string_view bytes, Puzzle& puzzle,
                       std::string& error);
