#include "listing/terminal_colours.h"

#include <array>
#include <utility>

std::optional<Rgb> terminalColour(std::string_view name) {
  // Relative luminance near 0.18 gives about 4.6 to 1 against both pure black and pure white.
  static constexpr std::array<std::pair<std::string_view, Rgb>, 7> kValues{{
      {colour::blue, {96, 96, 255}},
      {colour::darkGreen, {77, 130, 77}},
      {colour::darkOrchid, {166, 76, 211}},
      {colour::magenta, {208, 0, 207}},
      {colour::mediumAquamarine, {32, 133, 99}},
      {colour::orange, {209, 67, 67}},
      {colour::red, {237, 0, 0}},
  }};
  for (const auto& [known, value] : kValues) {
    if (known == name) return value;
  }
  return std::nullopt;
}
