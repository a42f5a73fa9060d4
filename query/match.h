// The wildcard matcher for entry words and clue texts: "?" any character, "@" a vowel or Y,
// "#" anything but a vowel, "[list]" and "[-list]" character sets, "*" any run. ASCII letters
// match without regard to case; every other byte exactly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_scan.h"

// True when the whole `text` matches the whole `pattern`. Work is bounded by
// O(text length x pattern length) whatever the number of stars.
bool matchPattern(std::string_view text, std::string_view pattern);

// A pattern parsed once for many texts; answers exactly as matchPattern.
class CompiledPattern {
 public:
  explicit CompiledPattern(std::string_view pattern);
  bool matches(std::string_view text) const;

  // The longest text the database holds: entry words and clue texts are short strings.
  static constexpr size_t kLongestText = 255;
  static constexpr size_t kAnyLength = SIZE_MAX;
  // The length of every text the pattern can match, or kAnyLength when it has a star.
  size_t exactLength() const { return hasStar_ ? kAnyLength : minLength_; }
  // True when no text of at most kLongestText bytes can match: an unclosed "[", an empty "[]",
  // or more one-character elements than such a text has bytes.
  bool matchesNothing() const { return neverMatches_ || !longPattern_.empty(); }
  // The longest run of consecutive one-character elements between the same two stars of which
  // each takes one or two bytes (an ASCII letter takes its two cases): every text the pattern
  // matches holds it somewhere. The first of the longest; empty when there is none.
  bytescan::EitherRun longestRun() const;
  // For a pattern that is one star followed by such a run (`*ANE`), the run: the pattern then
  // matches exactly the texts that end with it. Empty for any other pattern.
  bytescan::EitherRun suffixRun() const;

 private:
  // Which bytes one element takes: bit c of the 256.
  using Row = std::array<uint64_t, 4>;
  // A run of one-character elements between stars: elements [first, first + count).
  struct Segment {
    uint32_t first;
    uint32_t count;
    // When the first element takes one or two bytes (a letter in either case): those, so that
    // a search for the run can skip to where it may start. `probes` 0: it takes more.
    uint8_t probes = 0;
    unsigned char probe[2] = {0, 0};
  };
  bool runMatches(const Segment& seg, std::string_view text, size_t at) const;
  // Appends to `run` the one or two bytes element `i` takes; false when it takes more.
  bool appendElement(uint32_t i, bytescan::EitherRun& run) const;
  // The first place in [from, last] where `seg` may start, by its probes; SIZE_MAX for none.
  static size_t nextStart(const Segment& seg, const unsigned char* text, size_t from, size_t last);

  // 32 bytes per element, so memory stays a small multiple of the pattern; a compiled pattern
  // has at most kLongestText elements (a longer one is kept as text in longPattern_).
  std::vector<Row> rows_;          // one per element
  std::vector<Segment> segments_;  // the runs in order; more than one only with a star
  std::string longPattern_;        // the pattern, when it has too many elements to compile
  size_t minLength_ = 0;           // number of one-character elements
  bool hasStar_ = false;
  bool neverMatches_ = false;  // an unclosed "[" or an empty "[]"
  friend struct CompiledPatternAccess;
};
