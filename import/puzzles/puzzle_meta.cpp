#include "import/puzzles/puzzle_meta.h"

#include <cstdio>
#include <vector>

#include "import/publisher_names.h"
#include "import/puzzles/puzzle.h"
#include "import/puzzles/puzzle_text.h"
#include "import/use_line.h"

namespace {

constexpr const char* kMonths[12] = {"january",   "february", "march",    "april",
                                     "may",       "june",     "july",     "august",
                                     "september", "october",  "november", "december"};

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The month (1-12) a word names: its full name or a prefix of three or more letters ("Sep",
// "Sept"); 0 for none.
int monthOfWord(std::string_view word) {
  if (word.size() < 3) return 0;
  for (int m = 0; m < 12; ++m) {
    const std::string_view name = kMonths[m];
    if (word.size() <= name.size() && equalsIgnoringCase(word, name.substr(0, word.size()))) {
      return m + 1;
    }
  }
  return 0;
}

struct Token {
  std::string_view text;
  bool number;
};

std::vector<Token> tokens(std::string_view text) {
  std::vector<Token> out;
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    if (isDigit(text[i])) {
      while (i < text.size() && isDigit(text[i])) ++i;
      out.push_back({text.substr(start, i - start), true});
      // "11th": the suffix belongs to the number.
      if (i + 1 < text.size() && isLetter(text[i]) && isLetter(text[i + 1]) &&
          (i + 2 >= text.size() || !isLetter(text[i + 2]))) {
        i += 2;
      }
    } else if (isLetter(text[i])) {
      while (i < text.size() && isLetter(text[i])) ++i;
      out.push_back({text.substr(start, i - start), false});
    } else {
      ++i;
    }
  }
  return out;
}

int valueOf(std::string_view digits) {
  int v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

// "YYYY-MM-DD" when it is a real date, else "".
std::string checkedDate(int y, int m, int d) {
  if (y < 1000 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
  int year, weekday;
  return parseDate(text, year, weekday) ? std::string(text) : std::string();
}

// Numeric dates: YYYY-MM-DD and M/D/YYYY.
std::string numericDate(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (!isDigit(text[i]) || (i > 0 && isDigit(text[i - 1]))) continue;
    size_t j = i;
    while (j < text.size() && isDigit(text[j])) ++j;
    const std::string_view first = text.substr(i, j - i);
    if (j >= text.size() || (text[j] != '-' && text[j] != '/')) continue;
    const char sep = text[j];
    size_t k = j + 1;
    while (k < text.size() && isDigit(text[k])) ++k;
    const std::string_view second = text.substr(j + 1, k - j - 1);
    if (k >= text.size() || text[k] != sep || second.empty() || second.size() > 2) continue;
    size_t l = k + 1;
    while (l < text.size() && isDigit(text[l])) ++l;
    const std::string_view third = text.substr(k + 1, l - k - 1);
    if (sep == '-' && first.size() == 4 && !third.empty() && third.size() <= 2) {
      const std::string d = checkedDate(valueOf(first), valueOf(second), valueOf(third));
      if (!d.empty()) return d;
    }
    if (sep == '/' && first.size() <= 2 && third.size() == 4) {
      const std::string d = checkedDate(valueOf(third), valueOf(first), valueOf(second));
      if (!d.empty()) return d;
    }
  }
  return {};
}

// The text without the words that surround a publisher's name in a copyright line.
std::string withoutCopyrightWords(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const std::string_view rest = text.substr(i);
    if (rest.substr(0, 2) == "\xC2\xA9") {  // ©
      i += 2;
      continue;
    }
    if (rest.size() >= 3 && equalsIgnoringCase(rest.substr(0, 3), "(c)")) {
      i += 3;
      continue;
    }
    bool dropped = false;
    for (std::string_view word : {"copyright", "all rights reserved", "by "}) {
      if (rest.size() >= word.size() && equalsIgnoringCase(rest.substr(0, word.size()), word) &&
          (i == 0 || !isLetter(text[i - 1]))) {
        i += word.size();
        dropped = true;
        break;
      }
    }
    if (dropped) continue;
    // A year on its own.
    if (isDigit(text[i]) && (i == 0 || !isDigit(text[i - 1]))) {
      size_t j = i;
      while (j < text.size() && isDigit(text[j])) ++j;
      if (j - i == 4) {
        i = j;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

int publisherOfName(std::string_view name) {
  name = trimSpaces(name);
  while (!name.empty() && (name.back() == '.' || name.back() == ',')) {
    name.remove_suffix(1);
    name = trimSpaces(name);
  }
  if (name.empty()) return -1;
  return publisherFromName(name).value_or(-1);
}

}  // namespace

std::string dateOfText(std::string_view text) {
  const std::string numeric = numericDate(text);
  if (!numeric.empty()) return numeric;
  const std::vector<Token> t = tokens(text);
  for (size_t i = 0; i + 2 < t.size(); ++i) {
    // Month day year.
    if (!t[i].number && t[i + 1].number && t[i + 2].number && t[i + 2].text.size() == 4 &&
        t[i + 1].text.size() <= 2) {
      const int month = monthOfWord(t[i].text);
      if (month > 0) {
        const std::string d = checkedDate(valueOf(t[i + 2].text), month, valueOf(t[i + 1].text));
        if (!d.empty()) return d;
      }
    }
    // Day month year.
    if (t[i].number && t[i].text.size() <= 2 && !t[i + 1].number && t[i + 2].number &&
        t[i + 2].text.size() == 4) {
      const int month = monthOfWord(t[i + 1].text);
      if (month > 0) {
        const std::string d = checkedDate(valueOf(t[i + 2].text), month, valueOf(t[i].text));
        if (!d.empty()) return d;
      }
    }
  }
  return {};
}

int publisherOfText(std::string_view text) {
  text = trimSpaces(text);
  if (text.empty()) return -1;
  int row = publisherOfName(text);
  if (row >= 0) return row;
  const std::string bare = withoutCopyrightWords(text);
  if ((row = publisherOfName(bare)) >= 0) return row;
  // The parts.
  size_t start = 0;
  for (size_t i = 0; i <= bare.size(); ++i) {
    const bool end = i == bare.size();
    const bool cut = end || bare[i] == ',' || bare[i] == ';' || bare[i] == '/' || bare[i] == '|' ||
                     (bare.compare(i, 3, " - ") == 0);
    if (!cut) continue;
    if ((row = publisherOfName(std::string_view(bare).substr(start, i - start))) >= 0) return row;
    start = i + 1;
  }
  return -1;
}

int publisherOfPuzzle(const Puzzle& puzzle) {
  for (const std::string* text : {&puzzle.publisher, &puzzle.copyright, &puzzle.title}) {
    const int row = publisherOfText(*text);
    if (row >= 0) return row;
  }
  return -1;
}
