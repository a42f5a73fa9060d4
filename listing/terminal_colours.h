// The listing's colours on a terminal, whose background may be light or dark: each colour name
// keeps its hue and saturation with a lightness that reads on both.
#pragma once

#include <optional>
#include <string_view>

#include "listing/colours.h"

// The 24-bit colour for a run in colour `name` on a terminal: the toolkit's colour (colours.h)
// with the same hue and saturation and the lightness at which it contrasts with black and with
// white by at least 4.5 to 1. None for "BLACK" and unknown names: such runs take the terminal's
// own foreground, which reads on its background whatever that is.
std::optional<Rgb> terminalColour(std::string_view name);
