// One line of the builder's clue-use input: answer, clue, publisher, date and the optional
// difficulty, theme mark and puzzle id, tab-separated. Parsing checks every field and says what
// is wrong with a bad one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Years a record can store; others are read as an unknown year.
constexpr int kFirstStoredYear = 1900;
constexpr int kLastStoredYear = 2027;
// Longest entry word and clue text: both are stored as short strings.
constexpr size_t kMaxTextBytes = 255;

// One clue use as read from a line. The views point into the line or into the `scratch` string
// given to parseUseLine, and are valid while both are unchanged.
struct ParsedUse {
  std::string_view entry;   // the entry word (upper-case letters and digits, 1-255 bytes)
  std::string_view clue;    // the clue text as given, 1-255 bytes
  std::string_view puzzle;  // the puzzle id, empty when none was given
  int publisher = 0;        // row of the publisher table
  int year = 0;             // 1900-2027, or 0 when unknown
  int difficulty = 0;       // 1 (Monday) to 6 (Saturday), or 0 when unknown
  bool theme = false;
  bool yearDropped = false;  // the date had a year outside 1900-2027
};

// Parses one line (without its line feed; a final carriage return is ignored). On success fills
// `use` and returns true; otherwise returns false with "what is wrong (what was expected)" in
// `error`. `scratch` holds the entry word when it differs from the answer as written.
bool parseUseLine(std::string_view line, std::string& scratch, ParsedUse& use, std::string& error);

// True for a header line: one starting with "answer".
bool isHeaderLine(std::string_view line);

// The publisher row of a code ("NYT") or of an exact name ("NY Times"), or -1.
int publisherOfField(std::string_view field);

// Parses "YYYY-MM-DD", "YYYY" or "" into a year (0 when empty) and a weekday (0 = Sunday to
// 6 = Saturday, -1 without a day). Returns false for anything else, or an impossible day.
bool parseDate(std::string_view text, int& year, int& weekday);

// `text` made fit for an error message: at most 40 bytes, control bytes shown as "?".
std::string quoteForMessage(std::string_view text);
