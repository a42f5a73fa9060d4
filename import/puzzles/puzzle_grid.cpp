#include "import/puzzles/puzzle_grid.h"

#include "import/puzzles/puzzle.h"

namespace {

// Every byte value, for the texts of one-byte squares.
struct ByteTable {
  char bytes[256];
  ByteTable() {
    for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
  }
};
const ByteTable kBytes;

}  // namespace

PuzzleGrid::PuzzleGrid(int width, int height)
    : width_(width),
      height_(height),
      squares_(static_cast<size_t>(width) * static_cast<size_t>(height), 0) {}

std::string_view PuzzleGrid::text(int x, int y) const {
  const uint32_t s = squares_[index(x, y)];
  if (s < 2) return {};
  if (s < kLong) return {&kBytes.bytes[s - 2], 1};
  return longTexts_[s - kLong];
}

void PuzzleGrid::setOpen(int x, int y, std::string text) {
  uint32_t& s = squares_[index(x, y)];
  if (text.size() > 1) {
    // A square set again keeps its place among the long texts.
    if (s >= kLong) {
      longTexts_[s - kLong] = std::move(text);
    } else {
      s = kLong + static_cast<uint32_t>(longTexts_.size());
      longTexts_.push_back(std::move(text));
    }
  } else {
    s = text.empty() ? 1 : 2 + static_cast<unsigned char>(text[0]);
  }
}

std::string PuzzleGrid::wordFrom(int x, int y, int dx, int dy, bool& complete) const {
  std::string word;
  for (; open(x, y); x += dx, y += dy) {
    const std::string_view t = text(x, y);
    if (t.empty()) complete = false;
    if (word.size() + t.size() > kMaxAnswerBytes) {
      complete = false;
      break;
    }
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
                         std::vector<std::string>& texts, std::vector<PuzzleClue>& clues) {
  for (size_t i = 0; i < words.size() && i < texts.size(); ++i) {
    const NumberedWord& w = words[i];
    bool complete = true;
    std::string answer = grid.wordFrom(w.x, w.y, w.across ? 1 : 0, w.across ? 0 : 1, complete);
    clues.push_back({complete ? std::move(answer) : std::string(), std::move(texts[i]), w.number,
                     w.across ? ClueDirection::across : ClueDirection::down});
  }
}
