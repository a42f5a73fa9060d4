/*
 * Maps an option's text to a mode and resolves that mode to yes or no from the caller's values
 * alone.
 */
#include "tools/query/colour_choice.h"

std::optional<ColourWhen> colourWhenNamed(std::string_view name) {
  if (name == "auto") return ColourWhen::Auto;
  if (name == "always") return ColourWhen::Always;
  if (name == "never") return ColourWhen::Never;
  return std::nullopt;
}

bool colourWanted(ColourWhen when, bool onTerminal, const char* noColour) {
  switch (when) {
    case ColourWhen::Always:
      return true;
    case ColourWhen::Never:
      return false;
    case ColourWhen::Auto:
      break;
  }
  // The null test must come before the dereference.
  return onTerminal && (noColour == nullptr || *noColour == '\0');
}
