#include "listing/format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/colours.h"
#include "listing/ordering.h"
#include "tests/listing/listing_helpers.h"

namespace {

using listingtest::ClueFields;
using listingtest::lines;
using listingtest::listWord;
using listingtest::makeClue;
using testutil::TestRecord;

constexpr int8_t LAT = 7, NYT = 10, UNK = 16, ZZZ = 17;

struct RunSpec {
  std::string text;
  std::string_view colour;  // empty for a line break
  bool italic = false;
};
const RunSpec kBreak{"\n", "", false};

void expectRuns(const RecordingSink& sink, const std::vector<RunSpec>& expected) {
  ASSERT_EQ(sink.runs().size(), expected.size()) << sink.text();
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "run " << i << " \"" << expected[i].text << "\"");
    EXPECT_EQ(sink.runs()[i].text, expected[i].text);
    EXPECT_EQ(sink.runs()[i].colour, expected[i].colour);
    EXPECT_EQ(sink.runs()[i].italic, expected[i].italic);
  }
}

void showOnly(UserSettings& s, bool usage, bool difficulty, bool publisher, bool year, bool clue,
              bool tricky, bool total) {
  s.showUsage = usage;
  s.showDifficulty = difficulty;
  s.showPublisher = publisher;
  s.showYear = year;
  s.showClue = clue;
  s.showTrickiness = tricky;
  s.showTotalUsage = total;
}

TEST(Columns, TextsOfOneClue) {
  const struct {
    int16_t use, sum;
    int8_t year, publisher;
    const char *usage, *difficulty, *pub, *yearText;
  } cases[] = {
      {12, 48, 108, NYT, "  12", " Th ", " NYT", " 08"},
      {12345, 0, 99, LAT, "12345", "    ", " LAT", " 99"},
      {-3, 0, 100, ZZZ, "  -3", "    ", " ZZZ", " 00"},
      {-1234, 0, 101, ZZZ, "-1234", "    ", " ZZZ", " 01"},
      {-32768, 0, 110, ZZZ, "-32768", "    ", " ZZZ", " 10"},
      {999, 0, 110, ZZZ, " 999", "    ", " ZZZ", " 10"},
      {4, 17, 127, -1, "   4", " Th+", "  >1", " 27"},
      {5, 18, 0, NYT, "   5", " Th-", " NYT", " 00"},
      {2, 7, 115, UNK, "   2", " Th-", "    ", " 15"},
      {1, 5, -1, NYT, "    ", " Fr ", "    ", "   "},
      {1, 5, -1, -1, "    ", " Fr ", "    ", "   "},
      {1, 1, 108, NYT, "   1", " Mo ", " NYT", " 08"},
      {1, 6, 108, NYT, "   1", " Sa ", " NYT", " 08"},
      // Single precision: 25/6 - 1 lies just below 3 + 1/6, 23/6 - 1 just below 3 - 1/6.
      {6, 25, 108, NYT, "   6", " Th ", " NYT", " 08"},
      {6, 23, 108, NYT, "   6", " Th-", " NYT", " 08"},
      {6, 11, 108, NYT, "   6", " Tu ", " NYT", " 08"},
      {6, 13, 108, NYT, "   6", " Tu+", " NYT", " 08"},
      // No average, or none on the weekday scale.
      {0, 5, 108, NYT, "   0", "    ", " NYT", " 08"},
      {2, -3, 108, NYT, "   2", "    ", " NYT", " 08"},
      {-2, 5, 108, NYT, "  -2", "    ", " NYT", " 08"},
      {2, 13, 108, NYT, "   2", " Sa+", " NYT", " 08"},
      {1, 30000, 108, NYT, "   1", " Sa+", " NYT", " 08"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.use << " uses, sum " << c.sum << ", year " << int(c.year)
                                    << ", publisher " << int(c.publisher));
    ClueFields fields;
    fields.use = c.use;
    fields.sum = c.sum;
    fields.year = c.year;
    fields.publisher = c.publisher;
    const KeptClue clue = makeClue(fields);
    EXPECT_EQ(usageColumn(clue), c.usage);
    EXPECT_EQ(difficultyColumn(clue), c.difficulty);
    EXPECT_EQ(publisherColumn(clue), c.pub);
    EXPECT_EQ(yearColumn(clue), c.yearText);
  }
}

