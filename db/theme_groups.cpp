#include "db/theme_groups.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "db/byte_source.h"

namespace {

struct Pair {
  std::string_view word;  // into the file's text
  uint32_t id;
};

// The first 8 bytes of `word` as a big-endian number, zero past its end: numbers compare as
// the words do wherever they differ within those bytes.
uint64_t prefixOf(std::string_view word) {
  unsigned char bytes[8] = {};
  std::memcpy(bytes, word.data(), std::min<size_t>(word.size(), 8));
  uint64_t v = 0;
  for (unsigned char b : bytes) v = v << 8 | b;
  return v;
}

struct Key {
  uint64_t prefix;
  uint32_t pair;
};

}  // namespace

ThemeGroups readThemeGroups(const std::string& name) {
  // A regular file only, read up to the size it had when opened: a FIFO, a device (a link to
  // /dev/zero never ends) or a directory counts as missing.
  const std::unique_ptr<ByteSource> file = openFileSource(name);
  if (!file) return {};
  return themeGroupsOf(readWhole(*file));
}

ThemeGroups themeGroupsOf(std::string_view text) {
  ThemeGroups groups;
  std::vector<Pair> pairs;
  forEachThemePair(text, [&](uint32_t id, std::string_view word) { pairs.push_back({word, id}); });
  if (pairs.empty()) return groups;

  // Every group's list sized once and filled in file order.
  uint32_t largest = 0;
  for (const Pair& p : pairs) largest = std::max(largest, p.id);
  groups.wordsOfGroup.resize(size_t{largest} + 1);
  std::vector<uint32_t> members(size_t{largest} + 1);
  for (const Pair& p : pairs) ++members[p.id];
  for (size_t g = 0; g < members.size(); ++g) groups.wordsOfGroup[g].reserve(members[g]);
  for (const Pair& p : pairs) groups.wordsOfGroup[p.id].emplace_back(p.word);

  // The map built in key order, each word placed at its end: inserting hundreds of thousands of
  // words one by one would search the tree for each, a cache miss at every level. The pairs are
  // put in word order, and in file order for each word, by a radix sort on 8-byte prefixes
  // (stable, so equal prefixes keep file order); only runs of equal prefixes holding different
  // words are then sorted on the whole words.
  std::vector<Key> keys(pairs.size()), spare(pairs.size());
  for (uint32_t i = 0; i < pairs.size(); ++i) keys[i] = {prefixOf(pairs[i].word), i};
  for (unsigned shift = 0; shift < 64; shift += 8) {
    size_t counts[257] = {};
    for (const Key& k : keys) ++counts[((k.prefix >> shift) & 0xFF) + 1];
    if (std::find(counts + 1, counts + 257, keys.size()) != counts + 257) continue;  // one digit
    for (size_t d = 1; d < 257; ++d) counts[d] += counts[d - 1];
    for (const Key& k : keys) spare[counts[(k.prefix >> shift) & 0xFF]++] = k;
    keys.swap(spare);
  }
  for (size_t i = 0; i < keys.size();) {
    size_t j = i + 1;
    bool sameWord = true;
    for (; j < keys.size() && keys[j].prefix == keys[i].prefix; ++j) {
      sameWord = sameWord && pairs[keys[j].pair].word == pairs[keys[i].pair].word;
    }
    if (!sameWord) {
      std::stable_sort(keys.begin() + i, keys.begin() + j, [&](const Key& a, const Key& b) {
        return pairs[a.pair].word < pairs[b.pair].word;
      });
    }
    i = j;
  }
  for (size_t i = 0; i < keys.size();) {
    const std::string_view word = pairs[keys[i].pair].word;
    size_t j = i + 1;
    while (j < keys.size() && pairs[keys[j].pair].word == word) ++j;
    std::vector<uint32_t> ids;
    ids.reserve(j - i);
    for (size_t k = i; k < j; ++k) ids.push_back(pairs[keys[k].pair].id);
    groups.groupsOfWord.emplace_hint(groups.groupsOfWord.end(), std::string(word), std::move(ids));
    i = j;
  }
  return groups;
}
