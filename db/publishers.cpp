#include "db/publishers.h"

const char* const PublisherTable::publisherNames[kPublisherCount] = {
    "ACPT",          "Pellam / AVCX", "KZQ",       "CrosSynergy",
    "Fireball",      "Indie",         "Scrawlin'", "LA Times",
    "Newsday",       "NY Sun",        "NY Times",  "NY Times (pre-Vandel)",
    "Velmar",        "USA Today",     "WaPost",    "Wall St Journal",
    "other sources", "Thesaurus"};

const char* const PublisherTable::publisherCodes[kPublisherCount] = {
    "ACP", "AVC", "KZQ", "CSy", "Frb", "Ind", "Scr", "LAT", "Nsd",
    "NYS", "NYT", "NY*", "Vel", "USA", "WaP", "WSJ", "unk", "ZZZ"};

int publisherIndexOfCode(std::string_view code) {
  for (int i = 0; i < kPublisherCount; ++i) {
    if (code == PublisherTable::publisherCodes[i]) return i;
  }
  return -1;
}

std::string_view publisherCode(int index) {
  if (index < 0 || index >= kPublisherCount) return {};
  return PublisherTable::publisherCodes[index];
}
