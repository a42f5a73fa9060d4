#include "db/hit_counts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/support/testutil.h"

namespace {

struct Entry {
  int onelook;
  int wikipedia;
  std::string hits;  // as written in the file
  std::string phrase;
};

// A netdata file: a header line, then one line per entry in the given order.
std::string netdata(const std::vector<Entry>& entries, const std::string& eol = "\n") {
  std::string text = "phrase hit counts" + eol;
  for (const Entry& e : entries)
    text += std::to_string(e.onelook) + " " + std::to_string(e.wikipedia) + " " + e.hits + " " +
            e.phrase + eol;
  return text;
}

class HitCounts : public ::testing::Test {
 protected:
  std::string write(const std::string& bytes) {
    std::string path = dir_.file("netdata");
    testutil::writeFile(path, bytes);
    return path;
  }
  testutil::TempDir dir_;
};

const std::vector<Entry> kFixture = {
    {1, 0, "2.5e3", "BAD WOLF"},    {0, 1, "0", "FOO"},        {1, 1, "1234567", "SEA LION"},
    {0, 0, "-5", "ZEBRA"},          {1, 1, "+12", "sea lion"}, {0, 7, "1.5", "sea lions"},
    {-3, 0, "42", "sea lions two"},
};

TEST_F(HitCounts, FindsEachPhraseWithItsFields) {
  struct Case {
    const char* phrase;
    double hits;
    bool onelook;
    bool wikipedia;
  } cases[] = {
      {"BAD WOLF", 2500, true, false},    {"FOO", 0, false, true},
      {"SEA LION", 1234567, true, true},  {"ZEBRA", -5, false, false},
      {"sea lion", 12, true, true},       {"sea lions", 1.5, false, true},
      {"sea lions two", 42, true, false},
  };
  for (const char* eol : {"\n", "\r\n"}) {
    std::string path = write(netdata(kFixture, eol));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.phrase) + (eol[0] == '\r' ? " (CRLF)" : ""));
      LookupInfo info = lookupHits(path, c.phrase);
      EXPECT_DOUBLE_EQ(info.googleHits, c.hits);
      EXPECT_EQ(info.inOnelook, c.onelook);
      EXPECT_EQ(info.inWikipedia, c.wikipedia);
    }
  }
}

TEST_F(HitCounts, PhrasesNotListedAreNotFound) {
  std::string path = write(netdata(kFixture));
  // Neighbours in the sort order, prefixes, other case, and texts of the header line.
  for (const char* phrase : {"", "A", "BAD", "BAD WOLFS", "bad wolf", "FOO ", " FOO", "SEA", "sea",
                             "sea lions tw", "zebra", "~", "phrase hit counts", "counts"}) {
    SCOPED_TRACE(phrase);
    LookupInfo info = lookupHits(path, phrase);
    EXPECT_EQ(info.googleHits, -1.0);
    EXPECT_FALSE(info.inOnelook);
    EXPECT_FALSE(info.inWikipedia);
  }
}

TEST_F(HitCounts, FirstLineIsNeverFound) {
  std::string path = write("1 1 100 AARDVARK\n1 1 200 BEAR\n1 1 300 CAT\n");
  EXPECT_EQ(lookupHits(path, "AARDVARK").googleHits, -1.0);
  EXPECT_EQ(lookupHits(path, "BEAR").googleHits, 200);
  EXPECT_EQ(lookupHits(path, "CAT").googleHits, 300);
}

// The bisection must reach every entry line whatever the lengths of the lines around it,
// including a last line much longer than the one before it.
TEST_F(HitCounts, EveryEntryOfLargeFilesIsFound) {
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    std::vector<Entry> entries;
    size_t count = 1 + rng() % 300;
    for (size_t i = 0; i < count; ++i) {
      char key[32];
      std::snprintf(key, sizeof key, "P%05zu", i);
      // Short and long phrases mixed, the last one often the longest.
      std::string phrase = std::string(key) + std::string(rng() % 4 == 0 ? rng() % 90 : 0, 'x');
      if (i + 1 == count && round % 2 == 0) phrase += std::string(200, 'z');
      entries.push_back(
          {static_cast<int>(i % 2), static_cast<int>(i % 3 == 0), std::to_string(i * 10), phrase});
    }
    std::string path = write(netdata(entries));
    for (size_t i = 0; i < count; ++i) {
      SCOPED_TRACE("round " + std::to_string(round) + ", " + entries[i].phrase);
      LookupInfo info = lookupHits(path, entries[i].phrase);
      ASSERT_EQ(info.googleHits, static_cast<double>(i * 10));
      ASSERT_EQ(info.inOnelook, i % 2 == 1);
      ASSERT_EQ(info.inWikipedia, i % 3 == 0);
      ASSERT_EQ(lookupHits(path, entries[i].phrase + "!").googleHits, -1.0);
    }
  }
}

