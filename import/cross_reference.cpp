#include "import/cross_reference.h"

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t';
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// A reading position over the trimmed clue.
struct Cursor {
  std::string_view text;
  size_t at = 0;

  bool atEnd() const { return at == text.size(); }
  void skipSpaces() {
    while (at < text.size() && isSpace(text[at])) ++at;
  }
  // Takes `word` (lower case) when it comes next, in any letter case, and is not the start of a
  // longer word.
  bool takeWord(std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
      if (lower(text[at + i]) != word[i]) return false;
    }
    const size_t after = at + word.size();
    if (after < text.size()) {
      const char c = lower(text[after]);
      if ((c >= 'a' && c <= 'z') || isDigit(c)) return false;
    }
    at = after;
    return true;
  }
  bool takeChar(char c) {
    if (at < text.size() && text[at] == c) {
      ++at;
      return true;
    }
    return false;
  }
  bool takeNumber() {
    const size_t start = at;
    while (at < text.size() && isDigit(text[at])) ++at;
    return at > start;
  }
};

// One clue number with its optional "-" and direction.
bool takeClueNumber(Cursor& c) {
  c.skipSpaces();
  if (!c.takeNumber()) return false;
  c.skipSpaces();
  c.takeChar('-');
  c.skipSpaces();
  if (!c.takeWord("across")) c.takeWord("down");
  return true;
}

// A joiner between two clue numbers: ",", "/", "&" or "and", and ", and" or ", &" as well.
bool takeJoiner(Cursor& c) {
  c.skipSpaces();
  if (c.takeChar(',')) {
    c.skipSpaces();
    if (!c.takeChar('&')) c.takeWord("and");
    return true;
  }
  return c.takeChar('/') || c.takeChar('&') || c.takeWord("and");
}

}  // namespace

bool isCrossReference(std::string_view clue) {
  // Every clue goes through here: most fail on the first letters.
  size_t begin = 0, end = clue.size();
  while (begin < end && isSpace(clue[begin])) ++begin;
  if (end - begin < 5 || lower(clue[begin]) != 's') return false;
  while (end > begin && isSpace(clue[end - 1])) --end;
  if (clue[end - 1] == '.') --end;
  while (end > begin && isSpace(clue[end - 1])) --end;
  Cursor c{clue.substr(begin, end - begin)};
  if (!c.takeWord("see") || c.atEnd() || !isSpace(c.text[c.at])) return false;
  if (!takeClueNumber(c)) return false;
  while (!c.atEnd()) {
    if (!takeJoiner(c) || !takeClueNumber(c)) return false;
  }
  return true;
}
