// A crossword read from a puzzle file (.puz, .ipuz, .jpz, .xd, Across Lite text): what the
// programs take from it, the texts that name its publisher and date, and its clues with their
// answers. Also how a file's kind is recognised and the one entry point that reads any kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Which way a clue's word runs, where the file says.
enum class ClueDirection : unsigned char { unknown, across, down };

// One clue of a puzzle: its answer as the grid spells it along the clue's word (UTF-8, rebus
// squares with their whole text), its text as plain UTF-8 (plainClueText), and the number and
// direction it is printed under.
struct PuzzleClue {
  std::string answer;
  std::string text;
  int number = 0;  // 0 when the file gives none
  ClueDirection direction = ClueDirection::unknown;
};

struct Puzzle {
  // The file's own texts, UTF-8 and trimmed, "" when absent.
  std::string title, author, copyright, publisher, date;
  std::vector<PuzzleClue> clues;  // in the file's order (across clues before down clues)
};

enum class PuzzleKind { kNone, kPuz, kIpuz, kJpz, kXd, kAcrossText };

// The kind whose file extension `path` has (case-insensitive), kNone for any other (Across
// Lite text files have no extension of their own: they are known by their content).
PuzzleKind puzzleKindOfName(std::string_view path);

// The kind `bytes` hold, recognised by their content alone (a .puz header, a zip archive or
// Crossword Compiler XML, ipuz JSON, xd headers with clue lines, an Across Lite text
// signature); kNone when none fits.
PuzzleKind puzzleKindOfContent(std::string_view bytes);

// The kind to read a file as: its content's kind, else the kind its name gives (which then
// reports what is wrong with the content), else kNone (not a puzzle file).
PuzzleKind puzzleKindOfFile(std::string_view path, std::string_view bytes);

// The name of a kind as users know it (".puz").
const char* puzzleKindName(PuzzleKind kind);

// Reads `bytes` as a puzzle of `kind` (not kNone) into `puzzle`. False with what is wrong in
// `error` (no file name) when the file is damaged, truncated or not of that kind, or when its
// solution cannot be had.
bool readPuzzle(PuzzleKind kind, std::string_view bytes, Puzzle& puzzle, std::string& error);

// The bytes a reader of `bytes` works through, which bound the memory it keeps (ClueBytes):
// `bytes` themselves, or for a zip archive the size it gives its first file's uncompressed
// XML (jpzXmlBytes).
uint64_t puzzleTextBytes(std::string_view bytes);
uint64_t jpzXmlBytes(std::string_view zipBytes);

// The readers of each kind, as readPuzzle calls them.
bool readPuzFile(std::string_view bytes, Puzzle& puzzle, std::string& error);
bool readIpuzFile(std::string_view bytes, Puzzle& puzzle, std::string& error);
bool readJpzFile(std::string_view bytes, Puzzle& puzzle, std::string& error);
bool readXdFile(std::string_view bytes, Puzzle& puzzle, std::string& error);
bool readAcrossTextFile(std::string_view bytes, Puzzle& puzzle, std::string& error);
