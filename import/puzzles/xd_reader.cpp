// The xd text format: "Key: value" header lines (Title, Author, Copyright, Date, Rebus, ...),
// a blank line, the grid (one line a row, '#' a block, '_' a square outside the puzzle, a
// Rebus key standing for its text), a blank line, then clue lines "A1. Clue text ~ ANSWER"
// and "D1. ...", and optional notes. Clue markup {/italic/}, {*bold*}, {_underline_} and
// {-strike-} is removed. The format is UTF-8 text (Windows-1252 is read too); UTF-16 is no xd
// file and is refused as such.
#include <algorithm>
#include <map>

#include "import/puzzles/clue_bytes.h"
#include "import/puzzles/puzzle.h"
#include "import/puzzles/puzzle_grid.h"
#include "import/puzzles/puzzle_text.h"

namespace {

constexpr size_t kMaxSide = 1000;

bool fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

// The lines of a text one at a time, without their line ends ("\n" or "\r\n"), and an empty one
// after a last line end.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) { next(); }
  bool done() const { return done_; }
  std::string_view line() const { return line_; }
  bool blank() const { return trimSpaces(line_).empty(); }
  void next() {
    done_ = at_ > text_.size();
    if (done_) return;
    size_t end = text_.find('\n', at_);
    if (end == std::string_view::npos) end = text_.size();
    line_ = text_.substr(at_, end - at_);
    if (!line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
    at_ = end + 1;
  }

 private:
  std::string_view text_, line_;
  size_t at_ = 0;
  bool done_ = false;
};

// "Key: value" with a key of letters, digits, spaces and dashes; false for other lines.
bool headerLine(std::string_view line, std::string_view& key, std::string_view& value) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon > 30) return false;
  for (char c : line.substr(0, colon)) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
          c == '-' || c == '_')) {
      return false;
    }
  }
  key = trimSpaces(line.substr(0, colon));
  value = trimSpaces(line.substr(colon + 1));
  return true;
}

// "A12. text" or "D3. text": the direction, number and the rest.
bool clueLine(std::string_view line, bool& across, int& number, std::string_view& rest) {
  if (line.size() < 3 || (line[0] != 'A' && line[0] != 'D')) return false;
  size_t i = 1;
  number = 0;
  while (i < line.size() && i < 7 && line[i] >= '0' && line[i] <= '9') {
    number = number * 10 + (line[i] - '0');
    ++i;
  }
  if (i == 1 || i >= line.size() || line[i] != '.') return false;
  across = line[0] == 'A';
  rest = line.substr(i + 1);
  return true;
}

