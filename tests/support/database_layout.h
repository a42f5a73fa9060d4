// Plain clue records for tests, benchmarks and fuzz targets, and their layout: entries and clue
// texts in byte order, records grouped by entry, blocks cut between entries, as the loader
// expects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/database_writer.h"

// One clue record in plain form.
struct DatabaseRecord {
  std::string entry;
  std::string clue;
  uint16_t useCount = 1;
  uint16_t difficultySum = 0;
  int16_t year = 0;  // 0 = unknown
  bool themeEntry = false;
  int8_t publisherIndex = 16;
};

// Entries: the distinct entry words in byte order. Clue texts: the distinct texts in byte order.
// Records: grouped by entry in byte order, keeping the given order within an entry. Answer
// lists: every entry a text was used for, ascending, with the thesaurus mark when all of those
// records are of the Thesaurus. Publishers: those that occur, ascending.
DatabaseLayout layoutDatabase(const std::vector<DatabaseRecord>& records,
                              const LayoutOptions& options = {});

namespace testutil {

// A DatabaseRecord set up field by field by name, for tables of records:
//   TestRecord("MANED", "Like a lion").uses(3).difficultySum(9).year(2021).publisher(10)
// Fields not named keep DatabaseRecord's defaults.
class TestRecord {
 public:
  TestRecord(std::string entry, std::string clue) {
    record_.entry = std::move(entry);
    record_.clue = std::move(clue);
  }
  TestRecord& uses(uint16_t n) {
    record_.useCount = n;
    return *this;
  }
  TestRecord& difficultySum(uint16_t sum) {
    record_.difficultySum = sum;
    return *this;
  }
  TestRecord& year(int16_t year) {
    record_.year = year;
    return *this;
  }
  TestRecord& publisher(int8_t index) {
    record_.publisherIndex = index;
    return *this;
  }
  TestRecord& theme(bool themeEntry = true) {
    record_.themeEntry = themeEntry;
    return *this;
  }
  operator DatabaseRecord() const { return record_; }  // NOLINT: tables convert implicitly

 private:
  DatabaseRecord record_;
};

}  // namespace testutil
