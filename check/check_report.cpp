#include "check/check_report.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "db/publishers.h"
#include "listing/colours.h"
#include "listing/shown_text.h"

namespace {

// The columns of a clue's line, in order.
enum Column {
  kLabel,
  kEntry,
  kUses,
  kEntryYear,
  kSame,
  kSameYear,
  kPublishers,
  kNear,
  kNearYear,
  kElsewhere,
  kText,
  kColumns
};

constexpr const char* kHeaders[kColumns] = {"Clue", "Entry",     "Uses",     "Last",
                                            "Same", "Last",      "By",       "Near",
                                            "Last", "Elsewhere", "Clue text"};
constexpr bool kRightAligned[kColumns] = {false, false, true, true,  true, true,
                                          false, true,  true, false, false};
constexpr std::string_view kGap = "  ";

struct Cell {
  std::string text;
  std::string_view colour = colour::black;
};
using Row = std::array<Cell, kColumns>;

// The width a text takes in the fixed-pitch result font: its characters as they show.
size_t widthOf(std::string_view text) {
  return utf8Length(showsAsItIs(text) ? std::string(text) : shownText(text));
}

std::string yearText(int year) {
  return year > 0 ? std::to_string(year) : "";
}

// A count, or "-" for none.
Cell countCell(int64_t n, std::string_view colour) {
  if (n == 0) return {"-", colour::black};
  return {std::to_string(n), colour};
}

std::string elsewhereText(const ClueFreshness& r) {
  std::string text;
  for (const EntryUses& other : r.elsewhere) {
    if (!text.empty()) text += ", ";
    text += utf8FromEither(other.entry) + " " + std::to_string(other.uses);
  }
  if (r.elsewhereEntries > r.elsewhere.size()) {
    text += " and " + std::to_string(r.elsewhereEntries - r.elsewhere.size()) + " more";
  }
  return text;
}

Row rowOf(const CheckedFile& file, const CheckedClue& clue, const ClueFreshness& r) {
  Row row;
  row[kLabel].text = clueLabel(file, clue);
  row[kEntry].text = clue.entry;
  if (r.debut()) {
    row[kUses] = {"debut", colour::darkGreen};
  } else {
    row[kUses] = {std::to_string(r.entryUses), colour::darkOrchid};
    row[kEntryYear].text = yearText(r.entryYear);
  }
  row[kSame] = countCell(r.sameUses, colour::red);
  row[kSameYear].text = yearText(r.sameYear);
  std::string codes;
  for (const int p : r.samePublishers) {
    if (!codes.empty()) codes += ' ';
    codes += publisherCode(p);
  }
  row[kPublishers] = {codes, colour::darkGreen};
  row[kNear] = countCell(r.nearUses, colour::orange);
  row[kNearYear].text = yearText(r.nearYear);
  row[kElsewhere] = {elsewhereText(r), colour::magenta};
  row[kText] = {clue.text, colour::blue};
  return row;
}

// Writes `text` padded to `width` on the side its column aligns, in its colour, then the gap
// (spaces in black) unless it is the last column.
void writeCell(ResultSink& sink, const Cell& cell, Column column, size_t width, bool italic) {
  const size_t pad = width - std::min(width, widthOf(cell.text));
  const bool last = column == kColumns - 1;
  if (kRightAligned[column] && pad > 0)
    sink.appendStyled(std::string(pad, ' '), colour::black, false);
  if (!cell.text.empty()) sink.appendStyled(cell.text, cell.colour, italic);
  if (last) return;
  const size_t after = (kRightAligned[column] ? 0 : pad) + kGap.size();
  sink.appendStyled(std::string(after, ' '), colour::black, false);
}

void writeLine(ResultSink& sink, std::string_view text) {
  sink.appendStyled(text, colour::black, false);
  sink.lineBreak();
}

std::string counted(size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string headingOf(const CheckedFile& file) {
  std::string heading =
      utf8FromEither(file.name) + ": " + counted(file.clues.size(), "clue", "clues");
  if (file.leftOut > 0) {
    heading += "; " + counted(file.leftOut, "clue", "clues") +
               " without a complete answer or a text, not checked";
  }
  if (file.crossReferences > 0) {
    heading += "; " + counted(file.crossReferences, "cross-reference", "cross-references") +
               " not checked";
  }
  return heading;
}

void writeFile(ResultSink& sink, const CheckedFileResult& checked) {
  const CheckedFile& file = checked.file;
  writeLine(sink, headingOf(file));
  std::vector<Row> rows;
  rows.reserve(file.clues.size());
  for (size_t i = 0; i < file.clues.size(); ++i) {
    rows.push_back(rowOf(file, file.clues[i], checked.results[i]));
  }
  Row header;
  for (int c = 0; c < kColumns; ++c) header[c].text = kHeaders[c];
  if (!file.puzzle) header[kLabel].text = "Line";
  size_t widths[kColumns] = {};
  for (int c = 0; c < kColumns; ++c) {
    widths[c] = widthOf(header[c].text);
    for (const Row& row : rows) widths[c] = std::max(widths[c], widthOf(row[c].text));
  }
  for (int c = 0; c < kColumns; ++c) writeCell(sink, header[c], Column(c), widths[c], true);
  sink.lineBreak();
  size_t textColumn = 0;  // where the clue text starts
  for (int c = 0; c < kText; ++c) textColumn += widths[c] + kGap.size();
  for (size_t i = 0; i < rows.size(); ++i) {
    for (int c = 0; c < kColumns; ++c) writeCell(sink, rows[i][c], Column(c), widths[c], false);
    sink.lineBreak();
    for (const std::string& text : checked.results[i].nearTexts) {
      sink.appendStyled(std::string(textColumn - kGap.size(), ' ') + "~ ", colour::black, false);
      sink.appendStyled(text, colour::blue, false);
      sink.lineBreak();
    }
  }
}

}  // namespace

void writeCheckReport(const std::vector<CheckedFileResult>& files, ResultSink& sink) {
  for (const CheckedFileResult& file : files) {
    writeFile(sink, file);
    sink.lineBreak();
  }
  const CheckTotals totals = totalsOf(files);
  writeLine(sink, "Totals: " + counted(totals.debuts, "debut", "debuts") + ", " +
                      counted(totals.same, "same clue", "same clues") + ", " +
                      counted(totals.near, "near clue", "near clues") + " (" +
                      counted(totals.clues, "clue", "clues") + ")");
}
