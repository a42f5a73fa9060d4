// Readers of Debian's open dictionary data: WordNet's data files (every lemma of a synset with
// the synset's gloss) and the MyThes English thesaurus (a headword with its synonyms), and the
// licence text shipped with a database made from them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

struct OpenDataPaths {
  std::string wordnetDir = "/usr/share/wordnet";  // holds data.noun, data.verb, data.adj, data.adv
  std::string thesaurus = "/usr/share/mythes/th_en_US_v2.dat";
  std::string wordnetCopyright = "/usr/share/doc/wordnet-base/copyright";
  std::string thesaurusCopyright = "/usr/share/doc/mythes-en-us/copyright";
};

// The WordNet data files read, in this order.
extern const char* const kWordNetDataFiles[4];

// Calls fn(word, gloss) for every word of every synset line of a WordNet data file, with the
// word as written there ("sea_lion", "galore(ip)") and the synset's whole gloss. Licence lines
// (starting with spaces) and lines that do not parse are passed over.
void forEachWordNetWord(std::string_view dataFile,
                        const std::function<void(std::string_view, std::string_view)>& fn);

// A WordNet word as a phrase: underscores become spaces and an adjective marker ("(a)", "(p)",
// "(ip)") at its end is dropped.
std::string wordNetPhrase(std::string_view word);

// The clue made of a gloss: its definition (up to the first ";" outside quotes, and before a
// quoted example that follows a ":"), trimmed, first letter capitalised, and cut at a word
// boundary to at most 255 bytes. Empty when nothing is left.
std::string glossClue(std::string_view gloss);

// Calls fn(headword, synonym) for every plain and "similar term" synonym of a MyThes data file
// (generic terms, related terms and antonyms are passed over), with the synonym's annotation
// removed.
void forEachThesaurusSynonym(std::string_view datFile,
                             const std::function<void(std::string_view, std::string_view)>& fn);

// The licence notice for a database made from both sources: the WordNet licence and the
// thesaurus's licence, taken from the packages' copyright files (their texts given here). A
// copyright file whose stanza is not found is copied whole.
std::string openDataLicence(std::string_view wordnetCopyright, std::string_view thesaurusCopyright);
