// Random databases for the tests that compare the ways of listing against each other: entries
// E0, E1, ... with clue texts over a few letters (so that short clue-text patterns match some of
// them), puns, theme uses, many years and publishers, some texts shared by several entries, and
// small entry blocks (many of them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "db/database_writer.h"
#include "db/theme_groups.h"

namespace testutil {

// The letters the random clue texts are made of ("?" makes a pun when it comes last).
inline constexpr char kRandomTextLetters[] = "aeinrst?";

struct RandomDatabaseShape {
  int clueTexts = 8000;         // each "<k> " and up to 11 letters, used by 1 to 3 entries
  uint32_t entries = 1200;      // the entries are drawn from E0 .. E<entries - 1>
  size_t recordsPerBlock = 64;  // records of an entry block
};

// The same database for the same seed and shape.
EncodedDatabase randomDatabase(uint32_t seed, const RandomDatabaseShape& shape = {});

// Theme groups over a random database's entries: {E1, E17, E250} and {E17, E3}.
ThemeGroups randomDatabaseGroups();

// The text of a theme-group file over a random database's entries, laid out as no build writes
// one: ids out of order and apart, CRLF and blank lines, tabs, repeats, a word that is no entry,
// a damaged id, and a token where an id belongs, which ends the reading before the last pair.
std::string randomDatabaseLongs();

}  // namespace testutil
