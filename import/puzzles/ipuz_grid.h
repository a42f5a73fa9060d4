// The grid of an ipuz file as its reader builds it from the stream of the "puzzle" and
// "solution" members (visitJson): the squares' letters, which squares are blocks or omitted,
// and the clue numbers the puzzle grid labels. Also what ipuz values stand for as texts and clue
// numbers, and where a numbered word starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "import/puzzles/json_stream.h"
#include "import/puzzles/puzzle_grid.h"

// A JSON value as the text it stands for: strings as they are, whole numbers in decimal, ""
// for any other.
std::string ipuzValueText(const JsonScalar& value);

// A clue number from a JSON number or a text starting with digits ("12", "12-Across"); 0 when
// it is none from 1 to 999,999.
int ipuzClueNumber(const JsonScalar& value);

bool isWholeNumber(const JsonScalar& value);

// The grid being read, with the file's texts of a block and of a square without a given letter.
struct IpuzGrid {
  long width = 0, height = 0;
  PuzzleGrid grid;
  std::string block = "#", empty = "0";
  // Cell numbers as the puzzle grid labels them, in the grid's order; sortLabels then orders
  // them by number, the first label of a number counting.
  struct Label {
    int number, x, y;
  };
  std::vector<Label> labelled;
  void sortLabels();
};

// Reads the "puzzle" member: the shape of each square (a number or text, the block text, null
// for an omitted square, or an object with "cell"), kept when it is `height` rows and for the
// rows `width` squares wide. The block and empty texts must be known. (Here and in
// IpuzSolution, a value where an array or object belongs has nothing inside it read.)
class IpuzLayout {
 public:
  explicit IpuzLayout(const IpuzGrid& grid) : g_(grid) {}
  void scalar(size_t depth, const JsonScalar& value);
  void open(size_t depth, bool object);
  void key(size_t depth, const std::string& key);
  void close(size_t depth, bool object);

  // True when row `y` of the layout fits the grid.
  bool rowFits(long y) const { return fits() && rowFits_[static_cast<size_t>(y)] != 0; }
  // The shape of square (x, y) of a fitting row, in 32 bits (see the source).
  uint32_t shape(long x, long y) const { return shapes_[static_cast<size_t>(y * g_.width + x)]; }
  // Frees the shapes once the solution is read.
  void release();

 private:
  bool fits() const { return array_ && rows_ == static_cast<size_t>(g_.height); }
  void put(uint32_t shape);

  const IpuzGrid& g_;
  std::vector<uint32_t> shapes_;  // by row, for rows that fit
  std::vector<uint8_t> rowFits_;
  bool array_ = false;
  size_t rows_ = 0;
  // The row and square being read.
  bool rowIsArray_ = false;
  long x_ = 0;
  bool inObject_ = false, cellKey_ = false, haveCell_ = false;
  uint32_t cell_ = 0;
};

// Reads the "solution" member into the grid: each square's letters (a string of one or more
// letters, or an object with "value"), the block text, null or the empty text, with the shapes
// of `layout`, which must be read before.
class IpuzSolution {
 public:
  IpuzSolution(IpuzGrid& grid, const IpuzLayout& layout) : g_(grid), layout_(layout) {}
  void scalar(size_t depth, const JsonScalar& value);
  void open(size_t depth, bool object);
  void key(size_t depth, const std::string& key);
  void close(size_t depth, bool object);

  // False with what is wrong when what was read is no grid of `height` rows of `width`
  // squares.
  bool check(std::string& error) const;

 private:
  void square(bool isNull, const std::string& letters);
  void badRow();

  IpuzGrid& g_;
  const IpuzLayout& layout_;
  bool array_ = false;
  size_t rows_ = 0;
  long firstBadRow_ = -1;
  bool rowIsArray_ = false;
  long x_ = 0;
  bool inObject_ = false, valueKey_ = false, haveValue_ = false, valueNull_ = false;
  std::string letters_;
};

// Where the word of `number` in a direction starts: by the grid's own labels when it has any
// (an open square), else by the standard numbering `numbered` (in its order). False when none
// is.
bool ipuzWordStart(const IpuzGrid& g, const std::vector<NumberedWord>& numbered, int number,
                   bool across, int& x, int& y);
