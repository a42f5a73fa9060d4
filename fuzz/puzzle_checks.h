// What every puzzle reader promises about what it gives back, checked by the readers' fuzz
// targets: a refused file says why; a read one has plain, valid UTF-8 texts within the
// database's limits.
#pragma once

#include <string>
#include <string_view>

#include "import/puzzles/puzzle.h"
#include "import/puzzles/puzzle_text.h"
#include "import/use_line.h"

namespace fuzzing {

inline void check(bool ok) {
  if (!ok) __builtin_trap();
}

inline void checkPlain(std::string_view text) {
  check(text.size() <= kMaxTextBytes);
  check(isValidUtf8(text));
  for (char c : text) check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
  check(text.empty() || (text.front() != ' ' && text.back() != ' '));
  check(text.find("  ") == std::string_view::npos);
}

// Reads `bytes` with `read` and checks the result.
template <typename Reader>
void checkReader(Reader read, std::string_view bytes) {
  Puzzle puzzle;
  std::string error;
  if (!read(bytes, puzzle, error)) {
    check(!error.empty());
    return;
  }
  for (const std::string* field :
       {&puzzle.title, &puzzle.author, &puzzle.copyright, &puzzle.publisher, &puzzle.date}) {
    check(isValidUtf8(*field));
  }
  for (const PuzzleClue& clue : puzzle.clues) {
    checkPlain(clue.text);
    check(isValidUtf8(clue.answer));
  }
  // The text cleaner keeps its promises on anything too.
  checkPlain(plainClueText(utf8FromEither(bytes.substr(0, 600))));
}

}  // namespace fuzzing
