#include "tools/builder/records/text_sort.h"

#include <algorithm>

#include "tools/builder/parallel.h"

namespace {

uint64_t keyAt(const char* text, size_t length, size_t depth) {
  uint64_t key = 0;
  for (size_t b = 0; b < 8; ++b) {
    const size_t at = depth + b;
    key = (key << 8) | (at < length ? static_cast<unsigned char>(text[at]) : 0);
  }
  return key;
}

// How much of the text is left from `depth`, capped at 9 ("more than the eight bytes of the
// key"). With the zero-padded key it orders a text before a longer one it is a prefix of.
unsigned leftAt(const TextItem& item, size_t depth) {
  return static_cast<unsigned>(std::min<size_t>(item.length - depth, 9));
}

// Sorts items that agree on their first `depth` bytes and whose keys hold the bytes from there.
void sortTied(TextItem* begin, TextItem* end, size_t depth) {
  std::sort(begin, end, [depth](const TextItem& a, const TextItem& b) {
    if (a.key != b.key) return a.key < b.key;
    return leftAt(a, depth) < leftAt(b, depth);
  });
  for (TextItem* run = begin; run < end;) {
    TextItem* next = run + 1;
    const unsigned left = leftAt(*run, depth);
    while (next < end && next->key == run->key && leftAt(*next, depth) == left) ++next;
    if (next - run > 1) {
      if (left <= 8) {
        // The whole rest of these texts is in the key: they are equal.
        for (TextItem* t = run + 1; t < next; ++t) t->repeat = 1;
      } else {
        for (TextItem* t = run; t < next; ++t) t->key = keyAt(t->text, t->length, depth + 8);
        sortTied(run, next, depth + 8);
      }
    }
    run = next;
  }
}

}  // namespace

TextItem makeTextItem(std::string_view text, uint32_t index) {
  TextItem item;
  item.key = keyAt(text.data(), text.size(), 0);
  item.text = text.data();
  item.index = index;
  item.length = static_cast<uint16_t>(text.size());
  return item;
}

void sortTextBucket(TextItem* begin, TextItem* end) {
  for (TextItem* t = begin; t < end; ++t) t->repeat = 0;
  sortTied(begin, end, 0);
}

void sortTextItems(std::vector<TextItem>& items, unsigned threads) {
  for (auto& item : items) item.repeat = 0;
  parallelSortBuckets(
      items, [](const TextItem& t) { return static_cast<uint32_t>(t.key >> 48); },
      [](TextItem* begin, TextItem* end) { sortTied(begin, end, 0); }, threads);
}
