// The wildcard matcher for entry words and clue texts: "?" any character, "@" a vowel or Y,
// "#" anything but a vowel, "[list]" and "[-list]" character sets, "*" any run. ASCII letters
// match without regard to case; every other byte exactly.
#pragma once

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

 private:
  struct Element;
  std::vector<unsigned char> program_;  // implementation-defined encoding
  std::vector<std::string> sets_;
  bool neverMatches_ = false;
  friend struct CompiledPatternAccess;
};
