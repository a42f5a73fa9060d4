// The terminal palette: every listing colour but black keeps the toolkit colour's hue and reads
// on a black and on a white background alike.
#include "listing/terminal_colours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// WCAG relative luminance of an sRGB colour.
double luminance(const Rgb& c) {
  // Undoes the sRGB transfer curve for one channel, giving 0 to 1; the short linear piece covers
  // the darkest values.
  const auto linear = [](unsigned char v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  // The weights add up to 1, so black gives 0 and white gives 1, the two backgrounds used in the
  // test.
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// Works in either argument order; the 0.05 also keeps the division valid for black.
double contrast(double a, double b) {
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Hue in degrees, 0 to 360.
double hue(const Rgb& c) {
  const double r = c.r, g = c.g, b = c.b;
  const double high = std::max({r, g, b}), low = std::min({r, g, b});
  // Greys have no hue, and the divisions below would be by zero.
  if (high == low) return 0;
  double h = 0;
  if (high == r) {
    h = std::fmod((g - b) / (high - low), 6.0);
  } else if (high == g) {
    h = (b - r) / (high - low) + 2;
  } else {
    h = (r - g) / (high - low) + 4;
  }
  h *= 60;
  // With red highest and blue above green the sector is negative: (255, 0, 255) gives -60, which
  // becomes 300.
  return h < 0 ? h + 360 : h;
}

TEST(TerminalColour, KeepsEachHueAndReadsOnBlackAndOnWhite) {
  for (const std::string_view name :
       {colour::blue, colour::darkGreen, colour::darkOrchid, colour::magenta,
        colour::mediumAquamarine, colour::orange, colour::red}) {
    SCOPED_TRACE(std::string(name));
    const std::optional<Rgb> shown = terminalColour(name);
    ASSERT_TRUE(shown.has_value());
    const double toolkitHue = hue(colourValue(name));
    const double difference = std::fabs(hue(*shown) - toolkitHue);
    // Hue is a circle, so 359 and 1 differ by 2 degrees, not 358.
    EXPECT_LT(std::min(difference, 360 - difference), 2.0);
    EXPECT_GE(contrast(luminance(*shown), 0.0), 4.5) << "on black";
    EXPECT_GE(contrast(luminance(*shown), 1.0), 4.5) << "on white";
  }
}

// Names are matched by exact case, so "red" counts as unknown.
TEST(TerminalColour, BlackAndUnknownNamesTakeTheTerminalsForeground) {
  for (const std::string_view name :
       {colour::black, std::string_view("PURPLE"), std::string_view("red"), std::string_view("")}) {
    SCOPED_TRACE(std::string(name));
    EXPECT_FALSE(terminalColour(name).has_value());
  }
}

}  // namespace
