#include "tools/builder/reading/netdata.h"

#include <algorithm>
#include <charconv>

#include "import/input_file.h"
#include "import/use_line.h"
#include "tools/builder/reading/left_out.h"

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Decimal numbers in the usual notation: optional sign, digits with an optional fraction (or a
// fraction alone), optional exponent. Nothing else (no "inf", "nan" or hexadecimal), so the
// lookup's number reading takes exactly what is written.
bool isDecimalNumber(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  return i == s.size();
}

// A hit count no search engine could give: more digits than a double holds exactly, or a
// value that large, or a long string of digits after the point, is taken for damage.
bool isPlausibleCount(std::string_view s) {
  constexpr size_t kMaxDigits = 15, kMaxLength = 24;
  if (s.size() > kMaxLength) return false;
  if (s[0] == '+') s.remove_prefix(1);
  const size_t whole = std::min(s.find_first_of(".eE"), s.size());
  size_t significant = 0;
  for (size_t i = 0; i < whole; ++i) significant += significant > 0 || s[i] != '0';
  if (significant > kMaxDigits) return false;
  double value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size() && value < 1e15;
}

struct HitLine {
  std::string_view phrase, hits;
  char wikipedia, onelook;
  uint64_t line;
};

// Splits and checks one line; an empty message means it is good.
std::string checkLine(std::string_view line, HitLine& out) {
  std::string_view field[4];
  size_t count = 0, start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    if (count == 4) return "too many fields (expected phrase, hits, Wikipedia 0/1, Onelook 0/1)";
    field[count++] = line.substr(start, tab == std::string_view::npos ? tab : tab - start);
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  if (count < 4) return "too few fields (expected phrase, hits, Wikipedia 0/1, Onelook 0/1)";
  const std::string_view phrase = field[0];
  if (phrase.empty()) return "empty phrase (expected a phrase)";
  // The lookup ends a line at a zero byte or 0xFF, and a carriage return would end up in it.
  for (char c : phrase) {
    if (c == '\0' || c == '\r' || static_cast<unsigned char>(c) == 0xFF) {
      return "phrase " + quoteForMessage(phrase) +
             " holds a zero byte, carriage return or 0xFF byte (expected plain text)";
    }
  }
  if (!isDecimalNumber(field[1])) {
    return "bad hit count " + quoteForMessage(field[1]) + " (expected a decimal number)";
  }
  if (field[1][0] == '-') {
    return "negative hit count " + quoteForMessage(field[1]) + " (expected 0 or more)";
  }
  if (!isPlausibleCount(field[1])) {
    return "hit count " + quoteForMessage(field[1]) +
           " out of range (expected a number below 1e15, at most 24 characters long)";
  }
  for (int f = 2; f < 4; ++f) {
    if (field[f] != "0" && field[f] != "1") {
      return std::string(f == 2 ? "bad Wikipedia mark " : "bad Onelook mark ") +
             quoteForMessage(field[f]) + " (expected 0 or 1)";
    }
  }
  out.phrase = phrase;
  out.hits = field[1];
  out.wikipedia = field[2][0];
  out.onelook = field[3][0];
  return {};
}

}  // namespace

bool buildNetdata(std::string_view input, const std::string& fileName, bool skipInvalid,
                  NetdataBuild& out, std::string& error) {
  std::vector<HitLine> lines;
  const auto bad = [&](uint64_t line, const std::string& message) {
    ++out.skippedLines;
    const std::string report = fileName + ":" + std::to_string(line) + ": " + message;
    if (out.badLines.size() < 10) out.badLines.push_back(report);
    if (!skipInvalid) error = report;
    return skipInvalid;
  };
  uint64_t lineNumber = 0;
  for (size_t at = 0; at < input.size();) {
    size_t end = input.find('\n', at);
    if (end == std::string_view::npos) end = input.size();
    std::string_view line = input.substr(at, end - at);
    at = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line.size() > kMaxLineBytes) {
      // Not a list of phrases: stop whatever the options say.
      error = fileName + ":" + std::to_string(lineNumber) + ": line too long: more than " +
              withCommas(kMaxLineBytes) + " bytes (expected lines of text)";
      return false;
    }
    HitLine hit;
    const std::string message = checkLine(line, hit);
    if (lineNumber == 1 && line.substr(0, 6) == "phrase" && !message.empty()) continue;
    if (!message.empty()) {
      if (!bad(lineNumber, message)) return false;
      continue;
    }
    hit.line = lineNumber;
    lines.push_back(hit);
  }
  std::sort(lines.begin(), lines.end(), [](const HitLine& a, const HitLine& b) {
    return a.phrase != b.phrase ? a.phrase < b.phrase : a.line < b.line;
  });
  // A bisection cannot tell two lines of one phrase apart: the first one given is kept.
  std::vector<HitLine> kept;
  kept.reserve(lines.size());
  for (const HitLine& hit : lines) {
    if (!kept.empty() && kept.back().phrase == hit.phrase) {
      if (!bad(hit.line, "phrase " + quoteForMessage(hit.phrase) + " given twice (first on line " +
                             std::to_string(kept.back().line) + ")")) {
        return false;
      }
      continue;
    }
    kept.push_back(hit);
  }
  if (!skipInvalid) out.skippedLines = 0;
  out.text = std::string(kNetdataHeader);
  for (const HitLine& hit : kept) {
    out.text += hit.onelook;
    out.text += ' ';
    out.text += hit.wikipedia;
    out.text += ' ';
    out.text.append(hit.hits);
    out.text += ' ';
    out.text.append(hit.phrase);
    out.text += '\n';
  }
  out.phrases = kept.size();
  return true;
}
