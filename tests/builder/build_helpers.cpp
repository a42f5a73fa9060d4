#include "tests/builder/build_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "db/publishers.h"
#include "tools/builder/builder.h"

namespace buildtest {

CommandResult runCommand(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  CommandResult result;
  result.status = runBuilderCommand(args, out, err, false);
  result.out = out.str();
  result.err = err.str();
  return result;
}

void loadBuilt(ClueDatabase& db, const std::string& dir) {
  auto index = openFileSource(dir + "/clueptrs");
  ASSERT_TRUE(index) << "no clueptrs in " << dir;
  db.load(*index, openFileSource(dir + "/cluedata"), readThemeGroups(dir + "/longs"));
}

std::vector<std::string> recordRows(const std::string& dir) {
  ClueDatabase db;
  loadBuilt(db, dir);
  std::vector<std::string> rows;
  for (size_t k = 0; k < db.keyCount(); ++k) {
    const std::string word(db.key(k));
    for (const ClueEntry& c : db.cluesOfEntry(word)) {
      std::ostringstream row;
      row << db.entryWord(c.entryIndex()) << "|" << db.clueText(c.clueIndex()) << "|"
          << publisherCode(c.publisherIndex()) << "|" << c.useCount() << "|" << c.difficultySum()
          << "|" << (c.yearCode() < 0 ? 0 : 1900 + c.yearCode()) << "|" << c.isThemeEntry();
      rows.push_back(row.str());
    }
  }
  return rows;
}

std::vector<std::string> answerRows(const std::string& dir) {
  ClueDatabase db;
  loadBuilt(db, dir);
  std::vector<std::string> rows;
  for (uint32_t c = 0; c < db.clueCount(); ++c) {
    std::string row = std::string(db.clueText(c)) + ":";
    for (int32_t item : db.clueAnswers(c)) {
      row += " " + std::string(db.entryWord(static_cast<uint32_t>(item >> 1)));
      if (item & 1) row += "*";
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> listDir(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace buildtest
