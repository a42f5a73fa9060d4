// Entry words by a regular expression (RE2 syntax), matched whole and without regard to case.
// RE2 runs in time linear in the text whatever the expression, so no expression can stall a
// walk over every entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace re2 {
class RE2;
}

class RegexPattern {
 public:
  // The compiled expression, or nothing with RE2's message in `error` when it is not valid.
  static std::optional<RegexPattern> compile(std::string_view expression, std::string& error);

  // True when the whole of `word` matches, letters compared without regard to case. Safe to call
  // from several threads at once.
  bool matches(std::string_view word) const;

  // Bounds such that every word that matches lies in [low, high] (byte order). False when the
  // expression gives none, and then any word may match.
  bool wordRange(std::string& low, std::string& high) const;

  // For the key walk, as CompiledPattern answers: no fixed length, and no expression is known
  // beforehand to match nothing.
  static constexpr size_t kAnyLength = SIZE_MAX;
  size_t exactLength() const { return kAnyLength; }
  bool matchesNothing() const { return false; }

  const std::string& text() const { return text_; }

  // The same expression compiled anew, for a thread of its own: RE2 guards the states it learns
  // with a lock that every match takes, which threads matching many short words at once contend
  // for.
  RegexPattern recompiled() const;

 private:
  RegexPattern(std::shared_ptr<const re2::RE2> compiled, std::string text);
  std::shared_ptr<const re2::RE2> compiled_;
  std::string text_;
};
