// The .puz reader over files written by the test writer: answers by the standard numbering,
// rebus squares, locked solutions, the text encodings of the versions, diagramless grids, and
// damaged or truncated files, each refused with its own message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/puzzles/puz_scramble.h"
#include "import/puzzles/puzzle.h"
#include "tests/import/puzzle_writers.h"
#include "tests/import/reader_checks.h"

namespace {

using puzzletest::puzBytes;
using puzzletest::PuzOptions;
using puzzletest::readError;
using puzzletest::readOk;
using puzzletest::Rows;
using puzzletest::rows;
using puzzletest::TestPuzzle;

// C A T S
// O # R E
// B E A N
// S N O W
TestPuzzle mini() {
  TestPuzzle p;
  p.rows = {"CATS", "O#RE", "BEAN", "SNOW"};
  p.clues = {"Pets", "Corn parts", "Rip", "Sense", "Regarding", "Legume", "Grammar: n.", "Flakes"};
  p.title = "NY Times, Thu, Sep 11, 2008";
  p.author = "A. Setter";
  p.copyright = "2008";
  return p;
}

const Rows kMiniRows = {"CATS|Pets",    "COBS|Corn parts", "TRAO|Rip",       "SENW|Sense",
                        "RE|Regarding", "BEAN|Legume",     "EN|Grammar: n.", "SNOW|Flakes"};

TEST(PuzReader, ReadsAnswersByTheStandardNumbering) {
  const Puzzle read = readOk(readPuzFile, puzBytes(mini()));
  EXPECT_EQ(rows(read), kMiniRows);
  EXPECT_EQ(read.title, "NY Times, Thu, Sep 11, 2008");
  EXPECT_EQ(read.author, "A. Setter");
  EXPECT_EQ(read.copyright, "2008");
}

TEST(PuzReader, ReadsEveryVersionFromOneTwoToTwoZeroAndRefusesOthers) {
  for (const char* version : {"1.2", "1.3", "1.4", "2.0"}) {
    PuzOptions options;
    options.version = version;
    EXPECT_EQ(rows(readOk(readPuzFile, puzBytes(mini(), options))), kMiniRows) << version;
  }
  for (const char* version : {"1.1", "2.1", "3.0", "xy"}) {
    PuzOptions options;
    options.version = version;
    EXPECT_NE(readError(readPuzFile, puzBytes(mini(), options)).find("unsupported .puz version"),
              std::string::npos)
        << version;
  }
}

TEST(PuzReader, DecodesWindows1252BeforeTwoZeroAndUtf8FromIt) {
  TestPuzzle p = mini();
  p.clues[0] = "Caf\xE9 \x93pets\x94";  // Windows-1252: é and curly quotes
  p.title =
      "Stra\xDF"
      "e";
  EXPECT_EQ(readOk(readPuzFile, puzBytes(p)).clues[0].text, "Café “pets”");
  EXPECT_EQ(readOk(readPuzFile, puzBytes(p)).title, "Straße");

  PuzOptions utf8;
  utf8.version = "2.0";
  p.clues[0] = "Café “pets” 😺";
  p.title = "Straße";
  EXPECT_EQ(readOk(readPuzFile, puzBytes(p, utf8)).clues[0].text, "Café “pets” 😺");
  EXPECT_EQ(readOk(readPuzFile, puzBytes(p, utf8)).title, "Straße");
}

TEST(PuzReader, RemovesMarkupFromClues) {
  TestPuzzle p = mini();
  p.clues[0] = "<i>Cats</i>' musical, e.g. &amp; more";
  p.clues[1] = "a < b and <3";
  const Puzzle read = readOk(readPuzFile, puzBytes(p));
  EXPECT_EQ(read.clues[0].text, "Cats' musical, e.g. & more");
  EXPECT_EQ(read.clues[1].text, "a < b and <3");
}

TEST(PuzReader, SpellsRebusSquaresWithTheirWholeText) {
  TestPuzzle p = mini();
  p.rebus[{3, 0}] = "STAR";  // the S of CATS
  p.rebus[{2, 2}] = "ACE";   // the A of BEAN
  const Puzzle read = readOk(readPuzFile, puzBytes(p));
  EXPECT_EQ(rows(read), (Rows{"CATSTAR|Pets", "COBS|Corn parts", "TRACEO|Rip", "STARENW|Sense",
                              "RE|Regarding", "BEACEN|Legume", "EN|Grammar: n.", "SNOW|Flakes"}));
  EXPECT_EQ(puzzletest::answersOf(p)[0], "CATSTAR");  // the writer agrees
}

TEST(PuzReader, ReadsDiagramlessGrids) {
  PuzOptions options;
  options.diagramless = true;
  EXPECT_EQ(rows(readOk(readPuzFile, puzBytes(mini(), options))), kMiniRows);
}

// Known results of the scrambling, worked out with the other published description of it
// (shift by the key, cut at the key digit, interleave the halves, four times).
TEST(PuzScramble, MatchesKnownScramblingsAndUndoesThem) {
  const struct {
    const char* plain;
    int key;
    const char* locked;
  } cases[] = {
      {"THEQUICKBROWNFOXJUMPSOVERTHELAZYDOG", 1234, "DXCYMXSMSQQCADPXPOZXMNZKPATFFQROYBH"},
      {"CROSSWORDPUZZLE", 9876, "JTVAEQFHYSWXETW"},
      {"ABCDEFGHIJKL", 5555, "VXYFCAEWUDBZ"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(puzzletest::scrambleLetters(c.plain, c.key), c.locked) << c.plain;
    const int key[4] = {c.key / 1000, c.key / 100 % 10, c.key / 10 % 10, c.key % 10};
    EXPECT_EQ(unscrambleLetters(c.locked, key), c.plain) << c.plain;
    std::string found;
    ASSERT_TRUE(findUnscrambledLetters(c.locked, puzChecksum(c.plain), found)) << c.plain;
    EXPECT_EQ(found, c.plain);
  }
}

TEST(PuzReader, UnlocksScrambledSolutionsWithoutTheKey) {
  TestPuzzle p = mini();
  p.rows = {"CATSUP", "O#RENO", "BEANIE", "SNOWED"};
  p.clues.assign(puzzletest::answersOf(p).size(), "x");
  for (size_t i = 0; i < p.clues.size(); ++i) p.clues[i] = "Clue " + std::to_string(i);
  const Puzzle plain = readOk(readPuzFile, puzBytes(p));
  for (int key : {1234, 4237, 9999, 7215}) {
    PuzOptions options;
    options.scrambleKey = key;
    const std::string bytes = puzBytes(p, options);
    ASSERT_NE(bytes, puzBytes(p)) << key;
    EXPECT_EQ(rows(readOk(readPuzFile, bytes)), rows(plain)) << key;
  }
}

TEST(PuzReader, RefusesALockedSolutionNoKeyUnlocks) {
  TestPuzzle p = mini();
  PuzOptions options;
  options.scrambleKey = 1234;
  std::string bytes = puzBytes(p, options);
  // A stored checksum of the real letters that none of the 10,000 unscramblings of this grid
  // has (the header checksum does not cover it).
  bytes[0x1E] = static_cast<char>(bytes[0x1E] ^ 0x5A);
  bytes[0x1F] = static_cast<char>(bytes[0x1F] ^ 0x3C);
  const std::string error = readError(readPuzFile, bytes);
  EXPECT_NE(error.find("cannot be unscrambled"), std::string::npos) << error;
}

TEST(PuzReader, RefusesTruncatedFilesAtEveryLength) {
  const std::string bytes = puzBytes(mini());
  // Cutting the final NUL of the notes leaves a whole file; every shorter cut is refused.
  for (size_t length = 0; length + 1 < bytes.size(); ++length) {
    Puzzle read;
    std::string error;
    EXPECT_FALSE(readPuzFile(bytes.substr(0, length), read, error)) << length;
    EXPECT_FALSE(error.empty()) << length;
  }
}

TEST(PuzReader, NamesWhatIsDamaged) {
  const std::string good = puzBytes(mini());
  const auto flipped = [&](size_t at) {
    std::string b = good;
    b[at] = static_cast<char>(b[at] ^ 0x01);
    return b;
  };
  const size_t clues = 0x34 + 2 * 16 + mini().title.size() + 1;
  const struct {
    std::string bytes;
    const char* message;
  } cases[] = {
      {"ACROSS&DOWN", "not a .puz file"},
      {"just some text", "not a .puz file"},
      {flipped(0x2C), "damaged .puz header"},              // the width
      {flipped(0x34), "damaged .puz file (its checksum"},  // a solution letter
      {flipped(clues + 3), "damaged .puz file (its checksum"},
  };
  for (const auto& c : cases) {
    const std::string error = readError(readPuzFile, c.bytes);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(PuzReader, RefusesAClueCountThatDoesNotFitTheGrid) {
  TestPuzzle p = mini();
  p.clues.pop_back();
  const std::string error = readError(readPuzFile, puzBytes(p));
  EXPECT_NE(error.find("7 clues for 8 words"), std::string::npos) << error;
}

TEST(PuzReader, RefusesDamagedRebusSections) {
  TestPuzzle p = mini();
  p.rebus[{3, 0}] = "STAR";
  const std::string good = puzBytes(p);
  const size_t grbs = good.find("GRBS");
  const size_t rtbl = good.find("RTBL");
  ASSERT_NE(grbs, std::string::npos);
  ASSERT_NE(rtbl, std::string::npos);

  std::string badData = good;
  badData[grbs + 8] = 5;  // a square's rebus number changed, its checksum not
  EXPECT_NE(readError(readPuzFile, badData).find("damaged GRBS section (its checksum"),
            std::string::npos);

  std::string noTable = good.substr(0, rtbl);  // the file ends before RTBL
  EXPECT_NE(readError(readPuzFile, noTable).find("damaged rebus: square 4,1 names rebus 0"),
            std::string::npos)
      << readError(readPuzFile, noTable);

  std::string cut = good.substr(0, rtbl + 10);
  EXPECT_NE(readError(readPuzFile, cut).find("truncated .puz file (in its RTBL section)"),
            std::string::npos);
}

TEST(PuzReader, PassesOverSectionsItDoesNotNeed) {
  TestPuzzle p = mini();
  p.rebus[{3, 0}] = "STAR";
  // A timer section and a GEXT board of circled squares after the rebus sections.
  std::string bytes = puzBytes(p);
  for (const std::string& data : {std::string("42,1"), std::string(16, '\x80')}) {
    std::string head = data.size() == 4 ? "LTIM" : "GEXT";
    head += std::string(4, '\0');
    head[4] = static_cast<char>(data.size());
    const uint16_t sum = puzChecksum(data);
    head[6] = static_cast<char>(sum & 0xFF);
    head[7] = static_cast<char>(sum >> 8);
    bytes += head + data + '\0';
  }
  EXPECT_EQ(readOk(readPuzFile, bytes).clues[0].answer, "CATSTAR");
}

TEST(PuzReader, SkipsBytesBeforeTheHeaderAndAfterTheSections) {
  const std::string bytes = "JUNK" + puzBytes(mini()) + "\n";
  EXPECT_EQ(rows(readOk(readPuzFile, bytes)), kMiniRows);
}

}  // namespace
