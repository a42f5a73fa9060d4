#include "search/search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "listing/text_sinks.h"
#include "settings/settings_file.h"
#include "tests/support/testutil.h"

namespace {

DatabaseRecord clue(const std::string& entry, const std::string& text) {
  return testutil::TestRecord(entry, text).uses(2).year(2005);
}

// Entries on both sides of every edge of the key ranges: a digit-initial word before "A",
// words of nine and ten Z, MA followed by nine and ten Z, a byte above "Z" right after MA
// and right at the start, and a lower-case word (above every upper-case word).
std::vector<DatabaseRecord> fixtureRecords() {
  return {
      clue("1ANED", "Digit first"),
      clue("A", "Article"),
      clue("CANED", "Beaten with a stick"),
      clue("MANED", "Having a mane, like a horse"),
      clue("MANED", "Like a lion"),
      clue("MATED", "Paired off"),
      clue("MAZED", "Bewildered horse"),
      clue("MAZZZZZZZZZ", "Nine Z after MA"),
      clue("MAZZZZZZZZZZ", "Ten Z after MA"),
      clue("MA^ED", "Caret after MA"),
      clue("WANED", "Grew smaller"),
      clue("ZZZZZZZZZ", "Nine Z"),
      clue("ZZZZZZZZZZ", "Ten Z"),
      clue("[ANED", "Bracket first"),
      clue("maned", "Lower case"),
  };
}

// Records runs and, at each scroll, how many runs had been written by then.
class ScrollRecordingSink : public RecordingSink {
 public:
  void finish() override {
    RecordingSink::finish();
    runsAtScroll.push_back(runs().size());
  }
  std::vector<size_t> runsAtScroll;
};

class SearchTest : public ::testing::Test {
 protected:
  SearchTest() {
    testutil::loadRecords(session.db, fixtureRecords());
    session.sink = &sink;
    session.saveEnabled = false;
  }

  // Every word shows only its heading, so the output is the listed words and the driver's
  // own line breaks.
  void showEntriesOnly() {
    UserSettings& s = session.settings;
    s.showUsage = s.showDifficulty = s.showPublisher = s.showYear = false;
    s.showClue = s.showTrickiness = s.showTotalUsage = false;
  }

  // Runs `text` into a cleared result area and returns its text.
  std::string search(const std::string& text) {
    sink.clear();
    runQuery(session, text);
    return sink.text();
  }

