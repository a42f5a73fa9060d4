// What a build read but did not turn into uses, counted by cause, for the summary line and for
// the check that a build accepted anything at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LeftOut {
  uint64_t badLines = 0;            // lines that broke a rule, skipped (--skip-invalid)
  uint64_t skippedFiles = 0;        // inputs that could not be read or used, skipped
  uint64_t skippedDirectories = 0;  // directories that could not be read, skipped
  uint64_t crossReferences = 0;     // "See 17-Across" clues, dropped
  uint64_t yearsOutOfRange = 0;     // uses kept with an unknown year: theirs was outside 1900-2027
  std::vector<std::string> ignoredColumns;  // header columns not read, each name once
  uint64_t otherFiles = 0;  // files of directories that are no input of any kind, not read
  std::vector<std::string> otherNames;  // the first few of them

  // Adds the counts of `other` and its ignored columns not yet named.
  void add(const LeftOut& other);
  // Names `column` among the ignored ones unless it is there already.
  void ignoreColumn(const std::string& column);
};

// The summary's account of what was left out, every part after "; ", in the order: files
// skipped, directories skipped, cross-references dropped, years out of range, ignored columns,
// files not read (with the names kept); "" when there is nothing to say. (Bad lines are counted by
// the summary itself as "skipped lines".)
std::string leftOutText(const LeftOut& leftOut);

// "1,234,567" for 1234567.
std::string withCommas(uint64_t n);
