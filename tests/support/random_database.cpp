#include "tests/support/random_database.h"

#include <random>
#include <vector>

#include "tests/support/database_layout.h"

namespace testutil {

EncodedDatabase randomDatabase(uint32_t seed, const RandomDatabaseShape& shape) {
  std::mt19937 random(seed);
  std::vector<DatabaseRecord> records;
  for (int k = 0; k < shape.clueTexts; ++k) {
    std::string text = std::to_string(k) + " ";
    for (unsigned n = random() % 12; n > 0; --n) text += kRandomTextLetters[random() % 8];
    for (unsigned e = 0; e <= random() % 3; ++e) {
      records.push_back(TestRecord("E" + std::to_string(random() % shape.entries), text)
                            .uses(static_cast<uint16_t>(1 + random() % 3))
                            .difficultySum(static_cast<uint16_t>(random() % 10))
                            .year(static_cast<int16_t>(1995 + random() % 30))
                            .publisher(static_cast<int8_t>(random() % 18))
                            .theme(random() % 9 == 0));
    }
  }
  LayoutOptions options;
  options.recordsPerBlock = shape.recordsPerBlock;
  return encodeDatabase(layoutDatabase(records, options));
}

ThemeGroups randomDatabaseGroups() {
  ThemeGroups groups;
  groups.wordsOfGroup = {{"E1", "E17", "E250"}, {"E17", "E3"}};
  for (uint32_t g = 0; g < groups.wordsOfGroup.size(); ++g) {
    for (const std::string& w : groups.wordsOfGroup[g]) groups.groupsOfWord[w].push_back(g);
  }
  return groups;
}

std::string randomDatabaseLongs() {
  return "\r\n1\tE17\r\n0 E250\r\n\r\n  1 E3 0 E1\t0\tE17\r\n4 E3\n99999999 E2\n4 NOENTRY\n"
         "4 E3\n0 E1 x 0 E5";
}

}  // namespace testutil