TEST(Columns, ClueColourFollowsThePublisher) {
  const struct {
    int8_t publisher;
    int32_t setting;
    std::string_view expected;
  } cases[] = {
      {NYT, None, colour::blue},
      {NYT, Orange, colour::orange},
      {NYT, Turquoise, colour::mediumAquamarine},
      {-1, Orange, colour::blue},
      {NYT, 3, colour::blue},
      {NYT, -1, colour::blue},
      {ZZZ, Orange, colour::orange},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.publisher) << " coloured " << c.setting);
    UserSettings settings = defaultSettings();
    settings.publisherColor[NYT] = c.setting;
    settings.publisherColor[ZZZ] = c.setting;
    if (c.publisher == -1) settings.publisherColor[LAT] = c.setting;
    ClueFields fields;
    fields.publisher = c.publisher;
    EXPECT_EQ(clueColour(settings, makeClue(fields)), c.expected);
  }
}

// Loads `layout` (its entries, clue texts and answer lists) with one NYT record of entry `cat`,
// the word CAT, in one block.
void loadWithCat(ClueDatabase& db, DatabaseLayout& layout, uint32_t cat) {
  StoredRecord r;
  r.entryIndex = cat;
  r.publisherIndex = NYT;
  layout.records = {r};
  layout.entryBlocks = {{"CAT", 0}};
  layout.publishers = {NYT};
  listingtest::loadLayout(db, layout);
}

TEST(Columns, TrickinessListsOtherAnswersOfTheWordLength) {
  DatabaseLayout layout;
  layout.entries = {"BAT", "CAT", "COW", "EMU", "MOUSE"};
  layout.clueTexts = {"Pet", "Feline"};
  // BAT twice, CAT itself, MOUSE of another length, EMU with the thesaurus mark.
  layout.clueAnswers = {{0 << 1, 1 << 1, 4 << 1, 0 << 1, (3 << 1) | 1}, {1 << 1}};
  ClueDatabase db;
  loadWithCat(db, layout, 1);

  UserSettings settings = defaultSettings();
  ClueFields fields;
  fields.entry = 1;
  const KeptClue pet = makeClue(fields);
  fields.clue = 1;
  const KeptClue feline = makeClue(fields);
  EXPECT_EQ(trickinessColumn(db, settings, pet, "CAT"), " BAT BAT EMU");
  EXPECT_EQ(trickinessColumn(db, settings, pet, "COW"), " BAT CAT BAT EMU");
  EXPECT_EQ(trickinessColumn(db, settings, pet, "HORSE"), " MOUSE");
  EXPECT_EQ(trickinessColumn(db, settings, feline, "CAT"), "");
  settings.publisherSelected[ZZZ] = false;
  EXPECT_EQ(trickinessColumn(db, settings, pet, "CAT"), " BAT BAT");
}

// A clue with more answers than are looked up at once (pieces of 32): the column and the count
// of the same length as the plain rule gives them, answer by answer in stored order, with and
// without the Thesaurus.
TEST(Columns, TrickinessOfAClueWithManyAnswers) {
  DatabaseLayout layout;
  layout.entries = {"CAT"};
  // 40 other words, of three letters but every third of four, each once.
  for (int k = 0; k < 40; ++k) {
    std::string word = std::string(1, static_cast<char>('D' + k % 20)) + (k < 10 ? "X" : "") +
                       std::to_string(k) + (k % 3 == 0 ? "Q" : "");
    layout.entries.push_back(word);
  }
  std::vector<int32_t> answers;
  for (int k = 0; k < 75; ++k) {
    answers.push_back(((k * 7) % 41) << 1 | (k % 5 == 0 ? 1 : 0));
  }
  layout.clueTexts = {"Many"};
  layout.clueAnswers = {answers};
  ClueDatabase db;
  loadWithCat(db, layout, 0);
  const KeptClue many = makeClue(ClueFields{});
  for (bool thesaurus : {true, false}) {
    SCOPED_TRACE(thesaurus);
    UserSettings settings = defaultSettings();
    settings.publisherSelected[ZZZ] = thesaurus;
    for (const std::string word : {"CAT", "EX1", "DX0Q", "HORSE"}) {
      std::string expected;
      unsigned sameLength = 0;
      for (int32_t item : answers) {
        if ((item & 1) && !thesaurus) continue;
        const std::string& answer = layout.entries[static_cast<size_t>(item >> 1)];
        if (answer.size() != word.size()) continue;
        ++sameLength;
        if (answer != word) expected += " " + answer;
      }
      EXPECT_EQ(trickinessColumn(db, settings, many, word), expected) << word;
      if (word == "CAT") {
        EXPECT_EQ(trickiness(db, settings, 0, 0), sameLength);
        EXPECT_GT(sameLength, 32u);
      }
    }
  }
}

