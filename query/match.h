// The wildcard matcher for entry words and clue texts: "?" any character, "@" a vowel or Y,
// "#" anything but a vowel, "[list]" and "[-list]" character sets, "*" any run. ASCII letters
// match without regard to case; every other byte exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// True when the whole `text` matches the whole `pattern`. Work is bounded by
// O(text length x pattern length) whatever the number of stars.
bool matchPattern(std::string_view text, std::string_view pattern);

// A pattern parsed once for many texts; answers exactly as matchPattern.
class CompiledPattern {
 public:
  explicit CompiledPattern(std::string_view pattern);
  bool matches(std::string_view text) const;

  static constexpr size_t kAnyLength = SIZE_MAX;
  // The length of every text the pattern can match, or kAnyLength when it has a star.
  size_t exactLength() const { return hasStar_ ? kAnyLength : minLength_; }
  // True when no text can match (an unclosed "[" or an empty "[]").
  bool matchesNothing() const { return neverMatches_; }

 private:
  // A run of one-character elements between stars: rows [first, first + count) of accepts_.
  struct Segment {
    uint32_t first;
    uint32_t count;
  };
  bool runMatches(const Segment& seg, std::string_view text, size_t at) const;

  std::vector<unsigned char> accepts_;  // 256 entries per element: 1 where it takes that byte
  std::vector<Segment> segments_;       // the runs in order; more than one only with a star
  size_t minLength_ = 0;                // number of one-character elements
  bool hasStar_ = false;
  bool neverMatches_ = false;  // an unclosed "[" or an empty "[]"
  friend struct CompiledPatternAccess;
};
