// Contractions of the word list (wamerican-insane) as answers, clued by what they stand for,
// as crosswords clue them: ISNT "Is not", SHES "She is", IVE "I have", OER "Over, poetically".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/builder/open_data/clue_pairs.h"
#include "tools/builder/open_data/word_list.h"

// What a contraction stands for, each a clue: "isn't" gives "Is not", "she's" "She is" and
// "She has", "I'd" "I would" and "I had", "ne'er" "Never, poetically". Empty for a word that is
// not a contraction of an auxiliary or a pronoun, nor one of the poetic ones (possessives such as
// "Ted's" included).
std::vector<std::string> contractionClues(std::string_view word);

// The clues of every contraction of the list, in the list's order.
void makeContractionClues(const WordList& words, CluePairs& out);
