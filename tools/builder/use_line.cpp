#include "tools/builder/use_line.h"

#include <cstring>

#include "db/publishers.h"
#include "tools/builder/answer_text.h"

namespace {

constexpr int kMaxFields = 7;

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

bool fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

}  // namespace

std::string quoteForMessage(std::string_view text) {
  constexpr size_t kShown = 40;
  std::string out = "\"";
  for (size_t i = 0; i < text.size() && i < kShown; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
  }
  if (text.size() > kShown) out += "...";
  out += '"';
  return out;
}

bool isHeaderLine(std::string_view line) {
  return line.substr(0, 6) == "answer";
}

int publisherOfField(std::string_view field) {
  // The table's texts as views, measured once: this runs for every input line.
  struct Texts {
    std::string_view codes[kPublisherCount], names[kPublisherCount];
    Texts() {
      for (int i = 0; i < kPublisherCount; ++i) {
        codes[i] = PublisherTable::publisherCodes[i];
        names[i] = PublisherTable::publisherNames[i];
      }
    }
  };
  static const Texts texts;
  for (int i = 0; i < kPublisherCount; ++i) {
    if (field == texts.codes[i]) return i;
  }
  for (int i = 0; i < kPublisherCount; ++i) {
    if (field == texts.names[i]) return i;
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

bool parseUseLine(std::string_view line, std::string& scratch, ParsedUse& use, std::string& error) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::string_view field[kMaxFields];
  int count = 0;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    if (count == kMaxFields) {
      return fail(error, "too many fields (expected at most 7 tab-separated fields)");
    }
    field[count++] = line.substr(start, tab == std::string_view::npos ? tab : tab - start);
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  if (count < 4) {
    return fail(error, "too few fields: " + std::to_string(count) +
                           " (expected answer, clue, publisher and date, tab-separated)");
  }

  use = ParsedUse{};
  const std::string_view answer = field[0];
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

  use.clue = field[1];
  if (use.clue.empty()) return fail(error, "empty clue (expected a clue text)");
  if (use.clue.size() > kMaxTextBytes) {
    return fail(error, "clue too long: " + std::to_string(use.clue.size()) +
                           " bytes (expected at most 255)");
  }

  use.publisher = publisherOfField(field[2]);
  if (use.publisher < 0) {
    return fail(error, "unknown publisher " + quoteForMessage(field[2]) +
                           " (expected a code such as NYT or a name such as NY Times)");
  }

  int weekday;
  if (!parseDate(field[3], use.year, weekday)) {
    return fail(
        error, "bad date " + quoteForMessage(field[3]) + " (expected YYYY-MM-DD, YYYY or nothing)");
  }
  if (use.year != 0 && (use.year < kFirstStoredYear || use.year > kLastStoredYear)) {
    use.year = 0;
    use.yearDropped = true;
  }

  const std::string_view difficulty = count > 4 ? field[4] : std::string_view();
  if (difficulty.empty()) {
    use.difficulty = weekday >= 1 ? weekday : 0;  // Monday 1 to Saturday 6; Sunday unknown
  } else if (difficulty.size() == 1 && difficulty[0] >= '1' && difficulty[0] <= '6') {
    use.difficulty = difficulty[0] - '0';
  } else {
    return fail(error,
                "bad difficulty " + quoteForMessage(difficulty) + " (expected 1 to 6 or nothing)");
  }

  const std::string_view theme = count > 5 ? field[5] : std::string_view();
  if (theme == "1") {
    use.theme = true;
  } else if (!theme.empty() && theme != "0") {
    return fail(error, "bad theme mark " + quoteForMessage(theme) + " (expected 0, 1 or nothing)");
  }
  if (count > 6) use.puzzle = field[6];
  if (use.puzzle.size() > kMaxTextBytes) {
    return fail(error, "puzzle id too long: " + std::to_string(use.puzzle.size()) +
                           " bytes (expected at most 255)");
  }
  return true;
}
