#include "tools/builder/use_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ParseDate, GivesYearAndWeekday) {
  const struct {
    const char* text;
    int year, weekday;  // weekday 0 = Sunday, -1 = no day
  } cases[] = {
      {"2024-01-01", 2024, 1}, {"2023-12-31", 2023, 0},
      {"2000-02-29", 2000, 2}, {"1900-01-01", 1900, 1},
      {"2027-12-31", 2027, 5}, {"1970-01-01", 1970, 4},
      {"1999", 1999, -1},      {"", 0, -1},
      {"0001-01-01", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int year = -9, weekday = -9;
    ASSERT_TRUE(parseDate(c.text, year, weekday));
    EXPECT_EQ(year, c.year);
    EXPECT_EQ(weekday, c.weekday);
  }
  for (const char* bad :
       {"1900-02-29", "2021-02-29", "2021-04-31", "2021-13-01", "2021-00-10", "2021-01-00",
        "21-01-01", "2021/01/01", "2021-1-1", "99", "20x1", "2021-01-01 "}) {
    SCOPED_TRACE(bad);
    int year, weekday;
    EXPECT_FALSE(parseDate(bad, year, weekday));
  }
}

TEST(ParseUseLine, ReadsEveryField) {
  const struct {
    std::string line;
    const char* entry;
    const char* clue;
    int publisher, year, difficulty;
    bool theme, yearDropped;
    const char* puzzle;
  } cases[] = {
      {"sea lion\tMarine mammal\tNYT\t2024-01-01", "SEALION", "Marine mammal", 10, 2024, 1, false,
       false, ""},
      {"OREO\tCookie\tNY Times\t2024-01-06\t\t1\tp7", "OREO", "Cookie", 10, 2024, 6, true, false,
       "p7"},
      {"OREO\tCookie\tLAT\t2023-12-31", "OREO", "Cookie", 7, 2023, 0, false, false, ""},
      {"OREO\tCookie\tLAT\t2023-12-31\t3\t0", "OREO", "Cookie", 7, 2023, 3, false, false, ""},
      {"OREO\tCookie\tunk\t1999", "OREO", "Cookie", 16, 1999, 0, false, false, ""},
      {"OREO\tCookie\tThesaurus\t", "OREO", "Cookie", 17, 0, 0, false, false, ""},
      {"OREO\tCookie\tWSJ\t2028-01-03", "OREO", "Cookie", 15, 0, 1, false, true, ""},
      {"OREO\tCookie\tWSJ\t1899", "OREO", "Cookie", 15, 0, 0, false, true, ""},
      {"OREO\t Cookie ?\tNY*\t2010\t\t\t\r", "OREO", " Cookie ?", 11, 2010, 0, false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string scratch, error;
    ParsedUse use;
    ASSERT_TRUE(parseUseLine(c.line, scratch, use, error)) << error;
    EXPECT_EQ(use.entry, c.entry);
    EXPECT_EQ(use.clue, c.clue);
    EXPECT_EQ(use.publisher, c.publisher);
    EXPECT_EQ(use.year, c.year);
    EXPECT_EQ(use.difficulty, c.difficulty);
    EXPECT_EQ(use.theme, c.theme);
    EXPECT_EQ(use.yearDropped, c.yearDropped);
    EXPECT_EQ(use.puzzle, c.puzzle);
  }
}

TEST(ParseUseLine, SaysWhatIsWrong) {
  const struct {
    std::string line;
    std::string message;
  } cases[] = {
      {"A\tclue\tNYT",
       "too few fields: 3 (expected answer, clue, publisher and date, tab-separated)"},
      {"", "too few fields: 1 (expected answer, clue, publisher and date, tab-separated)"},
      {"A\tc\tNYT\t2020\t1\t0\tp\tx", "too many fields (expected at most 7 tab-separated fields)"},
      {"---\tclue\tNYT\t2020", "answer \"---\" has no letters or digits (expected an answer word)"},
      {std::string(256, 'A') + "\tclue\tNYT\t2020",
       "answer too long: 256 letters and digits (expected at most 255)"},
      {"A\t\tNYT\t2020", "empty clue (expected a clue text)"},
      {"A\t" + std::string(256, 'c') + "\tNYT\t2020",
       "clue too long: 256 bytes (expected at most 255)"},
      {"A\tclue\tnyt\t2020",
       "unknown publisher \"nyt\" (expected a code such as NYT or a name such as NY Times)"},
      {"A\tclue\t\t2020",
       "unknown publisher \"\" (expected a code such as NYT or a name such as NY Times)"},
      {"A\tclue\tNYT\t2021-02-29",
       "bad date \"2021-02-29\" (expected YYYY-MM-DD, YYYY or nothing)"},
      {"A\tclue\tNYT\t2020\t7", "bad difficulty \"7\" (expected 1 to 6 or nothing)"},
      {"A\tclue\tNYT\t2020\t0", "bad difficulty \"0\" (expected 1 to 6 or nothing)"},
      {"A\tclue\tNYT\t2020\t\tyes", "bad theme mark \"yes\" (expected 0, 1 or nothing)"},
      {"A\tclue\tNYT\t2020\t\t1\t" + std::string(256, 'p'),
       "puzzle id too long: 256 bytes (expected at most 255)"},
      {"A\tclue\tN\x1B[2J\t2020",
       "unknown publisher \"N?[2J\" (expected a code such as NYT or a name such as NY Times)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 40));
    std::string scratch, error;
    ParsedUse use;
    EXPECT_FALSE(parseUseLine(c.line, scratch, use, error));
    EXPECT_EQ(error, c.message);
  }
}

TEST(ParseUseLine, TakesTheAnswerHeaderOnlyAsAHeader) {
  EXPECT_TRUE(isHeaderLine("answer\tclue\tpublisher\tdate"));
  EXPECT_TRUE(isHeaderLine("answers"));
  EXPECT_FALSE(isHeaderLine("ANSWER\tclue\tNYT\t2020"));
  EXPECT_FALSE(isHeaderLine("answe"));
}

TEST(PublisherOfField, TakesCodesAndExactNames) {
  EXPECT_EQ(publisherOfField("NYT"), 10);
  EXPECT_EQ(publisherOfField("NY Times"), 10);
  EXPECT_EQ(publisherOfField("NY*"), 11);
  EXPECT_EQ(publisherOfField("NY Times (pre-Vandel)"), 11);
  EXPECT_EQ(publisherOfField("other sources"), 16);
  EXPECT_EQ(publisherOfField("ZZZ"), 17);
  EXPECT_EQ(publisherOfField("ny times"), -1);
  EXPECT_EQ(publisherOfField("NYT "), -1);
}

}  // namespace
