// The xd text format: "Key: value" header lines (Title, Author, Copyright, Date, Rebus, ...),
// a blank line, the grid (one line a row, '#' a block, '_' a square outside the puzzle, a
// Rebus key standing for its text), a blank line, then clue lines "A1. Clue text ~ ANSWER"
// and "D1. ...", and optional notes. Clue markup {/italic/}, {*bold*}, {_underline_} and
// {-strike-} is removed. The format is UTF-8 text (Windows-1252 is read too); UTF-16 is no xd
// file and is refused as such.
#include <algorithm>
#include <map>

#include "import/puzzles/puzzle.h"
#include "import/puzzles/puzzle_grid.h"
#include "import/puzzles/puzzle_text.h"

namespace {

constexpr size_t kMaxSide = 1000;

bool fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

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

// The characters of a UTF-8 row, one a square.
std::vector<std::string_view> charactersOf(std::string_view row) {
  std::vector<std::string_view> out;
  for (size_t i = 0; i < row.size();) {
    const auto c = static_cast<unsigned char>(row[i]);
    size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    n = std::min(n, row.size() - i);
    out.push_back(row.substr(i, n));
    i += n;
  }
  return out;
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

// The first line from `at` on that is not blank.
size_t skipBlankLines(const std::vector<std::string_view>& lines, size_t at) {
  while (at < lines.size() && trimSpaces(lines[at]).empty()) ++at;
  return at;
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
        charactersOf(item.substr(0, equals)).size() == 1) {
      rebus[std::string(item.substr(0, equals))] = std::string(item.substr(equals + 1));
    } else if (!item.empty()) {
      return fail(error, "damaged Rebus header (expected KEY=TEXT items such as 1=HEART)");
    }
    i = end + 1;
  }
  return true;
}

// Reads the header lines from `at` up to the first blank or non-header line into the
// puzzle's texts and `rebus`; `at` ends past them. False with what is wrong.
bool readHeaders(const std::vector<std::string_view>& lines, size_t& at, Puzzle& puzzle,
                 RebusKeys& rebus, std::string& error) {
  std::string_view key, value;
  while (at < lines.size() && !trimSpaces(lines[at]).empty() && headerLine(lines[at], key, value)) {
    if (equalsIgnoringCase(key, "Title")) puzzle.title = std::string(value);
    if (equalsIgnoringCase(key, "Author")) puzzle.author = std::string(value);
    if (equalsIgnoringCase(key, "Copyright")) puzzle.copyright = std::string(value);
    if (equalsIgnoringCase(key, "Publisher")) puzzle.publisher = std::string(value);
    if (equalsIgnoringCase(key, "Date")) puzzle.date = std::string(value);
    if (equalsIgnoringCase(key, "Rebus") && !readRebusHeader(value, rebus, error)) return false;
    ++at;
  }
  return true;
}

// The grid's rows from `at` up to the next blank line, unless they are already clues, each as
// its characters; `at` ends past them.
std::vector<std::vector<std::string_view>> readGridRows(const std::vector<std::string_view>& lines,
                                                        size_t& at) {
  std::vector<std::vector<std::string_view>> rows;
  bool across;
  int number;
  std::string_view rest;
  while (at < lines.size() && !trimSpaces(lines[at]).empty() &&
         !clueLine(lines[at], across, number, rest)) {
    rows.push_back(charactersOf(trimSpaces(lines[at])));
    ++at;
  }
  return rows;
}

// Makes `grid` of `rows` ('#' and '_' closed, rebus keys standing for their text, a lone
// lower-case letter upper-cased); false with what is wrong when too large or not rectangular.
bool buildGrid(const std::vector<std::vector<std::string_view>>& rows, const RebusKeys& rebus,
               PuzzleGrid& grid, std::string& error) {
  if (rows.size() > kMaxSide) return fail(error, "xd grid too large");
  if (rows.empty()) return true;
  const size_t width = rows[0].size();
  if (width > kMaxSide) return fail(error, "xd grid too large");
  for (size_t y = 0; y < rows.size(); ++y) {
    if (rows[y].size() != width) {
      return fail(error, "damaged xd grid (row " + std::to_string(y + 1) + " has " +
                             std::to_string(rows[y].size()) + " squares, row 1 has " +
                             std::to_string(width) + ")");
    }
  }
  grid = PuzzleGrid(static_cast<int>(width), static_cast<int>(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < width; ++x) {
      const std::string_view c = rows[y][x];
      if (c == "#" || c == "_") continue;
      const auto r = rebus.find(c);
      std::string square = r != rebus.end() ? r->second : std::string(c);
      if (square.size() == 1 && square[0] >= 'a' && square[0] <= 'z') square[0] -= 32;
      grid.setOpen(static_cast<int>(x), static_cast<int>(y), std::move(square));
    }
  }
  return true;
}

// Appends the clues of the clue lines from `at` on to `clues`, each answer as the grid spells
// it, else as the line gives it after " ~ "; returns how many clue lines there were.
size_t readClueLines(const std::vector<std::string_view>& lines, size_t at, const PuzzleGrid& grid,
                     const std::vector<NumberedWord>& words, std::vector<PuzzleClue>& clues) {
  size_t clueLines = 0;
  bool across;
  int number;
  std::string_view rest;
  for (; at < lines.size(); ++at) {
    if (!clueLine(lines[at], across, number, rest)) continue;
    ++clueLines;
    const size_t tilde = rest.rfind(" ~ ");
    const std::string_view clueText =
        tilde == std::string_view::npos ? rest : rest.substr(0, tilde);
    std::string answer;
    for (const NumberedWord& w : words) {
      if (w.number == number && w.across == across) {
        bool complete = true;
        answer = grid.wordFrom(w.x, w.y, across ? 1 : 0, across ? 0 : 1, complete);
        if (!complete) answer.clear();
        break;
      }
    }
    if (answer.empty() && tilde != std::string_view::npos) {
      answer = std::string(trimSpaces(rest.substr(tilde + 3)));
    }
    clues.push_back({std::move(answer), plainClueText(withoutXdMarkup(clueText)), number,
                     across ? ClueDirection::across : ClueDirection::down});
  }
  return clueLines;
}

}  // namespace

bool readXdFile(std::string_view bytes, Puzzle& puzzle, std::string& error) {
  puzzle = Puzzle{};
  std::string text;
  if (!puzzleFileText(bytes, "xd files are UTF-8", text, error)) return false;
  const std::vector<std::string_view> lines = splitLines(text);
  size_t at = skipBlankLines(lines, 0);

  // Headers up to the first blank line.
  RebusKeys rebus;
  if (!readHeaders(lines, at, puzzle, rebus, error)) return false;
  at = skipBlankLines(lines, at);

  const std::vector<std::vector<std::string_view>> rows = readGridRows(lines, at);
  PuzzleGrid grid;
  if (!buildGrid(rows, rebus, grid, error)) return false;
  const std::vector<NumberedWord> words = standardNumbering(grid);

  const size_t clueLines = readClueLines(lines, at, grid, words, puzzle.clues);
  if (clueLines == 0)
    return fail(error, "no clue lines (expected lines such as \"A1. Clue ~ ANSWER\")");
  if (!rows.empty() && clueLines < words.size()) {
    return fail(error, "truncated xd file (" + std::to_string(clueLines) + " clues for " +
                           std::to_string(words.size()) + " words of the grid)");
  }
  return true;
}
