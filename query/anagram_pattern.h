// Entry words by their letters: the words made of exactly the given letters and digits, in any
// order and case, where each "?" stands for any one letter or digit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class AnagramPattern {
 public:
  // The pattern of `letters`: its ASCII letters and digits and its "?"s; other characters are
  // left out, as in a query's word part. Nothing, with what is wrong in `error`, when no
  // letter, digit or "?" is left.
  static std::optional<AnagramPattern> make(std::string_view letters, std::string& error);

  // True when `word` has as many characters as the pattern, each an ASCII letter or digit, and
  // uses each given letter or digit as often as given, the "?"s taking the rest.
  bool matches(std::string_view word) const;

  // For the key walk, as CompiledPattern answers: every matching word has this length.
  size_t exactLength() const { return length_; }
  bool matchesNothing() const { return false; }

  const std::string& text() const { return text_; }

 private:
  AnagramPattern() = default;
  // How often each of 0-9 and A-Z is given, in that order.
  std::array<uint32_t, 36> counts_{};
  size_t blanks_ = 0;
  size_t length_ = 0;
  std::string text_;
};
