#include "tools/builder/records/puzzle_themes.h"

#include <algorithm>

std::vector<std::vector<std::string>> themeGroupsOfPuzzles(std::vector<ThemeRef> refs,
                                                           const StringTable& puzzles,
                                                           const StringTable& entries) {
  std::vector<uint64_t> keys;
  keys.reserve(refs.size());
  for (const ThemeRef& r : refs) {
    keys.push_back((uint64_t{puzzles.rankOf(r.puzzle)} << 32) | entries.rankOf(r.entry));
  }
  std::vector<ThemeRef>().swap(refs);
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  std::vector<std::vector<std::string>> groups;
  for (size_t i = 0; i < keys.size();) {
    size_t j = i;
    while (j < keys.size() && (keys[j] >> 32) == (keys[i] >> 32)) ++j;
    if (j - i >= 2) {
      auto& words = groups.emplace_back();
      for (size_t k = i; k < j; ++k) {
        words.emplace_back(entries.textOfRank(static_cast<uint32_t>(keys[k] & 0xFFFFFFFF)));
      }
    }
    i = j;
  }
  return groups;
}
