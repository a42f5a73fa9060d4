#include "query/match.h"

#include <cstdint>

#include "base/byte_scan.h"

// Every element other than "*" consumes exactly one character, so the leftmost placement of
// each star-free run is always the best one: a greedy scan with one backtrack point (the last
// star) finds a match exactly when the full recursive search would, in O(text x pattern).

namespace {

unsigned char foldCase(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
}

bool isVowel(unsigned char c) {
  switch (foldCase(c)) {
    case 'A':
    case 'E':
    case 'I':
    case 'O':
    case 'U':
      return true;
    default:
      return false;
  }
}

// A bracket element [list] or [-list] found at `open`: the list is [first, close).
struct Bracket {
  size_t first;
  size_t close;
  bool negated;
};

// The bracket at `open`, or close == npos when no "]" follows it.
Bracket readBracket(std::string_view pattern, size_t open) {
  Bracket b{open + 1, pattern.find(']', open + 1), false};
  if (b.close != std::string_view::npos && b.first < b.close && pattern[b.first] == '-') {
    b.negated = true;
    ++b.first;
  }
  return b;
}

bool listHolds(std::string_view pattern, const Bracket& b, unsigned char c) {
  unsigned char folded = foldCase(c);
  for (size_t i = b.first; i < b.close; ++i)
    if (foldCase(static_cast<unsigned char>(pattern[i])) == folded) return true;
  return false;
}

// Whether the one-character element at `p` accepts `c`; `next` gets the position after it.
// Requires that every "[" in the pattern has a closing "]".
bool elementAccepts(std::string_view pattern, size_t p, unsigned char c, size_t& next) {
  unsigned char e = static_cast<unsigned char>(pattern[p]);
  next = p + 1;
  switch (e) {
    case '?':
      return true;
    case '@':
      return isVowel(c) || foldCase(c) == 'Y';
    case '#':
      return !isVowel(c);
    case '[': {
      Bracket b = readBracket(pattern, p);
      next = b.close + 1;
      return listHolds(pattern, b, c) != b.negated;
    }
    default:
      return foldCase(e) == foldCase(c);
  }
}

// What one pass over a pattern tells before any text is looked at.
struct Outline {
  bool canMatch = true;  // false: an unclosed "[" or an empty "[]", which nothing passes
  bool hasStar = false;
  size_t minLength = 0;  // the number of one-character elements
};

Outline outline(std::string_view pattern) {
  Outline o;
  for (size_t p = 0; p < pattern.size(); ++p) {
    if (pattern[p] == '*') {
      o.hasStar = true;
      continue;
    }
    ++o.minLength;
    if (pattern[p] != '[') continue;
    size_t close = pattern.find(']', p + 1);
    if (close == std::string_view::npos || close == p + 1) {
      o.canMatch = false;
      break;
    }
    p = close;
  }
  return o;
}

}  // namespace

bool matchPattern(std::string_view text, std::string_view pattern) {
  const Outline o = outline(pattern);
  const size_t n = text.size(), m = pattern.size();
  // Settling the impossible cases here also keeps the loop below free of bracket rescans.
  if (!o.canMatch || n < o.minLength || (!o.hasStar && n != o.minLength)) return false;
  size_t t = 0, p = 0;
  size_t afterStar = std::string_view::npos, starText = 0;
  while (t < n) {
    if (p < m && pattern[p] == '*') {
      afterStar = ++p;
      starText = t;
      continue;
    }
    size_t next;
    if (p < m && elementAccepts(pattern, p, static_cast<unsigned char>(text[t]), next)) {
      p = next;
      ++t;
      continue;
    }
    if (afterStar == std::string_view::npos) return false;
    p = afterStar;
    t = ++starText;
  }
  while (p < m && pattern[p] == '*') ++p;
  return p == m;
}

namespace {

using Row = std::array<uint64_t, 4>;

void take(Row& row, unsigned char c) {
  row[c >> 6] |= uint64_t{1} << (c & 63);
}

// Takes c and, for an ASCII letter, its other case: what the case-blind comparison accepts.
void takeFolded(Row& row, unsigned char c) {
  take(row, c);
  const unsigned char folded = foldCase(c);
  take(row, folded);
  if (folded >= 'A' && folded <= 'Z') take(row, static_cast<unsigned char>(folded + 32));
}

// The row of the one-character element at `p`, built in one pass over it (a bracket's list is
// read once, not once per byte); `next` gets the position after it.
Row elementRow(std::string_view pattern, size_t p, size_t& next) {
  Row row{};
  next = p + 1;
  switch (pattern[p]) {
    case '?':
      row.fill(~uint64_t{0});
      break;
    case '@':
      for (unsigned char c : std::string_view("AEIOUY")) takeFolded(row, c);
      break;
    case '#':
      row.fill(~uint64_t{0});
      for (unsigned char c : std::string_view("AEIOU")) {
        row[c >> 6] &= ~(uint64_t{1} << (c & 63));
        row[(c + 32) >> 6] &= ~(uint64_t{1} << ((c + 32) & 63));
      }
      break;
    case '[': {
      const Bracket b = readBracket(pattern, p);
      next = b.close + 1;
      for (size_t i = b.first; i < b.close; ++i) {
        takeFolded(row, static_cast<unsigned char>(pattern[i]));
      }
      if (b.negated) {
        for (uint64_t& word : row) word = ~word;
      }
      break;
    }
    default:
      takeFolded(row, static_cast<unsigned char>(pattern[p]));
  }
  return row;
}

bool rowTakes(const Row& row, unsigned char c) {
  return (row[c >> 6] >> (c & 63)) & 1;
}

}  // namespace

