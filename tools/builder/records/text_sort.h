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
