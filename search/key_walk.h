// The search driver's walk over a range of the sorted entry list: the key positions whose word
// a pattern matches, in ascending order. A long range (a pattern without a literal prefix walks
// them all) is split into pieces walked on several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/clue_database.h"
#include "query/anagram_pattern.h"
#include "query/match.h"
#include "query/regex_pattern.h"

// The positions in [first, end) whose key `pattern` matches, ascending, found in `parts` pieces
// walked at the same time (1: on the caller's thread only). Reads keys only, never a block, with
// the walk announced to the database beforehand (ReadAhead::walkFirst).
std::vector<uint32_t> matchingKeys(ClueDatabase& db, size_t first, size_t end,
                                   const CompiledPattern& pattern, unsigned parts);
// The same for the word patterns the command line gives: a regular expression, an anagram.
std::vector<uint32_t> matchingKeys(ClueDatabase& db, size_t first, size_t end,
                                   const RegexPattern& pattern, unsigned parts);
std::vector<uint32_t> matchingKeys(ClueDatabase& db, size_t first, size_t end,
                                   const AnagramPattern& pattern, unsigned parts);

// How many pieces the driver splits a walk over `keys` keys into.
unsigned walkParts(size_t keys);
