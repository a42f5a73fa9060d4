#include "tools/builder/records/puzzle_themes.h"

#include <algorithm>

PuzzleThemeGroups themeGroupsOfPuzzles(std::vector<ThemeRef> refs, const StringTable& puzzles,
                                       const StringTable& entries) {
  std::vector<uint64_t> keys;
  keys.reserve(refs.size());
  for (const ThemeRef& r : refs) {
    keys.push_back((uint64_t{puzzles.rankOf(r.puzzle)} << 32) | entries.rankOf(r.entry));
  }
  std::vector<ThemeRef>().swap(refs);
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  PuzzleThemeGroups groups;
  for (size_t i = 0; i < keys.size();) {
    size_t j = i;
    while (j < keys.size() && (keys[j] >> 32) == (keys[i] >> 32)) ++j;
    if (j - i >= 2) {
      groups.starts.push_back(groups.members.size());
      for (size_t k = i; k < j; ++k) {
        groups.members.push_back(static_cast<uint32_t>(keys[k] & 0xFFFFFFFF));
      }
    }
    i = j;
  }
  return groups;
}

std::string longsText(const PuzzleThemeGroups& groups, const StringTable& entries) {
  std::string text;
  for (size_t g = 0; g < groups.size(); ++g) {
    const std::string id = std::to_string(g);
    const size_t end = g + 1 < groups.size() ? groups.starts[g + 1] : groups.members.size();
    for (size_t k = groups.starts[g]; k < end; ++k) {
      constexpr size_t kAhead = 16;
      if (k + kAhead < groups.members.size()) entries.prefetchRank(groups.members[k + kAhead]);
      text += id;
      text += ' ';
      text += entries.textOfRank(groups.members[k]);
      text += '\n';
    }
  }
  return text;
}
