// Fill-in-the-blank partials from the multi-word expressions of WordNet and GCIDE: every run of
// words of an expression, but not all of them, is an answer clued by the expression with the
// run left blank, as crosswords clue the pieces of a phrase: SEA "'___ lion' (eared seal)",
// ERIE "'Lake ___'".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/builder/open_data/clue_pairs.h"
#include "tools/builder/open_data/dictd.h"
#include "tools/builder/open_data/wordnet.h"

// The partial clues of one expression of two to four words (single spaces): a run is left out
// when its entry word has fewer than three letters or it holds an abbreviation such as "St."
// (which other runs' clues keep), and the expression when a word is not made of letters
// (apostrophes and hyphens inside allowed) nor such an abbreviation, and a clue that contains
// its own answer ("'Sea ___' (a lion of the sea)" for LION). A word ending in "'s" is also
// left out without it: ELMO "'St. ___'s fire'" beside ELMOS "'St. ___ fire'". `hint`, when not
// empty, follows the quoted expression in parentheses.
void addPartialClues(std::string_view phrase, std::string_view hint, CluePairs& out);

// The short hint of a WordNet gloss: its clue (glossClue) when that has at most 28 bytes and no
// bracket, with the gloss's own first letter ("sale condition", "United States novelist");
// else "".
std::string partialHint(std::string_view gloss);

// The quoted examples of a WordNet gloss, in order ("leave it as is").
std::vector<std::string_view> glossExamples(std::string_view gloss);

// The partials of an example sentence of three to eight words: each two adjacent lower-case
// words (contractions such as "it's" and "I'm", and "I", included) of at most seven letters
// together, clued by the sentence with the pair as one blank: ASIS "'Leave it ___'", ITSA
// "'___ deal'". Trailing ".", "!" and "?" are dropped.
void addExamplePartialClues(std::string_view example, CluePairs& out);

// The partials of WordNet's multi-word lemmas (hinted by their glosses), of GCIDE's multi-word
// headwords when `gcide` is given (unhinted; a capital on the first word only is taken for the
// sentence's, not a name's), and of WordNet's example sentences. At most eight clues for one
// answer, each clue text once: the shortest expressions first, example sentences last.
void makePartialClues(const WordNet& wordnet, const DictdDatabase* gcide, CluePairs& out);
