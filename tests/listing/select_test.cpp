#include "listing/select.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include "listing/list_entry.h"
#include "tests/listing/listing_helpers.h"

namespace {

using listingtest::listWord;
using testutil::TestRecord;

// Publisher indexes, used both in the records and as subscripts of publisherSelected, so they must
// stay in step with the publisher numbering of the listing code.
constexpr int8_t ACP = 0, LAT = 7, NYT = 10, UNK = 16, ZZZ = 17;

// Expected values of one surviving clue. yearCode is the year less 1900, so 2008 gives 108 and
// 1900 gives 0, while the unknown year 0 gives -1. publisher is -1 once records of different
// publishers have been merged.
struct Kept {
  std::string clue;
  int use, sum, yearCode, publisher;
  bool theme;
};

// One row of the table: the records go in, adjust changes the default settings, and kept lists the
// survivors in the order selectClues must return them.
struct SelectCase {
  const char* name;
  std::vector<DatabaseRecord> records;  // all of the entry CAT
  // Runs on a fresh copy of the default settings before the filter is built, so a row names only
  // what differs from the defaults.
  std::function<void(UserSettings&)> adjust;
  std::vector<std::string> filters;
  // Runs parallel to filters: true means a clue must match the pattern at the same position, false
  // means a matching clue is dropped. Both lists need the same length.
  std::vector<bool> required;
  std::vector<Kept> kept;
};

// Rows that run on the default settings still need a callable, because calling an empty
// std::function throws.
void noChange(UserSettings&) {}
// The year is captured by value since the returned lambda outlives the parameter.
auto minYear(int32_t year) {
  return [year](UserSettings& s) { s.minYear = year; };
}

TEST(SelectClues, FiltersAndMergesInRecordOrder) {
  const SelectCase cases[] = {
      {"unselected publishers drop every clue",
       {TestRecord("CAT", "Pet").uses(1).difficultySum(4).year(2008).publisher(NYT),
        TestRecord("CAT", "Mouser").uses(1).difficultySum(4).year(2008).publisher(LAT)},
       [](UserSettings& s) { s.publisherSelected[NYT] = s.publisherSelected[LAT] = false; },
       {},
       {},
       {}},
      {"only the unselected publisher's clue is dropped",
       {TestRecord("CAT", "Pet").uses(1).difficultySum(4).year(2008).publisher(NYT),
        TestRecord("CAT", "Mouser").uses(2).difficultySum(6).year(2009).publisher(LAT)},
       [](UserSettings& s) { s.publisherSelected[NYT] = false; },
       {},
       {},
       {{"Mouser", 2, 6, 109, LAT, false}}},
      {"minYear 2010",
       {TestRecord("CAT", "a2010").uses(1).difficultySum(4).year(2010).publisher(NYT),
        TestRecord("CAT", "b2009").uses(1).difficultySum(4).year(2009).publisher(NYT),
        TestRecord("CAT", "cUnknown").uses(1).difficultySum(4).year(0).publisher(NYT),
        TestRecord("CAT", "dThesaurus").uses(1).difficultySum(4).year(0).publisher(ZZZ),
        TestRecord("CAT", "eThesaurus2009").uses(1).difficultySum(4).year(2009).publisher(ZZZ)},
       minYear(2010),
       {},
       {},
       {{"a2010", 1, 4, 110, NYT, false},
        {"dThesaurus", 1, 4, -1, ZZZ, false},
        {"eThesaurus2009", 1, 4, 109, ZZZ, false}}},
      {"minYear 2000",
       {TestRecord("CAT", "a1999").uses(1).difficultySum(4).year(1999).publisher(NYT),
        TestRecord("CAT", "b2000").uses(1).difficultySum(4).year(2000).publisher(NYT),
        TestRecord("CAT", "cUnknown").uses(1).difficultySum(4).year(0).publisher(UNK),
        TestRecord("CAT", "dThesaurus").uses(1).difficultySum(4).year(0).publisher(ZZZ)},
       minYear(2000),
       {},
       {},
       {{"b2000", 1, 4, 100, NYT, false}, {"dThesaurus", 1, 4, -1, ZZZ, false}}},
      {"minYear 1 keeps every year",
       {TestRecord("CAT", "a1999").uses(1).difficultySum(4).year(1999).publisher(NYT),
        TestRecord("CAT", "b1900").uses(1).difficultySum(4).year(1900).publisher(NYT),
        TestRecord("CAT", "cUnknown").uses(1).difficultySum(4).year(0).publisher(NYT)},
       minYear(1),
       {},
       {},
       {{"a1999", 1, 4, 99, NYT, false},
        {"b1900", 1, 4, 0, NYT, false},
        {"cUnknown", 1, 4, -1, NYT, false}}},
      {"minYear 2005",
       {TestRecord("CAT", "a2004").uses(1).difficultySum(4).year(2004).publisher(NYT),
        TestRecord("CAT", "b2005").uses(1).difficultySum(4).year(2005).publisher(NYT)},
       minYear(2005),
       {},
       {},
       {{"b2005", 1, 4, 105, NYT, false}}},
      {"minYear 2015",
       {TestRecord("CAT", "a2014").uses(1).difficultySum(4).year(2014).publisher(NYT),
        TestRecord("CAT", "b2015").uses(1).difficultySum(4).year(2015).publisher(NYT)},
       minYear(2015),
       {},
       {},
       {{"b2015", 1, 4, 115, NYT, false}}},
      {"another minYear uses 2000",
       {TestRecord("CAT", "a1999").uses(1).difficultySum(4).year(1999).publisher(NYT),
        TestRecord("CAT", "b2000").uses(1).difficultySum(4).year(2000).publisher(NYT)},
       minYear(2012),
       {},
       {},
       {{"b2000", 1, 4, 100, NYT, false}}},
      {"two publishers merge into several",
       {TestRecord("CAT", "Pet").uses(3).difficultySum(12).year(2008).publisher(NYT),
        TestRecord("CAT", "Pet").uses(1).difficultySum(2).year(2015).publisher(LAT)},
       noChange,
       {},
       {},
       {{"Pet", 4, 14, 115, -1, false}}},
      {"one publisher merges and stays",
       {TestRecord("CAT", "Pet").uses(3).difficultySum(12).year(2010).publisher(NYT),
        TestRecord("CAT", "Pet").uses(2).difficultySum(8).year(2008).publisher(NYT)},
       noChange,
       {},
       {},
       {{"Pet", 5, 20, 110, NYT, false}}},
      {"other sources then NY Times: replaced",
       {TestRecord("CAT", "Pet").uses(5).difficultySum(20).year(2015).publisher(UNK).theme(),
        TestRecord("CAT", "Pet").uses(3).difficultySum(12).year(2008).publisher(NYT)},
       noChange,
       {},
       {},
       {{"Pet", 3, 12, 108, NYT, false}}},
      {"NY Times then other sources: merged",
       {TestRecord("CAT", "Pet").uses(3).difficultySum(12).year(2008).publisher(NYT),
        TestRecord("CAT", "Pet").uses(2).difficultySum(9).year(2015).publisher(UNK)},
       noChange,
       {},
       {},
       {{"Pet", 5, 12, 115, -1, false}}},
      {"Thesaurus then ACPT: replaced",
       {TestRecord("CAT", "Pet").uses(1).difficultySum(0).year(0).publisher(ZZZ),
        TestRecord("CAT", "Pet").uses(2).difficultySum(6).year(2001).publisher(ACP)},
       noChange,
       {},
       {},
       {{"Pet", 2, 6, 101, ACP, false}}},
      {"a merge keeps the first record's theme mark",
       {TestRecord("CAT", "Pet").uses(1).difficultySum(4).year(2008).publisher(NYT).theme(),
        TestRecord("CAT", "Pet").uses(1).difficultySum(4).year(2008).publisher(LAT)},
       noChange,
       {},
       {},
       {{"Pet", 2, 8, 108, -1, true}}},
      {"sums past 16 bits do not wrap",
       {TestRecord("CAT", "Pet").uses(30000).difficultySum(30000).year(2008).publisher(NYT),
        TestRecord("CAT", "Pet").uses(30000).difficultySum(30000).year(2008).publisher(NYT)},
       noChange,
       {},
       {},
       {{"Pet", 60000, 60000, 108, NYT, false}}},
      {"required LION, excluded HORSE",
       {TestRecord("CAT", "Horse and lion").uses(1).difficultySum(4).year(2008).publisher(NYT),
        TestRecord("CAT", "Lion king").uses(1).difficultySum(4).year(2008).publisher(NYT),
        TestRecord("CAT", "Big cat").uses(1).difficultySum(4).year(2008).publisher(NYT)},
       noChange,
       {"*LION*", "*horse*"},
       {true, false},
       {{"Lion king", 1, 4, 108, NYT, false}}},
      {"the pattern order does not matter",
       {TestRecord("CAT", "Horse and lion").uses(1).difficultySum(4).year(2008).publisher(NYT),
        TestRecord("CAT", "Lion king").uses(1).difficultySum(4).year(2008).publisher(NYT),
        TestRecord("CAT", "Big cat").uses(1).difficultySum(4).year(2008).publisher(NYT)},
       noChange,
       {"*horse*", "*LION*"},
       {false, true},
       {{"Lion king", 1, 4, 108, NYT, false}}},
      {"punsOnly",
       {TestRecord("CAT", "Big cat").uses(1).difficultySum(4).year(2008).publisher(NYT),
        TestRecord("CAT", "Big cat?").uses(1).difficultySum(4).year(2008).publisher(NYT)},
       [](UserSettings& s) { s.punsOnly = true; },
       {},
       {},
       {{"Big cat?", 1, 4, 108, NYT, false}}},
      {"hidden theme clues are dropped before the merge",
       {TestRecord("CAT", "Pet").uses(2).difficultySum(8).year(2015).publisher(NYT).theme(),
        TestRecord("CAT", "Pet").uses(1).difficultySum(4).year(2008).publisher(LAT)},
       [](UserSettings& s) { s.hideThemeEntries = true; },
       {},
       {},
       {{"Pet", 1, 4, 108, LAT, false}}},
      {"a merged clue keeps the place of its first record",
       {TestRecord("CAT", "b").uses(1).difficultySum(1).year(2001).publisher(NYT),
        TestRecord("CAT", "a").uses(1).difficultySum(2).year(2002).publisher(NYT),
        TestRecord("CAT", "b").uses(1).difficultySum(3).year(2003).publisher(NYT)},
       noChange,
       {},
       {},
       {{"b", 2, 4, 103, NYT, false}, {"a", 1, 2, 102, NYT, false}}},
  };
  for (const SelectCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClueDatabase db;
    testutil::loadRecords(db, c.records);
    UserSettings settings = defaultSettings();
    c.adjust(settings);
    const ClueFilter filter(settings, {c.filters, c.required});
    const std::vector<KeptClue> kept = selectClues(db, db.cluesOfEntry("CAT").list(), filter);
    ASSERT_EQ(kept.size(), c.kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
      SCOPED_TRACE(c.kept[i].clue);
      EXPECT_EQ(db.clueText(kept[i].clueIndex()), c.kept[i].clue);
      EXPECT_EQ(kept[i].useCount(), c.kept[i].use);
      EXPECT_EQ(kept[i].difficultySum(), c.kept[i].sum);
      EXPECT_EQ(kept[i].yearCode(), c.kept[i].yearCode);
      EXPECT_EQ(kept[i].publisherIndex(), c.kept[i].publisher);
      EXPECT_EQ(kept[i].isThemeEntry(), c.kept[i].theme);
    }
  }
}

// The run's year bounds: a known year within them, any year from 1900 to 2100, Thesaurus records
// always; together with the settings' recency filter, both apply.
TEST(SelectClues, RunYearBoundsKeepKnownYearsWithinThem) {
  const std::vector<DatabaseRecord> records = {
      TestRecord("CAT", "y1900").year(1900).publisher(NYT),
      TestRecord("CAT", "y1987").year(1987).publisher(NYT),
      TestRecord("CAT", "y1995").year(1995).publisher(LAT),
      TestRecord("CAT", "y2009").year(2009).publisher(NYT),
      TestRecord("CAT", "y2010").year(2010).publisher(ACP),
      TestRecord("CAT", "y2027").year(2027).publisher(NYT),
      TestRecord("CAT", "unknown").year(0).publisher(NYT),
      TestRecord("CAT", "thesaurus").year(0).publisher(ZZZ),
      TestRecord("CAT", "thesaurus1950").year(1950).publisher(ZZZ),
  };
  const auto bounds = [](std::optional<int32_t> since, std::optional<int32_t> until) {
    RunFilters run;
    run.sinceYear = since;
    run.untilYear = until;
    return run;
  };
  const struct {
    const char* name;
    RunFilters run;
    int32_t minYear;
    std::vector<std::string> kept;
  } cases[] = {
      {"none",
       {},
       1,
       {"y1900", "y1987", "y1995", "y2009", "y2010", "y2027", "unknown", "thesaurus",
        "thesaurus1950"}},
      {"since 1995",
       bounds(1995, {}),
       1,
       {"y1995", "y2009", "y2010", "y2027", "thesaurus", "thesaurus1950"}},
      {"since 1900 keeps every known year",
       bounds(1900, {}),
       1,
       {"y1900", "y1987", "y1995", "y2009", "y2010", "y2027", "thesaurus", "thesaurus1950"}},
      {"since 2100", bounds(2100, {}), 1, {"thesaurus", "thesaurus1950"}},
      {"until 2009",
       bounds({}, 2009),
       1,
       {"y1900", "y1987", "y1995", "y2009", "thesaurus", "thesaurus1950"}},
      {"until 1900", bounds({}, 1900), 1, {"y1900", "thesaurus", "thesaurus1950"}},
      {"until 2100",
       bounds({}, 2100),
       1,
       {"y1900", "y1987", "y1995", "y2009", "y2010", "y2027", "thesaurus", "thesaurus1950"}},
      {"1987 to 2009",
       bounds(1987, 2009),
       1,
       {"y1987", "y1995", "y2009", "thesaurus", "thesaurus1950"}},
      {"since after until", bounds(2010, 1995), 1, {"thesaurus", "thesaurus1950"}},
      {"until 2009 with the menu's 2000",
       bounds({}, 2009),
       2000,
       {"y2009", "thesaurus", "thesaurus1950"}},
  };
  ClueDatabase db;
  testutil::loadRecords(db, records);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UserSettings settings = defaultSettings();
    settings.minYear = c.minYear;
    const ClueFilter filter(settings, {}, c.run);
    std::vector<std::string> kept;
    for (const KeptClue& clue : selectClues(db, db.cluesOfEntry("CAT").list(), filter)) {
      kept.emplace_back(db.clueText(clue.clueIndex()));
    }
    std::vector<std::string> expected = c.kept;
    std::sort(kept.begin(), kept.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
  }
}

// Folded clue filters, required and excluded, with the text read beforehand or per record.
TEST(SelectClues, FoldedFiltersIgnoreAccentsCaseAndPunctuation) {
  const std::vector<DatabaseRecord> records = {
      TestRecord("OLDHAT", "Passé").publisher(NYT),
      TestRecord("OLDHAT", "PASSE-PARTOUT").publisher(NYT),
      TestRecord("OLDHAT", "Trite, à la mode?").publisher(NYT),
      TestRecord("OLDHAT", "Old news").publisher(NYT),
  };
  const struct {
    std::vector<std::string> filters;
    std::vector<bool> required;
    bool fold;
    std::vector<std::string> kept;
  } cases[] = {
      {{"*passe*"}, {true}, true, {"PASSE-PARTOUT", "Passé"}},
      {{"*passe*"}, {true}, false, {"PASSE-PARTOUT"}},
      {{"*passé*"}, {true}, false, {"Passé"}},
      {{"*passe partout*"}, {true}, true, {"PASSE-PARTOUT"}},
      {{"*a la mode*"}, {true}, true, {"Trite, à la mode?"}},
      {{"*trite a*"}, {true}, true, {"Trite, à la mode?"}},
      {{"*trite a*"}, {true}, false, {}},
      {{"*passe*"}, {false}, true, {"Old news", "Trite, à la mode?"}},
      {{"*news*", "*PASSÉ*"}, {false, false}, true, {"Trite, à la mode?"}},
  };
  ClueDatabase db;
  testutil::loadRecords(db, records);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filters[0] + (c.fold ? " folded" : ""));
    const UserSettings settings = defaultSettings();
    RunFilters run;
    run.foldAccents = c.fold;
    ClueFilter filter(settings, {c.filters, c.required}, run);
    const auto keptBy = [&](const ClueFilter& f) {
      std::vector<std::string> kept;
      for (const KeptClue& clue : selectClues(db, db.cluesOfEntry("OLDHAT").list(), f)) {
        kept.emplace_back(db.clueText(clue.clueIndex()));
      }
      std::sort(kept.begin(), kept.end());
      return kept;
    };
    EXPECT_EQ(keptBy(filter), c.kept);
    filter.useSelection(
        db.selectClueTexts([&](std::string_view t) { return filter.textPasses(t); }));
    EXPECT_EQ(keptBy(filter), c.kept) << "with every text tested beforehand";
  }
}

