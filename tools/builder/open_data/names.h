// Crossword-style name clues from WordNet's people (noun.person synsets that are instances of
// another synset, such as "Edna Ferber", an instance of writer): each part of a full name is
// clued by what the person was and the rest of the name. EDNA "Writer Ferber", FERBER "Writer
// Edna".
#pragma once

#include <string>
#include <vector>

#include "tools/builder/open_data/clue_pairs.h"
#include "tools/builder/open_data/wordnet.h"

// The name clues of one person's full name (WordNet's spelling, "Edna_Saint_Vincent_Millay")
// described as `what` ("Poet"): the given name clued by the surname ("Poet Millay"), the surname
// by the names before it ("Poet Edna Saint Vincent"). None when the name has one part, starts
// with a title ("Saint", "Sir", "Mullah") or a lower-case particle ("van_Beethoven"), or has a
// part that is not a plain name (initials such as "J.R.R.").
void addNameClues(std::string_view fullName, std::string_view what, CluePairs& out);

// The name clues of every person in WordNet, described by the first word of each of (at most)
// their first two instance hypernyms, and at most twelve clues for one answer.
void makeNameClues(const WordNet& wordnet, CluePairs& out);
