// Runs the installed-to-be wordlode-build on Debian's WordNet and thesaurus data (the open
// default database) and reads the result back through the loader.
// Usage: build_open_data_check PATH-TO-wordlode-build
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "db/publishers.h"
#include "tests/builder/build_helpers.h"
#include "tests/support/testutil.h"

namespace {

std::string gBuilder;

// Every clue of `word` with its publisher code, as "code|clue".
std::vector<std::string> cluesOf(ClueDatabase& db, const std::string& word) {
  std::vector<std::string> out;
  for (const ClueEntry& c : db.cluesOfEntry(word)) {
    out.push_back(std::string(publisherCode(c.publisherIndex())) + "|" +
                  std::string(db.clueText(c.clueIndex())));
  }
  return out;
}

// True when `text` has `word` (lower case) with no letter right before or after it, in any case.
bool hasWord(const std::string& text, const std::string& word) {
  std::string lower = text;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  const auto isLetter = [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)) != 0; };
  for (size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) {
    const size_t end = at + word.size();
    if ((at == 0 || !isLetter(lower[at - 1])) && (end == lower.size() || !isLetter(lower[end]))) {
      return true;
    }
  }
  return false;
}

bool hasClue(const std::vector<std::string>& clues, const std::string& wanted) {
  for (const auto& c : clues) {
    if (c == wanted) return true;
  }
  return false;
}

TEST(OpenDataDatabase, HoldsTheDictionaryWordsWithGlossesAndSynonyms) {
  testutil::TempDir tmp;
  const std::string dir = tmp.file("wordlode");
  const std::string command = gBuilder + " --open-data -q -o " + dir;
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  EXPECT_EQ(buildtest::listDir(dir),
            (std::vector<std::string>{"LICENSE-data", "cluedata", "clueoffsets", "clueptrs",
                                      "keyindex", "longs"}));

  ClueDatabase db;
  buildtest::loadBuilt(db, dir);
  EXPECT_GT(db.entryCount(), 140000u);
  EXPECT_GT(db.clueCount(), 200000u);
  EXPECT_EQ(db.databasePublishers(), (std::set<uint32_t>{16, 17}));

  const auto lion = cluesOf(db, "LION");
  EXPECT_TRUE(hasClue(lion,
                      "unk|Large gregarious predatory feline of Africa and India having a tawny "
                      "coat with a shaggy mane in the male"));
  EXPECT_TRUE(hasClue(lion, "ZZZ|king of beasts"));
  for (const auto& c : lion) EXPECT_FALSE(hasWord(c, "lion")) << c;
  EXPECT_FALSE(cluesOf(db, "SEALION").empty());
  EXPECT_FALSE(cluesOf(db, "GALORE").empty());
  EXPECT_TRUE(cluesOf(db, "GALOREIP").empty());

  const std::string licence = testutil::readFile(dir + "/LICENSE-data");
  EXPECT_NE(licence.find("WordNet 3.0 Copyright 2006 by Princeton University"), std::string::npos);
  EXPECT_NE(licence.find("Kevin Atkinson"), std::string::npos);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: build_open_data_check PATH-TO-wordlode-build\n");
    return 2;
  }
  gBuilder = argv[1];
  return RUN_ALL_TESTS();
}