TEST(WriteWord, EveryColumnInItsColourAndStyle) {
  ClueDatabase db;
  testutil::loadRecords(
      db, {TestRecord("BAT", "Pet").uses(1).difficultySum(1).year(2001).publisher(NYT),
           TestRecord("CAT", "Pet").uses(3).difficultySum(12).year(2008).publisher(NYT),
           TestRecord("COW", "Pet").uses(1).difficultySum(1).year(2001).publisher(NYT)});
  UserSettings settings = defaultSettings();
  settings.publisherColor[NYT] = Orange;
  auto listed = listWord(db, settings, "CAT");
  EXPECT_TRUE(listed.kept);
  expectRuns(listed.sink, {{"CAT", colour::black},
                           {"   3", colour::darkOrchid},
                           {" Th ", colour::red},
                           {" NYT", colour::darkGreen},
                           {" 08", colour::black},
                           {" Pet", colour::orange},
                           {" BAT COW", colour::magenta},
                           kBreak});
}

TEST(WriteWord, ThemeCluesAreItalicAndUnknownYearsBlank) {
  ClueDatabase db;
  testutil::loadRecords(
      db, {TestRecord("CAT", "Big cat").uses(2).difficultySum(8).year(2015).publisher(NYT).theme(),
           TestRecord("CAT", "Pet").uses(1).difficultySum(5).year(0).publisher(NYT)});
  auto listed = listWord(db, defaultSettings(), "CAT");
  expectRuns(listed.sink, {{"CAT", colour::black, false},
                           {"   2", colour::darkOrchid, true},
                           {" Th ", colour::red, true},
                           {" NYT", colour::darkGreen, true},
                           {" 15", colour::black, true},
                           {" Big cat", colour::blue, true},
                           {"", colour::magenta, true},
                           kBreak,
                           {"   ", colour::black, true},
                           {"    ", colour::darkOrchid, false},
                           {" Fr ", colour::red, false},
                           {"    ", colour::darkGreen, false},
                           {"   ", colour::black, false},
                           {" Pet", colour::blue, false},
                           {"", colour::magenta, false},
                           kBreak});

  ClueDatabase allTheme;
  testutil::loadRecords(
      allTheme,
      {TestRecord("CAT", "Big cat").uses(2).difficultySum(8).year(2015).publisher(NYT).theme()});
  auto heading = listWord(allTheme, defaultSettings(), "CAT");
  ASSERT_FALSE(heading.sink.runs().empty());
  EXPECT_TRUE(heading.sink.runs()[0].italic);
}

TEST(WriteWord, TotalUsageOfCountingClues) {
  const struct {
    const char* name;
    std::vector<DatabaseRecord> records;
    bool showTotal;
    std::string heading;
  } cases[] = {
      {"two counting clues",
       {TestRecord("CAT", "a").uses(3).difficultySum(0).year(2008).publisher(NYT),
        TestRecord("CAT", "b").uses(4).difficultySum(0).year(2009).publisher(LAT)},
       true,
       "CAT (7)"},
      {"total switched off",
       {TestRecord("CAT", "a").uses(3).difficultySum(0).year(2008).publisher(NYT),
        TestRecord("CAT", "b").uses(4).difficultySum(0).year(2009).publisher(LAT)},
       false,
       "CAT"},
      {"unknown years and other sources do not count",
       {TestRecord("CAT", "a").uses(7).difficultySum(0).year(2008).publisher(NYT),
        TestRecord("CAT", "b").uses(2).difficultySum(0).year(2010).publisher(UNK),
        TestRecord("CAT", "c").uses(3).difficultySum(0).year(0).publisher(LAT),
        TestRecord("CAT", "d").uses(3).difficultySum(0).year(0).publisher(UNK)},
       true,
       "CAT"},
      {"a clue of several publishers counts",
       {TestRecord("CAT", "a").uses(2).difficultySum(0).year(2008).publisher(NYT),
        TestRecord("CAT", "a").uses(3).difficultySum(0).year(2008).publisher(UNK),
        TestRecord("CAT", "b").uses(1).difficultySum(0).year(2001).publisher(ZZZ),
        TestRecord("CAT", "c").uses(9).difficultySum(0).year(2001).publisher(UNK)},
       true,
       "CAT (6)"},
      {"five-digit uses",
       {TestRecord("CAT", "a").uses(30000).difficultySum(0).year(2008).publisher(NYT),
        TestRecord("CAT", "b").uses(30000).difficultySum(0).year(2009).publisher(LAT)},
       true,
       "CAT (60000)"},
  };
  UserSettings settings = defaultSettings();
  showOnly(settings, false, false, false, false, false, false, true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClueDatabase db;
    testutil::loadRecords(db, c.records);
    settings.showTotalUsage = c.showTotal;
    auto listed = listWord(db, settings, "CAT");
    expectRuns(listed.sink, {{c.heading, colour::black}});
  }
}