// Clue text without xd's inline markup.
std::string withoutXdMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool mark = c == '/' || c == '*' || c == '_' || c == '-';
    if (c == '{' && i + 1 < text.size() &&
        (text[i + 1] == '/' || text[i + 1] == '*' || text[i + 1] == '_' || text[i + 1] == '-')) {
      ++i;
    } else if (mark && i + 1 < text.size() && text[i + 1] == '}') {
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

using RebusKeys = std::map<std::string, std::string, std::less<>>;

// Moves on to the first line that is not blank.
void skipBlankLines(Lines& lines) {
  while (!lines.done() && lines.blank()) lines.next();
}

// Reads a Rebus header's value "1=HEART 2=DIAMOND" (a one-character key, '=', the square's
// text) into `rebus`; false with what is wrong when an item is none such.
bool readRebusHeader(std::string_view value, RebusKeys& rebus, std::string& error) {
  size_t i = 0;
  while (i < value.size()) {
    const size_t end = std::min(value.find(' ', i), value.size());
    const std::string_view item = value.substr(i, end - i);
    const size_t equals = item.find('=');
    if (equals != std::string_view::npos && equals > 0 && equals + 1 < item.size() &&
        gridCharacterCount(item.substr(0, equals)) == 1) {
      rebus[std::string(item.substr(0, equals))] = std::string(item.substr(equals + 1));
    } else if (!item.empty()) {
      return fail(error, "damaged Rebus header (expected KEY=TEXT items such as 1=HEART)");
    }
    i = end + 1;
  }
  return true;
}

// Reads the header lines up to the first blank or non-header line into the puzzle's texts and
// `rebus`, moving past them. False with what is wrong.
bool readHeaders(Lines& lines, Puzzle& puzzle, RebusKeys& rebus, std::string& error) {
  std::string_view key, value;
  while (!lines.done() && !lines.blank() && headerLine(lines.line(), key, value)) {
    if (equalsIgnoringCase(key, "Title")) puzzle.title = std::string(value);
    if (equalsIgnoringCase(key, "Author")) puzzle.author = std::string(value);
    if (equalsIgnoringCase(key, "Copyright")) puzzle.copyright = std::string(value);
    if (equalsIgnoringCase(key, "Publisher")) puzzle.publisher = std::string(value);
    if (equalsIgnoringCase(key, "Date")) puzzle.date = std::string(value);
    if (equalsIgnoringCase(key, "Rebus") && !readRebusHeader(value, rebus, error)) return false;
    lines.next();
  }
  return true;
}

// The grid's rows up to the next blank line, unless they are already clues, trimmed, moving
// past them; no more than one past the largest grid, which is refused then.
std::vector<std::string_view> readGridRows(Lines& lines) {
  std::vector<std::string_view> rows;
  bool across;
  int number;
  std::string_view rest;
  while (!lines.done() && !lines.blank() && !clueLine(lines.line(), across, number, rest) &&
         rows.size() <= kMaxSide) {
    rows.push_back(trimSpaces(lines.line()));
    lines.next();
  }
  return rows;
}

// Makes `grid` of `rows` ('#' and '_' closed, rebus keys standing for their text, a lone
// lower-case letter upper-cased), a square a character; false with what is wrong when too large
// or not rectangular.
bool buildGrid(const std::vector<std::string_view>& rows, const RebusKeys& rebus, PuzzleGrid& grid,
               std::string& error) {
  if (rows.size() > kMaxSide) return fail(error, "xd grid too large");
  if (rows.empty()) return true;
  const size_t width = gridCharacterCount(rows[0]);
  if (width > kMaxSide) return fail(error, "xd grid too large");
  for (size_t y = 0; y < rows.size(); ++y) {
    const size_t squares = gridCharacterCount(rows[y]);
    if (squares != width) {
      return fail(error, "damaged xd grid (row " + std::to_string(y + 1) + " has " +
                             std::to_string(squares) + " squares, row 1 has " +
                             std::to_string(width) + ")");
    }
  }
  grid = PuzzleGrid(static_cast<int>(width), static_cast<int>(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y) {
    int x = 0;
    forEachGridCharacter(rows[y], [&](std::string_view c) {
      if (c != "#" && c != "_") {
        const auto r = rebus.find(c);
        std::string square = r != rebus.end() ? r->second : std::string(c);
        if (square.size() == 1 && square[0] >= 'a' && square[0] <= 'z') square[0] -= 32;
        grid.setOpen(x, static_cast<int>(y), std::move(square));
      }
      ++x;
    });
  }
  return true;
}

// Appends the clues of the clue lines from the current one on to `clues`, each answer as the
// grid spells it, else as the line gives it after " ~ ", within `budget` (`tooMany` set, and
// the rest left, once past it); returns how many clue lines there were.
size_t readClueLines(Lines& lines, const PuzzleGrid& grid, const std::vector<NumberedWord>& words,
                     ClueBytes& budget, std::vector<PuzzleClue>& clues, bool& tooMany) {
  size_t clueLines = 0;
  bool across;
  int number;
  std::string_view rest;
  for (; !lines.done(); lines.next()) {
    if (!clueLine(lines.line(), across, number, rest)) continue;
    ++clueLines;
    const size_t tilde = rest.rfind(" ~ ");
    const std::string_view clueText =
        tilde == std::string_view::npos ? rest : rest.substr(0, tilde);
    std::string answer;
    // The standard numbering is in number order, a number's across word before its down word.
    auto w = std::lower_bound(words.begin(), words.end(), number,
                              [](const NumberedWord& word, int n) { return word.number < n; });
    for (; w != words.end() && w->number == number; ++w) {
      if (w->across != across) continue;
      bool complete = true;
      answer = grid.wordFrom(w->x, w->y, across ? 1 : 0, across ? 0 : 1, complete);
      if (!complete) answer.clear();
      break;
    }
    if (answer.empty() && tilde != std::string_view::npos) {
      answer = std::string(trimSpaces(rest.substr(tilde + 3)));
    }
    if (!budget.append(clues, {std::move(answer), plainClueText(withoutXdMarkup(clueText)), number,
                               across ? ClueDirection::across : ClueDirection::down})) {
      tooMany = true;
      break;
    }
  }
  return clueLines;
}

}  // namespace

bool readXdFile(std::string_view bytes, Puzzle& puzzle, std::string& error) {
  puzzle = Puzzle{};
  std::string converted;
  std::string_view text;
  if (!puzzleFileText(bytes, "xd files are UTF-8", converted, text, error)) return false;
  Lines lines(text);
  skipBlankLines(lines);

  // Headers up to the first blank line.
  RebusKeys rebus;
  if (!readHeaders(lines, puzzle, rebus, error)) return false;
  skipBlankLines(lines);

  const std::vector<std::string_view> rows = readGridRows(lines);
  PuzzleGrid grid;
  if (!buildGrid(rows, rebus, grid, error)) return false;
  const std::vector<NumberedWord> words = standardNumbering(grid);

  ClueBytes budget(bytes.size());
  bool tooMany = false;
  const size_t clueLines = readClueLines(lines, grid, words, budget, puzzle.clues, tooMany);
  if (tooMany) return fail(error, ClueBytes::kTooMany);
  if (clueLines == 0)
    return fail(error, "no clue lines (expected lines such as \"A1. Clue ~ ANSWER\")");
  if (!rows.empty() && clueLines < words.size()) {
    return fail(error, "truncated xd file (" + std::to_string(clueLines) + " clues for " +
                           std::to_string(words.size()) + " words of the grid)");
  }
  return true;
}
