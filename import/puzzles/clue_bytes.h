// What the puzzle readers keep of a file's clues, counted against a bound from the file's size.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "import/puzzles/puzzle.h"

// The memory a reader keeps in a file's clues, bounded by the file's size: answers are spelled
// out for every clue, and a file can name one long word from very many clues (or hold a great
// many empty ones). Clues may cost up to kClueBytesPerFileByte bytes for each byte of the file
// (its uncompressed size) and kFreeClueBytes more; a file whose clues cost more is refused.
class ClueBytes {
 public:
  static constexpr size_t kClueBytesPerFileByte = 3;
  static constexpr size_t kFreeClueBytes = size_t{8} << 20;
  static constexpr const char* kTooMany =
      "more clues and answers than a puzzle file of its size holds";

  explicit ClueBytes(size_t fileBytes)
      : left_(fileBytes * kClueBytesPerFileByte + kFreeClueBytes) {}
  // Appends `clue` to `clues` and counts what it costs: its texts, and the list's room, which
  // is counted before it grows. False, with the clue not appended, once the clues cost more
  // than their bound.
  bool append(std::vector<PuzzleClue>& clues, PuzzleClue clue) {
    if (clues.size() == clues.capacity()) {
      const size_t room = std::max<size_t>(16, 2 * clues.capacity());
      if (!take((room - clues.capacity()) * sizeof(PuzzleClue))) return false;
      clues.reserve(room);
    }
    if (!take(heapBytes(clue.answer) + heapBytes(clue.text))) return false;
    clues.push_back(std::move(clue));
    return true;
  }
  // Counts `bytes` more; false once past the bound.
  bool take(size_t bytes) {
    if (bytes > left_) {
      left_ = 0;
      return false;
    }
    left_ -= bytes;
    return true;
  }
  // The bytes a text holds outside its string object (the standard library's keeps up to 15
  // inside).
  static size_t heapBytes(const std::string& text) {
    return text.capacity() > 15 ? text.capacity() + 1 : 0;
  }

 private:
  size_t left_;
};
