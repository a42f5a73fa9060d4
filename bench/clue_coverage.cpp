// Measures how much of a list of common crossword answers a database clues: the share of the
// list's answers that have at least one clue (of any publisher). Not a benchmark of speed but
// of the database's contents; bench/coverage.sh runs it on the default database.
//
// Usage: clue_coverage DBDIR LIST... [--missing]
//   LIST       one answer a line (letters, any case); empty lines and lines starting with #
//              are passed over, and an answer listed twice counts once
//   --missing  also print the answers without a clue, ten a line
#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "db/byte_source.h"
#include "db/clue_database.h"
#include "db/theme_groups.h"

int main(int argc, char** argv) {
  std::vector<std::string> lists;
  bool missing = false;
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == "--missing") {
      missing = true;
    } else {
      lists.push_back(argv[i]);
    }
  }
  if (argc < 3 || lists.empty()) {
    std::fprintf(stderr, "usage: clue_coverage DBDIR LIST... [--missing]\n");
    return 2;
  }
  const std::string dir = argv[1];
  auto index = openFileSource(dir + "/clueptrs");
  if (!index) {
    std::fprintf(stderr, "clue_coverage: no database in %s\n", dir.c_str());
    return 1;
  }
  ClueDatabase db;
  if (!db.load(*index, openFileSource(dir + "/cluedata"), ThemeGroups{}).ok()) {
    std::fprintf(stderr, "clue_coverage: cannot load the database in %s\n", dir.c_str());
    return 1;
  }
  for (const auto& name : lists) {
    std::ifstream in(name);
    if (!in) {
      std::fprintf(stderr, "clue_coverage: cannot read %s\n", name.c_str());
      return 1;
    }
    std::set<std::string> seen;
    std::vector<std::string> without;
    size_t answers = 0, clued = 0;
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      std::string word;
      for (char c : line) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
          word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
      }
      if (word.empty() || !seen.insert(word).second) continue;
      ++answers;
      if (!db.cluesOfEntry(word).list().empty()) {
        ++clued;
      } else {
        without.push_back(word);
      }
    }
    std::printf(
        "%s: %zu of %zu answers have a clue (%.1f%%)\n", name.c_str(), clued, answers,
        answers == 0 ? 0.0 : 100.0 * static_cast<double>(clued) / static_cast<double>(answers));
    if (missing) {
      for (size_t i = 0; i < without.size(); ++i) {
        std::printf("%s%s", without[i].c_str(),
                    (i % 10 == 9 || i + 1 == without.size()) ? "\n" : " ");
      }
    }
  }
  return 0;
}
