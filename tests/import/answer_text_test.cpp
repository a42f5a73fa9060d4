#include "import/answer_text.h"

#include <gtest/gtest.h>

namespace {

TEST(EntryWord, KeepsLettersAndDigitsFoldsAccentsDropsTheRest) {
  const struct {
    const char* raw;
    const char* entry;
  } cases[] = {
      {"sea lion", "SEALION"},
      {"Sea-Lion", "SEALION"},
      {"R2-D2", "R2D2"},
      {"it's", "ITS"},
      {"Passé", "PASSE"},     // UTF-8
      {"Pass\xE9", "PASSE"},  // Latin-1
      {"Straße", "STRASSE"},
      {"Æsop", "AESOP"},
      {"Œuvre", "OEUVRE"},
      {"\x8Cuvre", "OEUVRE"},  // Windows-1252 byte for Œ
      {"Dvořák", "DVORAK"},    // Latin Extended-A
      {"Łódź", "LODZ"},
      {"ĳssel", "IJSSEL"},
      {"Þór", "THOR"},
      {"naïve café", "NAIVECAFE"},
      {"2 × 3 ÷ 4", "234"},           // signs inside the Latin-1 letter range
      {"Ωmega", "MEGA"},              // letters outside both ranges are dropped
      {"\xC3", "A"},                  // a cut UTF-8 sequence: the text is Latin-1
      {"caf\xC3\xA9 \xFF", "CAFAY"},  // one bad byte makes all of it Latin-1
      {"---", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(entryWord(c.raw), c.entry);
  }
}

TEST(EntryWord, RecognisesTextsThatNeedNoChange) {
  EXPECT_TRUE(isEntryWord("SEALION2"));
  EXPECT_FALSE(isEntryWord("SeaLion"));
  EXPECT_FALSE(isEntryWord("SEA LION"));
  EXPECT_FALSE(isEntryWord("PASS\xC9"));
}

TEST(ClueContainsEntry, FindsTheAnswerAsAWordOrARunOfWords) {
  const struct {
    const char* clue;
    const char* entry;
    bool contains;
  } cases[] = {
      {"A lion of the sea", "LION", true},
      {"Lion's share", "LION", true},
      {"Lioness", "LION", false},
      {"Dandelion", "LION", false},
      {"A sea lion's bark", "SEALION", true},
      {"Sea-lion", "SEALION", true},
      {"Sea lions", "SEALION", false},
      {"Café owner", "CAFE", true},
      {"a", "A", true},
      {"Abc", "A", false},
      {"", "A", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.clue) + " / " + c.entry);
    EXPECT_EQ(clueContainsEntry(c.clue, c.entry), c.contains);
  }
}

}  // namespace