// Words of every size from none to well past the point where the merge stops scanning the kept
// clues and maps them, with texts drawn from few enough that most recur, merged into one list
// used again for every word: the same lists as a merge that maps every clue index.
TEST(SelectClues, MergesLongAndShortListsAsAMapWould) {
  std::mt19937 random(5);
  UserSettings settings = defaultSettings();
  settings.publisherSelected[LAT] = false;  // some records dropped between the merged ones
  const ClueFilter filter(settings, {});
  std::vector<KeptClue> reused;
  for (unsigned count : {0u, 1u, 15u, 16u, 17u, 40u, 300u}) {
    SCOPED_TRACE(count);
    std::vector<DatabaseRecord> records;
    for (unsigned r = 0; r < count; ++r) {
      const int8_t publisher = r % 5 == 0 ? LAT : r % 3 == 0 ? NYT : ACP;
      records.push_back(TestRecord("CAT", "t" + std::to_string(random() % (count / 2 + 1)))
                            .uses(static_cast<uint16_t>(1 + random() % 4))
                            .difficultySum(static_cast<uint16_t>(random() % 9))
                            .year(static_cast<int16_t>(1990 + random() % 30))
                            .publisher(publisher));
    }
    records.push_back(TestRecord("DOG", "t0"));  // CAT is never without a record
    ClueDatabase db;
    testutil::loadRecords(db, records);
    const std::vector<ClueEntry>& clues = db.cluesOfEntry("CAT").list();

    std::vector<KeptClue> expected;
    std::map<uint32_t, size_t> positionOfClue;
    for (const ClueEntry& clue : clues) {
      if (!filter.passes(db, clue)) continue;
      const auto [at, isNew] = positionOfClue.try_emplace(clue.clueIndex(), expected.size());
      if (isNew) {
        expected.push_back(clue);
      } else {
        mergeClue(expected[at->second], clue);
      }
    }
    selectCluesInto(db, clues, filter, reused);
    ASSERT_EQ(reused.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(reused[i].clueIndex(), expected[i].clueIndex()) << i;
      EXPECT_EQ(reused[i].useCount(), expected[i].useCount()) << i;
      EXPECT_EQ(reused[i].difficultySum(), expected[i].difficultySum()) << i;
      EXPECT_EQ(reused[i].yearCode(), expected[i].yearCode()) << i;
      EXPECT_EQ(reused[i].publisherIndex(), expected[i].publisherIndex()) << i;
    }
  }
}

