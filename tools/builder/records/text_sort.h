// Sorting of many texts in byte order, fast also when many share long beginnings: texts are
// compared eight bytes at a time as integers, and the next eight bytes are fetched only for the
// runs that are still tied. Equal texts end up next to each other, marked as repeats.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct TextItem {
  uint64_t key = 0;  // eight bytes of the text, big-endian, zero-padded (set by makeTextItem)
  const char* text = nullptr;
  uint32_t index = 0;   // the caller's
  uint16_t length = 0;  // at most 65535 bytes
  uint16_t repeat = 0;  // after sorting: 1 when the text equals the previous item's
};

// An item for `text` (at most 65535 bytes), ready to be sorted.
TextItem makeTextItem(std::string_view text, uint32_t index);

// Sorts `items` by text in byte order (a prefix sorts first) and sets `repeat` on every item
// whose text equals the one before it. Equal texts keep no particular order among themselves.
void sortTextItems(std::vector<TextItem>& items, unsigned threads);

// The texts can also be sorted a bucket at a time, for a caller that puts them in buckets
// itself: the bucket of a text is its first two bytes (zero-padded), a number below 65536, and
// every text of a lower bucket sorts first.
inline uint32_t textBucketOf(std::string_view text) {
  const auto byte = [&](size_t k) {
    return k < text.size() ? static_cast<uint32_t>(static_cast<unsigned char>(text[k])) : 0u;
  };
  return byte(0) << 8 | byte(1);
}
// Sorts items of one bucket as sortTextItems does, on the calling thread.
void sortTextBucket(TextItem* begin, TextItem* end);
