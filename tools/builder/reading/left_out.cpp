#include "tools/builder/reading/left_out.h"

#include <algorithm>

void LeftOut::add(const LeftOut& other) {
  badLines += other.badLines;
  skippedFiles += other.skippedFiles;
  skippedDirectories += other.skippedDirectories;
  crossReferences += other.crossReferences;
  yearsOutOfRange += other.yearsOutOfRange;
  for (const auto& column : other.ignoredColumns) ignoreColumn(column);
  otherFiles += other.otherFiles;
  otherNames.insert(otherNames.end(), other.otherNames.begin(), other.otherNames.end());
}

void LeftOut::ignoreColumn(const std::string& column) {
  if (std::find(ignoredColumns.begin(), ignoredColumns.end(), column) == ignoredColumns.end()) {
    ignoredColumns.push_back(column);
  }
}

std::string withCommas(uint64_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string leftOutText(const LeftOut& leftOut) {
  std::string out;
  const auto count = [](uint64_t n, const char* one, const char* many) {
    return withCommas(n) + " " + (n == 1 ? one : many);
  };
  if (leftOut.skippedFiles > 0) {
    out += "; " + count(leftOut.skippedFiles, "input file", "input files") + " skipped";
  }
  if (leftOut.skippedDirectories > 0) {
    out += "; " +
           count(leftOut.skippedDirectories, "unreadable directory", "unreadable directories") +
           " skipped";
  }
  if (leftOut.crossReferences > 0) {
    out += "; " + count(leftOut.crossReferences, "cross-reference clue", "cross-reference clues") +
           " left out";
  }
  if (leftOut.yearsOutOfRange > 0) {
    out += "; " + count(leftOut.yearsOutOfRange, "use", "uses") +
           " with a year outside 1900-2027, read as unknown";
  }
  if (!leftOut.ignoredColumns.empty()) {
    out += "; ignored column";
    if (leftOut.ignoredColumns.size() > 1) out += 's';
    for (size_t i = 0; i < leftOut.ignoredColumns.size(); ++i) {
      out += (i == 0 ? " " : ", ") + leftOut.ignoredColumns[i];
    }
  }
  if (leftOut.otherFiles > 0) {
    out += "; " + count(leftOut.otherFiles, "file", "files") +
           " not read (neither a puzzle file nor a clue-use file with a header):";
    for (size_t i = 0; i < leftOut.otherNames.size(); ++i) {
      out += (i == 0 ? " " : ", ") + leftOut.otherNames[i];
    }
    if (leftOut.otherFiles > leftOut.otherNames.size()) {
      out += " and " + withCommas(leftOut.otherFiles - leftOut.otherNames.size()) + " more";
    }
  }
  return out;
}
