// The readers of WordNet and the thesaurus on small files written like Debian's, and the open
// database built from them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/builder/build_helpers.h"
#include "tests/support/testutil.h"
#include "tools/builder/builder.h"
#include "tools/builder/open_data/thesaurus.h"
#include "tools/builder/open_data/wordnet.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(GlossClue, KeepsTheDefinitionCapitalisedAndShort) {
  const std::string longGloss =
      "a " + std::string(20, 'x') + " " + std::string(300, 'y') + "; \"example\"";
  const struct {
    std::string gloss, clue;
  } cases[] = {
      {"a member of the genus Canis; \"the dog barked\"", "A member of the genus Canis"},
      {"(biology) the basic unit of all organisms; they may exist",
       "(Biology) the basic unit of all organisms"},
      {"the act of putting one thing in the place of another: \"he sent Smith in\"",
       "The act of putting one thing in the place of another"},
      {"significant progress (especially in the phrase \"make strides\"); \"big strides\"",
       "Significant progress (especially in the phrase \"make strides\")"},
      {"in great numbers  ", "In great numbers"},
      {"\"example only\"", ""},
      {"a " + std::string(260, 'z'), "A"},
      {longGloss, "A " + std::string(20, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gloss.substr(0, 50));
    EXPECT_EQ(glossClue(c.gloss), c.clue);
  }
  std::string words, kept = "Word";
  while (words.size() < 300) words += "word ";
  for (int i = 0; i < 50; ++i) kept += " word";  // 254 bytes: the last word that fits
  EXPECT_EQ(glossClue(words), kept);
}

TEST(WordNetPhrase, TurnsUnderscoresToSpacesAndDropsAdjectiveMarkers) {
  EXPECT_EQ(wordNetPhrase("sea_lion"), "sea lion");
  EXPECT_EQ(wordNetPhrase("galore(ip)"), "galore");
  EXPECT_EQ(wordNetPhrase("elect(p)"), "elect");
  EXPECT_EQ(wordNetPhrase("former(a)"), "former");
  EXPECT_EQ(wordNetPhrase("(a)"), "(a)");
}

const char kNounData[] =
    "  1 This software and database is being provided to you, the LICENSEE, by  \n"
    "02082690 05 n 02 sea_lion 0 sealion 0 001 @ 02077948 n 0000 | any of several large eared "
    "seals; \"sea lions are noisy\"  \n"
    "02129165 05 n 01 lion 0 002 @ 02127808 n 0000 | a lion of the sea; a big cat  \n"
    "09190000 17 n 02 abyss 0 chasm 0 000 | chasm  \n"
    "not a synset line\n";
const char kAdjData[] =
    "00001740 00 a 01 galore(ip) 0 000 | in great numbers; \"apples galore\"  \n";
const char kThesaurus[] =
    "UTF-8\n"
    "lion|2\n"
    "(noun)|king of beasts|Panthera leo|big cat (generic term)\n"
    "(noun)|celebrity (similar term)|social lion|hero (antonym)|idol (related term)\n"
    "abyss|1\n"
    "(noun)|Chasm|pit\n";

TEST(OpenDataReaders, WalkWordNetWordsAndThesaurusSynonyms) {
  Pairs words;
  forEachWordNetWord(kNounData, [&](std::string_view w, std::string_view g) {
    words.emplace_back(std::string(w), std::string(g.substr(0, 12)));
  });
  EXPECT_EQ(words, (Pairs{{"sea_lion", "any of sever"},
                          {"sealion", "any of sever"},
                          {"lion", "a lion of th"},
                          {"abyss", "chasm  "},
                          {"chasm", "chasm  "}}));
  Pairs synonyms;
  forEachThesaurusSynonym(kThesaurus,
                          [&](std::string_view h, std::string_view, std::string_view s) {
                            synonyms.emplace_back(std::string(h), std::string(s));
                          });
  EXPECT_EQ(synonyms, (Pairs{{"lion", "king of beasts"},
                             {"lion", "Panthera leo"},
                             {"lion", "celebrity"},
                             {"lion", "social lion"},
                             {"abyss", "Chasm"},
                             {"abyss", "pit"}}));
}

