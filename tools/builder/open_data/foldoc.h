// Definitions from FOLDOC, the Free On-line Dictionary of Computing (dict-foldoc), for words
// WordNet lacks.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tools/builder/open_data/clue_pairs.h"
#include "tools/builder/open_data/dictd.h"

// The clue of one article: the first sentence of its first indented paragraph, without the
// subject in angle brackets ("<networking>") and braces; "" when there is none.
std::string foldocClue(std::string_view article);

// The clue of every one-word headword whose entry word `known` does not hold.
void makeFoldocClues(const DictdDatabase& foldoc,
                     const std::function<bool(std::string_view)>& known, CluePairs& out);
