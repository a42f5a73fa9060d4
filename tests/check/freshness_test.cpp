// The freshness of single clues against a small database: the entry's uses, the same and the
// near clues (the folding rule's cases), the other entries of the same text, and which records
// count under the year bounds and the recency setting.
#include "check/freshness.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "check/clue_text_search.h"
#include "db/publishers.h"
#include "tests/check/check_helpers.h"
#include "tests/support/testutil.h"

namespace {

// A result in one line: "uses N YEAR | same N YEAR CODES | near N YEAR [texts] | elsewhere N:
// ENTRY N, ...", "debut" for the uses of a debut.
std::string describe(const ClueFreshness& r) {
  std::string out = r.debut()
                        ? "debut"
                        : "uses " + std::to_string(r.entryUses) + " " + std::to_string(r.entryYear);
  out += " | same " + std::to_string(r.sameUses) + " " + std::to_string(r.sameYear);
  for (int p : r.samePublishers) out += " " + std::string(publisherCode(p));
  out += " | near " + std::to_string(r.nearUses) + " " + std::to_string(r.nearYear) + " [";
  for (size_t i = 0; i < r.nearTexts.size(); ++i) out += (i ? ", " : "") + r.nearTexts[i];
  out += "] | elsewhere " + std::to_string(r.elsewhereEntries) + ":";
  for (const EntryUses& e : r.elsewhere) out += " " + e.entry + " " + std::to_string(e.uses);
  return out;
}

class FreshnessTest : public ::testing::Test {
 protected:
  FreshnessTest() { testutil::loadRecords(db, checktest::checkRecords()); }

  std::string check(const std::string& entry, const std::string& text, RunFilters run = {},
                    const UserSettings& settings = {}) {
    CheckedClue clue;
    clue.entry = entry;
    clue.text = text;
    const std::vector<ClueFreshness> results = checkClues(db, settings, run, {clue});
    return results.size() == 1 ? describe(results[0]) : "no result";
  }

