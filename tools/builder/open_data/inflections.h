// Inflected forms of WordNet's words as crossword answers: plurals, verb forms and comparatives,
// each clued by the base word's synonyms inflected the same way (ERAS "Epochs", RAN
// "Sprinted") and by its gloss inflected where its shape allows ("Lyric poems with complex
// stanza forms" for ODES). Irregular forms come from WordNet's exception lists; a regular
// spelling is used only when the word list (SCOWL) holds it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/builder/open_data/clue_pairs.h"
#include "tools/builder/open_data/thesaurus.h"
#include "tools/builder/open_data/word_list.h"
#include "tools/builder/open_data/wordnet.h"

enum class Inflection {
  kPlural,
  kThirdPerson,
  kPast,
  kPresentParticiple,
  kComparative,
  kSuperlative
};
constexpr int kInflectionCount = 6;

// The regular spellings of `inflection` of the lower-case word `word`, the likeliest first:
// "boxes" for box, "tries" for try, "stopped" before "stoped" for stop, "making" for make,
// "redder" for red.
std::vector<std::string> regularInflections(std::string_view word, Inflection inflection);

// The inflection that an exception list's form of a lemma is, by its part of speech (0-3 as in
// kWordNetPartsOfSpeech) and its ending: nouns give plurals; a verb form ending in "ing" is the
// present participle, one ending in "s" (but "was") the third person, any other the past tense
// or participle; an adjective form ending in "est" the superlative, any other the comparative.
// False for adverbs and for "am" and "are", which fit none.
bool irregularInflection(std::string_view form, int pos, Inflection& inflection);

class Inflector {
 public:
  // Takes the irregular forms of `wordnet`'s exception lists; both must outlive the object.
  Inflector(const WordNet& wordnet, const WordList& words);

  // The spellings of `inflection` of the lower-case word `word`: the exception lists' forms
  // when they have some (a form equal to the word itself left out), else the regular
  // spellings that the word list holds (for a plural or third person all of them, "zeros" and
  // "zeroes"; else the first). An adjective's regular comparative and superlative are those of
  // a word of one syllable or of two ending in "y" only ("redder", "happier", not "rigider"); a
  // word of one or two letters has no regular forms ("cr" is chromium's symbol).
  // Empty when there is none.
  std::vector<std::string> formsOf(std::string_view word, Inflection inflection) const;

  // The one spelling to inflect a synonym with: the exception lists' form when they have
  // exactly one, else the first regular spelling the word list holds; "" when there is none or
  // the exception lists give several ("went", "gone").
  std::string formOf(std::string_view word, Inflection inflection) const;

  // A phrase inflected by its head word: a verb phrase by its first word ("take off" gives "took
  // off"), a noun phrase by its last word or the word before " of " ("sea lion", "man of war"),
  // an adjective by its only word, or as "More X" / "Most X" when it has no form of its own.
  // "" when the head word cannot be inflected.
  std::string phraseFormOf(std::string_view phrase, Inflection inflection) const;

 private:
  const WordList& words_;
  std::unordered_map<std::string_view, std::vector<std::string_view>> irregular_[kInflectionCount];
};

// Whether WordNet has `word` as a lemma of part of speech `pos` (0 noun, 1 verb, 2 adjective).
using WordKnown = std::function<bool(std::string_view word, int pos)>;

// A gloss clue (as glossClue gives it) inflected. A noun's "A lyric poem with ..." becomes
// "Lyric poems with ...": the head noun (the last word before a preposition, a bracket, a
// participle that is not a noun, or a comma after a noun that is not also an adjective) takes
// the plural, and a verb after "who", "that" or "which" agrees ("a particle that is charged"
// gives "Particles that are charged"), as does one after "any" ("any chamber that is
// connected" gives "Chambers that are connected", but "any one" nothing); "any of several large
// seals" is plural already and gives "Large seals". A verb's first word, after a leading "to", and
// a verb after "or" or "and" take the verb form. "" when the gloss has another shape (a noun
// without "a", "an" or "any") or a word cannot be inflected.
std::string inflectedGloss(std::string_view clue, Inflection inflection, const Inflector& inflector,
                           const WordKnown& known);

// The clues of every inflected form of every single-word, lower-case lemma of WordNet's nouns,
// verbs and adjectives: up to six synonyms of its first senses (WordNet's, then the
// thesaurus's of the same part of speech) and the first two senses' glosses, inflected.
void makeInflectionClues(const WordNet& wordnet, const ThesaurusSynonyms& thesaurus,
                         const Inflector& inflector, CluePairs& out);