TEST(WriteWord, LaterLinesAreIndentedByTheHeading) {
  ClueDatabase db;
  testutil::loadRecords(db,
                        {TestRecord("CAT", "a").uses(3).difficultySum(0).year(2008).publisher(NYT),
                         TestRecord("CAT", "b").uses(4).difficultySum(0).year(2009).publisher(LAT),
                         TestRecord("CAT", "c").uses(5).difficultySum(0).year(2010).publisher(UNK),
                         TestRecord("CAT", "d").uses(6).difficultySum(0).year(0).publisher(NYT)});
  UserSettings settings = defaultSettings();
  showOnly(settings, true, false, false, false, false, false, true);
  auto listed = listWord(db, settings, "CAT");
  EXPECT_EQ(lines(listed.sink),
            (std::vector<std::string>{"CAT (7)   3", "          4", "          5", "           "}));
  ASSERT_GE(listed.sink.runs().size(), 4u);
  EXPECT_EQ(listed.sink.runs()[3].text, "       ");
  EXPECT_TRUE(listed.sink.runs()[3].italic);
}

TEST(WriteWord, TheCutKeepsTheTotalOfTheWholeList) {
  std::vector<DatabaseRecord> records;
  for (int i = 0; i < 40; ++i) {
    records.push_back(TestRecord("CAT", "clue " + std::to_string(100 + i))
                          .uses(1)
                          .difficultySum(0)
                          .year(2008)
                          .publisher(NYT));
  }
  ClueDatabase db;
  testutil::loadRecords(db, records);
  UserSettings settings = defaultSettings();
  showOnly(settings, false, false, false, false, true, false, true);
  const struct {
    int32_t max;
    size_t lines;
  } cases[] = {{25, 25}, {-1, 40}, {100, 40}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.max);
    settings.maxCluesPerWord = c.max;
    auto listed = listWord(db, settings, "CAT");
    EXPECT_TRUE(listed.kept);
    const auto written = lines(listed.sink);
    ASSERT_EQ(written.size(), c.lines);
    if (c.lines == 0) continue;
    EXPECT_EQ(written.front(), "CAT (40) clue 100");
    EXPECT_EQ(written.back(), "         clue " + std::to_string(100 + c.lines - 1));
  }
}

TEST(WriteWord, DisplayPresets) {
  ThemeGroups groups;
  groups.wordsOfGroup = {{"CAT", "DOG"}};
  groups.groupsOfWord = {{"CAT", {0}}, {"DOG", {0}}};
  ClueDatabase db;
  testutil::loadRecords(
      db,
      {TestRecord("CAT", "Mouser").uses(4).difficultySum(20).year(2009).publisher(LAT),
       TestRecord("CAT", "Pet").uses(3).difficultySum(12).year(2008).publisher(NYT),
       TestRecord("DOG", "Pet").uses(1).difficultySum(4).year(2010).publisher(NYT)},
      groups);
  UserSettings settings = defaultSettings();
  EXPECT_EQ(listWord(db, settings, "CAT").sink.text(),
            "CAT (7)   3 Th  NYT 08 Pet DOG\n"
            "          4 Fr  LAT 09 Mouser\n");

  showOnly(settings, false, false, false, false, false, false, true);
  expectRuns(listWord(db, settings, "CAT").sink, {{"CAT (7)", colour::black}});
  expectRuns(listWord(db, settings, "DOG").sink, {{"DOG", colour::black}});

  showOnly(settings, false, false, false, false, false, false, false);
  expectRuns(listWord(db, settings, "CAT").sink, {{"CAT", colour::black}});

  // Headings alone of a word and its theme-conflict words go on separate lines; the last one is
  // left open for the separator between entries.
  settings.showThemeConflicts = true;
  expectRuns(listWord(db, settings, "CAT").sink,
             {{"CAT", colour::black}, kBreak, {"DOG", colour::black}});
  settings.showTotalUsage = true;
  EXPECT_EQ(listWord(db, settings, "DOG").sink.text(), "DOG\nCAT (7)");
}

}  // namespace
