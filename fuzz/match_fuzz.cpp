// The query parser and the wildcard matcher over any text. matchPattern and CompiledPattern must
// agree with each other always, and with a plain recursive backtracking matcher written straight
// from the pattern rules on inputs short enough for it; parseQuery must keep the promises of its
// result. The folding gives trimmed, single-spaced text that folds to itself, for any bytes; the
// anagram pattern agrees with a count of letters; any expression compiles or is refused.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "query/anagram_pattern.h"
#include "query/fold.h"
#include "query/match.h"
#include "query/query.h"
#include "query/regex_pattern.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

unsigned char upper(unsigned char c) {
  return c >= 'a' && c <= 'z' ? c - 32 : c;
}

bool vowel(unsigned char c) {
  c = upper(c);
  return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U';
}

// Tries every way the stars can split the text; exponential in the number of stars.
bool backtrack(std::string_view text, size_t t, std::string_view pat, size_t p) {
  if (t == text.size()) {
    while (p < pat.size() && pat[p] == '*') ++p;
    return p == pat.size();
  }
  if (p == pat.size()) return false;
  if (pat[p] == '*') {
    if (backtrack(text, text.size(), pat, p + 1)) return true;
    for (size_t k = t; k < text.size(); ++k)
      if (backtrack(text, k, pat, p + 1)) return true;
    return false;
  }
  const unsigned char c = static_cast<unsigned char>(text[t]);
  bool accepted;
  size_t next = p + 1;
  switch (pat[p]) {
    case '?':
      accepted = true;
      break;
    case '@':
      accepted = vowel(c) || upper(c) == 'Y';
      break;
    case '#':
      accepted = !vowel(c);
      break;
    case '[': {
      size_t first = p + 1;
      const bool negated = first < pat.size() && pat[first] == '-';
      if (negated) ++first;
      const size_t close = pat.find(']', first);
      if (close == std::string_view::npos) return false;
      bool inList = false;
      for (size_t i = first; i < close; ++i)
        inList = inList || upper(static_cast<unsigned char>(pat[i])) == upper(c);
      accepted = inList != negated;
      next = close + 1;
      break;
    }
    default:
      accepted = upper(static_cast<unsigned char>(pat[p])) == upper(c);
  }
  return accepted && backtrack(text, t + 1, pat, next);
}

bool wordChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("*?@#[]").find(static_cast<char>(c)) != std::string_view::npos;
}

bool alnum(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

void checkQuery(std::string_view text) {
  const Query q = parseQuery(text);
  const size_t colon = text.find(':');
  const std::string_view wordPart = text.substr(0, colon);

  size_t letters = 0;
  for (char c : wordPart) letters += alnum(static_cast<unsigned char>(c));
  size_t kept = 0;
  for (size_t i = 0; i < q.wordPattern.size(); ++i) {
    const auto c = static_cast<unsigned char>(q.wordPattern[i]);
    check(wordChar(c) || (c == '-' && i > 0 && q.wordPattern[i - 1] == '['));
    kept += alnum(c);
  }
  check(kept == letters);

  check(q.clueFilters.size() == q.filterRequired.size());
  if (colon == std::string_view::npos) check(q.clueFilters.empty());
  for (const std::string& f : q.clueFilters) {
    check(f.size() >= 3 && f.front() == '*' && f.back() == '*');
    const std::string_view inner = std::string_view(f).substr(1, f.size() - 2);
    check(inner.front() != ' ' && inner.front() != '-' && inner.back() != ' ');
    check(inner.find('&') == std::string_view::npos);
  }

  const bool quip = text.size() >= 24 && text.find(' ') != std::string_view::npos &&
                    colon == std::string_view::npos;
  check(isQuipText(text) == quip);
}

void checkFold(std::string_view pattern, std::string_view text) {
  const std::string folded = foldForComparison(text);
  check(foldForComparison(folded) == folded);
  check(folded.empty() || (folded.front() != ' ' && folded.back() != ' '));
  check(folded.find("  ") == std::string::npos);
  const std::string foldedPattern = foldPattern(pattern);
  check(matchPattern(folded, foldedPattern) == CompiledPattern(foldedPattern).matches(folded));
}

void checkWordPatterns(std::string_view pattern, std::string_view text) {
  std::string error;
  if (const auto anagram = AnagramPattern::make(pattern, error)) {
    // The word's letters and digits, upper-cased, each taken off the given ones or a blank.
    size_t counts[256] = {};
    size_t blanks = 0, length = 0;
    for (char c : pattern) {
      if (c == '?') {
        ++blanks;
        ++length;
      } else if (alnum(static_cast<unsigned char>(c))) {
        ++counts[upper(static_cast<unsigned char>(c))];
        ++length;
      }
    }
    bool plain = text.size() == length;
    for (size_t i = 0; plain && i < text.size(); ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (!alnum(c)) {
        plain = false;
      } else if (counts[upper(c)] > 0) {
        --counts[upper(c)];
      } else if (blanks > 0) {
        --blanks;
      } else {
        plain = false;
      }
    }
    check(anagram->matches(text) == plain);
  }
  if (const auto regex = RegexPattern::compile(pattern, error)) {
    check(regex->matches(text) == regex->recompiled().matches(text));
  } else {
    check(!error.empty());
  }
}

}  // namespace

// Input: one byte giving the pattern's length, the pattern, then the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  checkQuery(all);
  if (size < 1) return 0;
  const size_t n = std::min<size_t>(data[0], size - 1);
  const std::string_view pattern = all.substr(1, n);
  const std::string_view text = all.substr(1 + n);

  const bool fast = matchPattern(text, pattern);
  check(CompiledPattern(pattern).matches(text) == fast);

  size_t stars = 0;
  for (char c : pattern) stars += c == '*';
  if (text.size() <= 32 && stars <= 4) check(backtrack(text, 0, pattern, 0) == fast);
  checkFold(pattern, text);
  checkWordPatterns(pattern, text);
  return 0;
}
