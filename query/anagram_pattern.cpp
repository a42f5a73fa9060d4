#include "query/anagram_pattern.h"

namespace {

constexpr int kNotCounted = -1;

// The counter of an ASCII letter (either case) or digit, else kNotCounted.
int counterOf(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return 10 + (c - 'A');
  if (c >= 'a' && c <= 'z') return 10 + (c - 'a');
  return kNotCounted;
}

}  // namespace

std::optional<AnagramPattern> AnagramPattern::make(std::string_view letters, std::string& error) {
  AnagramPattern pattern;
  pattern.text_ = std::string(letters);
  for (const char ch : letters) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '?') {
      ++pattern.blanks_;
    } else if (const int counter = counterOf(c); counter != kNotCounted) {
      ++pattern.counts_[counter];
    } else {
      continue;
    }
    ++pattern.length_;
  }
  if (pattern.length_ == 0) {
    error = "\"" + pattern.text_ + "\" holds no letter, digit or ?";
    return std::nullopt;
  }
  return pattern;
}

bool AnagramPattern::matches(std::string_view word) const {
  if (word.size() != length_) return false;
  std::array<uint32_t, 36> left = counts_;
  size_t blanks = blanks_;
  for (const char ch : word) {
    const int counter = counterOf(static_cast<unsigned char>(ch));
    if (counter == kNotCounted) return false;
    if (left[counter] > 0) {
      --left[counter];
    } else if (blanks > 0) {
      --blanks;
    } else {
      return false;
    }
  }
  return true;
}
