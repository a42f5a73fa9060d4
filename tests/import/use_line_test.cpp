#include "import/use_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/columns.h"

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

// Parses `line` by `columns` and `rules`; the result and the use or message.
struct Parsed {
  LineResult result;
  ParsedUse use;  // its views are copied into the strings below
  std::string entry, clue, puzzle, error;
};

Parsed parseWith(const std::string& line, const Columns& columns = fixedColumns(),
                 const UseLineRules& rules = {}) {
  UseLineParser parser(columns, rules);
  Parsed p;
  p.result = parser.parse(line, p.use, p.error);
  p.entry = p.use.entry;
  p.clue = p.use.clue;
  p.puzzle = p.use.puzzle;
  p.use.entry = p.use.clue = p.use.puzzle = {};
  return p;
}

Columns headerColumns(const std::string& header) {
  Columns columns;
  std::string error;
  EXPECT_EQ(readHeader(header, columns, error), HeaderKind::columns) << header;
  return columns;
}

TEST(FirstControlByte, FindsTheFirstOneAtAnyPlace) {
  std::vector<int> controls;
  for (int c = 0; c < 0x20; ++c) controls.push_back(c);
  controls.push_back(0x7F);
  for (int c : controls) {
    for (size_t at = 0; at < 20; ++at) {
      std::string text = "Caf\xC3\xA9 au lait, \xFF\x80 ~ ok";
      text[at] = static_cast<char>(c);
      if (at + 3 < text.size()) text[at + 3] = '\x01';  // a later one does not count
      ASSERT_EQ(firstControlByte(text), c) << "byte " << c << " at " << at;
    }
  }
  std::string plain;
  for (int c = 0x20; c < 0x100; ++c) {
    if (c != 0x7F) plain += static_cast<char>(c);
  }
  for (size_t length = 0; length <= plain.size(); ++length) {
    ASSERT_EQ(firstControlByte(plain.substr(plain.size() - length)), -1) << length;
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
      {"OREO\tCookie\tThe New York Times\t2024-01-02", "OREO", "Cookie", 10, 2024, 2, false, false,
       ""},
      {"OREO\tCookie\tnyt\t2024-01-02", "OREO", "Cookie", 10, 2024, 2, false, false, ""},
      {"OREO\tSee 17-Across for a hint\twsj\t", "OREO", "See 17-Across for a hint", 15, 0, 0, false,
       false, ""},
      {"OREO\tCaf\xC3\xA9 treat \xE2\x80\x94 with milk\tNYT\t", "OREO",
       "Caf\xC3\xA9 treat \xE2\x80\x94 with milk", 10, 0, 0, false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Parsed p = parseWith(c.line);
    ASSERT_EQ(p.result, LineResult::use) << p.error;
    EXPECT_EQ(p.entry, c.entry);
    EXPECT_EQ(p.clue, c.clue);
    EXPECT_EQ(p.use.publisher, c.publisher);
    EXPECT_EQ(p.use.year, c.year);
    EXPECT_EQ(p.use.difficulty, c.difficulty);
    EXPECT_EQ(p.use.theme, c.theme);
    EXPECT_EQ(p.use.yearDropped, c.yearDropped);
    EXPECT_EQ(p.puzzle, c.puzzle);
  }
}

TEST(ParseUseLine, SaysWhatIsWrong) {
  const std::string unknownPublisher =
      " (expected a name or code that --help lists, or --other-publishers NAME)";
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
      {"A\tclue\tNew York\t2020", "unknown publisher \"New York\"" + unknownPublisher},
      {"A\tclue\t\t2020", "unknown publisher \"\"" + unknownPublisher},
      {"A\tclue\tNYT\t2021-02-29",
       "bad date \"2021-02-29\" (expected YYYY-MM-DD, YYYY or nothing)"},
      {"A\tclue\tNYT\t2020\t7", "bad difficulty \"7\" (expected 1 to 6 or nothing)"},
      {"A\tclue\tNYT\t2020\t0", "bad difficulty \"0\" (expected 1 to 6 or nothing)"},
      {"A\tclue\tNYT\t2020\t\tyes", "bad theme mark \"yes\" (expected 0, 1 or nothing)"},
      {"A\tclue\tNYT\t2020\t\t1\t" + std::string(256, 'p'),
       "puzzle id too long: 256 bytes (expected at most 255)"},
      {"A\tclue\tN\x1B[2J\t2020", "unknown publisher \"N?[2J\"" + unknownPublisher},
      // Control bytes in the texts that are stored and shown.
      {std::string("OREO\tCoo\0kie\tNYT\t2020", 20),
       "clue holds the control byte 0x00 (expected plain text)"},
      {"OREO\tCoo\rkie\tNYT\t2020", "clue holds the control byte 0x0D (expected plain text)"},
      {"OREO\tCookie\r\tNYT\t2020", "clue holds the control byte 0x0D (expected plain text)"},
      {"OREO\tCookie\x1B[31m\tNYT\t2020", "clue holds the control byte 0x1B (expected plain text)"},
      {"OREO\tCookie\x7F\tNYT\t2020", "clue holds the control byte 0x7F (expected plain text)"},
      {"OREO\x0B\tCookie\tNYT\t2020", "answer holds the control byte 0x0B (expected plain text)"},
      {std::string("\0OREO\tCookie\tNYT\t2020", 20),
       "answer holds the control byte 0x00 (expected plain text)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 40));
    const Parsed p = parseWith(c.line);
    EXPECT_EQ(p.result, LineResult::bad);
    EXPECT_EQ(p.error, c.message);
  }
}

TEST(ParseUseLine, ReadsTheColumnsAHeaderNames) {
  const struct {
    std::string header, line;
    const char* expected;  // "ENTRY|clue|publisher row|year|difficulty|theme|puzzle" or the error
  } cases[] = {
      {"answer\tclue\tpublication\tdate", "ERA\tEpoch\tThe New York Times\t2021-03-01",
       "ERA|Epoch|10|2021|1|0|"},
      {"pubid\tyear\tanswer\tclue", "lat\t2009\tera\tEpoch", "ERA|Epoch|7|2009|0|0|"},
      {"clue\tanswer", "Epoch\tera", "ERA|Epoch|16|0|0|0|"},  // no publisher: other sources
      {"Clue\tAnswer\tPuzzle ID\tTheme\tDifficulty\tSource",
       "Epoch\tera\tnyt-2021-03-01\t1\t4\tNYT", "ERA|Epoch|10|0|4|1|nyt-2021-03-01"},
      {"answer\tauthor\tclue\tdate", "ERA\tAnne Author\tEpoch\t2020-01-07",
       "ERA|Epoch|16|2020|2|0|"},
      {"answer\tclue\tdate\tyear", "ERA\tEpoch\t2020-01-07\t1999", "ERA|Epoch|16|2020|2|0|"},
      {"answer\tclue\tpublisher\tdate", "ERA\tEpoch",
       "too few fields: 2 (expected answer, clue, publisher and date, tab-separated)"},
      {"answer\tclue\tnotes\ttitle", "ERA\tEpoch", "ERA|Epoch|16|0|0|0|"},  // ignored ones left out
      {"answer\tclue\tdate", "ERA\tEpoch",
       "too few fields: 2 (expected answer, clue and date, "
       "tab-separated)"},
      {"Clue\tXDID\tAnswer\tnotes", "Epoch",
       "too few fields: 1 (expected clue, xdid and answer, "
       "tab-separated)"},
      {"answer\tclue\tdate", "ERA\tEpoch\t2020\tx",
       "too many fields (expected at most 3 tab-separated fields)"},
      {"answer\tclue\tsource", "ERA\tSee 17-Across\tNYT", "cross-reference"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header + " / " + c.line);
    const Columns columns = headerColumns(c.header);
    const Parsed p = parseWith(c.line, columns);
    std::string got;
    if (p.result == LineResult::use) {
      got = p.entry + "|" + p.clue + "|" + std::to_string(p.use.publisher) + "|" +
            std::to_string(p.use.year) + "|" + std::to_string(p.use.difficulty) + "|" +
            std::to_string(p.use.theme) + "|" + p.puzzle;
    } else if (p.result == LineResult::crossReference) {
      got = "cross-reference";
    } else {
      got = p.error;
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST(ParseUseLine, FollowsThePublisherAndCrossReferenceOptions) {
  const struct {
    std::string line;
    UseLineRules rules;
    LineResult result;
    int publisher;
  } cases[] = {
      {"ERA\tEpoch\tThe Guardian\t2020", {}, LineResult::bad, 0},
      {"ERA\tEpoch\tThe Guardian\t2020", {-1, 5, false}, LineResult::use, 5},
      {"ERA\tEpoch\t\t2020", {-1, 5, false}, LineResult::use, 5},
      {"ERA\tEpoch\tLAT\t2020", {-1, 5, false}, LineResult::use, 7},
      {"ERA\tEpoch\tThe Guardian\t2020", {10, -1, false}, LineResult::use, 10},
      {"ERA\tEpoch\tLAT\t2020", {10, 5, false}, LineResult::use, 10},
      {"ERA\tSee 17-Across\tLAT\t2020", {}, LineResult::crossReference, 0},
      {"ERA\tSee 17-Across\tLAT\t2020", {-1, -1, true}, LineResult::use, 7},
      {"ERA\tSee 17-Across\tLAT\t2020-02-30", {}, LineResult::bad, 0},  // bad before dropped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line + " publisher " + std::to_string(c.rules.publisher) + " other " +
                 std::to_string(c.rules.otherPublishers));
    const Parsed p = parseWith(c.line, fixedColumns(), c.rules);
    EXPECT_EQ(p.result, c.result) << p.error;
    if (c.result == LineResult::use) {
      EXPECT_EQ(p.use.publisher, c.publisher);
    }
  }
  // The last name recognised is kept for the next line; a different one is looked up again.
  UseLineParser parser(fixedColumns(), {});
  ParsedUse use;
  std::string error;
  for (const char* name : {"NYT", "NYT", "wsj", "NYT", "XYZ", "NYT"}) {
    SCOPED_TRACE(name);
    const LineResult result =
        parser.parse(std::string("ERA\tEpoch\t") + name + "\t2020", use, error);
    EXPECT_EQ(result, std::string(name) == "XYZ" ? LineResult::bad : LineResult::use);
    if (result == LineResult::use) {
      EXPECT_EQ(use.publisher, std::string(name) == "wsj" ? 15 : 10);
    }
  }
}

}  // namespace