CompiledPattern::CompiledPattern(std::string_view pattern) {
  const Outline o = outline(pattern);
  neverMatches_ = !o.canMatch;
  if (neverMatches_) return;
  hasStar_ = o.hasStar;
  minLength_ = o.minLength;
  if (minLength_ > kLongestText) {
    // No entry or clue text is this long: nothing is compiled, and a longer text (which only a
    // caller outside the database can give) is matched from the text of the pattern.
    longPattern_ = std::string(pattern);
    return;
  }
  segments_.push_back({0, 0});
  for (size_t p = 0; p < pattern.size();) {
    if (pattern[p] == '*') {
      segments_.push_back({static_cast<uint32_t>(rows_.size()), 0});
      ++p;
      continue;
    }
    size_t next = p + 1;
    rows_.push_back(elementRow(pattern, p, next));
    ++segments_.back().count;
    p = next;
  }
  for (Segment& seg : segments_) {
    if (seg.count == 0) continue;
    const Row& row = rows_[seg.first];
    unsigned taken = 0;
    for (unsigned c = 0; c < 256 && taken <= 2; ++c) {
      if (rowTakes(row, static_cast<unsigned char>(c))) {
        if (taken < 2) seg.probe[taken] = static_cast<unsigned char>(c);
        ++taken;
      }
    }
    if (taken > 2) continue;
    if (taken == 1) seg.probe[1] = seg.probe[0];
    seg.probes = static_cast<uint8_t>(taken);
  }
}

bool CompiledPattern::appendElement(uint32_t i, bytescan::EitherRun& run) const {
  unsigned char taken[2] = {0, 0};
  unsigned count = 0;
  for (unsigned c = 0; c < 256 && count <= 2; ++c) {
    if (!rowTakes(rows_[i], static_cast<unsigned char>(c))) continue;
    if (count < 2) taken[count] = static_cast<unsigned char>(c);
    ++count;
  }
  if (count == 0 || count > 2) return false;
  run.first.push_back(static_cast<char>(taken[0]));
  run.second.push_back(static_cast<char>(taken[count - 1]));
  return true;
}

bytescan::EitherRun CompiledPattern::longestRun() const {
  bytescan::EitherRun best;
  if (neverMatches_ || !longPattern_.empty()) return best;
  for (const Segment& seg : segments_) {
    bytescan::EitherRun run;
    for (uint32_t i = 0; i <= seg.count; ++i) {
      if (i < seg.count && appendElement(seg.first + i, run)) continue;
      if (run.size() > best.size()) best = run;
      run = {};
    }
  }
  return best;
}

bytescan::EitherRun CompiledPattern::suffixRun() const {
  bytescan::EitherRun run;
  if (neverMatches_ || !longPattern_.empty() || segments_.size() != 2 || segments_[0].count != 0) {
    return run;
  }
  const Segment& tail = segments_[1];
  for (uint32_t i = 0; i < tail.count; ++i) {
    if (!appendElement(tail.first + i, run)) return {};
  }
  return run;
}

bool CompiledPattern::runMatches(const Segment& seg, std::string_view text, size_t at) const {
  const Row* row = rows_.data() + seg.first;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text.data()) + at;
  for (uint32_t i = 0; i < seg.count; ++i)
    if (!rowTakes(row[i], s[i])) return false;
  return true;
}

size_t CompiledPattern::nextStart(const Segment& seg, const unsigned char* text, size_t from,
                                  size_t last) {
  // Sixteen places at a time where the target can: a clue filter's run is searched for in every
  // clue text.
  return bytescan::findEither(text, from, last, seg.probe[0], seg.probe[1]);
}

bool CompiledPattern::matches(std::string_view text) const {
  if (neverMatches_) return false;
  const size_t n = text.size();
  if (!longPattern_.empty()) return n >= minLength_ && matchPattern(text, longPattern_);
  if (!hasStar_) return n == minLength_ && runMatches(segments_[0], text, 0);
  if (n < minLength_) return false;
  const Segment& head = segments_.front();
  const Segment& tail = segments_.back();
  if (!runMatches(head, text, 0) || !runMatches(tail, text, n - tail.count)) return false;
  size_t t = head.count;
  const size_t end = n - tail.count;
  for (size_t s = 1; s + 1 < segments_.size(); ++s) {
    const Segment& seg = segments_[s];
    if (seg.count == 0) continue;
    while (true) {
      if (t + seg.count > end) return false;
      if (seg.probes != 0) {
        t = nextStart(seg, reinterpret_cast<const unsigned char*>(text.data()), t, end - seg.count);
        if (t == SIZE_MAX) return false;
      }
      if (runMatches(seg, text, t)) break;
      ++t;
    }
    t += seg.count;
  }
  return true;
}
