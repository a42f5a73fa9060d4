// Which field of a clue-use line holds what: the fixed order of a file without a header
// (answer, clue, publisher, date, then optionally difficulty, theme mark and puzzle id), or the
// columns a header line names, in any order and letter case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class Column { answer, clue, publisher, date, difficulty, theme, puzzle };
constexpr int kColumnKinds = 7;

struct Columns {
  int field[kColumnKinds];  // field index of each column kind, -1 when the file has none
  int minFields = 4;   // fewer fields on a line is an error (a header's trailing ignored columns
                       // may be left out)
  int maxFields = 7;   // and so are more
  bool named = false;  // the columns come from a header line
  std::string required = "answer, clue, publisher and date";  // the first minFields, for messages
  std::vector<std::string> ignored;  // header fields that name no column read (lower case)

  int of(Column c) const { return field[static_cast<int>(c)]; }
};

// The fixed order of a file without a header.
Columns fixedColumns();

// Most fields a header may name.
constexpr int kMaxColumns = 64;

// How the first line of a file reads as a header.
enum class HeaderKind {
  none,     // not a header: some field names no known column; the line is data
  columns,  // a header; `columns` is filled
  unusable  // every field names a column, but the answer or clue column is missing (or there
            // are more than kMaxColumns); `error` says what is wrong
};

// Reads `line` (without its line feed; a final carriage return is ignored) as a header. Each
// field, trimmed of spaces, must name a known column in any letter case, "_" standing for a
// space: answer, clue, publisher (also publication, pubid, source), date (also year),
// difficulty, theme, puzzle (also xdid, puzzle id), or one of the columns that are known and
// ignored (author, title, direction, ...). Of two fields for the same column the first is
// read and the second ignored.
HeaderKind readHeader(std::string_view line, Columns& columns, std::string& error);

// True when `line` has fields named "answer" and "clue" (in any letter case, spaces around):
// whatever its other fields, it is the header of a clue-use file.
bool namesAnswerAndClue(std::string_view line);

// For a first line that `readHeader` took for data and that is no good data either: when it has
// fields named "answer" and "clue" (in any letter case) it was meant as a header, and `message`
// says which of its names are unknown. False otherwise.
bool looksLikeHeader(std::string_view line, std::string& message);

// The column names a header may use, for messages and the help: "answer, clue, ...".
std::string columnNamesText();
// The names of the known columns that are ignored, for the help.
std::string ignoredColumnNamesText();
