#include "import/use_line.h"

#include <cstring>
#include <optional>

#include "db/publishers.h"
#include "base/utf8.h"
#include "import/answer_text.h"
#include "import/cross_reference.h"
#include "import/publisher_names.h"

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

int digitsValue(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

bool allDigits(std::string_view s) {
  for (char c : s) {
    if (!isDigit(c)) return false;
  }
  return !s.empty();
}

bool isLeapYear(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Days since 1970-01-01 of a proleptic Gregorian date (the civil-from-days inverse).
long daysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// "0x0D" for 13.
std::string hexByte(int c) {
  static const char kDigits[] = "0123456789ABCDEF";
  return std::string("0x") + kDigits[(c >> 4) & 15] + kDigits[c & 15];
}

}  // namespace

int firstControlByte(std::string_view text) {
  // Eight bytes at a time while none of them can be one (every answer and clue is scanned).
  constexpr uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
  size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    uint64_t w;
    std::memcpy(&w, text.data() + at, 8);
    const uint64_t below20 = (w - kOnes * 0x20) & ~w & kHighs;
    const uint64_t x = w ^ (kOnes * 0x7F);
    const uint64_t is7F = (x - kOnes) & ~x & kHighs;
    if (below20 | is7F) break;
  }
  for (; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x20 || c == 0x7F) return c;
  }
  return -1;
}

bool parseDate(std::string_view text, int& year, int& weekday) {
  year = 0;
  weekday = -1;
  if (text.empty()) return true;
  if (text.size() == 4 && allDigits(text)) {
    year = digitsValue(text);
    return true;
  }
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  const auto y = text.substr(0, 4), m = text.substr(5, 2), d = text.substr(8, 2);
  if (!allDigits(y) || !allDigits(m) || !allDigits(d)) return false;
  const int yy = digitsValue(y), mm = digitsValue(m), dd = digitsValue(d);
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (mm < 1 || mm > 12 || dd < 1) return false;
  if (dd > kDays[mm - 1] + (mm == 2 && isLeapYear(yy) ? 1 : 0)) return false;
  year = yy;
  // 1970-01-01 was a Thursday (4).
  const long days = daysFromCivil(yy, mm, dd);
  weekday = static_cast<int>(((days % 7) + 7 + 4) % 7);
  return true;
}

UseLineParser::UseLineParser(const Columns& columns, const UseLineRules& rules)
    : columns_(columns), rules_(rules) {}

int UseLineParser::publisherOf(std::string_view field) {
  constexpr size_t kKeptNames = 32;
  for (const KnownName& known : knownNames_) {
    if (known.text == field) return known.row;
  }
  const std::optional<int> row = publisherFromName(field);
  if (!row) return rules_.otherPublishers;
  if (knownNames_.size() < kKeptNames) knownNames_.push_back({std::string(field), *row});
  return *row;
}

