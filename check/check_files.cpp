#include "check/check_files.h"

CheckTotals totalsOf(const std::vector<CheckedFileResult>& files) {
  CheckTotals totals;
  for (const CheckedFileResult& file : files) {
    for (const ClueFreshness& result : file.results) {
      ++totals.clues;
      totals.debuts += result.debut() ? 1 : 0;
      totals.same += result.sameUses > 0 ? 1 : 0;
      totals.near += result.nearUses > 0 ? 1 : 0;
    }
  }
  return totals;
}

void checkFiles(ClueDatabase& db, const UserSettings& settings, const RunFilters& run,
                const std::vector<std::string>& paths, std::vector<CheckedFileResult>& files,
                std::vector<std::string>& errors) {
  for (const std::string& path : paths) {
    std::vector<CheckedFile> read;
    std::string error;
    if (!readCheckedFiles(path, read, error)) {
      errors.push_back(error);
      continue;
    }
    for (CheckedFile& file : read) {
      CheckedFileResult& checked = files.emplace_back();
      checked.results = checkClues(db, settings, run, file.clues);
      checked.file = std::move(file);
    }
  }
}
