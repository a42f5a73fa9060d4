#include "db/theme_groups.h"

#include <fstream>
#include <iterator>

namespace {

constexpr uint64_t kMaxGroupId = kThemeGroupLimit;

bool isSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

ThemeGroups readThemeGroups(const std::string& name) {
  ThemeGroups groups;
  std::ifstream file(name, std::ios::binary);
  if (!file) return groups;
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

  size_t pos = 0;
  const auto skipSpace = [&] {
    while (pos < text.size() && isSpace(text[pos])) ++pos;
  };
  for (;;) {
    // As with stream extraction: the number ends at its first non-digit, which may begin the
    // word without white space between them.
    skipSpace();
    const size_t digits = pos;
    uint64_t id = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      if (id < kMaxGroupId) id = id * 10 + static_cast<uint64_t>(text[pos] - '0');
      ++pos;
    }
    if (pos == digits) break;
    skipSpace();
    const size_t wordStart = pos;
    while (pos < text.size() && !isSpace(text[pos])) ++pos;
    if (pos == wordStart) break;
    if (id >= kMaxGroupId) continue;

    const auto g = static_cast<uint32_t>(id);
    std::string word = text.substr(wordStart, pos - wordStart);
    groups.groupsOfWord[word].push_back(g);
    if (g >= groups.wordsOfGroup.size()) groups.wordsOfGroup.resize(g + 1);
    groups.wordsOfGroup[g].push_back(std::move(word));
  }
  return groups;
}
