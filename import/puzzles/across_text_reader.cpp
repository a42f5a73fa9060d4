// Across Lite's text format: a signature line, <ACROSS PUZZLE> (version 1) or
// <ACROSS PUZZLE V2>, then sections, each opened by its tag on a line of its own: <TITLE>,
// <AUTHOR> and <COPYRIGHT> (a line each), <SIZE> ("15x15", columns by rows), <GRID> (a row a
// line, '.' a block), <REBUS> ("MARK;" and lines "1:STAR:S" giving a grid key its square's
// text), <ACROSS> and <DOWN> (a clue a line, in the standard numbering's order) and
// <NOTEPAD> (free text). Lines may end in CRLF and be indented with tabs or spaces; blank
// lines are passed over, tags are matched without case and in any order, and <TITLE>,
// <AUTHOR>, <COPYRIGHT>, <SIZE>, <REBUS> and <NOTEPAD> may be left out. A lower-case letter in
// the grid (a circled square with MARK) stands for its capital.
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

enum Section {
  kTitle,
  kAuthor,
  kCopyright,
  kSize,
  kGrid,
  kRebus,
  kAcross,
  kDown,
  kNotepad,
  kCount
};
constexpr const char* kTags[kCount] = {"TITLE", "AUTHOR", "COPYRIGHT", "SIZE",   "GRID",
                                       "REBUS", "ACROSS", "DOWN",      "NOTEPAD"};

// The section a line opens ("<GRID>", without case), or kCount when it is no tag line.
Section tagOf(std::string_view line) {
  if (line.size() < 3 || line.front() != '<' || line.back() != '>') return kCount;
  const std::string_view name = trimSpaces(line.substr(1, line.size() - 2));
  for (int t = 0; t < kCount; ++t) {
    if (equalsIgnoringCase(name, kTags[t])) return static_cast<Section>(t);
  }
  return kCount;
}

// True for the signature line of either version.
bool isSignature(std::string_view line) {
  return equalsIgnoringCase(line, "<ACROSS PUZZLE>") ||
         equalsIgnoringCase(line, "<ACROSS PUZZLE V2>");
}

// The most lines of a section kept: no grid has more words. The free text of <NOTEPAD> is not
// kept at all.
constexpr size_t kMostLines = kMaxSide * kMaxSide + 1;

// The file's lines of each section, trimmed, blank ones left out, and how many there were.
struct Sections {
  std::vector<std::string_view> lines[kCount];
  size_t counts[kCount] = {};
  bool present[kCount] = {};
};

// Splits `text` into its sections; false with what is wrong when the signature is missing or a
// section is given twice.
bool readSections(std::string_view text, Sections& sections, std::string& error) {
  bool signature = false;
  Section current = kCount;
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trimSpaces(text.substr(at, end - at));
    at = end + 1;
    if (line.empty()) continue;
    if (!signature) {
      if (!isSignature(line)) {
        return fail(error,
                    "not an Across Lite text puzzle (expected <ACROSS PUZZLE> or "
                    "<ACROSS PUZZLE V2> on its first line)");
      }
      signature = true;
      continue;
    }
    const Section tag = tagOf(line);
    if (tag != kCount) {
      if (sections.present[tag]) {
        return fail(error,
                    std::string("damaged Across Lite file (<") + kTags[tag] + "> given twice)");
      }
      sections.present[tag] = true;
      current = tag;
    } else if (current != kCount) {
      ++sections.counts[current];
      if (current != kNotepad && sections.lines[current].size() < kMostLines) {
        sections.lines[current].push_back(line);
      }
    }
  }
  if (!signature) {
    return fail(error,
                "not an Across Lite text puzzle (expected <ACROSS PUZZLE> or <ACROSS PUZZLE V2> "
                "on its first line)");
  }
  for (const Section required : {kGrid, kAcross, kDown}) {
    if (!sections.present[required]) {
      return fail(error, std::string("Across Lite file without <") + kTags[required] +
                             "> (expected the sections <GRID>, <ACROSS> and <DOWN>)");
    }
  }
  return true;
}

// A one-line section's text ("" when absent; lines beyond the first joined by a space).
std::string lineText(const std::vector<std::string_view>& lines) {
  std::string out;
  for (const std::string_view line : lines) out += (out.empty() ? "" : " ") + std::string(line);
  return out;
}

// Reads "15x15" (spaces around the x and its capital allowed) into a width and height.
bool readSize(const std::vector<std::string_view>& lines, size_t& width, size_t& height,
              std::string& error) {
  const std::string text = lineText(lines);
  const size_t x = text.find_first_of("xX");
  const auto number = [](std::string_view digits, size_t& n) {
    digits = trimSpaces(digits);
    if (digits.empty() || digits.size() > 4) return false;
    n = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + static_cast<size_t>(c - '0');
    }
    return n > 0;
  };
  if (x == std::string::npos || !number(std::string_view(text).substr(0, x), width) ||
      !number(std::string_view(text).substr(x + 1), height)) {
    return fail(error, "damaged Across Lite <SIZE> \"" + text.substr(0, 20) +
                           "\" (expected COLUMNSxROWS such as 15x15)");
  }
  if (width > kMaxSide || height > kMaxSide) return fail(error, "Across Lite grid too large");
  return true;
}

