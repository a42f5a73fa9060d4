// Readers of WordNet's files as Debian's wordnet-base installs them: the data files (a synset
// per line: its words, pointers and gloss), the index files (every lemma's synsets in sense
// order) and the exception lists (irregular inflections), and the clue made of a gloss.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "import/input_file.h"

// The WordNet data files read, in this order, and the parts of speech they hold.
extern const char* const kWordNetDataFiles[4];
extern const char kWordNetPartsOfSpeech[4];  // 'n', 'v', 'a', 'r'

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

// One synset line of a data file. The views point into the file's text.
struct WordNetSynset {
  uint32_t offset = 0;                  // the line's byte offset, which pointers name
  int lexFile = 0;                      // lexicographer file: 18 is noun.person
  char pos = 0;                         // 'n', 'v', 'a', 's' (adjective satellite) or 'r'
  std::vector<std::string_view> words;  // as written ("Edna_Ferber", "galore(ip)")
  std::vector<uint32_t> instanceOf;     // offsets of its instance hypernyms ("@i" pointers)
  std::string_view gloss;
};

// Parses one data-file line; false for a licence line or one that does not parse.
bool parseWordNetSynset(std::string_view line, WordNetSynset& synset);

// The whole of WordNet that the clue makers use, with the files its views point into.
struct WordNet {
  std::vector<InputFile> files;
  std::vector<WordNetSynset> synsets;  // data files in the order above, lines in file order
  // Per part of speech (index as in kWordNetPartsOfSpeech): a lemma as the index file writes it
  // ("sea_lion", lower case) and the positions in `synsets` of its synsets, in sense order
  // (the most frequent sense first). Empty when the index files were not read.
  std::unordered_map<std::string_view, std::vector<uint32_t>> senses[4];
  // Per part of speech: an irregular form ("ran") and the lemmas it is a form of ("run").
  std::vector<std::pair<std::string_view, std::string_view>> exceptions[4];

  // The position in `synsets` of the synset of part of speech `pos` (0-3) at data-file offset
  // `offset`, or -1.
  int64_t synsetAt(int pos, uint32_t offset) const;

  std::unordered_map<uint64_t, uint32_t> byOffset;  // (pos << 32 | offset) -> position
};

// Calls fn(lemma, offsets) for every lemma line of an index file, with its synset offsets in
// sense order.
void forEachWordNetLemma(std::string_view indexFile,
                         const std::function<void(std::string_view, std::vector<uint32_t>&)>& fn);

// Calls fn(form, lemma) for every lemma of every line of an exception list ("ran run").
void forEachWordNetException(std::string_view excFile,
                             const std::function<void(std::string_view, std::string_view)>& fn);

// Reads data.*, with `withIndex` index.*, and *.exc of the WordNet directory `dir`. The
// exception lists are optional; a missing data or index file is an error ("cannot open PATH:
// reason").
bool readWordNet(const std::string& dir, bool withIndex, WordNet& wordnet, std::string& error);

class CluePairs;

// Every word of every synset (as a phrase) with the synset's gloss clue, in file order.
void makeWordNetClues(const WordNet& wordnet, CluePairs& out);
