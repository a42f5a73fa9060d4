// Searches whose word pattern is given apart from the query text (a regular expression or an
// anagram): they list exactly the entries a plain test of every key selects, and read the text
// as clue filters alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "listing/text_sinks.h"
#include "search/search.h"
#include "tests/support/testutil.h"

namespace {

// Random words over letters, digits and a few other bytes, upper-case and (a few) lower-case,
// so that a walk narrowed to a key range must still reach the lower-case words that match.
std::vector<DatabaseRecord> randomRecords() {
  std::mt19937 rng(23);
  std::vector<DatabaseRecord> records;
  const std::string upper = "ABCEQU019-";
  for (int i = 0; i < 3000; ++i) {
    std::string word(1 + rng() % 8, ' ');
    for (char& c : word) c = upper[rng() % upper.size()];
    if (rng() % 10 == 0) {
      for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    records.push_back(testutil::TestRecord(word, "Clue " + std::to_string(i % 7)).uses(1));
  }
  return records;
}

class GivenPatternTest : public ::testing::Test {
 protected:
  GivenPatternTest() {
    testutil::loadRecords(session.db, randomRecords());
    session.sink = &sink;
    session.saveEnabled = false;
    UserSettings& s = session.settings;
    s.showUsage = s.showDifficulty = s.showPublisher = s.showYear = false;
    s.showClue = s.showTrickiness = s.showTotalUsage = false;
  }

  // The listing of `text` under `given`.
  std::string search(const GivenWordPattern& given, const std::string& text = "") {
    session.givenPattern = given;
    sink.clear();
    runQuery(session, text);
    return sink.text();
  }

  // The keys `selects` takes, one after the other as the listing writes them; "NO CLUES" line
  // for none, naming `shown`.
  template <typename Selects>
  std::string everySelectedKey(Selects selects, const std::string& shown) {
    std::string listed;
    for (size_t p = 0; p < session.db.keyCount(); ++p) {
      const std::string key(session.db.key(p));
      if (!selects(key)) continue;
      if (!listed.empty()) listed += '\n';
      listed += key;
    }
    return listed.empty() ? shown + ": NO CLUES\n" : listed;
  }

  Session session;
  RecordingSink sink;
};

// Expressions that read the same in RE2 and in ECMAScript, so that std::regex is the plain test.
std::vector<std::string> expressions() {
  std::vector<std::string> out = {"QU.*",        "[A-E]..", ".*(AB|CE).*", "A+B*", "Q.?U",
                                  "[0-9]+",      ".*",      "1.*",         "Z",    "",
                                  "[^A-C]{2,3}", "-.*",     "q.*",         "u",    "(ERA|ERAS)"};
  std::mt19937 rng(29);
  const char* atoms[] = {"A", "B", "Q", "U", "1", ".", "[A-C]", "[^AB]", "q", "(A|U)"};
  const char* repeats[] = {"", "", "*", "+", "?", "{1,2}"};
  for (int i = 0; i < 150; ++i) {
    std::string e;
    for (unsigned n = 1 + rng() % 4; n > 0; --n) {
      e += atoms[rng() % std::size(atoms)];
      e += repeats[rng() % std::size(repeats)];
    }
    out.push_back(e);
  }
  return out;
}

TEST_F(GivenPatternTest, RegexListsTheEntriesAPlainTestOfEveryKeySelects) {
  for (const std::string& expression : expressions()) {
    SCOPED_TRACE("regex " + expression);
    std::string error;
    const auto regex = RegexPattern::compile(expression, error);
    ASSERT_TRUE(regex) << error;
    const std::regex plain(expression, std::regex::ECMAScript | std::regex::icase);
    const std::string expected = everySelectedKey(
        [&](const std::string& key) { return std::regex_match(key, plain); }, expression);
    EXPECT_EQ(search(*regex), expected);
  }
}

// An anagram by sorted letters: the key has the pattern's length, only letters and digits, and
// holds each given one (upper-cased) as often as given.
bool plainAnagram(std::string key, const std::string& letters) {
  std::string given;
  size_t blanks = 0;
  for (const char c : letters) {
    if (c == '?') {
      ++blanks;
    } else if (std::isalnum(static_cast<unsigned char>(c))) {
      given += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  if (key.size() != given.size() + blanks) return false;
  for (char& c : key) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  std::sort(key.begin(), key.end());
  std::sort(given.begin(), given.end());
  return std::includes(key.begin(), key.end(), given.begin(), given.end());
}

TEST_F(GivenPatternTest, AnagramListsTheEntriesAPlainTestOfEveryKeySelects) {
  std::vector<std::string> letters = {"QUA", "qua", "?", "??", "A?B", "1-0", "EC AB", "????????"};
  std::mt19937 rng(37);
  const std::string alphabet = "ABCEQU01?";
  for (int i = 0; i < 150; ++i) {
    std::string l(1 + rng() % 6, ' ');
    for (char& c : l) c = alphabet[rng() % alphabet.size()];
    letters.push_back(l);
  }
  for (const std::string& l : letters) {
    SCOPED_TRACE("anagram " + l);
    std::string error;
    const auto anagram = AnagramPattern::make(l, error);
    ASSERT_TRUE(anagram) << error;
    const std::string expected =
        everySelectedKey([&](const std::string& key) { return plainAnagram(key, l); }, l);
    EXPECT_EQ(search(*anagram), expected);
  }
}

// With a given pattern, the text holds clue filters only (a colon first or not), is never a
// quip, and may be empty; a listing with nothing names the pattern and the filters.
TEST(GivenPattern, TextIsClueFiltersOnly) {
  Session session;
  testutil::loadRecords(session.db, {testutil::TestRecord("RIVER", "Nile, say").uses(1),
                                     testutil::TestRecord("RIVET", "Fastener").uses(1),
                                     testutil::TestRecord("ROVER", "Wanderer on a river").uses(1),
                                     testutil::TestRecord("RAVER", "Party goer").uses(1)});
  RecordingSink sink;
  session.sink = &sink;
  session.saveEnabled = false;
  UserSettings& s = session.settings;
  s.showUsage = s.showDifficulty = s.showPublisher = s.showYear = s.showTrickiness = false;
  s.showTotalUsage = false;
  std::string error;
  session.givenPattern = *RegexPattern::compile("R.VE.", error);
  const struct {
    std::string text;
    std::string listed;
  } cases[] = {
      {"", "RAVER Party goer\n\nRIVER Nile, say\n\nRIVET Fastener\n\nROVER Wanderer on a river\n"},
      {": river", "ROVER Wanderer on a river\n"},
      {"river", "ROVER Wanderer on a river\n"},
      // The driver's line break after a listed entry comes before the next match.
      {"  :  -r & e", "RIVER Nile, say\n\n"},
      {": zebra", "R.VE. : zebra: NO CLUES\n"},
      {"zebra & -x", "R.VE. : zebra & -x: NO CLUES\n"},
      // 24 bytes with a space and no colon: a quip as a query, but here a filter.
      {"a text long enough to be", "R.VE. : a text long enough to be: NO CLUES\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    sink.clear();
    runQuery(session, c.text);
    EXPECT_EQ(sink.text(), c.listed);
    EXPECT_EQ(session.currentQuery, c.text);
  }
  session.givenPattern = *AnagramPattern::make("zzz", error);
  sink.clear();
  runQuery(session, "");
  EXPECT_EQ(sink.text(), "zzz: NO CLUES\n");
}

}  // namespace
