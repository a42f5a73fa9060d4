#include "db/theme_group_index.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "db/theme_pairs.h"

namespace {

uint32_t hashOf(std::string_view word) {
  const uint64_t h = std::hash<std::string_view>{}(word);
  return static_cast<uint32_t>(h ^ (h >> 32));
}

// A pair of the file in file order while the index is made: where its word starts (later, its
// place in the group look-up), its group and its word's hash.
struct FilePair {
  uint32_t at;
  uint32_t id;
  uint32_t hash;
};

// A pair as the word look-up holds it: its word's hash and its place in the group look-up.
struct WordPair {
  uint32_t hash;
  uint32_t place;
};

// Counts into `start` (slots + 1 entries) the pairs of each slot, slotOf(pair), and turns the
// counts into where each slot starts; start[slots] is the pair count.
template <typename SlotOf>
std::vector<uint32_t> slotStarts(const std::vector<FilePair>& pairs, size_t slots, SlotOf slotOf) {
  std::vector<uint32_t> start(slots + 1, 0);
  for (const FilePair& p : pairs) ++start[slotOf(p)];
  uint32_t sum = 0;
  for (uint32_t& s : start) {
    const uint32_t count = s;
    s = sum;
    sum += count;
  }
  return start;
}

// After each slot's start was moved on once for each of its pairs, as they were placed: each
// start is where the next slot starts, and moving them all up one place puts them back.
void restoreStarts(std::vector<uint32_t>& start) {
  for (size_t s = start.size() - 1; s > 0; --s) start[s] = start[s - 1];
  start[0] = 0;
}

}  // namespace

// Places in the file's text are 32-bit, which covers any file below 4 GiB; a larger one is read
// into the plain tables instead.
struct ThemeGroupIndex::Impl {
  std::optional<ThemeGroups> tables;  // the groups when given read, else the file below
  std::unique_ptr<ByteSource> source;
  bool fromFile = false;
  std::once_flag read;
  std::atomic<uint64_t> pairsRead{0};

  std::string copy;       // the file's bytes when the source lends no view of them
  std::string_view text;  // the file's bytes, lent or copied
  // The group look-up: where the words of group g start in the text, in file order, are
  // byGroup[groupStart[g], groupStart[g + 1]).
  std::vector<uint32_t> byGroup;
  std::vector<uint32_t> groupStart;
  // The word look-up: every pair, in buckets by the top bits of its word's hash and in file
  // order within a bucket; bucket b is byWord[bucketStart[b], bucketStart[b + 1]).
  std::vector<WordPair> byWord;
  std::vector<uint32_t> bucketStart;
  unsigned bucketBits = 0;

  size_t bucketOf(uint32_t hash) const { return bucketBits == 0 ? 0 : hash >> (32 - bucketBits); }

  // Reads the file on the first call; the calls after it, on any thread, see what it made.
  void ensureRead() {
    if (fromFile) std::call_once(read, [this] { readFile(); });
  }

  void readFile() {
    const uint64_t size = source->size();
    if (size <= SIZE_MAX) text = source->view(0, static_cast<size_t>(size));
    if (text.size() != size) {
      copy = readWhole(*source);
      text = copy;
      source.reset();  // all read: the file need not stay open
    }
    if (text.size() > UINT32_MAX) {
      pairsRead.store(forEachThemePair(text, [](uint32_t, std::string_view) {}));
      tables = themeGroupsOf(text);
      return;
    }
    std::vector<FilePair> pairs;
    pairs.reserve(text.size() / 8 + 16);  // most pairs take more bytes than that
    uint32_t largest = 0;
    const uint64_t walked = forEachThemePair(text, [&](uint32_t id, std::string_view word) {
      pairs.push_back({static_cast<uint32_t>(word.data() - text.data()), id, hashOf(word)});
      largest = std::max(largest, id);
    });
    if (!pairs.empty()) {
      // Both look-ups are counting sorts of the pairs in file order, so each keeps file order
      // within a group and within a bucket.
      groupStart = slotStarts(pairs, size_t{largest} + 1, [](const FilePair& p) { return p.id; });
      byGroup.resize(pairs.size());
      for (FilePair& p : pairs) {
        const uint32_t place = groupStart[p.id]++;
        byGroup[place] = p.at;
        p.at = place;
      }
      restoreStarts(groupStart);
      // Two to four pairs a bucket: a look-up reads one cache line of them, seldom two.
      while (bucketBits < 31 && (size_t{1} << bucketBits) * 4 < pairs.size()) ++bucketBits;
      const auto bucketOfPair = [this](const FilePair& p) { return bucketOf(p.hash); };
      bucketStart = slotStarts(pairs, size_t{1} << bucketBits, bucketOfPair);
      byWord.resize(pairs.size());
      for (const FilePair& p : pairs) byWord[bucketStart[bucketOfPair(p)]++] = {p.hash, p.at};
      restoreStarts(bucketStart);
    }
    pairsRead.store(walked, std::memory_order_release);
  }

