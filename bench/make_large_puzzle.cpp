// Writes one large generated crossword file for the memory measurements of the puzzle readers
// (bench/puzzle_memory.sh): a grid of SIDE × SIDE squares with a clue of about CLUE_BYTES bytes
// for every word, as ipuz, Crossword Compiler XML (jpz), that XML zipped (jpzip) or xd.
//
//   make_large_puzzle ipuz|jpz|jpzip|xd SIDE CLUE_BYTES FILE [SEED]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/import/puzzle_writers.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr,
                 "usage: make_large_puzzle ipuz|jpz|jpzip|xd SIDE CLUE_BYTES FILE [SEED]\n");
    return 2;
  }
  const std::string kind = argv[1];
  const int side = std::atoi(argv[2]);
  const size_t clueBytes = std::strtoul(argv[3], nullptr, 10);
  const unsigned seed = argc > 5 ? static_cast<unsigned>(std::atoi(argv[5])) : 1;
  const puzzletest::TestPuzzle p = puzzletest::largePuzzle(side, clueBytes, seed);
  std::string bytes;
  if (kind == "ipuz") {
    bytes = puzzletest::ipuzText(p);
  } else if (kind == "jpz") {
    bytes = puzzletest::jpzText(p);
  } else if (kind == "jpzip") {
    bytes = puzzletest::zipped("puzzle.xml", puzzletest::jpzText(p));
  } else if (kind == "xd") {
    bytes = puzzletest::xdText(p);
  } else {
    std::fprintf(stderr, "make_large_puzzle: unknown kind %s\n", kind.c_str());
    return 2;
  }
  std::ofstream(argv[4], std::ios::binary) << bytes;
  // The size its reader works through: a zipped file's XML.
  const size_t text = kind == "jpzip" ? puzzletest::jpzText(p).size() : bytes.size();
  std::printf("%zu %zu %zu\n", bytes.size(), text, p.clues.size());
  return 0;
}
