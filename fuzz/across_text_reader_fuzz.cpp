// The Across Lite text reader over any bytes, and the recognition of puzzle files by content.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/puzzle_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzzing::checkReader(readAcrossTextFile, bytes);
  // Whatever the content is taken for, reading it as that kind keeps the promises too.
  const PuzzleKind kind = puzzleKindOfFile("input.txt", bytes);
  if (kind != PuzzleKind::kNone) {
    fuzzing::checkReader(
        [kind](std::string_view b, Puzzle& p, std::string& e) { return readPuzzle(kind, b, p, e); },
        bytes);
  }
  return 0;
}
