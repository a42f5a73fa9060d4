#include "import/puzzles/puzzle_grid.h"

#include "import/puzzles/puzzle.h"

PuzzleGrid::PuzzleGrid(int width, int height)
    : width_(width),
      height_(height),
      text_(static_cast<size_t>(width) * static_cast<size_t>(height)),
      open_(static_cast<size_t>(width) * static_cast<size_t>(height), 0) {}

void PuzzleGrid::setOpen(int x, int y, std::string text) {
  text_[index(x, y)] = std::move(text);
  open_[index(x, y)] = 1;
}

std::string PuzzleGrid::wordFrom(int x, int y, int dx, int dy, bool& complete) const {
  std::string word;
  for (; open(x, y); x += dx, y += dy) {
    const std::string& t = text(x, y);
    if (t.empty()) complete = false;
    word += t;
  }
  return word;
}

std::vector<NumberedWord> standardNumbering(const PuzzleGrid& grid) {
  std::vector<NumberedWord> words;
  int number = 0;
  for (int y = 0; y < grid.height(); ++y) {
    for (int x = 0; x < grid.width(); ++x) {
      if (!grid.open(x, y)) continue;
      const bool across = !grid.open(x - 1, y) && grid.open(x + 1, y);
      const bool down = !grid.open(x, y - 1) && grid.open(x, y + 1);
      if (!across && !down) continue;
      ++number;
      if (across) words.push_back({number, true, x, y});
      if (down) words.push_back({number, false, x, y});
    }
  }
  return words;
}

void appendNumberedClues(const PuzzleGrid& grid, const std::vector<NumberedWord>& words,
                         const std::vector<std::string>& texts, std::vector<PuzzleClue>& clues) {
  for (size_t i = 0; i < words.size() && i < texts.size(); ++i) {
    const NumberedWord& w = words[i];
    bool complete = true;
    std::string answer = grid.wordFrom(w.x, w.y, w.across ? 1 : 0, w.across ? 0 : 1, complete);
    clues.push_back({complete ? std::move(answer) : std::string(), texts[i], w.number,
                     w.across ? ClueDirection::across : ClueDirection::down});
  }
}
