// Theme groups: words that were theme entries of one puzzle, read from the text file `longs`.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "db/theme_pairs.h"

struct ThemeGroups {
  // Word to the ids of the groups that hold it, in file order, repeats kept.
  std::map<std::string, std::vector<uint32_t>> groupsOfWord;
  // Group id to its words in file order; ids that never occur have an empty list.
  std::vector<std::vector<std::string>> wordsOfGroup;
};

// Reads pairs "id word" separated by white space until end of file or a pair that does not
// parse; pairs read before that are kept (see forEachThemePair). A file that cannot be opened,
// or is no regular file (a FIFO, a device, a directory), gives empty tables.
ThemeGroups readThemeGroups(const std::string& name);

// The same tables from a file's text.
ThemeGroups themeGroupsOf(std::string_view text);
