// The Across Lite binary format: a 52-byte header (checksums, version, width, height, clue
// count, puzzle type, scrambled flag), the solution and the player's grid (one byte a square,
// '.' or ':' a block), NUL-terminated strings (title, author, copyright, the clues in numbering
// order, notes), then optional sections (four-letter title, length, checksum, data, NUL), of
// which GRBS (the rebus square of every square) and RTBL (" 1:HEART; 2:DIAMOND;") matter here.
#include <cstdint>
#include <map>

#include "import/puzzles/puz_scramble.h"
#include "import/puzzles/puzzle.h"
#include "import/puzzles/puzzle_grid.h"
#include "import/puzzles/puzzle_text.h"

namespace {

constexpr size_t kHeaderSize = 0x34;
constexpr std::string_view kMagic("ACROSS&DOWN\0", 12);
// Largest locked grid unscrambled: the publishing program's limit of 39 × 39 squares.
constexpr size_t kMaxScrambledLetters = 39 * 39;

uint16_t le16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                               (static_cast<unsigned char>(b[at + 1]) << 8));
}

bool fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

bool isBlock(char c) {
  return c == '.' || c == ':';
}

// The version as major × 10 + minor ("1.3" gives 13), or -1 when it is none.
int versionNumber(std::string_view v) {
  if (v.size() < 3 || v[0] < '0' || v[0] > '9' || v[1] != '.' || v[2] < '0' || v[2] > '9') {
    return -1;
  }
  return (v[0] - '0') * 10 + (v[2] - '0');
}

// Reads the rebus table "NN:TEXT;..." into `table`; false when it is damaged.
bool readRebusTable(std::string_view data, std::map<int, std::string>& table) {
  size_t at = 0;
  while (at < data.size()) {
    const size_t colon = data.find(':', at);
    const size_t semi = data.find(';', at);
    if (colon == std::string_view::npos || semi == std::string_view::npos || semi < colon) {
      return trimSpaces(data.substr(at)).empty();
    }
    const std::string_view key = trimSpaces(data.substr(at, colon - at));
    if (key.empty() || key.size() > 3) return false;
    int value = 0;
    for (char c : key) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    table[value] = std::string(data.substr(colon + 1, semi - colon - 1));
    at = semi + 1;
  }
  return true;
}

// What the 52-byte header gives.
struct PuzHeader {
  int width = 0, height = 0;
  size_t clueCount = 0;
  bool scrambled = false;
  int version = 0;  // major × 10 + minor
  size_t squares() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
};

// The file from its header on (the header starts two bytes before the magic, within the first
// 4096 bytes); false with what is wrong when there is no header.
bool findHeader(std::string_view bytes, std::string_view& b, std::string& error) {
  // Some files carry bytes before the header.
  const size_t magic = bytes.substr(0, 4096).find(kMagic);
  if (magic == std::string_view::npos || magic < 2) {
    return fail(error, "not a .puz file (no ACROSS&DOWN header)");
  }
  b = bytes.substr(magic - 2);
  return true;
}

// Reads and checks the header of `b`: its size, version (1.2 to 2.0), checksum, a grid that is
// not empty and that `b` holds twice over (solution and state). False with what is wrong.
bool readHeader(std::string_view b, PuzHeader& h, std::string& error) {
  if (b.size() < kHeaderSize) return fail(error, "truncated .puz header");
  h.width = static_cast<unsigned char>(b[0x2C]);
  h.height = static_cast<unsigned char>(b[0x2D]);
  h.clueCount = le16(b, 0x2E);
  h.scrambled = le16(b, 0x32) != 0;
  const std::string_view versionText = b.substr(0x18, 4);
  h.version = versionNumber(versionText);
  if (h.version < 12 || h.version > 20) {
    return fail(error, "unsupported .puz version \"" +
                           utf8FromWindows1252(versionText.substr(0, versionText.find('\0'))) +
                           "\" (expected 1.2 to 2.0)");
  }
  if (puzChecksum(b.substr(0x2C, 8)) != le16(b, 0x0E)) {
    return fail(error, "damaged .puz header (its checksum does not match)");
  }
  if (h.width == 0 || h.height == 0) return fail(error, "empty .puz grid");
  if (b.size() < kHeaderSize + 2 * h.squares()) return fail(error, "truncated .puz grid");
  return true;
}

