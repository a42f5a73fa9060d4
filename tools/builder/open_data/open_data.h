// The open default database's clue uses, made from Debian's dictionary packages. Each source
// below gives (entry, clue) pairs: WordNet's glosses and the thesaurus's synonyms as before, and
// clues made for everyday crossword fill (inflections, people's names, foreign words, more
// definitions, contractions, fill-in-the-blank partials, places, abbreviations). The thesaurus's
// clues are of publisher "Thesaurus", every other source's of "other sources". Each (entry, clue)
// pair is kept once, from the first source that gives it, and a clue that contains its own answer
// is left out.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/builder/record_layout.h"
#include "tools/builder/use_reader.h"

// The sources, in the order their clues are taken.
enum OpenDataSource : unsigned {
  kWordNetSource,      // WordNet's glosses (wordnet-base)
  kThesaurusSource,    // the thesaurus's synonyms (mythes-en-us)
  kInflectionSource,   // plurals, verb forms, comparatives of WordNet's words (wamerican-insane)
  kContractionSource,  // ISNT "Is not" (wamerican-insane)
  kNameSource,         // name parts of WordNet's people: EDNA "Writer Ferber"
  kElementSource,      // the chemical elements (dict-elements): IRON "Element 26"
  kGcideSource,        // GCIDE's definitions of words WordNet lacks (dict-gcide)
  kJargonSource,       // the Jargon File's (dict-jargon)
  kFoldocSource,       // FOLDOC's (dict-foldoc)
  kForeignSource,      // French, Spanish, German, Italian, Latin words (dict-freedict-*-eng)
  kPartialSource,      // fill-in-the-blank from multi-word expressions: SEA "'___ lion'"
  kGcideInflectionSource,  // forms of GCIDE's words WordNet lacks: EKED "Increased"
  kPlaceSource,            // WordNet's places in crossword style: RENO "City in western Nevada"
  kAcronymSource,          // V.E.R.A.'s abbreviations (dict-vera): EDT "Eastern Daylight Time"
  kOpenDataSourceCount
};
using OpenDataSources = std::bitset<kOpenDataSourceCount>;

// The source's name on the command line and in the summary ("wordnet", "inflections", ...).
const char* openDataSourceName(unsigned source);
// The sources a plain --open-data build takes.
OpenDataSources defaultOpenDataSources();
// A comma-separated list of source names, "default" for the default set or "all"; false with a
// message naming the bad name, or when no source is named.
bool parseOpenDataSources(const std::string& list, OpenDataSources& sources, std::string& error);

struct OpenDataPaths {
  std::string wordnetDir = "/usr/share/wordnet";  // data.*, index.*, *.exc
  std::string thesaurus = "/usr/share/mythes/th_en_US_v2.dat";
  std::string wordnetCopyright = "/usr/share/doc/wordnet-base/copyright";
  std::string thesaurusCopyright = "/usr/share/doc/mythes-en-us/copyright";
  std::string wordList = "/usr/share/dict/american-english-insane";
  std::string dictdDir = "/usr/share/dictd";  // NAME.index and NAME.dict.dz
  std::string docDir = "/usr/share/doc";      // PACKAGE/copyright of the other packages
};

struct OpenDataReading {
  StringTable clues;                         // the clue texts, which the uses point into
  std::vector<UseBatch> uses;                // one batch
  uint64_t selfClues = 0;                    // clues dropped for containing their answer
  uint64_t duplicates = 0;                   // (entry, clue) pairs seen before
  uint64_t kept[kOpenDataSourceCount] = {};  // pairs kept, by source
  std::string licence;                       // the LICENSE-data text
};

// Reads the packages that `sources` need, from `paths`, on up to `threads` threads, into
// `tables` and `reading` (texts copied). False with a message when a file cannot be read or a
// table is full.
bool readOpenData(const OpenDataPaths& paths, const OpenDataSources& sources, unsigned threads,
                  UseTables& tables, OpenDataReading& reading, std::string& error);