  // The group whose words hold byGroup[place].
  uint32_t groupAt(uint32_t place) const {
    return static_cast<uint32_t>(std::upper_bound(groupStart.begin(), groupStart.end(), place) -
                                 groupStart.begin() - 1);
  }

  // True when the word that starts at `at` is `word` (which holds no white space): the stored
  // word runs to the next white space or the end of the text.
  bool wordIs(uint32_t at, std::string_view word) const {
    const size_t end = size_t{at} + word.size();
    return text.size() >= end && text.compare(at, word.size(), word) == 0 &&
           (end == text.size() || isThemeSpace(text[end]));
  }

  std::string_view wordAt(uint32_t at) const {
    size_t end = at;
    while (end < text.size() && !isThemeSpace(text[end])) ++end;
    return text.substr(at, end - at);
  }
};

ThemeGroupIndex::ThemeGroupIndex() : impl_(std::make_unique<Impl>()) {}

ThemeGroupIndex::ThemeGroupIndex(ThemeGroups tables) : impl_(std::make_unique<Impl>()) {
  impl_->tables = std::move(tables);
}

ThemeGroupIndex::ThemeGroupIndex(std::unique_ptr<ByteSource> longs)
    : impl_(std::make_unique<Impl>()) {
  impl_->fromFile = longs != nullptr;
  impl_->source = std::move(longs);
}

ThemeGroupIndex::~ThemeGroupIndex() = default;
ThemeGroupIndex::ThemeGroupIndex(ThemeGroupIndex&&) noexcept = default;
ThemeGroupIndex& ThemeGroupIndex::operator=(ThemeGroupIndex&&) noexcept = default;

std::vector<uint32_t> ThemeGroupIndex::groupsOf(std::string_view word) const {
  std::vector<uint32_t> ids;
  if (!impl_ || word.empty() || std::any_of(word.begin(), word.end(), isThemeSpace)) return ids;
  impl_->ensureRead();
  const Impl& index = *impl_;
  if (index.tables) {
    const auto& groupsOfWord = index.tables->groupsOfWord;
    const auto found = groupsOfWord.find(std::string(word));
    if (found != groupsOfWord.end()) ids = found->second;
    return ids;
  }
  if (index.byWord.empty()) return ids;
  const uint32_t hash = hashOf(word);
  const size_t bucket = index.bucketOf(hash);
  for (uint32_t i = index.bucketStart[bucket]; i < index.bucketStart[bucket + 1]; ++i) {
    const WordPair& p = index.byWord[i];
    if (p.hash == hash && index.wordIs(index.byGroup[p.place], word)) {
      ids.push_back(index.groupAt(p.place));
    }
  }
  return ids;
}

std::vector<std::string_view> ThemeGroupIndex::membersOf(uint32_t group) const {
  std::vector<std::string_view> words;
  if (!impl_) return words;
  impl_->ensureRead();
  const Impl& index = *impl_;
  if (index.tables) {
    const auto& wordsOfGroup = index.tables->wordsOfGroup;
    if (group < wordsOfGroup.size()) {
      words.assign(wordsOfGroup[group].begin(), wordsOfGroup[group].end());
    }
    return words;
  }
  if (size_t{group} + 1 >= index.groupStart.size()) return words;
  for (uint32_t i = index.groupStart[group]; i < index.groupStart[group + 1]; ++i) {
    words.push_back(index.wordAt(index.byGroup[i]));
  }
  return words;
}

size_t ThemeGroupIndex::groupCount() const {
  if (!impl_) return 0;
  impl_->ensureRead();
  if (impl_->tables) return impl_->tables->wordsOfGroup.size();
  return impl_->groupStart.empty() ? 0 : impl_->groupStart.size() - 1;
}

bool ThemeGroupIndex::readsOnFirstNeed() const {
  return impl_ && impl_->fromFile;
}

uint64_t ThemeGroupIndex::pairsRead() const {
  return impl_ ? impl_->pairsRead.load(std::memory_order_acquire) : 0;
}
