// Definitions from the Jargon File (dict-jargon), the hackers' lexicon, for words WordNet lacks.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tools/builder/open_data/clue_pairs.h"
#include "tools/builder/open_data/dictd.h"

// The clue of one article: the first sentence of its first definition (after the headword,
// pronunciation and part of speech), without an opening bracketed note ("[techspeak]"), a
// leading sense number or part of speech ("1. n.") and braces; "" when there is none.
std::string jargonClue(std::string_view article);

// The clue of every one-word headword whose entry word `known` does not hold.
void makeJargonClues(const DictdDatabase& jargon,
                     const std::function<bool(std::string_view)>& known, CluePairs& out);
