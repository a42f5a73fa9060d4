// Inflected forms of GCIDE's words that WordNet lacks (EKE gives EKED and EKES), clued by the
// word's GCIDE definitions inflected alike ("To increase" gives EKED "Increased"). The forms are
// those the article's header lists ("[imp. & p. p. {Eked}; p. pr. & vb. n. {Eking}.]", "n.; pl.
// {Atria}") and, for the inflections it does not list, the regular spellings; every form is
// kept only when the word list (SCOWL) holds it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/builder/open_data/clue_pairs.h"
#include "tools/builder/open_data/dictd.h"
#include "tools/builder/open_data/inflections.h"
#include "tools/builder/open_data/wordnet.h"

// What an article's header says of its word: its part of speech (0 noun, 1 verb, 2 adjective,
// -1 another or none: the first of "n.", "v. t.", "v. i." and "a." after the headword) and the
// forms it lists, lower-cased, each with its inflection ("imp." and "p. p." the past, "p. pr."
// and "vb. n." the present participle, "pl." the plural, "compar." and "superl.", in either
// case), in order.
struct GcideForms {
  int pos = -1;
  std::vector<std::pair<Inflection, std::string>> forms;
};
GcideForms gcideForms(std::string_view article);

// The forms and their clues of every one-word headword of GCIDE (from its own article) that
// WordNet has no lemma of for the article's part of speech: nouns their plural, verbs their
// third person, past and present participle, adjectives (as Inflector::formsOf allows) their
// comparative and superlative. A form the header lists wins over the regular spellings of its
// inflection. Each form is clued by the article's definitions (gcideClues) as inflectedGloss
// inflects them; a form none of them fits gets no clue.
void makeGcideInflectionClues(const DictdDatabase& gcide, const WordNet& wordnet,
                              const Inflector& inflector, const WordList& words, CluePairs& out);
