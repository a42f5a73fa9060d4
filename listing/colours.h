// The colour names the listing uses and their values in the toolkit's colour database.
#pragma once

#include <string_view>

namespace colour {
constexpr std::string_view black = "BLACK";
constexpr std::string_view blue = "BLUE";
constexpr std::string_view darkGreen = "DARK GREEN";
constexpr std::string_view darkOrchid = "DARK ORCHID";
constexpr std::string_view magenta = "MAGENTA";
constexpr std::string_view mediumAquamarine = "MEDIUM AQUAMARINE";
constexpr std::string_view orange = "ORANGE";
constexpr std::string_view red = "RED";
}  // namespace colour

struct Rgb {
  unsigned char r, g, b;
};

// The value of a colour name above; black for any other name.
Rgb colourValue(std::string_view name);
