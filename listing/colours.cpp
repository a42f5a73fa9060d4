#include "listing/colours.h"

#include <array>
#include <utility>

Rgb colourValue(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, Rgb>, 8> kValues{{
      {colour::black, {0, 0, 0}},
      {colour::blue, {0, 0, 255}},
      {colour::darkGreen, {47, 79, 47}},
      {colour::darkOrchid, {153, 50, 204}},
      {colour::magenta, {255, 0, 255}},
      {colour::mediumAquamarine, {50, 204, 153}},
      {colour::orange, {204, 50, 50}},
      {colour::red, {255, 0, 0}},
  }};
  for (const auto& [known, value] : kValues) {
    if (known == name) return value;
  }
  return {0, 0, 0};
}
