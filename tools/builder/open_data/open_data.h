// The open default database's clue uses: every WordNet word with its synset's gloss (publisher
// "other sources") and every thesaurus headword with its synonyms (publisher "Thesaurus"), each
// (entry, clue) pair once, without clues that give their own answer away.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/builder/open_data/wordnet.h"
#include "tools/builder/record_layout.h"
#include "tools/builder/use_reader.h"

struct OpenDataReading {
  StringTable clues;           // the clue texts, which the uses point into
  std::vector<UseBatch> uses;  // one batch
  uint64_t selfClues = 0;      // clues dropped for containing their answer
  uint64_t duplicates = 0;     // (entry, clue) pairs seen before
  std::string licence;         // the LICENSE-data text
};

// Reads the sources named by `paths` into `tables` and `reading` (texts copied). A pair given by
// both sources keeps the WordNet clue. False with a message when a file cannot be read.
bool readOpenData(const OpenDataPaths& paths, UseTables& tables, OpenDataReading& reading,
                  std::string& error);
