// Writers of small puzzle files for the readers' and the builder's tests, the fuzz seeds and
// the import benchmark: one crossword (a grid, its rebus squares and its clues) written as .puz,
// .ipuz, .jpz (plain or zipped), .xd and Across Lite text (in the layouts that format allows),
// with the numbering, checksums and scrambling done here, apart from the readers, so that the
// readers are checked against an independent writer.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace puzzletest {

struct TestPuzzle {
  // One string a row: '#' a block, any other byte the square's letter (for a rebus square the
  // first letter of its text).
  std::vector<std::string> rows;
  std::map<std::pair<int, int>, std::string> rebus;  // (x, y) from 0 → the square's whole text
  // Clue texts in the standard numbering's order: by number, across before down.
  std::vector<std::string> clues;
  std::string title, author, copyright, notes;
};

// A word of the grid by the standard numbering.
struct TestWord {
  int number;
  bool across;
  std::vector<std::pair<int, int>> squares;
};
std::vector<TestWord> numberedWords(const TestPuzzle& puzzle);

// The answer of every clue, rebus squares spelled out, in clue order.
std::vector<std::string> answersOf(const TestPuzzle& puzzle);

struct PuzOptions {
  std::string version = "1.3";
  bool diagramless = false;  // puzzle type 0x0401, blocks written ':'
  int scrambleKey = 0;       // 1000-9999 to lock the solution with that key
};

// The bytes of a .puz file (texts written as given, so Windows-1252 or UTF-8 is the caller's).
std::string puzBytes(const TestPuzzle& puzzle, const PuzOptions& options = {});

// Scrambles `letters` (A-Z, at least 12) with the four digits of `key`.
std::string scrambleLetters(const std::string& letters, int key);

// An ipuz document; `date` goes into the "date" field when not empty.
std::string ipuzText(const TestPuzzle& puzzle, const std::string& date = "");

// A Crossword Compiler XML document.
std::string jpzText(const TestPuzzle& puzzle);

// An xd document; `date` goes into a Date header when not empty.
std::string xdText(const TestPuzzle& puzzle, const std::string& date = "");

// How an Across Lite text file is laid out.
struct AcrossTextOptions {
  int version = 1;            // 1: <ACROSS PUZZLE>; 2: <ACROSS PUZZLE V2> with <REBUS>
  std::string indent = "\t";  // before every line of a section
  std::string lineEnd = "\n";
  bool blankLines = false;                   // a blank line after every section
  bool lowerCaseTags = false;                // <title> for <TITLE>
  bool withSize = true;                      // the <SIZE> section
  std::vector<std::pair<int, int>> circled;  // squares written lower case, with MARK; (version 2)
  std::string notepad;                       // the <NOTEPAD> text, none when empty
};

// An Across Lite text document (rebus squares need version 2; version 1 writes their first
// letter).
std::string acrossText(const TestPuzzle& puzzle, const AcrossTextOptions& options = {});

// A crossword of `side` × `side` squares, about one in five a block (placed symmetrically), and
// a clue of about `clueBytes` bytes (words of letters and spaces) for every word: the same one for
// the same arguments. Large ones are the memory tests' and benchmarks' files: a 1000-square side
// with short clues is heavy in squares and clues, a small grid with long clues in text.
TestPuzzle largePuzzle(int side, size_t clueBytes, unsigned seed = 1);

// A zip archive holding one file `name` with `bytes` (deflated).
std::string zipped(const std::string& name, const std::string& bytes);

// Text escaped for XML and for JSON strings.
std::string xmlEscaped(const std::string& text);
std::string jsonEscaped(const std::string& text);

}  // namespace puzzletest