// Reads the NUL-terminated strings from `at` on: title, author, copyright, the `clueCount`
// clues and the notes when present; `at` ends past them. False when one before the notes is cut.
bool readStrings(std::string_view b, size_t clueCount, size_t& at,
                 std::vector<std::string_view>& strings, std::string& error) {
  const size_t needed = 3 + clueCount;
  while (strings.size() < needed + 1) {
    const size_t nul = b.find('\0', at);
    if (nul == std::string_view::npos) {
      if (strings.size() < needed) {
        return fail(error, strings.size() < 3
                               ? "truncated .puz file (in its title, author or "
                                 "copyright)"
                               : "truncated .puz file (" + std::to_string(strings.size() - 3) +
                                     " of " + std::to_string(clueCount) + " clues)");
      }
      break;
    }
    strings.push_back(b.substr(at, nul - at));
    at = nul + 1;
  }
  return true;
}

// Checks the whole-file checksum over the header's grid fields, the grids and the strings;
// files differ on whether the notes count, so either is accepted. False with what is wrong.
bool checkFileChecksum(std::string_view b, std::string_view solution, std::string_view state,
                       const std::vector<std::string_view>& strings, size_t clueCount,
                       std::string& error) {
  const size_t needed = 3 + clueCount;
  const bool hasNotes = strings.size() > needed;
  uint16_t sum = puzChecksum(b.substr(0x2C, 8));
  sum = puzChecksum(solution, sum);
  sum = puzChecksum(state, sum);
  for (size_t i = 0; i < needed; ++i) {
    if (strings[i].empty()) continue;
    const bool clue = i >= 3;
    sum = puzChecksum(b.substr(static_cast<size_t>(strings[i].data() - b.data()),
                               strings[i].size() + (clue ? 0 : 1)),
                      sum);
  }
  uint16_t withNotes = sum;
  if (hasNotes && !strings[needed].empty()) {
    withNotes = puzChecksum(b.substr(static_cast<size_t>(strings[needed].data() - b.data()),
                                     strings[needed].size() + 1),
                            sum);
  }
  if (le16(b, 0) != sum && le16(b, 0) != withNotes) {
    return fail(error, "damaged .puz file (its checksum does not match)");
  }
  return true;
}

// The extra sections that matter here: the rebus number of every square (GRBS) and the
// rebus texts by number (RTBL).
struct PuzSections {
  std::vector<uint8_t> rebusOfSquare;
  std::map<int, std::string> rebusTable;
  bool haveTable = false;
};

// Reads the extra sections from `at` on, up to the end or the first bytes that name no
// section, checking each one's length and checksum. False with what is wrong.
bool readSections(std::string_view b, size_t at, size_t squares, PuzSections& sections,
                  std::string& error) {
  while (at + 8 <= b.size()) {
    const std::string_view title = b.substr(at, 4);
    bool named = true;
    for (char c : title) named = named && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
    if (!named) break;  // bytes after the sections, which some programs leave
    const size_t length = le16(b, at + 4);
    const uint16_t check = le16(b, at + 6);
    if (at + 8 + length > b.size()) {
      return fail(error, "truncated .puz file (in its " + std::string(title) + " section)");
    }
    const std::string_view data = b.substr(at + 8, length);
    if (puzChecksum(data) != check) {
      return fail(error,
                  "damaged " + std::string(title) + " section (its checksum does not match)");
    }
    if (title == "GRBS") {
      if (length != squares) {
        return fail(error, "damaged GRBS section (" + std::to_string(length) + " bytes for " +
                               std::to_string(squares) + " squares)");
      }
      sections.rebusOfSquare.assign(data.begin(), data.end());
    } else if (title == "RTBL") {
      if (!readRebusTable(data, sections.rebusTable)) return fail(error, "damaged RTBL section");
      sections.haveTable = true;
    }
    at += 8 + length + (at + 8 + length < b.size() ? 1 : 0);
  }
  return true;
}

