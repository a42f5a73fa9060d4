// Crossword-style clues of WordNet's places (noun.location and noun.object synsets that are
// instances of another, such as Reno, an instance of city): the gloss's first clause cut after
// where the place is ("a city in western Nevada at the foot of ..." gives "City in western
// Nevada"), and a later clause that names something ("Napoleon's place of exile", "Former
// capital of Persia").
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "tools/builder/open_data/clue_pairs.h"
#include "tools/builder/open_data/wordnet.h"

// The place clues of one gloss, without its leading article and capitalised:
// - the first clause (up to a colon), its bracketed asides left out, up to the end of its first
//   run of capitalised words after "in", "of", "on", "off (of)", "near" or "between" (and "the"
//   or compass words such as "southern" or "west central"), a run that takes "of" and "and"
//   between two capitals ("Bay of Bengal", "between Nevada and California"), when at most six
//   words come before the preposition; or the whole first clause when it has at most five words
//   and no preposition ("Asian river");
// - each later clause of two to eight words that holds a capitalised word (WordNet starts its
//   clauses in lower case) and no pronoun ("it", "they"), "is", "was", "are" or "were" (which
//   make it a sentence), bracket or quote.
std::vector<std::string> placeClues(std::string_view gloss);

// The part of a place's name that stands for the place alone: "Tahoe" of "Lake_Tahoe", "Everest"
// of "Mount_Everest" or "Mt._Everest", "Volga" of "Volga_River"; "" for any other name or when
// the part is also a word written in lower case (`commonWords`, so not "Fox" of "Fox_River").
std::string_view placeNamePart(std::string_view name,
                               const std::unordered_set<std::string>& commonWords);

// The clues of every place of WordNet, for each of its names and their parts.
void makePlaceClues(const WordNet& wordnet, CluePairs& out);