  ClueDatabase db;
};

TEST_F(FreshnessTest, GivesEachCategoryOfAClue) {
  const std::string lion = "Like a lion";
  const struct {
    const char* what;
    std::string entry, text;
    std::string expected;
  } cases[] = {
      {"same clue, near clues of each kind, other entries; the Thesaurus counts nowhere", "MANED",
       lion,
       "uses 13 2024 | same 4 2019 LAT NYT | near 5 2018 [like a LION, Like  a   lion, Like a "
       "lion!] | elsewhere 2: LEO 5 LION 2"},
      {"outer spaces are trimmed", "MANED", "  " + lion + " ",
       "uses 13 2024 | same 4 2019 LAT NYT | near 5 2018 [like a LION, Like  a   lion, Like a "
       "lion!] | elsewhere 2: LEO 5 LION 2"},
      {"a text that folds alike makes the stored text near, not same", "MANED", "LIKE A LION?",
       "uses 13 2024 | same 0 0 | near 9 2019 [Like a lion, like a LION, Like  a   lion] | "
       "elsewhere 0:"},
      {"an accent folds away", "MANED", "Like a l\xC3\xAFon",
       "uses 13 2024 | same 0 0 | near 9 2019 [Like a lion, like a LION, Like  a   lion] | "
       "elsewhere 0:"},
      {"a text of its own", "MANED", "Hairy-necked",
       "uses 13 2024 | same 0 0 | near 0 0 [] | elsewhere 0:"},
      {"five others named, the most used first, ties in entry order", "ETA", "Greek letter",
       "uses 5 2005 | same 5 2005 NYT | near 0 0 [] | elsewhere 6: IOTA 6 DELTA 4 RHO 4 GAMMA 3 "
       "BETA 2"},
      {"a debut clued as another entry was", "ZYZZY", "Last word",
       "debut | same 0 0 | near 0 0 [] | elsewhere 1: OMEGA 2"},
      {"a debut of a new text", "ZYZZY", "Snout beetle",
       "debut | same 0 0 | near 0 0 [] | elsewhere 0:"},
      {"an entry of Thesaurus records only is a debut", "LEONINE", lion,
       "debut | same 0 0 | near 0 0 [] | elsewhere 3: LEO 5 MANED 4 LION 2"},
      {"a stored text with spaces around it is the same text, for other entries too", "ERA",
       "Age of reptiles", "uses 2 2020 | same 2 2020 NYT | near 0 0 [] | elsewhere 1: EON 3"},
      {"a text stored in Windows-1252 is the same text", "CAFE", "Caf\xC3\xA9 order",
       "uses 2 2011 | same 2 2011 NYT | near 0 0 [] | elsewhere 1: LATTE 1"},
      {"and is found for other entries", "MOCHA", "Caf\xC3\xA9 order",
       "debut | same 0 0 | near 0 0 [] | elsewhere 2: CAFE 2 LATTE 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(check(c.entry, c.text), c.expected);
  }
}

TEST_F(FreshnessTest, CountsOnlyTheRecordsOfTheYearsAsked) {
  UserSettings since2010;
  since2010.minYear = 2010;
  const struct {
    const char* what;
    RunFilters run;
    UserSettings settings;
    std::string expected;
  } cases[] = {
      {"since 2016",
       {2016, std::nullopt, false},
       {},
       "uses 8 2024 | same 3 2019 NYT | near 1 2018 [Like a lion!] | elsewhere 0:"},
      {"until 2009",
       {std::nullopt, 2009, false},
       {},
       "uses 2 2001 | same 0 0 | near 2 2001 [Like  a   lion, L\xC3\xAD"
       "ke a lion] | elsewhere 2: LEO 5 LION 2"},
      {"from 2015 to 2019",
       {2015, 2019, false},
       {},
       "uses 5 2019 | same 4 2019 LAT NYT | near 1 2018 [Like a lion!] | elsewhere 0:"},
      {"the settings' recency",
       {},
       since2010,
       "uses 11 2024 | same 4 2019 LAT NYT | near 3 2018 [like a LION, Like a lion!] | "
       "elsewhere 0:"},
      {"nothing in the years: a debut",
       {2025, std::nullopt, false},
       {},
       "debut | same 0 0 | near 0 0 [] | elsewhere 0:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(check("MANED", "Like a lion", c.run, c.settings), c.expected);
  }
}

TEST_F(FreshnessTest, ChecksManyCluesInTheirOrder) {
  std::vector<CheckedClue> clues(3);
  clues[0].entry = "ETA";
  clues[0].text = "Greek letter";
  clues[1].entry = "ZYZZY";
  clues[1].text = "Last word";
  clues[2].entry = "MANED";
  clues[2].text = "Like a lion";
  const std::vector<ClueFreshness> results = checkClues(db, {}, {}, clues);
  ASSERT_EQ(results.size(), 3u);
  for (size_t i = 0; i < clues.size(); ++i) {
    SCOPED_TRACE(clues[i].entry);
    EXPECT_EQ(describe(results[i]), check(clues[i].entry, clues[i].text));
  }
}

// Bisection finds every stored text and nothing else, in a table of thousands of texts whose
// bytes run through the whole byte range.
TEST(ClueTextSearch, FindsEachStoredTextByBisection) {
  std::vector<DatabaseRecord> records;
  std::vector<std::string> texts;
  for (int i = 0; i < 3000; ++i) {
    std::string text = "t" + std::to_string(i * 7919 % 3001);
    text += static_cast<char>(0x20 + (i * 37) % 0xE0);
    texts.push_back(text);
    records.push_back(testutil::TestRecord("W" + std::to_string(i % 50), text).year(2000));
  }
  ClueDatabase db;
  testutil::loadRecords(db, records);
  ASSERT_EQ(db.clueCount(), texts.size());
  for (const std::string& text : texts) {
    const std::optional<uint32_t> found = findStoredClueText(db, text);
    ASSERT_TRUE(found) << text;
    EXPECT_EQ(db.clueText(*found), text);
  }
  const std::set<std::string> stored(texts.begin(), texts.end());
  for (const std::string other : {"", "t", "t1", "zz", "\xFF\xFF", "t0 ", "t0!"}) {
    EXPECT_EQ(findStoredClueText(db, other).has_value(), stored.count(other) == 1) << other;
  }
}

}  // namespace
