// The query syntax: a word pattern, optionally followed by ":" and clue-text filters joined
// by "&", each required or (with a leading "-") excluded. Long phrases are quip requests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Upper-case A-Z, digits, "*?@#[]" and "-" directly after "[".
using WordPattern = std::string;

struct Query {
  WordPattern wordPattern;
  std::vector<std::string> clueFilters;  // each wrapped in "*" on both sides
  std::vector<bool> filterRequired;      // true: must match; false: must not
};

// True for a text of 24 bytes or more that holds a space and no ":".
bool isQuipText(std::string_view text);

// Parses any text; never fails.
Query parseQuery(std::string_view text);

// Reads `text` as the clue part of a query, the part after its colon, for a word pattern given
// apart from the text: a first ":" after any leading spaces is skipped, and the rest gives the
// filters as parseQuery gives them. The word pattern stays empty.
Query parseClueFilters(std::string_view text);
