#include "tools/builder/open_data/text.h"

#include <cstdint>
#include <cstdlib>

namespace odtext {

std::string_view nextToken(std::string_view line, size_t& at, char separator) {
  while (at < line.size() && line[at] == separator) ++at;
  const size_t start = at;
  while (at < line.size() && line[at] != separator) ++at;
  return line.substr(start, at - start);
}

bool parseNumber(std::string_view s, int base, long& value) {
  if (s.empty() || s.size() > 8) return false;
  char buf[9];
  s.copy(buf, s.size());
  buf[s.size()] = 0;
  char* end;
  value = std::strtol(buf, &end, base);
  return *end == 0;
}

bool isSpace(char c) {
  return c == ' ' || c == '\t';
}

bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiLower(char c) {
  return c >= 'a' && c <= 'z';
}

std::string_view trimSpaces(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string capitalised(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (isAsciiLower(c)) c = static_cast<char>(c - 'a' + 'A');
    if (c != '(' && c != '`' && c != '\'' && c != '"') break;
  }
  return out;
}

std::string cutAtWord(std::string_view s, size_t limit) {
  std::string out(s);
  if (out.size() > limit) {
    size_t cut = out.rfind(' ', limit);
    if (cut == std::string::npos || cut == 0) cut = limit;
    out.resize(cut);
  }
  while (!out.empty() && (isSpace(out.back()) || out.back() == ',')) out.pop_back();
  return out;
}

bool hasMixedCaseWord(std::string_view text) {
  bool small = false, innerCapital = false;
  for (size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : ' ';
    if (c == ' ' || c == '-' || c == '/') {
      if (small && innerCapital) return true;
      small = innerCapital = false;
      continue;
    }
    small = small || isAsciiLower(c);
    const bool partStart = i == 0 || text[i - 1] == ' ' || text[i - 1] == '-' || text[i - 1] == '/';
    innerCapital = innerCapital || (!partStart && c >= 'A' && c <= 'Z');
  }
  return false;
}

uint64_t stableHash(std::string_view s) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string_view firstSentence(std::string_view text) {
  for (size_t at = text.find('.'); at != std::string_view::npos; at = text.find('.', at + 1)) {
    if (at + 1 == text.size()) return text.substr(0, at);
    if (text[at + 1] != ' ') continue;
    if (at > 0 && (text[at - 1] == ')' || text[at - 1] == '"' || text[at - 1] == '\'')) {
      return text.substr(0, at);
    }
    size_t wordStart = at;
    while (wordStart > 0 && isAsciiLetter(text[wordStart - 1])) --wordStart;
    if (at - wordStart <= 1) continue;
    if (wordStart > 0 && text[wordStart - 1] == '.') continue;  // "e.g."
    return text.substr(0, at);
  }
  return text;
}

std::string firstIndentedParagraph(std::string_view article, size_t indent) {
  std::string paragraph;
  bool done = false;
  forEachLine(article, [&](std::string_view line) {
    if (done) return;
    const std::string_view text = trimSpaces(line);
    if (text.empty()) {
      if (!paragraph.empty()) done = true;
      return;
    }
    if (line.size() - text.size() < indent && paragraph.empty()) return;
    if (!paragraph.empty()) paragraph += ' ';
    paragraph.append(text);
  });
  return paragraph;
}

}  // namespace odtext