// Covers two ways to end up without clues, a filter that drops the single clue and a word that has
// no entry. Both must leave the sink without even a word heading or a line break.
TEST(ListEntryClues, WritesNothingAndReturnsFalseWhenNoClueSurvives) {
  ClueDatabase db;
  testutil::loadRecords(
      db, {TestRecord("CAT", "Pet").uses(1).difficultySum(4).year(2008).publisher(NYT)});
  UserSettings settings = defaultSettings();
  settings.publisherSelected[NYT] = false;
  auto none = listWord(db, settings, "CAT");
  EXPECT_FALSE(none.kept);
  EXPECT_TRUE(none.sink.runs().empty());

  auto unknown = listWord(db, defaultSettings(), "DOG");
  EXPECT_FALSE(unknown.kept);
  EXPECT_TRUE(unknown.sink.runs().empty());

  // The same database with default settings does list CAT, which shows that the empty result above
  // came from the publisher setting and not from the records.
  auto some = listWord(db, defaultSettings(), "CAT");
  EXPECT_TRUE(some.kept);
  EXPECT_FALSE(some.sink.runs().empty());
}

// Counts block reads to pin down that a clue text is fetched only when something needs it. A clue
// that fails on its publisher must be rejected before its text is read.
TEST(ListEntryClues, ReadsClueTextsOnlyForPunsAndPatterns) {
  // Enough clue texts for two clue blocks: CAT's selected clue lies in block 0, its clue from an
  // unselected publisher in block 1.
  std::vector<DatabaseRecord> records{
      TestRecord("CAT", "a pet").uses(1).difficultySum(4).year(2008).publisher(NYT),
      TestRecord("CAT", "zz other").uses(1).difficultySum(4).year(2008).publisher(LAT)};
  // Filler texts that sort between "a pet" and "zz other". Starting at 10000 keeps every number at
  // five digits, so text order and number order agree.
  for (int i = 0; i < 1200; ++i) {
    records.push_back(TestRecord("DOG", "m" + std::to_string(10000 + i))
                          .uses(1)
                          .difficultySum(4)
                          .year(2008)
                          .publisher(NYT));
  }
  UserSettings settings = defaultSettings();
  settings.publisherSelected[LAT] = false;
  // Showing the clue or its trickiness would need the text itself; with both off, only the pattern
  // in the second part gives a reason to read a clue block.
  settings.showClue = settings.showTrickiness = false;
  {
    // Each part loads its own database, so blocks read in one cannot lower the count in the other.
    ClueDatabase db;
    testutil::loadRecords(db, records);
    // Loading may already have read blocks, so only the difference from here on is compared.
    const uint64_t before = db.blockReads();
    EXPECT_TRUE(listWord(db, settings, "CAT").kept);
    EXPECT_EQ(db.blockReads() - before, 1u) << "only the entry block";
  }
  {
    ClueDatabase db;
    testutil::loadRecords(db, records);
    const uint64_t before = db.blockReads();
    EXPECT_TRUE(listWord(db, settings, "CAT", {"*pet*"}, {true}).kept);
    // A third read would mean that the text of the unselected publisher's clue in block 1 was
    // fetched as well.
    EXPECT_EQ(db.blockReads() - before, 2u) << "the entry block and clue block 0";
  }
}

