// A small database shared by the fault tests: a few entries whose listings show every column,
// written to files or loaded from memory.
#pragma once

#include <string>
#include <vector>

#include "db/database_writer.h"

namespace fault {

// Entries LION, LIONS, MANED and OAT with a handful of clues from several publishers and years.
inline std::vector<DatabaseRecord> smallRecords() {
  const struct {
    const char* entry;
    const char* clue;
    uint16_t uses;
    int16_t year;
    int8_t publisher;
  } rows[] = {
      {"LION", "Maned cat", 6, 2017, 0},       {"LION", "Pride member", 3, 2013, 9},
      {"LION", "King of beasts", 9, 2021, 2},  {"LION", "Big cat with a mane?", 1, 2006, 10},
      {"LIONS", "Pride members", 2, 2010, 11}, {"MANED", "Like a lion or a horse", 1, 2014, 12},
      {"OAT", "Grain", 8, 2003, 13},           {"OAT", "Horse feed", 2, 2019, 14},
  };
  std::vector<DatabaseRecord> records;
  for (const auto& r : rows) {
    DatabaseRecord d;
    d.entry = r.entry;
    d.clue = r.clue;
    d.useCount = r.uses;
    d.difficultySum = static_cast<uint16_t>(r.uses * 3);
    d.year = r.year;
    d.publisherIndex = r.publisher;
    records.push_back(std::move(d));
  }
  return records;
}

}  // namespace fault