namespace {

bool fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

// Sets use.clue from `clue`: not empty, at most kMaxTextBytes, without control bytes. A clue
// that is not UTF-8 is read as Windows-1252 into `scratch`; where that makes it longer than
// kMaxTextBytes, it is cut between characters.
bool readClue(std::string_view clue, std::string& scratch, ParsedUse& use, std::string& error) {
  use.clue = clue;
  if (use.clue.empty()) return fail(error, "empty clue (expected a clue text)");
  if (use.clue.size() > kMaxTextBytes) {
    return fail(error, "clue too long: " + std::to_string(use.clue.size()) +
                           " bytes (expected at most 255)");
  }
  if (const int c = firstControlByte(use.clue); c >= 0) {
    return fail(error, "clue holds the control byte " + hexByte(c) + " (expected plain text)");
  }
  if (!isValidUtf8(clue)) {
    scratch = utf8FromWindows1252(clue);
    scratch.resize(utf8CutLength(scratch, kMaxTextBytes));
    use.clue = scratch;
    use.clueConverted = true;
  }
  return true;
}

// Sets use.year from `date` (0 for a year that cannot be stored, marked as dropped) and
// `weekday` to the date's day of the week, -1 without one.
bool readDate(std::string_view date, ParsedUse& use, int& weekday, std::string& error) {
  if (!parseDate(date, use.year, weekday)) {
    return fail(error,
                "bad date " + quoteForMessage(date) + " (expected YYYY-MM-DD, YYYY or nothing)");
  }
  if (use.year != 0 && (use.year < kFirstStoredYear || use.year > kLastStoredYear)) {
    use.year = 0;
    use.yearDropped = true;
  }
  return true;
}

// Sets use.difficulty from `difficulty` ("1" to "6"), or when empty from the date's weekday.
bool readDifficulty(std::string_view difficulty, int weekday, ParsedUse& use, std::string& error) {
  if (difficulty.empty()) {
    use.difficulty = weekday >= 1 ? weekday : 0;  // Monday 1 to Saturday 6; Sunday unknown
  } else if (difficulty.size() == 1 && difficulty[0] >= '1' && difficulty[0] <= '6') {
    use.difficulty = difficulty[0] - '0';
  } else {
    return fail(error,
                "bad difficulty " + quoteForMessage(difficulty) + " (expected 1 to 6 or nothing)");
  }
  return true;
}

// Sets use.theme from the theme mark ("1", "0" or empty) and use.puzzle from the puzzle id.
bool readThemeAndPuzzle(std::string_view theme, std::string_view puzzle, ParsedUse& use,
                        std::string& error) {
  if (theme == "1") {
    use.theme = true;
  } else if (!theme.empty() && theme != "0") {
    return fail(error, "bad theme mark " + quoteForMessage(theme) + " (expected 0, 1 or nothing)");
  }
  use.puzzle = puzzle;
  if (use.puzzle.size() > kMaxTextBytes) {
    return fail(error, "puzzle id too long: " + std::to_string(use.puzzle.size()) +
                           " bytes (expected at most 255)");
  }
  return true;
}

// Splits `line` at its tabs into `field` and returns how many there are; -1 when that is
// outside the bounds of `columns`.
int splitFields(std::string_view line, const Columns& columns, std::string_view* const field,
                std::string& error) {
  int count = 0;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    if (count == columns.maxFields) {
      fail(error, "too many fields (expected at most " + std::to_string(columns.maxFields) +
                      " tab-separated fields)");
      return -1;
    }
    field[count++] = line.substr(start, tab == std::string_view::npos ? tab : tab - start);
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  if (count < columns.minFields) {
    fail(error, "too few fields: " + std::to_string(count) + " (expected " + columns.required +
                    ", tab-separated)");
    return -1;
  }
  return count;
}

// Sets use.entry from the answer as written (in `scratch` when it differs from it).
bool readEntry(std::string_view answer, std::string& scratch, ParsedUse& use, std::string& error) {
  if (const int c = firstControlByte(answer); c >= 0) {
    return fail(error, "answer holds the control byte " + hexByte(c) + " (expected plain text)");
  }
  if (isEntryWord(answer)) {
    use.entry = answer;
  } else {
    scratch.clear();
    appendEntryWord(answer, scratch);
    use.entry = scratch;
  }
  if (use.entry.empty()) {
    return fail(error, "answer " + quoteForMessage(answer) +
                           " has no letters or digits (expected an answer word)");
  }
  if (use.entry.size() > kMaxTextBytes) {
    return fail(error, "answer too long: " + std::to_string(use.entry.size()) +
                           " letters and digits (expected at most 255)");
  }
  return true;
}

// Sets use.publisher from the rules, when the file has no publisher column from them too,
// else from the publisher field `name` through `lookup`; false for a name it does not know.
template <typename Lookup>
bool readPublisher(std::string_view name, const UseLineRules& rules, bool hasColumn,
                   const Lookup& lookup, ParsedUse& use, std::string& error) {
  if (rules.publisher >= 0) {
    use.publisher = rules.publisher;
  } else if (!hasColumn) {
    use.publisher = rules.otherPublishers >= 0 ? rules.otherPublishers : kOtherSourcesIndex;
  } else {
    use.publisher = lookup(name);
    if (use.publisher < 0) {
      return fail(error, "unknown publisher " + quoteForMessage(name) +
                             " (expected a name or code that --help lists, or --other-publishers "
                             "NAME)");
    }
  }
  return true;
}

}  // namespace

LineResult UseLineParser::parse(std::string_view line, ParsedUse& use, std::string& error) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // The parser's own array: one on the stack would be cleared for every line.
  const int count = splitFields(line, columns_, fields_, error);
  if (count < 0) return LineResult::bad;
  // A column the file lacks, or a field the line leaves out, reads as empty.
  const auto fieldOf = [&](Column c) {
    const int f = columns_.of(c);
    return f >= 0 && f < count ? fields_[f] : std::string_view();
  };
  const auto publisherOfName = [this](std::string_view name) { return publisherOf(name); };
  use = ParsedUse{};
  int weekday;
  if (!readEntry(fieldOf(Column::answer), scratch_, use, error) ||
      !readClue(fieldOf(Column::clue), clueScratch_, use, error) ||
      !readPublisher(fieldOf(Column::publisher), rules_, columns_.of(Column::publisher) >= 0,
                     publisherOfName, use, error) ||
      !readDate(fieldOf(Column::date), use, weekday, error) ||
      !readDifficulty(fieldOf(Column::difficulty), weekday, use, error) ||
      !readThemeAndPuzzle(fieldOf(Column::theme), fieldOf(Column::puzzle), use, error)) {
    return LineResult::bad;
  }
  if (!rules_.keepCrossReferences && isCrossReference(use.clue)) return LineResult::crossReference;
  return LineResult::use;
}
