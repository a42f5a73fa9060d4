// Definitions from GCIDE, the Collaborative International Dictionary of English (dict-gcide),
// for the words that WordNet lacks: function words (THE, NOR, ONTO), archaic and poetic words
// (ERE "Before, poetically") and the rest of the 1913 Webster's headwords.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/builder/open_data/clue_pairs.h"
#include "tools/builder/open_data/dictd.h"

// `text` with GCIDE's markup resolved: accent codes become their letters ("Zo[\"o]logy" gives
// "Zoology", "[ae]" "ae"), cross-reference braces are dropped, and other bracketed notes are
// removed.
std::string gcideText(std::string_view text);

// The clues of one article, at most `limit`: the first line of each numbered sense (or the
// first definition after the headword, pronunciation and etymology), cut like a WordNet gloss,
// with a usage label turned into words ("[Poetic]" gives ", poetically", "[Colloq.]" ",
// informally"). Senses labelled obsolete, pointers to another form ("imp. of {Run}", "See
// {Ear}") and empty ones are left out.
std::vector<std::string> gcideClues(std::string_view article, size_t limit);

// True when the article is the headword's own ("Ran \Ran\, n. ..." for Ran), not the article
// of another word that the index also files it under (Run's, for "Ran").
bool isGcideArticleOf(std::string_view headword, std::string_view article);

// The clues of every one-word headword whose entry word `known` does not hold, at most three
// for one answer.
void makeGcideClues(const DictdDatabase& gcide, const std::function<bool(std::string_view)>& known,
                    CluePairs& out);
