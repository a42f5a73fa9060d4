// Writes the database, theme groups, settings files and query list that scripts/memcheck.sh
// runs wordlode-query over: a few hundred entries over three clue blocks and many entry blocks,
// and queries of every kind the entry line takes.
//   memcheck_database DIR
#include <cstdio>
#include <string>
#include <vector>

#include "db/database_writer.h"
#include "settings/settings_file.h"
#include "tests/support/database_layout.h"

namespace {

const char* const kStems[] = {"LION", "OAT", "ARIA", "ERA", "MANE", "SEAL", "ZEBRA", "OFT"};

std::string entryOf(int e) {
  return std::string(kStems[e % 8]) + (e >= 8 ? std::to_string(e) : "");
}

bool writeText(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: memcheck_database DIR\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];

  std::vector<DatabaseRecord> records;
  for (int e = 0; e < 400; ++e) {
    for (int c = 0; c < 8; ++c) {
      DatabaseRecord r;
      r.entry = entryOf(e);
      // Clue texts shared between entries, some punny, some with the words the queries filter.
      const int clue = (e * 7 + c * 13) % 2600;
      r.clue = "Clue " + std::to_string(clue) + (clue % 3 ? " lion" : " horse") +
               (clue % 5 == 0 ? "?" : "");
      r.useCount = static_cast<uint16_t>(1 + (e + c) % 40);
      r.difficultySum = static_cast<uint16_t>(r.useCount * (1 + c % 6));
      r.year = static_cast<int16_t>(c == 7 ? 0 : 1995 + (e + c) % 28);
      r.themeEntry = (e + c) % 11 == 0;
      r.publisherIndex = static_cast<int8_t>((e + 3 * c) % 18);
      records.push_back(std::move(r));
    }
  }
  LayoutOptions options;
  options.recordsPerBlock = 64;
  const DatabaseLayout layout = layoutDatabase(records, options);

  std::vector<std::vector<std::string>> groups(30);
  for (int e = 0; e < 120; ++e) groups[e % 30].push_back(entryOf(e * 3));
  groups[5].push_back("NOTANENTRY");
  const std::string longs = encodeThemeGroups(groups);
  if (!writeDatabaseFiles(dir, encodeDatabase(layout), &longs)) {
    std::perror(dir.c_str());
    return 1;
  }

  UserSettings varied;
  varied.showThemeConflicts = true;
  varied.maxCluesPerWord = 25;
  varied.minYear = 2005;
  varied.sortOrder[0] = Alphabetic;
  varied.sortOrder[4] = Difficulty;
  varied.rareFirst = false;
  for (int p = 0; p < kSettingsPublishers; ++p) varied.publisherColor[p] = p % 3;
  UserSettings sparse;
  sparse.punsOnly = true;
  sparse.hideThemeEntries = true;
  sparse.showClue = sparse.showYear = false;
  sparse.publisherSelected[0] = sparse.publisherSelected[5] = false;
  if (!saveSettings(varied, 0, dir + "/varied.ini") ||
      !saveSettings(sparse, 0, dir + "/sparse.ini")) {
    std::perror("settings");
    return 1;
  }

  std::string queries;
  const auto add = [&](const std::string& q) { queries += q + "\n"; };
  for (int e = 0; e < 400; ++e) {
    add(entryOf(e));
    if (e % 5 == 0) add(entryOf(e).substr(0, 3) + "?*");
    if (e % 7 == 0) add(entryOf(e) + ": clue & -" + std::to_string(e));
  }
  for (const char* q : {"*",
                        "L*",
                        "?A*",
                        "@#*",
                        "[LO]*",
                        "[-LO]??",
                        "Z*: lion",
                        "*: -horse",
                        "M*:horse&-lion",
                        "*:?",
                        "S*: clue & -1 & lion",
                        "NOSUCHWORD",
                        "lion : -",
                        "",
                        "   ",
                        ":",
                        "&&&",
                        "[",
                        "*[",
                        "a stitch in time saves nine",
                        "now is the time for all good men to come to",
                        "L*:\xff\xfe",
                        "\x01\x02\x03",
                        "sea lion",
                        "*1*2*3*",
                        "O[AF]T*"}) {
    add(q);
  }
  add(std::string(300, 'A'));
  add(std::string(120, '*') + "Z");
  return writeText(dir + "/queries.txt", queries) ? 0 : 1;
}
