#include "import/puzzles/puzzle.h"

#include <algorithm>

#include "import/puzzles/puzzle_text.h"

namespace {

bool endsWithIgnoringCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         equalsIgnoringCase(text.substr(text.size() - end.size()), end);
}

// True when one of the first lines is an xd clue line ("A1. ", "D12. "), with an answer
// ("A1. Clue ~ ANSWER") when `withAnswer`.
bool hasXdClueLine(std::string_view text, bool withAnswer) {
  size_t at = 0;
  for (int line = 0; line < 400 && at < text.size(); ++line) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view l = text.substr(at, end - at);
    if (l.size() > 3 && (l[0] == 'A' || l[0] == 'D') && l[1] >= '0' && l[1] <= '9') {
      size_t i = 1;
      while (i < l.size() && l[i] >= '0' && l[i] <= '9') ++i;
      if (i < l.size() && l[i] == '.' && l.find('\t') == std::string_view::npos &&
          (!withAnswer || l.find(" ~ ") != std::string_view::npos)) {
        return true;
      }
    }
    at = end + 1;
  }
  return false;
}

}  // namespace

PuzzleKind puzzleKindOfName(std::string_view path) {
  if (endsWithIgnoringCase(path, ".puz")) return PuzzleKind::kPuz;
  if (endsWithIgnoringCase(path, ".ipuz")) return PuzzleKind::kIpuz;
  if (endsWithIgnoringCase(path, ".jpz")) return PuzzleKind::kJpz;
  if (endsWithIgnoringCase(path, ".xd")) return PuzzleKind::kXd;
  return PuzzleKind::kNone;
}

PuzzleKind puzzleKindOfContent(std::string_view bytes) {
  const std::string_view head = bytes.substr(0, 4096);
  // The header at its place, after the file checksum. A file with bytes before it is a .puz
  // file by its name only: those words can stand anywhere in a text file.
  if (head.size() >= 14 && head.substr(2, 12) == std::string_view("ACROSS&DOWN\0", 12)) {
    return PuzzleKind::kPuz;
  }
  if (bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4)) return PuzzleKind::kJpz;
  std::string_view text = head;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  text = trimSpaces(text);
  if (text.substr(0, 1) == "<" && (head.find("<rectangular-puzzle") != std::string_view::npos ||
                                   head.find("<crossword-compiler") != std::string_view::npos)) {
    return PuzzleKind::kJpz;
  }
  if ((text.substr(0, 1) == "{" || text.substr(0, 5) == "ipuz(") &&
      head.find("ipuz.org/") != std::string_view::npos) {
    return PuzzleKind::kIpuz;
  }
  // Across Lite text: its signature, <ACROSS PUZZLE> or <ACROSS PUZZLE V2>, on the first line.
  const std::string_view signature = "<ACROSS PUZZLE";
  if (text.size() >= signature.size() &&
      equalsIgnoringCase(text.substr(0, signature.size()), signature)) {
    return PuzzleKind::kAcrossText;
  }
  // xd: a "Key: value" first line and clue lines further on, or clue lines with answers.
  const size_t firstEnd = text.find('\n');
  const std::string_view first = text.substr(0, firstEnd);
  const size_t colon = first.find(": ");
  const bool header = colon != std::string_view::npos && colon > 0 && colon < 20 &&
                      first.find('\t') == std::string_view::npos;
  if (hasXdClueLine(head, !header)) return PuzzleKind::kXd;
  return PuzzleKind::kNone;
}

PuzzleKind puzzleKindOfFile(std::string_view path, std::string_view bytes) {
  const PuzzleKind byContent = puzzleKindOfContent(bytes);
  return byContent != PuzzleKind::kNone ? byContent : puzzleKindOfName(path);
}

const char* puzzleKindName(PuzzleKind kind) {
  switch (kind) {
    case PuzzleKind::kPuz:
      return ".puz";
    case PuzzleKind::kIpuz:
      return ".ipuz";
    case PuzzleKind::kJpz:
      return ".jpz";
    case PuzzleKind::kXd:
      return ".xd";
    case PuzzleKind::kAcrossText:
      return "Across Lite text";
    case PuzzleKind::kNone:
      break;
  }
  return "no puzzle";
}

uint64_t puzzleTextBytes(std::string_view bytes) {
  if (bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4)) {
    return std::max<uint64_t>(bytes.size(), jpzXmlBytes(bytes));
  }
  return bytes.size();
}

bool readPuzzle(PuzzleKind kind, std::string_view bytes, Puzzle& puzzle, std::string& error) {
  switch (kind) {
    case PuzzleKind::kPuz:
      return readPuzFile(bytes, puzzle, error);
    case PuzzleKind::kIpuz:
      return readIpuzFile(bytes, puzzle, error);
    case PuzzleKind::kJpz:
      return readJpzFile(bytes, puzzle, error);
    case PuzzleKind::kXd:
      return readXdFile(bytes, puzzle, error);
    case PuzzleKind::kAcrossText:
      return readAcrossTextFile(bytes, puzzle, error);
    case PuzzleKind::kNone:
      break;
  }
  error = "not a puzzle file";
  return false;
}
