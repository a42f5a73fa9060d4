// Cross-reference clues: "See 17-Across" and its kin point to other clues of their puzzle and
// say nothing about their answer anywhere else, so they are left out by default.
#pragma once

#include <string_view>

// True when `clue`, after trimming spaces and one final ".", is "See" followed by one or more
// clue numbers, each optionally followed by "-" and optionally by "Across" or "Down", joined by
// ",", "/", "&" or "and" (letter case does not matter): "See 17-Across", "See 5-Down.",
// "See 17- and 23-Across", "See 26-/28-Down", "see 3, 5 and 7-Down". False for any other
// text, such as "See eye to eye" or "See 17-Across for a hint".
bool isCrossReference(std::string_view clue);
