// Theme groups: the theme entries of one puzzle, gathered from the uses that carry a puzzle id
// and a theme mark, as the `longs` file lists them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/builder/records/string_table.h"

// A theme use of an entry in a puzzle (ids of the puzzle and entry tables).
struct ThemeRef {
  uint32_t puzzle;
  uint32_t entry;
};

// The groups: for every puzzle with at least two distinct theme entries, its entry words in byte
// order; groups numbered in byte order of their puzzle ids. Both tables must be ranked.
std::vector<std::vector<std::string>> themeGroupsOfPuzzles(std::vector<ThemeRef> refs,
                                                           const StringTable& puzzles,
                                                           const StringTable& entries);
