// Whether the text format is written in colour: the --color option, whether standard output is
// a terminal, and the NO_COLOR convention (a non-empty value asks for no colour).
#pragma once

#include <optional>
#include <string_view>

enum class ColourWhen { Auto, Always, Never };

// "auto", "always" or "never"; none for any other text.
std::optional<ColourWhen> colourWhenNamed(std::string_view name);

// Always: colour; never: none; auto: colour only on a terminal and only when `noColour` (the
// value of NO_COLOR, null when unset) is null or empty.
bool colourWanted(ColourWhen when, bool onTerminal, const char* noColour);
