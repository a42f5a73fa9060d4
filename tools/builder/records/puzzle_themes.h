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

// Theme groups as the entry ranks of their members, group after group.
struct PuzzleThemeGroups {
  std::vector<uint32_t> members;  // each group's entry ranks, ascending
  std::vector<size_t> starts;     // where each group's members start
  size_t size() const { return starts.size(); }
};

// The groups: for every puzzle with at least two distinct theme entries, its entries in byte
// order; groups numbered in byte order of their puzzle ids. Both tables must be ranked.
PuzzleThemeGroups themeGroupsOfPuzzles(std::vector<ThemeRef> refs, const StringTable& puzzles,
                                       const StringTable& entries);

// The text of a `longs` file for `groups`, their words from the ranked `entries`: what
// encodeThemeGroups gives for the same words.
std::string longsText(const PuzzleThemeGroups& groups, const StringTable& entries);
