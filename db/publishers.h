// The fixed table of the 18 publishers that clue records point to. The row number is the
// publisher index used by records, settings and menu command ids.
#pragma once

#include <string_view>

constexpr int kPublisherCount = 18;
// Rows that rules single out by number.
constexpr int kOtherSourcesIndex = 16;  // "other sources", code "unk"
constexpr int kThesaurusIndex = 17;     // "Thesaurus", code "ZZZ"

struct PublisherTable {
  static const char* const publisherNames[kPublisherCount];
  static const char* const publisherCodes[kPublisherCount];
};

// First row whose code equals `code` exactly (case-sensitive), or -1.
int publisherIndexOfCode(std::string_view code);

// The code of row `index`, or "" when it is outside 0..17.
std::string_view publisherCode(int index);
