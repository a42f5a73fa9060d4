#include "search/search.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "listing/list_entry.h"
#include "listing/record_sinks.h"
#include "listing/text_sinks.h"
#include "query/match.h"
#include "query/query.h"
#include "settings/settings_file.h"
#include "tests/support/testutil.h"

namespace {

DatabaseRecord clue(const std::string& entry, const std::string& text) {
  return testutil::TestRecord(entry, text).uses(2).year(2005);
}

// Entries at every edge of a walk's key span: words beginning with a digit or a control byte
// (before "A"), words of nine and ten Z and A followed by ten Z, MA followed by nine and ten Z,
// a byte above "Z" or a control byte right after MA and right at the start, and a lower-case
// word (above every upper-case word).
std::vector<DatabaseRecord> fixtureRecords() {
  return {
      clue("\x01"
           "ANED",
           "Control byte first"),
      clue("10LITTLEINDIANS", "Digits first"),
      clue("1ANED", "Digit first"),
      clue("4LANE", "Digit first, like a highway"),
      clue("A", "Article"),
      clue("AZZZZZZZZZZ", "Ten Z after A"),
      clue("CANED", "Beaten with a stick"),
      clue("MA\x07"
           "ED",
           "Control byte after MA"),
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

// Takes the rest of a long listing instead of writing it at once, and writes it a part at a
// time when told, as the window's sink does between events.
class PartsSink : public ScrollRecordingSink {
 public:
  void listRest(std::unique_ptr<PendingListing> rest) override {
    ++handedOver;
    rest_ = std::move(rest);
  }
  // Writes every part left; returns how many there were.
  int writeParts() {
    int parts = 0;
    for (; rest_; ++parts) {
      if (!rest_->writeMore()) rest_.reset();
    }
    return parts;
  }
  int handedOver = 0;

 private:
  std::unique_ptr<PendingListing> rest_;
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

TEST_F(SearchTest, ListsEveryMatchingEntrySeparatedByOneLineBreak) {
  showEntriesOnly();
  const struct {
    std::string query;
    std::string expected;
  } cases[] = {
      {"maned", "MANED"},
      {"MANED", "MANED"},
      {"m-a-n-e-d!", "MANED"},
      // A leading wildcard walks every key: those before "A" and after nine Z included, and
      // the matcher ignores the case of letters.
      {"?ANED",
       "\x01"
       "ANED\n1ANED\nCANED\nMANED\nWANED\n[ANED\nmaned"},
      {"?LANE", "4LANE"},
      {"??LITTLEINDIANS", "10LITTLEINDIANS"},
      {"?", "A"},
      {"*Z", "AZZZZZZZZZZ\nMAZZZZZZZZZ\nMAZZZZZZZZZZ\nZZZZZZZZZ\nZZZZZZZZZZ"},
      // A literal prefix walks every key that begins with it.
      {"A*", "A\nAZZZZZZZZZZ"},
      {"MA?ED",
       "MA\x07"
       "ED\nMANED\nMATED\nMAZED\nMA^ED"},
      {"MA*",
       "MA\x07"
       "ED\nMANED\nMATED\nMAZED\nMAZZZZZZZZZ\nMAZZZZZZZZZZ\nMA^ED"},
      {"ma[nt]ed", "MANED\nMATED"},
      // The prefix is compared byte for byte: the lower-case word does not begin with MA.
      {"ma*",
       "MA\x07"
       "ED\nMANED\nMATED\nMAZED\nMAZZZZZZZZZ\nMAZZZZZZZZZZ\nMA^ED"},
      {"1ANED", "1ANED"},
      {"ZZZZZZZZZ*", "ZZZZZZZZZ\nZZZZZZZZZZ"},
      // Clue filters: an entry whose clues are all filtered writes nothing, and the break
      // before the next entry comes only after one that wrote something.
      {"maned : horse", "MANED"},
      {"maned:LION", "MANED"},
      {"MA?ED : horse", "MANED\nMAZED\n"},
      {"MA?ED : -horse",
       "MA\x07"
       "ED\nMANED\nMATED\nMA^ED"},
      {"MA?ED : -horse & -paired & -caret",
       "MA\x07"
       "ED\nMANED\n"},
      {"MA?ED : horse & -mane", "MAZED\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("query \"" + c.query + "\"");
    EXPECT_EQ(search(c.query), c.expected);
    EXPECT_EQ(session.currentQuery, c.query);
  }
}

// The keys of the whole entry list that `pattern` matches, one after the other: what a walk
// over every key finds.
std::string everyMatchingKey(const ClueDatabase& db, const std::string& pattern) {
  std::string listed;
  for (size_t p = 0; p < db.keyCount(); ++p) {
    if (!matchPattern(db.key(p), pattern)) continue;
    if (!listed.empty()) listed += '\n';
    listed += utf8FromEither(db.key(p));  // a heading as the text rule reads it
  }
  return listed;
}

// Entries as the builder makes them (no lower-case letters, which a literal prefix, compared
// byte for byte, would not reach), but of every other kind of byte: the fixture's words and
// random words over digits, letters, control bytes, a byte above "Z" and 0xFF.
std::vector<DatabaseRecord> walkRecords() {
  std::vector<DatabaseRecord> records;
  for (const DatabaseRecord& r : fixtureRecords()) {
    if (r.entry != "maned") records.push_back(r);
  }
  std::mt19937 rng(11);
  const std::string alphabet = std::string(
      "\x01\x1f"
      "019AMZ^\xff",
      10);
  for (int i = 0; i < 400; ++i) {
    std::string word(1 + rng() % 12, ' ');
    for (char& c : word) c = alphabet[rng() % alphabet.size()];
    records.push_back(clue(word, "Random word"));
  }
  return records;
}

TEST(SearchWalk, FindsWhatAWalkOverEveryKeyFinds) {
  Session session;
  testutil::loadRecords(session.db, walkRecords());
  RecordingSink sink;
  session.sink = &sink;
  session.saveEnabled = false;
  UserSettings& s = session.settings;
  s.showUsage = s.showDifficulty = s.showPublisher = s.showYear = false;
  s.showClue = s.showTrickiness = s.showTotalUsage = false;

  std::vector<std::string> patterns = {
      "*",     "?*",   "*?",    "?ANED", "*ANED", "A*",  "A?????????Z", "MA*", "MA?ED",
      "MA??",  "MAZ*", "MAZZ*", "Z*",    "ZZ*",   "*Z",  "1*",          "?0*", "4*",
      "#*",    "@*",   "[-A]*", "[AM]*", "*ED",   "?",   "??",          "M*D", "*A*E*",
      "MA#ED", "W*",   "10*",   "9*",    "Z??",   "AZ*", "M",           "1",   "MAZZZZZZZZZZ"};
  std::mt19937 rng(12);
  const std::string elements = "019AMZ?*#@";
  for (int i = 0; i < 300; ++i) {
    std::string pattern(1 + rng() % 6, ' ');
    for (char& c : pattern) c = elements[rng() % elements.size()];
    patterns.push_back(pattern);
  }
  for (const std::string& pattern : patterns) {
    SCOPED_TRACE("pattern " + pattern);
    const std::string expected = everyMatchingKey(session.db, pattern);
    sink.clear();
    runQuery(session, pattern);
    EXPECT_EQ(sink.text(), expected.empty() ? pattern + ": NO CLUES\n" : expected);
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

// A listing of more entries than its first part is handed to the sink after that part, and
// written a part at a time when the sink asks: the same runs as written at once, scrolled to the
// start once, after the last part, with the "NO CLUES" line there when no part listed a clue.
TEST_F(SearchTest, LongListingIsHandedToTheSinkAfterItsFirstPart) {
  struct Case {
    std::string query;
    ListingParts parts;
    int laterParts;
  };
  // "?ANED" matches 7 entries; "MA?ED" 5, of which "horse" keeps 2 and "zebra" none.
  const Case cases[] = {
      {"?ANED", {1, 1}, 6},         {"?ANED", {2, 4}, 2},         {"?ANED", {7, 1}, 0},
      {"MA?ED : horse", {1, 2}, 2}, {"MA?ED : zebra", {1, 2}, 2}, {"MA?ED : -horse", {4, 1}, 1},
      {"mxyzzq", {1, 1}, 0},        {"?ANED", ListingParts(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "query \"" << c.query << "\" parts " << c.parts.firstEntries
                                    << ", " << c.parts.laterEntries);
    session.parts = ListingParts();
    search(c.query);
    const std::vector<RecordingSink::Run> atOnce = sink.runs();

    PartsSink parts;
    session.sink = &parts;
    session.parts = c.parts;
    runQuery(session, c.query);
    EXPECT_EQ(parts.handedOver, c.laterParts > 0 ? 1 : 0);
    if (c.laterParts > 0) {
      EXPECT_TRUE(parts.runsAtScroll.empty()) << "scrolled before the end";
    }
    EXPECT_EQ(parts.writeParts(), c.laterParts);
    EXPECT_TRUE(sameRuns(parts.runs(), atOnce)) << parts.text();
    EXPECT_EQ(parts.runsAtScroll, std::vector<size_t>{atOnce.size()});
    session.sink = &sink;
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
  EXPECT_EQ(sink.text(), "MANED\nMAZED\n");
  EXPECT_EQ(session.currentQuery, query);
  EXPECT_FALSE(savedSettings().showClue);
}

// A save that fails is told with its reason each time; the change holds and the query still
// re-runs. With saving off nothing is tried, so nothing fails.
TEST_F(ApplySettingsTest, FailedSaveIsToldWithItsReason) {
  std::vector<int> failures;
  session.onSaveFailed = [&](int error) { failures.push_back(error); };
  session.settingsPath = dir.file("gone/wordlode2.ini");
  search("maned");
  showEntriesOnly();
  applySettings(session);
  EXPECT_EQ(sink.text(), "MANED");
  EXPECT_FALSE(session.settings.showClue);
  applySettings(session);
  EXPECT_EQ(failures, (std::vector<int>{ENOENT, ENOENT}));

  session.saveEnabled = false;
  applySettings(session);
  EXPECT_EQ(failures.size(), 2u);
}

TEST_F(ApplySettingsTest, SavesNothingWhenSavingIsOff) {
  session.saveEnabled = false;
  search("maned");
  showEntriesOnly();
  applySettings(session);
  EXPECT_EQ(sink.text(), "MANED");
  EXPECT_FALSE(std::filesystem::exists(session.settingsPath));
}

// Takes the whole listing, runs and all, and hands each listed word to `sinks`.
class ForwardingWordsSink : public RecordingSink {
 public:
  explicit ForwardingWordsSink(std::vector<ResultSink*> sinks) : sinks_(std::move(sinks)) {}
  void wordListed(ListingContext& context, std::string_view word,
                  const std::vector<KeptClue>& working, const std::vector<KeptClue>& cut) override {
    for (ResultSink* s : sinks_) s->wordListed(context, word, working, cut);
  }
  bool takesWords() const override { return true; }
  void finish() override {
    for (ResultSink* s : sinks_) s->finish();
  }

 private:
  std::vector<ResultSink*> sinks_;
};

// The word formats over thousands of entries, without clue filters, take the driver's path for
// many entries with words only (records made from held entry blocks on several threads, no
// ordering, nothing written): the same lines as the word sinks give for the whole listing of
// each entry, filters of the run included.
TEST(ManyEntrySearch, WordFormatsListAsTheWholeListingOfEachEntry) {
  std::mt19937 rng(41);
  std::vector<DatabaseRecord> records;
  for (int k = 0; k < 12000; ++k) {
    records.push_back(testutil::TestRecord("W" + std::to_string(rng() % 4000),
                                           "clue " + std::to_string(rng() % 3000))
                          .uses(static_cast<uint16_t>(1 + rng() % 3))
                          .difficultySum(static_cast<uint16_t>(rng() % 12))
                          .year(static_cast<int16_t>(rng() % 8 == 0 ? 0 : 1985 + rng() % 40))
                          .publisher(static_cast<int8_t>(rng() % 18)));
  }
  const EncodedDatabase files = encodeDatabase(layoutDatabase(records));
  RunFilters bounded;
  bounded.sinceYear = 1993;
  bounded.untilYear = 2011;
  for (const RunFilters& run : {RunFilters{}, bounded}) {
    for (const bool byUses : {false, true}) {
      SCOPED_TRACE(std::string(run.sinceYear ? "bounded" : "unbounded") +
                   (byUses ? ", by uses" : ""));
      Session session;
      testutil::loadFromMemory(session.db, files);
      session.saveEnabled = false;
      session.settings.maxCluesPerWord = 2;
      session.runFilters = run;
      std::ostringstream fastWords, fastList;
      WordsSink words(fastWords, byUses);
      WordListSink list(fastList, byUses, 10);
      for (ResultSink* sink : std::vector<ResultSink*>{&words, &list}) {
        session.sink = sink;
        runQuery(session, "W*");
      }
      // Both took that path.
      const ListingCounters& counted = session.listingCounters;
      EXPECT_EQ(counted.wordsOnlyWords, counted.wordsHeld);
      EXPECT_GE(counted.threadedBatches, 2u);

      // The whole listing of each entry, handed to the word sinks through a sink that takes runs.
      ClueDatabase plainDb;
      testutil::loadFromMemory(plainDb, files);
      std::ostringstream plainWords, plainList;
      WordsSink wordsBehind(plainWords, byUses);
      WordListSink listBehind(plainList, byUses, 10);
      ForwardingWordsSink both({&wordsBehind, &listBehind});
      ListingContext context{plainDb, session.settings, both};
      context.runFilters = run;
      size_t matched = 0;
      for (size_t k = 0; k < plainDb.keyCount(); ++k) {
        if (!matchPattern(plainDb.key(k), "W*")) continue;
        ++matched;
        listEntryClues(context, plainDb.key(k));
      }
      both.finish();
      ASSERT_GE(matched, 1024u);  // enough for the path for many entries
      EXPECT_FALSE(plainWords.str().empty());
      EXPECT_TRUE(fastWords.str() == plainWords.str());
      EXPECT_TRUE(fastList.str() == plainList.str());
    }
  }
}

}  // namespace

// A walk over thousands of entries with clue filters takes the driver's path for many entries
// (every clue text tested once beforehand, entry blocks not kept, clues read through the offset
// index); it lists as the plain listing of one entry after the other, separated as the driver
// separates them.
TEST(ManyEntrySearch, ListsAsThePlainListingOfEachEntry) {
  std::mt19937 rng(31);
  std::vector<DatabaseRecord> records;
  const char letters[] = "aeiorst?";
  for (int k = 0; k < 9000; ++k) {
    std::string text = std::to_string(k) + " ";
    for (unsigned n = rng() % 10; n > 0; --n) text += letters[rng() % 8];
    records.push_back(testutil::TestRecord("W" + std::to_string(rng() % 3000), text)
                          .uses(static_cast<uint16_t>(1 + rng() % 3))
                          .year(static_cast<int16_t>(1990 + rng() % 35))
                          .publisher(static_cast<int8_t>(rng() % 18)));
  }
  const EncodedDatabase files = encodeDatabase(layoutDatabase(records));
  for (const std::string query : {"* : ra", "* : -s & o", "W* : ?"}) {
    for (bool puns : {false, true}) {
      SCOPED_TRACE(query + (puns ? " (puns only)" : ""));
      Session session;
      testutil::loadFromMemory(session.db, files);
      ASSERT_TRUE(session.db.useClueOffsets(memorySource(files.clueoffsets)));
      session.settings.punsOnly = puns;
      session.saveEnabled = false;
      RecordingSink fast;
      session.sink = &fast;
      runQuery(session, query);
      EXPECT_EQ(session.listingCounters.textSelections, 1u);
      EXPECT_GE(session.listingCounters.threadedWrites, 1u);

      ClueDatabase plainDb;
      testutil::loadFromMemory(plainDb, files);
      RecordingSink plain;
      ListingContext context{plainDb, session.settings, plain};
      const Query parsed = parseQuery(query);
      const CompiledPattern pattern(parsed.wordPattern);
      bool lastListed = false, anyListed = false;
      size_t matched = 0;
      for (size_t k = 0; k < plainDb.keyCount(); ++k) {
        if (!pattern.matches(plainDb.key(k))) continue;
        ++matched;
        if (lastListed) plain.lineBreak();
        lastListed = listEntryClues(context, plainDb.key(k), clueTextFiltersOf(parsed));
        anyListed = anyListed || lastListed;
      }
      ASSERT_GE(matched, 1024u);  // enough for the path for many entries
      ASSERT_TRUE(anyListed);
      EXPECT_TRUE(fast.text() == plain.text());
      EXPECT_TRUE(sameRuns(fast.runs(), plain.runs()));

      // Made a part at a time, the listing is the same.
      for (const ListingParts partSizes : {ListingParts{1, 4096}, ListingParts{100, 700}}) {
        PartsSink inParts;
        session.sink = &inParts;
        session.parts = partSizes;
        runQuery(session, query);
        EXPECT_EQ(inParts.handedOver, 1);
        EXPECT_GT(inParts.writeParts(), 0);
        EXPECT_TRUE(sameRuns(inParts.runs(), fast.runs()));
      }
    }
  }
}

// Queries against a database whose entry list was taken from its key index (no word walked at
// start-up, words looked up in pieces) list byte for byte what they list against the walked
// list: literal words, prefixes, patterns of one length, leading stars, clue filters.
TEST(KeyIndexSearch, ListsAsTheWalkedList) {
  std::mt19937 rng(17);
  std::vector<DatabaseRecord> records;
  for (int k = 0; k < 6000; ++k) {
    std::string word;
    for (unsigned n = 2 + rng() % 5; n > 0; --n) word += "AEMNRST"[rng() % 7];
    records.push_back(testutil::TestRecord(word, "Clue " + std::to_string(rng() % 2500))
                          .uses(static_cast<uint16_t>(1 + rng() % 3))
                          .difficultySum(static_cast<uint16_t>(rng() % 7))
                          .year(static_cast<int16_t>(1990 + rng() % 35))
                          .publisher(static_cast<int8_t>(rng() % 18)));
  }
  const EncodedDatabase files = encodeDatabase(layoutDatabase(records));
  const auto loaded = [&](Session& session, bool keyIndex) {
    auto clueptrs = memorySource(files.clueptrs);
    session.db.load(*clueptrs, memorySource(files.cluedata), {},
                    keyIndex ? memorySource(files.keyindex) : nullptr);
    session.saveEnabled = false;
  };
  const char* const queries[] = {"MANE", "MAN*", "ST?",     "??A?", "*EN",
                                 "M*N",  "*",    "RAT : 1", "ZZZ",  "A"};
  Session lazy, walked;
  loaded(lazy, true);
  loaded(walked, false);
  ASSERT_TRUE(lazy.db.usesKeyIndex());
  EXPECT_EQ(lazy.db.entryWordsWalked(), 0u);
  EXPECT_GT(walked.db.entryWordsWalked(), 0u);
  for (const char* query : queries) {
    SCOPED_TRACE(query);
    RecordingSink fromIndex, fromWalk;
    lazy.sink = &fromIndex;
    walked.sink = &fromWalk;
    runQuery(lazy, query);
    runQuery(walked, query);
    EXPECT_TRUE(fromIndex.text() == fromWalk.text());
    EXPECT_TRUE(sameRuns(fromIndex.runs(), fromWalk.runs()));
    // The first query, a word, looked its words up in pieces.
    if (query == queries[0]) {
      EXPECT_GT(lazy.db.entryPiecesRead(), 0u);
    }
  }
}

// A session of many queries with the block cache bounded far below what the database holds lists
// byte for byte what a session keeping every block lists, dropping and reading blocks again
// between queries; after each trim the cache keeps within its bound.
TEST(BoundedCacheSearch, ASessionListsAsKeepingEveryBlock) {
  std::mt19937 rng(23);
  std::vector<DatabaseRecord> records;
  for (int k = 0; k < 12000; ++k) {
    std::string text = std::to_string(k) + " ";
    for (unsigned n = rng() % 12; n > 0; --n) text += "aeirst?"[rng() % 7];
    records.push_back(testutil::TestRecord("W" + std::to_string(rng() % 2500), text)
                          .uses(static_cast<uint16_t>(1 + rng() % 3))
                          .difficultySum(static_cast<uint16_t>(rng() % 7))
                          .year(static_cast<int16_t>(1990 + rng() % 35))
                          .publisher(static_cast<int8_t>(rng() % 18)));
  }
  LayoutOptions options;
  options.recordsPerBlock = 64;
  const EncodedDatabase files = encodeDatabase(layoutDatabase(records, options));
  constexpr uint64_t kBound = 64 << 10;
  Session bounded, all;
  for (Session* s : {&bounded, &all}) {
    testutil::loadFromMemory(s->db, files);
    ASSERT_TRUE(s->db.useClueOffsets(memorySource(files.clueoffsets)));
    s->saveEnabled = false;
  }
  bounded.db.setBlockCacheBound(kBound);
  std::vector<std::string> queries;
  for (int k = 0; k < 300; ++k) queries.push_back("W" + std::to_string(rng() % 2500));
  for (const char* q : {"W1*", "W2?", "* : ra", "*", "W12* : -s"}) {
    queries.insert(queries.begin() + static_cast<long>(rng() % queries.size()), q);
  }
  for (const std::string& query : queries) {
    SCOPED_TRACE(query);
    RecordingSink a, b;
    bounded.sink = &a;
    all.sink = &b;
    bounded.settings.punsOnly = all.settings.punsOnly = query.size() % 5 == 0;
    runQuery(bounded, query);
    runQuery(all, query);
    ASSERT_TRUE(a.text() == b.text());
    ASSERT_TRUE(sameRuns(a.runs(), b.runs()));
    bounded.db.trimBlocks();
    EXPECT_LE(bounded.db.cachedBlockBytes(), kBound);
  }
  EXPECT_GT(bounded.db.droppedBlocks(), 100u);
  EXPECT_EQ(all.db.droppedBlocks(), 0u);
  EXPECT_GT(all.db.cachedBlockBytes(), 4 * kBound);
}

// The words format uses of a listing only the words, their working lists and how many clues
// each lists: the driver then orders no clues and writes no clue lines, reading no clue text or
// answer list for them, and writes the same lines as the full listing.
TEST(WordsFormatSearch, ListsTheSameWordsWithoutReadingClues) {
  // The same sink, made to ask for the clue lines.
  class FullWordsSink : public WordsSink {
   public:
    using WordsSink::WordsSink;
    bool wordsOnly() const override { return false; }
  };
  std::mt19937 rng(29);
  std::vector<DatabaseRecord> records;
  for (int k = 0; k < 8000; ++k) {
    records.push_back(testutil::TestRecord("W" + std::to_string(rng() % 2000),
                                           "Clue " + std::to_string(rng() % 5000))
                          .uses(static_cast<uint16_t>(1 + rng() % 3))
                          .difficultySum(static_cast<uint16_t>(rng() % 7))
                          .year(static_cast<int16_t>(1990 + rng() % 35))
                          .publisher(static_cast<int8_t>(rng() % 18)));
  }
  const EncodedDatabase files = encodeDatabase(layoutDatabase(records));
  for (const char* query : {"W1*", "W1?", "W12*", "W1999", "*"}) {
    for (const bool byUses : {false, true}) {
      SCOPED_TRACE(std::string(query) + (byUses ? " by uses" : ""));
      Session fast, full;
      std::ostringstream fastOut, fullOut;
      WordsSink fastSink(fastOut, byUses);
      FullWordsSink fullSink(fullOut, byUses);
      fast.sink = &fastSink;
      full.sink = &fullSink;
      for (Session* s : {&fast, &full}) {
        testutil::loadFromMemory(s->db, files);
        ASSERT_TRUE(s->db.useClueOffsets(memorySource(files.clueoffsets)));
        s->saveEnabled = false;
        s->settings.maxCluesPerWord = 2;
        runQuery(*s, query);
      }
      EXPECT_FALSE(fastOut.str().empty());
      EXPECT_EQ(fastOut.str(), fullOut.str());
      // Only entry blocks were read: no clue block, no clue alone.
      EXPECT_EQ(fast.db.singleClueReads(), 0u);
      EXPECT_LT(fast.db.blockReads() + fast.db.singleClueReads(),
                full.db.blockReads() + full.db.singleClueReads());
    }
  }
}
