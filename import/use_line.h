// One line of a clue-use file: answer, clue, publisher, date and the optional
// difficulty, theme mark and puzzle id, tab-separated, in the fixed order or in the columns a
// header named. Parsing checks every field and says what is wrong with a bad one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "import/columns.h"
#include "import/message_text.h"

// Years a record can store; others are read as an unknown year.
constexpr int kFirstStoredYear = 1900;
constexpr int kLastStoredYear = 2027;
// Longest entry word and clue text: both are stored as short strings.
constexpr size_t kMaxTextBytes = 255;

// One clue use as read from a line. The views point into the line or into the parser, and are
// valid while both are unchanged (the parser's until its next parse).
struct ParsedUse {
  std::string_view entry;   // the entry word (upper-case letters and digits, 1-255 bytes)
  std::string_view clue;    // the clue text in UTF-8, 1-255 bytes, without control bytes
  std::string_view puzzle;  // the puzzle id, empty when none was given
  int publisher = 0;        // row of the publisher table
  int year = 0;             // 1900-2027, or 0 when unknown
  int difficulty = 0;       // 1 (Monday) to 6 (Saturday), or 0 when unknown
  bool theme = false;
  bool yearDropped = false;    // the date had a year outside 1900-2027
  bool clueConverted = false;  // the clue was not UTF-8: `clue` is its Windows-1252 reading,
                               // held by the parser
};

// What the command line says about every use.
struct UseLineRules {
  int publisher = -1;        // row that every use gets (--publisher), -1 to read the field
  int otherPublishers = -1;  // row for unrecognised names (--other-publishers), -1: an error
  bool keepCrossReferences = false;  // keep "See 17-Across" clues (else they are dropped)
};

enum class LineResult {
  use,             // `use` holds the line's use
  crossReference,  // a good line whose clue only points to other clues: left out
  bad              // `error` says "what is wrong (what was expected)"
};

// Parses the lines of one file. Keeps the publisher fields it recognised (the first few dozen
// distinct ones), so that a corpus looks each of its names up once.
class UseLineParser {
 public:
  UseLineParser(const Columns& columns, const UseLineRules& rules);

  // Parses one line (without its line feed; a final carriage return is ignored).
  LineResult parse(std::string_view line, ParsedUse& use, std::string& error);

 private:
  int publisherOf(std::string_view field);

  Columns columns_;
  UseLineRules rules_;
  std::string scratch_;      // the entry word when it differs from the answer as written
  std::string clueScratch_;  // the clue when it had to be converted to UTF-8
  std::string_view fields_[kMaxColumns];
  struct KnownName {
    std::string text;
    int row;
  };
  std::vector<KnownName> knownNames_;
};

// Parses "YYYY-MM-DD", "YYYY" or "" into a year (0 when empty) and a weekday (0 = Sunday to
// 6 = Saturday, -1 without a day). Returns false for anything else, or an impossible day.
bool parseDate(std::string_view text, int& year, int& weekday);

// The first control byte of `text` (0x00-0x1F or 0x7F), or -1 when it has none.
int firstControlByte(std::string_view text);