  Session session;
  ScrollRecordingSink sink;
};

TEST_F(SearchTest, ListsMatchesOfTheKeyRangeSeparatedByOneLineBreak) {
  showEntriesOnly();
  const struct {
    std::string query;
    std::string expected;
  } cases[] = {
      {"maned", "MANED"},
      {"MANED", "MANED"},
      {"m-a-n-e-d!", "MANED"},
      // A leading wildcard walks "A" .. nine Z: not 1ANED, [ANED, ten Z or the lower-case word.
      {"?ANED", "CANED\nMANED\nWANED"},
      {"?", "A"},
      {"*Z", "MAZZZZZZZZZ\nMAZZZZZZZZZZ\nZZZZZZZZZ"},
      {"*", "A\nCANED\nMANED\nMATED\nMAZED\nMAZZZZZZZZZ\nMAZZZZZZZZZZ\nMA^ED\nWANED\nZZZZZZZZZ"},
      // A literal prefix walks MA .. MA + nine Z: not MA + ten Z, not MA^ED.
      {"MA?ED", "MANED\nMATED\nMAZED"},
      {"MA*", "MANED\nMATED\nMAZED\nMAZZZZZZZZZ"},
      {"ma[nt]ed", "MANED\nMATED"},
      // A literal prefix is its own range, even one that a leading wildcard never reaches.
      {"1ANED", "1ANED"},
      {"ZZZZZZZZZ*", "ZZZZZZZZZ\nZZZZZZZZZZ"},
      // Clue filters: an entry whose clues are all filtered writes nothing, and the break
      // before the next entry comes only after one that wrote something.
      {"maned : horse", "MANED"},
      {"maned:LION", "MANED"},
      {"MA?ED : horse", "MANED\nMAZED"},
      {"MA?ED : -horse", "MANED\nMATED\n"},
      {"MA?ED : -horse & -paired", "MANED\n"},
      {"MA?ED : horse & -mane", "MAZED"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("query \"" + c.query + "\"");
    EXPECT_EQ(search(c.query), c.expected);
    EXPECT_EQ(session.currentQuery, c.query);
  }
}

TEST_F(SearchTest, NothingListedGivesTheWholeTextAndNoCluesInBlack) {
  const std::vector<std::string> queries = {
      "mxyzzq",         // no such entry
      "maned : zebra",  // no clue of the entry passes
      "!!! ...",        // no word part at all
      "H[AELLO",        // an unclosed bracket matches nothing
      "MAN",            // a prefix of entries is no match of its own
  };
  for (const std::string& query : queries) {
    SCOPED_TRACE("query \"" + query + "\"");
    search(query);
    ASSERT_EQ(sink.runs().size(), 1u) << sink.text();
    EXPECT_EQ(sink.runs()[0].text, query + ": NO CLUES\n");
    EXPECT_EQ(sink.runs()[0].colour, "BLACK");
    EXPECT_FALSE(sink.runs()[0].italic);
  }
}

TEST_F(SearchTest, MatchingEntryIsListedWithItsClues) {
  const std::string all = search("maned");
  EXPECT_EQ(all.rfind("MANED", 0), 0u) << all;
  EXPECT_NE(all.find("Having a mane, like a horse"), std::string::npos) << all;
  EXPECT_NE(all.find("Like a lion"), std::string::npos) << all;

  const std::string filtered = search("maned : horse");
  EXPECT_NE(filtered.find("Having a mane, like a horse"), std::string::npos) << filtered;
  EXPECT_EQ(filtered.find("Like a lion"), std::string::npos) << filtered;
}

TEST_F(SearchTest, QuipRequestWritesPiecesAndBecomesCurrentQuery) {
  const std::string phrase = "A STITCH IN TIME SAVES NINE, OR SO THEY SAY";
  const std::string out = search(phrase);
  EXPECT_EQ(session.currentQuery, phrase);
  EXPECT_EQ(out.rfind("33 letters\n", 0), 0u) << out;
  EXPECT_NE(out.find("Quip, part 5 (7)\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("NO CLUES"), std::string::npos) << out;

  // The same length with a colon is a search.
  const std::string withColon = "A STITCH IN TIME: SAVES NINE, OR SO THEY SAY";
  EXPECT_EQ(search(withColon), withColon + ": NO CLUES\n");
}

TEST_F(SearchTest, EverySearchEndsScrolledToItsStart) {
  const std::vector<std::string> queries = {"MA?ED", "mxyzzq",
                                            "A STITCH IN TIME SAVES NINE, OR SO THEY SAY"};
  for (const std::string& query : queries) {
    SCOPED_TRACE("query \"" + query + "\"");
    sink.runsAtScroll.clear();
    search(query);
    ASSERT_EQ(sink.runsAtScroll.size(), 1u);
    EXPECT_EQ(sink.runsAtScroll[0], sink.runs().size()) << "scrolled before the end";
  }
}

TEST_F(SearchTest, EmptyTextOnlyScrolls) {
  search("maned");
  const std::vector<RecordingSink::Run> before = sink.runs();
  sink.runsAtScroll.clear();
  runQuery(session, "");
  EXPECT_EQ(session.currentQuery, "maned");
  EXPECT_EQ(sink.runs().size(), before.size());
  EXPECT_EQ(sink.runsAtScroll, std::vector<size_t>{before.size()});
}

bool sameRuns(const std::vector<RecordingSink::Run>& a, const std::vector<RecordingSink::Run>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].text != b[i].text || a[i].colour != b[i].colour || a[i].italic != b[i].italic)
      return false;
  }
  return true;
}

TEST_F(SearchTest, SameTextTwiceGivesTheSameRuns) {
  for (const std::string query : {"MA?ED : horse", "*", "mxyzzq"}) {
    SCOPED_TRACE("query \"" + query + "\"");
    search(query);
    const std::vector<RecordingSink::Run> first = sink.runs();
    search(query);
    EXPECT_TRUE(sameRuns(first, sink.runs())) << sink.text();
  }
}

class ApplySettingsTest : public SearchTest {
 protected:
  ApplySettingsTest() {
    session.settingsPath = dir.file("wordlode2.ini");
    session.saveEnabled = true;
  }

  UserSettings savedSettings(int64_t* notice = nullptr) {
    UserSettings saved;
    int64_t savedNotice = 0;
    loadSettings(saved, savedNotice, session.settingsPath);
    if (notice) *notice = savedNotice;
    return saved;
  }

  testutil::TempDir dir;
};

TEST_F(ApplySettingsTest, WithoutQueryOnlySaves) {
  session.settings.fontSize = 17;
  session.lastUpdateNotice = 1234;
  sink.appendStyled("left alone", "BLUE", false);
  applySettings(session);

  ASSERT_EQ(sink.runs().size(), 1u);
  EXPECT_EQ(sink.runs()[0].text, "left alone");
  EXPECT_TRUE(sink.runsAtScroll.empty());
  int64_t notice = 0;
  EXPECT_EQ(savedSettings(&notice).fontSize, 17);
  EXPECT_EQ(notice, 1234);
}

TEST_F(ApplySettingsTest, ReRunsTheCurrentQueryIntoAClearedSinkAndSaves) {
  // Longer than the short-string buffer: re-running currentQuery replaces the very text it
  // was given, which must not be read after its storage is gone.
  const std::string query = "MA?ED : horse & -lion";
  search(query);
  ASSERT_NE(sink.text().find("Bewildered horse"), std::string::npos) << sink.text();

  showEntriesOnly();
  sink.appendStyled("stale", "RED", false);
  applySettings(session);
  EXPECT_EQ(sink.text(), "MANED\nMAZED");
  EXPECT_EQ(session.currentQuery, query);
  EXPECT_FALSE(savedSettings().showClue);
}

TEST_F(ApplySettingsTest, SavesNothingWhenSavingIsOff) {
  session.saveEnabled = false;
  search("maned");
  showEntriesOnly();
  applySettings(session);
  EXPECT_EQ(sink.text(), "MANED");
  EXPECT_FALSE(std::filesystem::exists(session.settingsPath));
}

}  // namespace