// The word itself comes first, followed by the other members of its groups in byte order without
// repeats. For CAT, groups 3 and 1 give AB, ABC, DOG and the word starting with byte 0xC9, which
// sorts after the ASCII letters because bytes compare as unsigned.
TEST(ThemeConflictWords, ListsOtherGroupMembersSortedOnce) {
  ThemeGroups groups;
  // A group's number is its position in this list. Group 2 is empty and group 3 repeats words, so
  // that neither a gap nor a duplicate upsets the result.
  groups.wordsOfGroup = {
      {"ZEBRA"}, {"CAT", "DOG", "ABC", "\xc9LAN"}, {}, {"DOG", "CAT", "AB", "CAT", "DOG"}};
  // The reverse mapping, which must agree with the list above. CAT names group 3 twice to check
  // that a group visited again adds nothing.
  groups.groupsOfWord = {{"CAT", {3, 1, 3}}, {"DOG", {1, 3}}, {"AB", {3}},
                         {"ABC", {1}},       {"ZEBRA", {0}},  {"\xc9LAN", {1}}};
  ClueDatabase db;
  testutil::loadRecords(
      db, {TestRecord("CAT", "Pet").uses(1).difficultySum(4).year(2008).publisher(NYT)}, groups);
  // ZEBRA is alone in its group and LONER is in no group at all; both yield just the word itself.
  const struct {
    std::string word;
    std::vector<std::string> expected;
  } cases[] = {
      {"CAT", {"CAT", "AB", "ABC", "DOG", "\xc9LAN"}},
      {"ZEBRA", {"ZEBRA"}},
      {"LONER", {"LONER"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(themeConflictWords(db, c.word), c.expected);
  }
}

TEST(ListEntryClues, ListsThemeConflictWordsWithTheClueFilters) {
  ThemeGroups groups;
  // LION and TIGER share both groups, yet TIGER must be listed once.
  groups.wordsOfGroup = {{"TIGER", "LION", "PUMA"}, {"LION", "TIGER"}};
  groups.groupsOfWord = {{"LION", {0, 1}}, {"TIGER", {0, 1}}, {"PUMA", {0}}};
  ClueDatabase db;
  testutil::loadRecords(
      db,
      {TestRecord("LION", "Big cat").uses(1).difficultySum(4).year(2008).publisher(NYT),
       TestRecord("TIGER", "Striped cat").uses(2).difficultySum(8).year(2009).publisher(NYT),
       TestRecord("TIGER", "Golfer").uses(1).difficultySum(4).year(2009).publisher(NYT)},
      groups);
  UserSettings settings = defaultSettings();
  settings.showThemeConflicts = true;
  // Switches off the other columns so that the expected text is just the word and its clue.
  settings.showDifficulty = settings.showUsage = settings.showPublisher = false;
  settings.showYear = settings.showTrickiness = false;
  // PUMA has no clues and writes nothing; TIGER's clues pass the same pattern as LION's.
  auto listed = listWord(db, settings, "LION", {"*cat"}, {true});
  EXPECT_TRUE(listed.kept);
  EXPECT_EQ(listed.sink.text(), "LION Big cat\nTIGER Striped cat\n");

  settings.showThemeConflicts = false;
  EXPECT_EQ(listWord(db, settings, "LION").sink.text(), "LION Big cat\n");

  // Only a conflict word keeps clues: still a listing with clues.
  settings.showThemeConflicts = true;
  // Matching ignores case, so "golf*" finds "Golfer". LION's own clue fails the pattern and its
  // line is not written.
  auto onlyConflict = listWord(db, settings, "LION", {"golf*"}, {true});
  EXPECT_TRUE(onlyConflict.kept);
  EXPECT_EQ(onlyConflict.sink.text(), "TIGER Golfer\n");
}

}  // namespace
