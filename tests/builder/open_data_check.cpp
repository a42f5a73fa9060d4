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
  for (const ClueEntry& c : db.cluesOfEntry(word).list()) {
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

// True when some clue of `clues` starts with `prefix`.
bool hasClueStarting(const std::vector<std::string>& clues, const std::string& prefix) {
  for (const auto& c : clues) {
    if (c.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

TEST(OpenDataDatabase, HoldsTheDictionaryWordsWithGlossesAndSynonyms) {
  testutil::TempDir tmp;
  const std::string dir = tmp.file("wordlode");
  const std::string command = gBuilder + " --open-data -o " + dir + " > " + tmp.file("summary");
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  // Every source gave clues, and the summary counts them.
  const std::string summary = testutil::readFile(tmp.file("summary"));
  const size_t bySource = summary.find("\nwordlode-build: clues by source: wordnet ");
  ASSERT_NE(bySource, std::string::npos) << summary;
  for (const char* source :
       {"thesaurus", "inflections", "contractions", "names", "elements", "gcide", "jargon",
        "foldoc", "foreign", "partials", "gcide-inflections", "places", "acronyms"}) {
    EXPECT_NE(summary.find(std::string(", ") + source + " ", bySource), std::string::npos)
        << source;
    EXPECT_EQ(summary.find(std::string(", ") + source + " 0", bySource), std::string::npos)
        << source;
  }
  EXPECT_EQ(buildtest::listDir(dir),
            (std::vector<std::string>{"LICENSE-data", "cluedata", "clueoffsets", "clueptrs",
                                      "keyindex", "longs"}));

  ClueDatabase db;
  buildtest::loadBuilt(db, dir);
  EXPECT_GT(db.entryCount(), 300000u);
  EXPECT_GT(db.clueCount(), 450000u);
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

  // Everyday fill that the dictionaries' headwords alone lack, each of its own source.
  EXPECT_TRUE(hasClue(cluesOf(db, "ERAS"), "unk|Epochs"));
  EXPECT_TRUE(hasClue(cluesOf(db, "ODES"), "unk|Lyric poems with complex stanza forms"));
  EXPECT_TRUE(hasClue(cluesOf(db, "ISNT"), "unk|Is not"));
  EXPECT_TRUE(hasClue(cluesOf(db, "EDNA"), "unk|Writer Ferber"));
  EXPECT_TRUE(hasClue(cluesOf(db, "FERBER"), "unk|Writer Edna"));
  EXPECT_TRUE(hasClue(cluesOf(db, "IRON"), "unk|Element 26"));
  EXPECT_TRUE(hasClue(cluesOf(db, "IRON"), "unk|Fe, to chemists"));
  EXPECT_TRUE(hasClue(cluesOf(db, "ERE"), "unk|Before, poetically"));
  EXPECT_TRUE(hasClueStarting(cluesOf(db, "ETRE"), "unk|'To be,' in "));
  EXPECT_TRUE(hasClueStarting(cluesOf(db, "MUY"), "unk|Very, in "));
  EXPECT_TRUE(hasClue(cluesOf(db, "ASIS"), "unk|'Leave it ___'"));
  EXPECT_TRUE(hasClue(cluesOf(db, "ERIE"), "unk|'Lake ___'"));
  EXPECT_TRUE(hasClue(cluesOf(db, "ELMO"), "unk|'St. ___'s fire'"));
  EXPECT_TRUE(hasClue(cluesOf(db, "EKED"), "unk|Increased"));
  EXPECT_TRUE(hasClue(cluesOf(db, "RENO"), "unk|City in western Nevada"));
  EXPECT_TRUE(
      hasClue(cluesOf(db, "TAHOE"), "unk|Lake on the border between Nevada and California"));
  EXPECT_TRUE(hasClue(cluesOf(db, "EDT"), "unk|Eastern Daylight Time (abbr.)"));
  EXPECT_TRUE(hasClue(cluesOf(db, "UCLA"), "unk|University of California at Los Angeles (abbr.)"));
  for (const char* word :
       {"THE", "AND", "NOR", "ONTO", "ERRS", "RAN", "AROSE", "OMAR", "IGOR", "EKES", "ATRIA"}) {
    const auto clues = cluesOf(db, word);
    EXPECT_FALSE(clues.empty()) << word;
    std::string lower = word;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const auto& c : clues) EXPECT_FALSE(hasWord(c.substr(4), lower)) << word << ": " << c;
  }

  // The licences of every package, the copyleft ones named as such.
  const std::string licence = testutil::readFile(dir + "/LICENSE-data");
  EXPECT_NE(licence.find("WordNet 3.0 Copyright 2006 by Princeton University"), std::string::npos);
  EXPECT_NE(licence.find("Kevin Atkinson"), std::string::npos);
  for (const char* package :
       {"wamerican-insane", "dict-gcide", "dict-jargon", "dict-foldoc", "dict-elements",
        "dict-freedict-fra-eng", "dict-freedict-lat-eng", "dict-vera"}) {
    EXPECT_NE(licence.find(package), std::string::npos) << package;
  }
  std::string intro = licence.substr(0, licence.find("\n\n"));
  for (char& ch : intro) ch = ch == '\n' ? ' ' : ch;
  EXPECT_NE(intro.find("The text taken from GCIDE (dict-gcide, GPL-2+), FOLDOC (dict-foldoc, "
                       "GFDL-1.1+), FreeDict (dict-freedict-fra-eng,"),
            std::string::npos)
      << intro;
  EXPECT_NE(intro.find("GPL-2+ and GPL-3+) and V.E.R.A. (dict-vera, GFDL-NIV-1.1+) is under "
                       "copyleft licences"),
            std::string::npos)
      << intro;
  EXPECT_NE(licence.find("Oliver Heidelbach"), std::string::npos);
  EXPECT_NE(licence.find("Files: deu-eng/*"), std::string::npos);
  EXPECT_NE(licence.find("Jay F. Kominek"), std::string::npos);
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
