// Clues of the chemical elements from Jay Kominek's elements database (dict-elements): IRON
// "Element 26" and "Fe, to chemists".
#pragma once

#include <string_view>

#include "tools/builder/open_data/clue_pairs.h"
#include "tools/builder/open_data/dictd.h"

// The clues of one article ("iron\nSymbol: Fe\nAtomic number: 26\n..."): none when it lacks
// the symbol or the atomic number.
void addElementClues(std::string_view article, CluePairs& out);

void makeElementClues(const DictdDatabase& elements, CluePairs& out);
