// The pairs of a theme-group file's text: the one parser both the tables of db/theme_groups.h and
// the index of db/theme_group_index.h read with, so that the two cannot take different pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Group ids from this value on are taken as damage and their pairs skipped: the table of groups
// would cost hundreds of megabytes for one stray line. Far more puzzles than any corpus has.
constexpr uint64_t kThemeGroupLimit = uint64_t{1} << 21;

// White space as the file's format takes it: spaces, tabs and line ends of any kind.
inline bool isThemeSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Walks the pairs "id word" of `text` in file order, separated by any white space, up to the
// end or the first pair that does not parse, and calls take(id, word) for each, `word` a view
// into `text`. A pair whose id is kThemeGroupLimit or more is skipped. Returns how many pairs
// were walked, skipped ones included.
template <typename Take>
uint64_t forEachThemePair(std::string_view text, Take&& take) {
  uint64_t walked = 0;
  size_t pos = 0;
  const auto skipSpace = [&] {
    while (pos < text.size() && isThemeSpace(text[pos])) ++pos;
  };
  for (;;) {
    // As with stream extraction: the number ends at its first non-digit, which may begin the
    // word without white space between them.
    skipSpace();
    const size_t digits = pos;
    uint64_t id = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      if (id < kThemeGroupLimit) id = id * 10 + static_cast<uint64_t>(text[pos] - '0');
      ++pos;
    }
    if (pos == digits) break;
    skipSpace();
    const size_t wordStart = pos;
    while (pos < text.size() && !isThemeSpace(text[pos])) ++pos;
    if (pos == wordStart) break;
    ++walked;
    if (id >= kThemeGroupLimit) continue;
    take(static_cast<uint32_t>(id), text.substr(wordStart, pos - wordStart));
  }
  return walked;
}
