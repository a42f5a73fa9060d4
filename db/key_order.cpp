#include "db/key_order.h"

#include <algorithm>
#include <numeric>

#include "base/wire.h"

void KeyOrder::read(ByteSource& data, uint64_t dataSize, uint64_t wordsEnd) {
  identityKeys_ = true;
  storedCount_ = 0;
  keyEntry_.clear();
  entryKey_.clear();
  unsigned char head[4];
  if (data.readAt(0, head, 4) != 4) return;
  const uint32_t n = wire::le32(head);
  storedCount_ = n;
  // Offsets into the words are 32-bit.
  const uint64_t available = std::min<uint64_t>(dataSize - 4, UINT32_MAX - (uint64_t{1} << 21));
  // The words normally fill the bytes up to the next section.
  uint64_t expected = available;
  if (wordsEnd > 4 && wordsEnd <= dataSize) expected = std::min<uint64_t>(expected, wordsEnd - 4);
  entries_.read(data, 4, n, expected, available);
  identityKeys_ = entries_.ascending();
  if (!identityKeys_) buildKeys();
}

void KeyOrder::lend(const IndexedEntries& indexed, ByteSource& data) {
  static_assert(kKeyIndexSlack >= kWalkReach, "a walk from an offset stays in the file");
  identityKeys_ = true;
  keyEntry_.clear();
  entryKey_.clear();
  storedCount_ = indexed.count;
  // The words start after the entry count.
  entries_.lend(indexed.words.data(), indexed.words.size(), indexed.anchors, indexed.count,
                indexed.bytesTellWords, data, 4);
}

size_t KeyOrder::lowerBound(std::string_view word) const {
  if (identityKeys_) return entries_.lowerBound(word);
  size_t lo = 0, hi = keyCount();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (key(mid) < word) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

void KeyOrder::buildKeys() {
  const uint32_t n = entries_.size();
  // Sorting compares words often, so it works on a full offset table, dropped afterwards.
  std::vector<uint32_t> start(n);
  for (uint32_t i = 0, at = n > 0 ? static_cast<uint32_t>(entries_.offsetOf(0)) : 0; i < n;
       ++i, at = static_cast<uint32_t>(entries_.next(at))) {
    start[i] = at;
  }
  const auto word = [&](uint32_t i) { return entries_.wordAt(start[i]); };

  // Equal words collapse to one key, held by the first entry index of the word.
  keyEntry_.resize(n);
  std::iota(keyEntry_.begin(), keyEntry_.end(), 0u);
  std::stable_sort(keyEntry_.begin(), keyEntry_.end(),
                   [&](uint32_t a, uint32_t b) { return word(a) < word(b); });
  entryKey_.resize(n);
  size_t keys = 0;
  for (uint32_t k = 0; k < n; ++k) {
    const uint32_t i = keyEntry_[k];
    if (keys == 0 || word(keyEntry_[keys - 1]) != word(i)) keyEntry_[keys++] = i;
    entryKey_[i] = static_cast<uint32_t>(keys - 1);
  }
  keyEntry_.resize(keys);
  keyEntry_.shrink_to_fit();
}
