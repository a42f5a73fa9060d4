#include "app/font_size.h"

#include <algorithm>
#include <limits>

int fontSizeInUse(int32_t fontSize) {
  return std::clamp<int32_t>(fontSize, kSmallestFontSize, kLargestFontSize);
}

int32_t steppedFontSize(int32_t fontSize, int32_t step) {
  const int32_t from = std::min<int32_t>(fontSize, kLargestFontSize);
  int32_t to;
  if (__builtin_add_overflow(from, step, &to)) {
    to = step < 0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
  }
  return std::min<int32_t>(to, kLargestFontSize);
}
