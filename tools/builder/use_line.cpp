#include "tools/builder/use_line.h"

#include <cstring>
#include <optional>

#include "db/publishers.h"
#include "tools/builder/answer_text.h"
#include "tools/builder/cross_reference.h"
#include "tools/builder/publisher_names.h"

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

LineResult UseLineParser::parse(std::string_view line, ParsedUse& use, std::string& error) {
  const auto bad = [&error](std::string message) {
    error = std::move(message);
    return LineResult::bad;
  };
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // The parser's own array: one on the stack would be cleared for every line.
  std::string_view* const field = fields_;
  int count = 0;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    if (count == columns_.maxFields) {
      return bad("too many fields (expected at most " + std::to_string(columns_.maxFields) +
                 " tab-separated fields)");
    }
    field[count++] = line.substr(start, tab == std::string_view::npos ? tab : tab - start);
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  if (count < columns_.minFields) {
    return bad("too few fields: " + std::to_string(count) + " (expected " + columns_.required +
               ", tab-separated)");
  }
  // A column the file lacks, or a field the line leaves out, reads as empty.
  const auto fieldOf = [&](Column c) {
    const int f = columns_.of(c);
    return f >= 0 && f < count ? field[f] : std::string_view();
  };

  use = ParsedUse{};
  const std::string_view answer = fieldOf(Column::answer);
  if (const int c = firstControlByte(answer); c >= 0) {
    return bad("answer holds the control byte " + hexByte(c) + " (expected plain text)");
  }
  if (isEntryWord(answer)) {
    use.entry = answer;
  } else {
    scratch_.clear();
    appendEntryWord(answer, scratch_);
    use.entry = scratch_;
  }
  if (use.entry.empty()) {
    return bad("answer " + quoteForMessage(answer) +
               " has no letters or digits (expected an answer word)");
  }
  if (use.entry.size() > kMaxTextBytes) {
    return bad("answer too long: " + std::to_string(use.entry.size()) +
               " letters and digits (expected at most 255)");
  }

  use.clue = fieldOf(Column::clue);
  if (use.clue.empty()) return bad("empty clue (expected a clue text)");
  if (use.clue.size() > kMaxTextBytes) {
    return bad("clue too long: " + std::to_string(use.clue.size()) +
               " bytes (expected at most 255)");
  }
  if (const int c = firstControlByte(use.clue); c >= 0) {
    return bad("clue holds the control byte " + hexByte(c) + " (expected plain text)");
  }

  if (rules_.publisher >= 0) {
    use.publisher = rules_.publisher;
  } else if (columns_.of(Column::publisher) < 0) {
    use.publisher = rules_.otherPublishers >= 0 ? rules_.otherPublishers : kOtherSourcesIndex;
  } else {
    const std::string_view name = fieldOf(Column::publisher);
    use.publisher = publisherOf(name);
    if (use.publisher < 0) {
      return bad("unknown publisher " + quoteForMessage(name) +
                 " (expected a name or code that --help lists, or --other-publishers NAME)");
    }
  }

  int weekday;
  const std::string_view date = fieldOf(Column::date);
  if (!parseDate(date, use.year, weekday)) {
    return bad("bad date " + quoteForMessage(date) + " (expected YYYY-MM-DD, YYYY or nothing)");
  }
  if (use.year != 0 && (use.year < kFirstStoredYear || use.year > kLastStoredYear)) {
    use.year = 0;
    use.yearDropped = true;
  }

  const std::string_view difficulty = fieldOf(Column::difficulty);
  if (difficulty.empty()) {
    use.difficulty = weekday >= 1 ? weekday : 0;  // Monday 1 to Saturday 6; Sunday unknown
  } else if (difficulty.size() == 1 && difficulty[0] >= '1' && difficulty[0] <= '6') {
    use.difficulty = difficulty[0] - '0';
  } else {
    return bad("bad difficulty " + quoteForMessage(difficulty) + " (expected 1 to 6 or nothing)");
  }

  const std::string_view theme = fieldOf(Column::theme);
  if (theme == "1") {
    use.theme = true;
  } else if (!theme.empty() && theme != "0") {
    return bad("bad theme mark " + quoteForMessage(theme) + " (expected 0, 1 or nothing)");
  }
  use.puzzle = fieldOf(Column::puzzle);
  if (use.puzzle.size() > kMaxTextBytes) {
    return bad("puzzle id too long: " + std::to_string(use.puzzle.size()) +
               " bytes (expected at most 255)");
  }
  if (!rules_.keepCrossReferences && isCrossReference(use.clue)) return LineResult::crossReference;
  return LineResult::use;
}