TEST(OpenDataBuild, MakesOneClueOfEachPairWithoutGiveaways) {
  testutil::TempDir tmp;
  testutil::writeFile(tmp.file("data.noun"), kNounData);
  testutil::writeFile(tmp.file("data.adj"), kAdjData);
  testutil::writeFile(tmp.file("data.verb"), "");
  testutil::writeFile(tmp.file("data.adv"), "");
  testutil::writeFile(tmp.file("th.dat"), kThesaurus);
  testutil::writeFile(tmp.file("wn-copyright"),
                      "Format: x\nUpstream-Name: WordNet\n\nFiles: *\nCopyright: Princeton\n"
                      "License: WordNet3.0\n WordNet 3.0 Copyright 2006\n\nFiles: debian/*\n"
                      "License: GPL-2+\n");
  testutil::writeFile(tmp.file("th-copyright"),
                      "Format: x\nUpstream-Name: dictionaries\n\nFiles: dictionaries/de/*\n"
                      "License: GPL\n\nFiles: dictionaries/en/*\nCopyright: Kevin Atkinson\n"
                      "License: custom0\n  Permission to use\n");
  BuildOptions options;
  options.outDir = tmp.file("db");
  options.openData = true;
  options.openDataPaths = {tmp.path(), tmp.file("th.dat"), tmp.file("wn-copyright"),
                           tmp.file("th-copyright")};
  options.openDataSources.reset();
  options.openDataSources.set(kWordNetSource).set(kThesaurusSource);
  std::ostringstream out, err;
  ASSERT_EQ(runBuild(options, out, err), 0) << err.str();
  // The summary counts the pairs each source gave (not those left out or given before).
  const std::string summary = out.str();
  EXPECT_NE(summary.find("\nwordlode-build: clues by source: wordnet 3, thesaurus 4\n"),
            std::string::npos)
      << summary;
  const std::string db = tmp.file("db");
  EXPECT_EQ(buildtest::recordRows(db), (std::vector<std::string>{
                                           "ABYSS|Chasm|unk|1|0|0|0",
                                           "ABYSS|pit|ZZZ|1|0|0|0",
                                           "GALORE|In great numbers|unk|1|0|0|0",
                                           "LION|Panthera leo|ZZZ|1|0|0|0",
                                           "LION|celebrity|ZZZ|1|0|0|0",
                                           "LION|king of beasts|ZZZ|1|0|0|0",
                                           "SEALION|Any of several large eared seals|unk|1|0|0|0",
                                       }));
  EXPECT_EQ(buildtest::answerRows(db), (std::vector<std::string>{
                                           "Any of several large eared seals: SEALION",
                                           "Chasm: ABYSS",
                                           "In great numbers: GALORE",
                                           "Panthera leo: LION*",
                                           "celebrity: LION*",
                                           "king of beasts: LION*",
                                           "pit: ABYSS*",
                                       }));
  const std::string licence = testutil::readFile(db + "/LICENSE-data");
  EXPECT_NE(licence.find(" WordNet 3.0 Copyright 2006\n"), std::string::npos) << licence;
  EXPECT_NE(licence.find("Files: dictionaries/en/*\nCopyright: Kevin Atkinson"), std::string::npos);
  EXPECT_EQ(licence.find("GPL"), std::string::npos) << licence;
}

TEST(OpenDataSources, AreNamedInAListOrAsASet) {
  OpenDataSources sources;
  std::string error;
  ASSERT_TRUE(parseOpenDataSources("thesaurus,gcide", sources, error)) << error;
  EXPECT_EQ(sources, OpenDataSources().set(kThesaurusSource).set(kGcideSource));
  ASSERT_TRUE(parseOpenDataSources("partials,default", sources, error)) << error;
  EXPECT_EQ(sources, defaultOpenDataSources());
  ASSERT_TRUE(parseOpenDataSources("all", sources, error)) << error;
  EXPECT_TRUE(sources.all());
  for (unsigned s = 0; s < kOpenDataSourceCount; ++s) {
    ASSERT_TRUE(parseOpenDataSources(openDataSourceName(s), sources, error)) << s;
    EXPECT_EQ(sources, OpenDataSources().set(s));
  }
  EXPECT_FALSE(parseOpenDataSources("wordnet,WordNet", sources, error));
  EXPECT_EQ(error.substr(0, 36), "unknown open-data source 'WordNet' (");
  EXPECT_FALSE(parseOpenDataSources(",,", sources, error));
  EXPECT_EQ(error, "no open-data source named");
}

TEST(OpenDataBuild, FailsWhenASourceIsMissing) {
  testutil::TempDir tmp;
  BuildOptions options;
  options.outDir = tmp.file("db");
  options.openData = true;
  options.openDataPaths.wordnetDir = tmp.path();
  options.openDataSources.reset();
  options.openDataSources.set(kWordNetSource).set(kThesaurusSource);
  std::ostringstream out, err;
  EXPECT_EQ(runBuild(options, out, err), 1);
  EXPECT_EQ(err.str(), "wordlode-build: cannot open " + tmp.file("data.noun") +
                           ": No such file or directory\n");
  EXPECT_EQ(buildtest::listDir(tmp.path()), std::vector<std::string>{});
}

}  // namespace