// Damaged files: each lookup answers "not found" (and returns at all).
TEST_F(HitCounts, DamagedFilesAnswerNotFound) {
  const std::string good = "header line\n1 1 10 ALPHA\n1 1 20 BETA\n1 1 30 GAMMA\n";
  struct Case {
    const char* what;
    std::string bytes;
    const char* phrase;
  } cases[] = {
      {"empty file", "", "ALPHA"},
      {"one line", "1 1 10 ALPHA\n", "ALPHA"},
      {"one line without line feed", "header line without end", "end"},
      {"only line feeds", std::string(100, '\n'), ""},
      {"only zero bytes", std::string(100, '\0'), ""},
      {"only 0xFF bytes", std::string(100, '\xFF'), "ALPHA"},
      {"one huge line", "header\n" + std::string(100000, 'A'), "ALPHA"},
      {"hit count not a number", "header line\n1 1 ten ALPHA\n1 1 x BETA\n1 1 y GAMMA\n", "BETA"},
      {"flag not a number", "header line\nyes 1 10 ALPHA\nno 1 20 BETA\nx 1 30 GAMMA\n", "BETA"},
      {"number with trailing junk", "header line\n1 1 10x ALPHA\n1 1 20x BETA\n1 1 30x G\n",
       "BETA"},
      {"infinite hit count", "header line\n1 1 inf ALPHA\n1 1 inf BETA\n1 1 inf GAMMA\n", "BETA"},
      {"flag out of range",
       "header line\n1 99999999999999999999 10 ALPHA\n1 99999999999999999999 20 BETA\n", "BETA"},
      {"too few fields", "header line\n1 1 ALPHA\n1 1 BETA\n1 1 GAMMA\n", "BETA"},
      {"double signs", "header line\n+-1 1 1 ALPHA\n++1 1 2 BETA\n1 1 +-3 GAMMA\n", "BETA"},
      {"blank lines", "header line\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n", ""},
      {"cut in the header", good.substr(0, 6), "ALPHA"},
      {"0xFF inside lines", "header line\n1 1 10 AL\xFFPHA\n1 1 20 BE\xFFTA\n", "BETA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LookupInfo info = lookupHits(write(c.bytes), c.phrase);
    EXPECT_EQ(info.googleHits, -1.0);
    EXPECT_FALSE(info.inOnelook);
    EXPECT_FALSE(info.inWikipedia);
  }
  EXPECT_EQ(lookupHits(dir_.file("no such file"), "ALPHA").googleHits, -1.0);
  EXPECT_EQ(lookupHits(dir_.path(), "ALPHA").googleHits, -1.0);  // a directory
}

// A last line without its line feed may be cut short, so it is never taken; the lines before it
// still are.
TEST_F(HitCounts, LastLineWithoutLineFeedIsNotTrusted) {
  std::string path = write("header line\n1 1 10 ALPHA\n1 1 20 BETA\n1 1 30 GAMMA");
  EXPECT_EQ(lookupHits(path, "GAMMA").googleHits, -1.0);
  EXPECT_EQ(lookupHits(path, "ALPHA").googleHits, 10);
  EXPECT_EQ(lookupHits(path, "BETA").googleHits, 20);
}

// Random bytes from the file's own alphabet: whatever a lookup answers, a found phrase must be
// the phrase of a real line of the file with the returned fields.
TEST_F(HitCounts, LookupsInNoiseEndAndFindOnlyRealLines) {
  const char letters[] = "01 1 2 5.e-+AB\n\n\r\0\xFF";
  const std::string alphabet(letters, sizeof letters - 1);
  std::mt19937 rng(11);
  for (int round = 0; round < 300; ++round) {
    std::string bytes(rng() % 400, ' ');
    for (char& c : bytes) c = alphabet[rng() % alphabet.size()];
    std::string path = write(bytes);
    for (const char* phrase : {"A", "B", "AB", "", " ", "1"}) {
      LookupInfo info = lookupHits(path, phrase);
      if (info.googleHits == -1.0 && !info.inOnelook && !info.inWikipedia) continue;
      SCOPED_TRACE("round " + std::to_string(round) + ", phrase \"" + phrase + "\"");
      std::string tail = std::string(" ") + phrase;
      bool onALine = false;
      for (char end : {'\n', '\0', '\xFF', '\r'})
        onALine = onALine || bytes.find(tail + end) != std::string::npos;
      EXPECT_TRUE(onALine);
    }
  }
}

TEST(GoogleButtonLabel, ThousandsInGeneralFormatWithSixDigits) {
  struct Case {
    double hits;
    const char* label;
  } cases[] = {
      {1234567, "Google (1234.57K hits)"},
      {0, "Google (0K hits)"},
      {2.5e3, "Google (2.5K hits)"},
      {1000, "Google (1K hits)"},
      {123456789, "Google (123457K hits)"},
      {1e12, "Google (1e+09K hits)"},
      {1, "Google (0.001K hits)"},
      {0.01, "Google (1e-05K hits)"},
      {-1, "Google"},
      {-0.5, "Google"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hits);
    LookupInfo info;
    info.googleHits = c.hits;
    EXPECT_EQ(googleButtonLabel(info), c.label);
  }
  EXPECT_EQ(googleButtonLabel(LookupInfo{}), "Google");
}

TEST(IsLookupText, LettersAndWhiteSpaceOnly) {
  struct Case {
    const char* text;
    bool looked;
  } cases[] = {
      {"sea lion", true},
      {"MANED", true},
      {"tab\tand\nnewline", true},
      {"  ", true},
      {"H?LLO", false},
      {"*ANE", false},
      {"maned : horse", false},
      {"R2D2", false},
      {"O'NEIL", false},
      {"caf\xE9", false},
      {"a-b", false},
      {"x_y", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(isLookupText(c.text), c.looked);
  }
}

}  // namespace