using RebusKeys = std::map<std::string, std::string, std::less<>>;

// Reads the <REBUS> lines: flags such as "MARK;" and "KEY:TEXT" or "KEY:TEXT:LETTER" items.
bool readRebus(const std::vector<std::string_view>& lines, RebusKeys& rebus, std::string& error) {
  for (const std::string_view line : lines) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      if (line.find(';') != std::string_view::npos) continue;  // flags, such as MARK;
    } else {
      const std::string_view key = trimSpaces(line.substr(0, colon));
      std::string_view rest = line.substr(colon + 1);
      const std::string_view text = trimSpaces(rest.substr(0, rest.find(':')));
      if (gridCharacterCount(key) == 1 && !text.empty()) {
        rebus[std::string(key)] = std::string(text);
        continue;
      }
    }
    return fail(error, "damaged Across Lite <REBUS> line \"" + std::string(line.substr(0, 20)) +
                           "\" (expected KEY:TEXT:LETTER such as 1:STAR:S, or MARK;)");
  }
  return true;
}

// Makes `grid` of the <GRID> rows ('.' a block, rebus keys standing for their text, lower-case
// letters upper-cased), checked against <SIZE> when given; false with what is wrong.
bool readGrid(const Sections& s, const RebusKeys& rebus, PuzzleGrid& grid, std::string& error) {
  const std::vector<std::string_view>& rows = s.lines[kGrid];
  if (rows.empty()) return fail(error, "Across Lite file with an empty <GRID>");
  size_t width = gridCharacterCount(rows[0]), height = s.counts[kGrid];
  const bool sized = s.present[kSize];
  if (sized && !readSize(s.lines[kSize], width, height, error)) return false;
  if (width > kMaxSide || height > kMaxSide) return fail(error, "Across Lite grid too large");
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  if (s.counts[kGrid] != height) {
    return fail(error, "damaged Across Lite grid (" + std::to_string(s.counts[kGrid]) +
                           (s.counts[kGrid] == 1 ? " row" : " rows") + " for <SIZE> " + size + ")");
  }
  for (size_t y = 0; y < rows.size(); ++y) {
    const size_t squares = gridCharacterCount(rows[y]);
    if (squares != width) {
      return fail(error, "damaged Across Lite grid (row " + std::to_string(y + 1) + " has " +
                             std::to_string(squares) + " squares, " +
                             (sized ? "<SIZE> " + size + " has " : std::string("row 1 has ")) +
                             std::to_string(width) + ")");
    }
  }
  grid = PuzzleGrid(static_cast<int>(width), static_cast<int>(height));
  for (size_t y = 0; y < height; ++y) {
    int x = 0;
    forEachGridCharacter(rows[y], [&](std::string_view c) {
      if (c != ".") {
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

// Appends the clues of one direction, each to its word in the standard numbering; false when
// the count of clues is not the count of words.
bool readClues(const std::vector<std::string_view>& lines, size_t count, bool across,
               const PuzzleGrid& grid, const std::vector<NumberedWord>& numbered,
               std::vector<PuzzleClue>& clues, std::string& error) {
  std::vector<NumberedWord> words;
  for (const NumberedWord& w : numbered) {
    if (w.across == across) words.push_back(w);
  }
  if (count != words.size()) {
    const char* direction = across ? " across" : " down";
    return fail(error, std::string(count < words.size() ? "truncated" : "damaged") +
                           " Across Lite file (" + std::to_string(count) + direction +
                           " clues for " + std::to_string(words.size()) + direction +
                           " words of the grid)");
  }
  std::vector<std::string> texts;
  texts.reserve(lines.size());
  for (const std::string_view line : lines) texts.push_back(plainClueText(line));
  appendNumberedClues(grid, words, texts, clues);
  return true;
}

}  // namespace

bool readAcrossTextFile(std::string_view bytes, Puzzle& puzzle, std::string& error) {
  puzzle = Puzzle{};
  std::string converted;
  std::string_view text;
  if (!puzzleFileText(bytes, "Across Lite text files are Windows-1252 or UTF-8", converted, text,
                      error)) {
    return false;
  }
  Sections sections;
  if (!readSections(text, sections, error)) return false;
  RebusKeys rebus;
  if (!readRebus(sections.lines[kRebus], rebus, error)) return false;
  PuzzleGrid grid;
  if (!readGrid(sections, rebus, grid, error)) return false;
  const std::vector<NumberedWord> numbered = standardNumbering(grid);
  puzzle.clues.reserve(numbered.size());
  if (!readClues(sections.lines[kAcross], sections.counts[kAcross], true, grid, numbered,
                 puzzle.clues, error) ||
      !readClues(sections.lines[kDown], sections.counts[kDown], false, grid, numbered, puzzle.clues,
                 error)) {
    return false;
  }
  puzzle.title = lineText(sections.lines[kTitle]);
  puzzle.author = lineText(sections.lines[kAuthor]);
  puzzle.copyright = lineText(sections.lines[kCopyright]);
  return true;
}
