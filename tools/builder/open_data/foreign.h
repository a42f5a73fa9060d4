// Foreign-word clues from the FreeDict dictionaries into English (dict-freedict-fra-eng, -spa-,
// -deu-, -ita-, -lat-): a short headword is clued by its English translation and a place or
// person of the language, the way crosswords flag foreign answers: ETRE "'To be,' in Paris",
// MUY "Very, in Valencia".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/builder/open_data/clue_pairs.h"
#include "tools/builder/open_data/dictd.h"

struct ForeignLanguage {
  const char* dictionary;  // "freedict-fra-eng"
  const char* places[4];   // "in Paris", ...: one is picked for each clue
  // Endings of the infinitive, for a dictionary that does not mark verbs ("are", "ere", "ire").
  std::vector<std::string> infinitives;
};

// French, Spanish, German, Italian and Latin, in this order.
const std::vector<ForeignLanguage>& foreignLanguages();

// One translation of a foreign word as a clue: "Very, in Valencia" for a single word, "'To be,'
// in Paris" for several (with "To" before a verb's translation). The place is picked from the
// language's by a hash of the answer and the translation, so every build picks the same.
std::string foreignClue(std::string_view answer, std::string_view translation, bool verb,
                        const ForeignLanguage& language);

// The headword of a FreeDict article's first line ("être /ɛtʀ/ <v>" gives "être") and whether
// its part of speech (the last <...>) is a verb.
std::string_view freeDictHeadword(std::string_view article, bool& verb);

// The translations of an article, in order: the comma-separated parts of its sense lines
// ("1. friend", " [mus.] alto <n>, contralto <n>"), without grammar marks (<n>), domain labels
// ([mus.]) and numbering. A part with a usage label after it ("Ms <n> [Br.]") and a part of
// more than four words are left out.
std::vector<std::string> freeDictTranslations(std::string_view article);

// The clues of one dictionary: every headword of one word of three to eight letters (as an
// entry word) whose article really is its own (not an abbreviation's or a phrase's that the index
// also files under it), clued by its two shortest translations. `isVerb` tells whether an English
// word is a verb, for a language whose dictionary does not mark verbs.
void makeForeignClues(const DictdDatabase& dictionary, const ForeignLanguage& language,
                      const std::function<bool(std::string_view)>& isVerb, CluePairs& out);
