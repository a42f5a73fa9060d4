// A crossword read from a puzzle file (.puz, .ipuz, .jpz, .xd, Across Lite text): what the
// programs take from it, the texts that name its publisher and date, and its clues with their
// answers. Also how a file's kind is recognised and the one entry point that reads any kind.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One clue of a puzzle: its answer as the grid spells it along the clue's word (UTF-8, rebus
// squares with their whole text) and its text as plain UTF-8 (plainClueText).
struct PuzzleClue {
  std::string answer;
  std::string text;
};

struct Puzzle {
  // The file's own texts, UTF-8 and trimmed, "" when absent.
  std::string title, author, copyright, publisher, date;
  std::vector<PuzzleClue> clues;  // in the file's order (across clues before down clues)
};

// The memory a reader keeps in a file's clues, bounded by the file's size: answers are spelled
// out for every clue, and a file can name one long word from very many clues (or hold a great
// many empty ones). Clues may cost up to kClueBytesPerFileByte bytes for each byte of the file
// (its uncompressed size) and kFreeClueBytes more; a file whose clues cost more is refused.
class ClueBytes {
 public:
  static constexpr size_t kClueBytesPerFileByte = 3;
  static constexpr size_t kFreeClueBytes = size_t{8} << 20;
  static constexpr const char* kTooMany =
      "more clues and answers than a puzzle file of its size holds";

  explicit ClueBytes(size_t fileBytes)
      : left_(fileBytes * kClueBytesPerFileByte + kFreeClueBytes) {}
  // Appends `clue` to `clues` and counts what it costs: its texts, and the list's room, which
  // is counted before it grows. False, with the clue not appended, once the clues cost more
  // than their bound.
  bool append(std::vector<PuzzleClue>& clues, PuzzleClue clue) {
    if (clues.size() == clues.capacity()) {
      const size_t room = std::max<size_t>(16, 2 * clues.capacity());
      if (!take((room - clues.capacity()) * sizeof(PuzzleClue))) return false;
      clues.reserve(room);
    }
    if (!take(heapBytes(clue.answer) + heapBytes(clue.text))) return false;
    clues.push_back(std::move(clue));
    return true;
  }
  // Counts `bytes` more; false once past the bound.
  bool take(size_t bytes) {
    if (bytes > left_) {
      left_ = 0;
      return false;
    }
    left_ -= bytes;
    return true;
  }
  // The bytes a text holds outside its string object.
  static size_t heapBytes(const std::string& text) {
    return text.capacity() > 15 ? text.capacity() + 1 : 0;
  }

 private:
  size_t left_;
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
