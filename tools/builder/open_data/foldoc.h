// Definitions from FOLDOC, the Free On-line Dictionary of Computing (dict-foldoc), for words
// WordNet lacks, and the abbreviations its articles give: NYU "New York University (abbr.)".
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tools/builder/open_data/clue_pairs.h"
#include "tools/builder/open_data/dictd.h"

// The clue of one article: the first sentence of its first indented paragraph, without the
// subject in angle brackets ("<networking>") and braces; "" when there is none.
std::string foldocClue(std::string_view article);

// The abbreviation an article of several words gives its headword at the start of its
// definition ("abstract syntax tree\n\n   <compiler> (AST) A data structure ..." gives "AST"),
// when it is three to eight capitals; "" otherwise.
std::string foldocAbbreviation(std::string_view article);

// The clue of every one-word headword whose entry word `known` does not hold, and of every
// abbreviation (foldocAbbreviation) the headword as the article's first line writes it followed
// by " (abbr.)", at most three for one abbreviation; not when the headword marks the letters the
// abbreviation takes ("Conference On DAta SYstems Languages").
void makeFoldocClues(const DictdDatabase& foldoc,
                     const std::function<bool(std::string_view)>& known, CluePairs& out);
