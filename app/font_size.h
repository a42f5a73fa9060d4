// The result font's size: the settings keep whatever number their file held, the window shows a
// size in a range it can lay out, and the two font commands step through sizes without ever
// overflowing.
#pragma once

#include <cstdint>

// The sizes the result area is shown in, in points.
constexpr int kSmallestFontSize = 1;
constexpr int kLargestFontSize = 144;

// The size the result area uses for a stored `fontSize`: the nearest size in the range.
int fontSizeInUse(int32_t fontSize);

// The stored size after "Smaller font" (`step` -2) or "Bigger font" (+2). A size above the
// largest shown first comes down to it, so every step is seen, and no step goes above it. Below
// the smallest shown the commands keep counting, as they always did, but stop at the limits of
// the stored number instead of wrapping around.
int32_t steppedFontSize(int32_t fontSize, int32_t step);
