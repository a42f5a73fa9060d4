// A rectangular grid of solution squares, and the standard numbering of its words: the way a
// .puz (and an .xd file, and an ipuz or jpz grid without numbers) assigns clues to words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The longest answer a reader spells out: past it a clue gets none, as no database entry is
// near it and a file could otherwise name one square over and over.
constexpr size_t kMaxAnswerBytes = 64 << 10;

class PuzzleGrid {
 public:
  PuzzleGrid() = default;
  // A grid of `width` × `height` squares, all blocks until set.
  PuzzleGrid(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // True for a square that takes letters (not a block, not an omitted square).
  bool open(int x, int y) const { return inside(x, y) && squares_[index(x, y)] != 0; }
  // The solution text of a square ("" for a block, or an open square without a solution),
  // valid until the grid is next changed.
  std::string_view text(int x, int y) const;

  // Makes (x, y) an open square with solution `text`.
  void setOpen(int x, int y, std::string text);

  // The texts of the open squares from (x, y) on in direction (dx, dy), up to the first block
  // or the edge, joined; `complete` is cleared when one of them has no solution, or when they
  // come to more than kMaxAnswerBytes (the word then stops there).
  std::string wordFrom(int x, int y, int dx, int dy, bool& complete) const;

 private:
  size_t index(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  }
  int width_ = 0, height_ = 0;
  // A square in 32 bits, as large grids are held whole: 0 not open, 1 open without a solution,
  // 2 + b open with the one byte b, kLong + i open with the longer text longTexts_[i].
  static constexpr uint32_t kLong = 258;
  std::vector<uint32_t> squares_;
  std::vector<std::string> longTexts_;
};

// A word of the standard numbering: squares are numbered in reading order, each one that
// starts an across or a down word of two or more open squares taking the next number.
struct NumberedWord {
  int number;
  bool across;
  int x, y;
};

// The words of `grid`, ordered by number, an across word before the down word of its number
// (the order of a .puz file's clues).
std::vector<NumberedWord> standardNumbering(const PuzzleGrid& grid);

// The clues of `words` from `texts` (one per word, in the same order, moved from) with their
// answers: appended to `clues`. A word with an incomplete solution gives an empty answer.
struct PuzzleClue;
void appendNumberedClues(const PuzzleGrid& grid, const std::vector<NumberedWord>& words,
                         std::vector<std::string>& texts, std::vector<PuzzleClue>& clues);