// Unscrambles the letters of a locked `solution` (row by row, `width` wide) with the key
// that matches `checksum`; false with what is wrong when no key does.
bool unscrambleSolution(std::string& solution, int width, int height, uint16_t checksum,
                        std::string& error) {
  // The letters column by column, as they were scrambled.
  std::string letters;
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      const char c = solution[static_cast<size_t>(y * width + x)];
      if (c >= 'A' && c <= 'Z') letters += c;
    }
  }
  std::string plain;
  if (letters.size() > kMaxScrambledLetters || !findUnscrambledLetters(letters, checksum, plain)) {
    return fail(error, "locked solution that cannot be unscrambled (no key matches its checksum)");
  }
  size_t next = 0;
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      char& c = solution[static_cast<size_t>(y * width + x)];
      if (c >= 'A' && c <= 'Z') c = plain[next++];
    }
  }
  return true;
}

// Fills `grid` from `solution`, rebus squares with their RTBL text (through `text`); false
// with what is wrong when a square names a rebus the table does not hold.
template <typename Text>
bool fillGrid(const std::string& solution, const PuzSections& sections, const Text& text,
              PuzzleGrid& grid, std::string& error) {
  const int width = grid.width(), height = grid.height();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(y * width + x);
      if (isBlock(solution[i])) continue;
      std::string square;
      if (!sections.rebusOfSquare.empty() && sections.rebusOfSquare[i] != 0) {
        const int rebus = sections.rebusOfSquare[i] - 1;
        const auto found = sections.rebusTable.find(rebus);
        if (!sections.haveTable || found == sections.rebusTable.end()) {
          return fail(error, "damaged rebus: square " + std::to_string(x + 1) + "," +
                                 std::to_string(y + 1) + " names rebus " + std::to_string(rebus) +
                                 ", which the RTBL section does not hold");
        }
        square = text(found->second);
      } else {
        square = utf8FromWindows1252(solution.substr(i, 1));
      }
      grid.setOpen(x, y, std::move(square));
    }
  }
  return true;
}

}  // namespace

bool readPuzFile(std::string_view bytes, Puzzle& puzzle, std::string& error) {
  puzzle = Puzzle{};
  std::string_view b;
  PuzHeader h;
  if (!findHeader(bytes, b, error) || !readHeader(b, h, error)) return false;
  const size_t squares = h.squares();
  std::string solution(b.substr(kHeaderSize, squares));
  const std::string_view state = b.substr(kHeaderSize + squares, squares);

  // The strings: title, author, copyright, the clues, notes (absent in some old files).
  size_t at = kHeaderSize + 2 * squares;
  std::vector<std::string_view> strings;
  if (!readStrings(b, h.clueCount, at, strings, error)) return false;
  if (!checkFileChecksum(b, solution, state, strings, h.clueCount, error)) return false;
  PuzSections sections;
  if (!readSections(b, at, squares, sections, error)) return false;

  const auto text = [&](std::string_view s) {
    return std::string(trimSpaces(h.version >= 20 ? utf8FromEither(s) : utf8FromWindows1252(s)));
  };
  puzzle.title = text(strings[0]);
  puzzle.author = text(strings[1]);
  puzzle.copyright = text(strings[2]);

  if (h.scrambled && !unscrambleSolution(solution, h.width, h.height, le16(b, 0x1E), error)) {
    return false;
  }
  PuzzleGrid grid(h.width, h.height);
  if (!fillGrid(solution, sections, text, grid, error)) return false;
  const std::vector<NumberedWord> words = standardNumbering(grid);
  if (words.size() != h.clueCount) {
    return fail(error, "damaged .puz file (" + std::to_string(h.clueCount) + " clues for " +
                           std::to_string(words.size()) + " words of the grid)");
  }
  std::vector<std::string> texts;
  texts.reserve(h.clueCount);
  for (size_t i = 0; i < h.clueCount; ++i) texts.push_back(plainClueText(text(strings[3 + i])));
  puzzle.clues.reserve(words.size());
  appendNumberedClues(grid, words, texts, puzzle.clues);
  return true;
}
