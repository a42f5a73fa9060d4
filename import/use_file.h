// The rules of a clue-use file as a whole, beyond those of its lines (use_line.h): a UTF-8
// byte-order mark at its start is passed over, a first line that readHeader takes for a header
// names the columns, empty lines and lone carriage returns hold nothing, and no line may be
// longer than kMaxLineBytes. The builder's parallel reader and the one-file reader below both
// follow them, so that every program reads a file alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "import/columns.h"
#include "import/input_file.h"
#include "import/use_line.h"

// Where the lines of uses begin in the first bytes of a file.
struct UseFileStart {
  size_t dataOffset = 0;  // in the bytes given: past the byte-order mark and the header
  uint64_t lines = 0;     // lines before that offset: 1 when a header was taken off, else 0
};

// Reads the start of a file from `bytes` (its first block, holding at least its first line
// unless that line is longer than kMaxLineBytes, which is then left to the line rules):
// passes over a byte-order mark and reads the first line as a header, filling `columns` when
// it is one. False when the first line names columns that cannot be used, with
// "NAME:1: what is wrong" in `error` (NAME being the file's name for messages).
bool readUseFileStart(std::string_view bytes, std::string_view name, Columns& columns,
                      UseFileStart& start, std::string& error);

// True for a line that holds nothing and is passed over: empty, or a lone carriage return.
inline bool isBlankUseLine(std::string_view line) {
  return line.empty() || line == "\r";
}

// The message for a line longer than kMaxLineBytes.
std::string lineTooLongMessage();

// For a bad line: when it is the first line of its file and was meant as a header (it names an
// answer and a clue column), `message` is made to say which of its names are unknown.
void explainBadLine(std::string_view line, bool firstOfFile, std::string& message);

// Called for each line read that is not blank: its line number in the file (from 1), whether it
// is a use or a cross-reference (a clue that only points to others, which the builder leaves
// out), and the line's fields either way. The views of `use` are valid during the call only.
using UseLineVisitor =
    std::function<void(uint64_t lineNumber, LineResult result, const ParsedUse& use)>;

// Reads every line of the open `file` in order, as wordlode-build reads it without skipping
// bad lines, calling `visit` for each line of a use or of a cross-reference (blank lines are
// passed over). False at the first line or file that cannot be read, with the builder's message
// in `error`: "NAME:LINE: what is wrong (what was expected)" for a bad or too long line or an
// unusable header, the stream's read error otherwise.
bool readUseFile(InputFile& file, const UseLineRules& rules, const UseLineVisitor& visit,
                 std::string& error);
