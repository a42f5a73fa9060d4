// The records and words sinks against the listing they stand for: the same listing written
// once as runs and once as records, compared line by line and field by field.
#include "listing/record_sinks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "listing/quip.h"
#include "tests/listing/listing_helpers.h"

namespace {

using nlohmann::json;
using testutil::TestRecord;

constexpr int8_t LAT = 7, NYT = 10, WSJ = 15, UNK = 16, ZZZ = 17;

// Hands every call to both sinks, so that one listing gives the runs and the records.
class TeeSink : public ResultSink {
 public:
  // Keeps references, so both sinks must outlive the tee. Calls go to `a` first, then to `b`.
  TeeSink(ResultSink& a, ResultSink& b) : a_(a), b_(b) {}
  void appendStyled(std::string_view text, std::string_view colour, bool italic) override {
    a_.appendStyled(text, colour, italic);
    b_.appendStyled(text, colour, italic);
  }
  void lineBreak() override {
    a_.lineBreak();
    b_.lineBreak();
  }
  void clear() override {
    a_.clear();
    b_.clear();
  }
  void finish() override {
    a_.finish();
    b_.finish();
  }
  // Passes on the clues as data, while the styled calls carry just text and its look.
  void wordListed(ListingContext& context, std::string_view word,
                  const std::vector<KeptClue>& working, const std::vector<KeptClue>& cut) override {
    a_.wordListed(context, word, working, cut);
    b_.wordListed(context, word, working, cut);
  }
  void quipFollows() override {
    a_.quipFollows();
    b_.quipFollows();
  }

 private:
  ResultSink& a_;
  ResultSink& b_;
};

// Clues with and without difficulty data, year and single publisher, merged from two
// publishers, of "other sources" and of the Thesaurus, theme clues, one text shared by three
// entries of the same length, and a text in Windows-1252.
std::vector<DatabaseRecord> records() {
  // The two "Like a lion" records merge into one clue with 3 + 1 = 4 uses, a sum of 12 + 2 = 14,
  // the later year 2015 and two publishers. MANED thus has seven records but six clues.
  return {
      TestRecord("MANED", "Like a lion").uses(3).difficultySum(12).year(2008).publisher(NYT),
      TestRecord("MANED", "Like a lion").uses(1).difficultySum(2).year(2015).publisher(LAT),
      TestRecord("MANED", "Having a mane").uses(1).difficultySum(5).year(2012).publisher(NYT),
      TestRecord("MANED", "Maned word").uses(1).publisher(ZZZ),
      TestRecord("MANED", "Like a horse")
          .uses(2)
          .difficultySum(9)
          .year(1999)
          .publisher(WSJ)
          .theme(),
      TestRecord("MANED", "Caned, maned or waned?")
          .uses(4)
          .difficultySum(24)
          .year(2020)
          .publisher(NYT),
      TestRecord("MANED", "Caf\xe9 word").uses(7).year(2001).publisher(UNK),
      TestRecord("CANED", "Caned, maned or waned?")
          .uses(1)
          .difficultySum(1)
          .year(2021)
          .publisher(LAT),
      TestRecord("CANED", "Beaten").uses(2).difficultySum(6).year(2003).publisher(NYT).theme(),
      TestRecord("WANED", "Caned, maned or waned?")
          .uses(1)
          .difficultySum(3)
          .year(2019)
          .publisher(NYT),
  };
}

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  // Without this return, substr would throw for a text of spaces alone, because `first` is npos.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// One clue line of the listing with every column shown: its runs after the line start.
struct ListedLine {
  std::string heading;  // the word and its total, or spaces on later lines of the word
  std::vector<RecordingSink::Run> columns;
};

// The first run after a line break becomes the heading and the runs after it the columns, so
// out.back() exists by the time a column arrives. A break straight after another adds no line.
std::vector<ListedLine> listedLines(const RecordingSink& sink) {
  std::vector<ListedLine> out;
  bool start = true;
  for (const RecordingSink::Run& run : sink.runs()) {
    if (run.isLineBreak()) {
      start = true;
    } else if (start) {
      out.push_back({run.text, {}});
      start = false;
    } else {
      out.back().columns.push_back(run);
    }
  }
  return out;
}

class RecordSinksTest : public ::testing::Test {
 protected:
  RecordSinksTest() { testutil::loadRecords(db, records()); }

  // Lists each word into `sink` and a recording of its runs at once.
  void list(ResultSink& sink, const std::vector<std::string>& words) {
    // `recording` is not emptied here, so a test that calls list() twice finds both listings in
    // it, one after the other.
    TeeSink tee(recording, sink);
    ListingContext context{db, settings, tee};
    for (const std::string& word : words) listEntryClues(context, word, {});
    // Sent once after the last word, since a words sink that sorts by uses needs all the totals
    // before it can write.
    tee.finish();
  }

  static std::vector<json> jsonLines(const std::string& text) {
    std::vector<json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
    return out;
  }

  ClueDatabase db;
  UserSettings settings;
  RecordingSink recording;
};

TEST_F(RecordSinksTest, EachRecordHoldsWhatItsListedLineShows) {
  std::ostringstream out;
  RecordsSink sink(out);
  list(sink, {"CANED", "MANED", "WANED"});
  const std::vector<json> recordsWritten = jsonLines(out.str());
  const std::vector<ListedLine> lines = listedLines(recording);
  ASSERT_EQ(recordsWritten.size(), lines.size()) << out.str();
  ASSERT_EQ(lines.size(), 2u + 6u + 1u);

  std::string entry;
  for (size_t i = 0; i < lines.size(); ++i) {
    const json& r = recordsWritten[i];
    const ListedLine& line = lines[i];
    SCOPED_TRACE("line " + std::to_string(i) + ": " + r.dump());
    ASSERT_EQ(line.columns.size(), 6u);
    const std::string usage = trimmed(line.columns[0].text);
    const std::string day = trimmed(line.columns[1].text);
    const std::string publisher = trimmed(line.columns[2].text);
    const std::string year = trimmed(line.columns[3].text);
    const std::string& clue = line.columns[4].text;
    const std::string& others = line.columns[5].text;

    if (trimmed(line.heading) != "") entry = line.heading.substr(0, line.heading.find(' '));
    EXPECT_EQ(r.at("entry"), entry);
    EXPECT_EQ(" " + r.at("clue").get<std::string>(), clue);
    if (usage.empty()) {
      EXPECT_TRUE(r.at("year").is_null()) << "the usage column is blank only without a year";
    } else {
      EXPECT_EQ(r.at("uses"), std::stoi(usage));
    }
    if (day.empty()) {
      EXPECT_TRUE(r.at("day").is_null());
      EXPECT_TRUE(r.at("difficulty").is_null());
    } else {
      EXPECT_EQ(r.at("day"), day);
      const double average = r.at("difficulty").get<double>();
      static const char* kDays[] = {"Mo", "Tu", "We", "Th", "Fr", "Sa"};
      EXPECT_EQ(day.substr(0, 2), kDays[static_cast<int>(average - 1 + 0.5)]) << average;
    }
    if (publisher == ">1") {
      EXPECT_TRUE(r.at("publisher").is_null());
    } else if (publisher.empty()) {
      EXPECT_TRUE(r.at("publisher") == "unk" || r.at("year").is_null());
    } else {
      EXPECT_EQ(r.at("publisher"), publisher);
    }
    if (year.empty()) {
      EXPECT_TRUE(r.at("year").is_null());
    } else {
      EXPECT_EQ(r.at("year").get<int>() % 100, std::stoi(year));
    }
    EXPECT_EQ(r.at("theme"), line.columns[4].italic);
    std::string joined;
    for (const json& other : r.at("others")) joined += " " + other.get<std::string>();
    EXPECT_EQ(joined, others);
  }
  // The cases the fixture was made for, as the listing shows them.
  EXPECT_NE(out.str().find("\"clue\": \"Caf\xC3\xA9 word\""), std::string::npos) << out.str();
  EXPECT_NE(out.str().find(R"("entry": "MANED", "clue": "Like a lion", "uses": 4, )"
                           R"("difficulty": 3.5, "day": "Th-", "publisher": null, "year": 2015, )"
                           R"("theme": false, "others": []})"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find(R"("entry": "WANED", "clue": "Caned, maned or waned?", "uses": 1, )"
                           R"("difficulty": 3, "day": "We", "publisher": "NYT", "year": 2019, )"
                           R"("theme": false, "others": ["CANED", "MANED"]})"),
            std::string::npos)
      << out.str();
}

TEST_F(RecordSinksTest, WordsGiveTheTotalsOfTheirListing) {
  std::ostringstream out, recordsOut;
  WordsSink words(out, false);
  list(words, {"CANED", "MANED", "WANED"});
  RecordsSink recordsSink(recordsOut);
  list(recordsSink, {"CANED", "MANED", "WANED"});
  const std::vector<json> clueRecords = jsonLines(recordsOut.str());
  // The fields are word, uses, clues, latest year and average difficulty. For MANED the clues with
  // difficulty data give 4 + 1 + 2 + 4 = 11 uses and a sum of 14 + 5 + 9 + 24 = 52, and 52 / 11 =
  // 4.73. The clue with 7 uses but no sum is left out of the 11, yet counts among the 6 clues.
  EXPECT_EQ(out.str(),
            "CANED\t3\t2\t2021\t2.33\n"
            "MANED\t11\t6\t2020\t4.73\n"
            "WANED\t1\t1\t2019\t3.00\n");

  // Each line against the records of its word and the heading of the listing.
  const std::vector<ListedLine> lines = listedLines(recording);
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) {
    SCOPED_TRACE(line);
    std::vector<std::string> fields;
    for (size_t start = 0;;) {
      const size_t tab = line.find('\t', start);
      // For the last field `tab` is npos, and the very large count makes substr run to the end of
      // the line.
      fields.push_back(line.substr(start, tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    ASSERT_EQ(fields.size(), 5u);
    int listed = 0, latest = 0;
    double daySum = 0, dayUses = 0;
    for (const json& r : clueRecords) {
      if (r.at("entry") != fields[0]) continue;
      ++listed;
      if (!r.at("year").is_null()) latest = std::max(latest, r.at("year").get<int>());
      if (r.at("difficulty").is_null()) continue;
      // Multiplying by the uses gives back the clue's sum, 3.5 * 4 = 14, so clues weigh by how
      // often they were used.
      daySum += r.at("difficulty").get<double>() * r.at("uses").get<int>();
      dayUses += r.at("uses").get<int>();
    }
    EXPECT_EQ(std::to_string(listed), fields[2]);
    EXPECT_EQ(std::to_string(latest), fields[3]);
    // Half a unit of the second decimal is as far as rounding can move the average.
    EXPECT_NEAR(std::stod(fields[4]), daySum / dayUses, 0.005);
    for (const ListedLine& l : lines) {
      // Skips other words and the blank headings of later lines. The two list() calls above
      // recorded the listing twice, so a heading is compared twice.
      if (l.heading.rfind(fields[0] + " (", 0) != 0) continue;
      EXPECT_EQ(l.heading, fields[0] + " (" + fields[1] + ")");
    }
  }
}

TEST_F(RecordSinksTest, WordsByUsesComeMostUsedFirstTiesInListingOrder) {
  std::ostringstream out;
  WordsSink words(out, true);
  list(words, {"WANED", "CANED", "MANED"});
  EXPECT_EQ(out.str(),
            "MANED\t11\t6\t2020\t4.73\n"
            "CANED\t3\t2\t2021\t2.33\n"
            "WANED\t1\t1\t2019\t3.00\n");

  // Unknown values stay empty; equal totals keep the listing's order.
  ClueDatabase bare;
  // Neither record has a year or a difficulty sum, so the total is 0 despite the one use, and the
  // last two fields are empty. ZETA is listed before ALPHA and stays there, which shows that ties
  // are not broken by the alphabet.
  testutil::loadRecords(bare, {TestRecord("ZETA", "Letter").uses(1).publisher(ZZZ),
                               TestRecord("ALPHA", "Letter one").uses(1).publisher(ZZZ)});
  std::ostringstream plain;
  WordsSink sorted(plain, true);
  ListingContext context{bare, settings, sorted};
  listEntryClues(context, "ZETA", {});
  listEntryClues(context, "ALPHA", {});
  sorted.finish();
  EXPECT_EQ(plain.str(), "ZETA\t0\t1\t\t\nALPHA\t0\t1\t\t\n");
}

// Uses, latest year and average still cover the six clues of MANED; the third field follows the
// limit and drops from 6 to 2.
TEST_F(RecordSinksTest, TheClueLimitCutsRecordsButNotTotals) {
  settings.maxCluesPerWord = 2;
  std::ostringstream out, wordsOut;
  RecordsSink sink(out);
  list(sink, {"MANED"});
  EXPECT_EQ(jsonLines(out.str()).size(), 2u);
  WordsSink words(wordsOut, false);
  list(words, {"MANED"});
  EXPECT_EQ(wordsOut.str(), "MANED\t11\t2\t2020\t4.73\n");
}

// JSON texts are UTF-8: a stored text read by the text rule, written with its characters as
// themselves and the control characters escaped; the same in the runs format and in a quip.
TEST_F(RecordSinksTest, WritesEachTextInUtf8ByTheTextRule) {
  ClueDatabase texts;
  testutil::loadRecords(texts,
                        {TestRecord("OLDHAT", "Pass\xC3\xA9").year(2020).publisher(NYT),
                         TestRecord("OLDHAT", "Pass\xE9 \x93old\x94").year(2019).publisher(NYT),
                         TestRecord("OLDHAT", "Cat \xF0\x9F\x98\xBA, CSI \xC2\x9B, \xE2\x80\xAE")
                             .year(2018)
                             .publisher(NYT)});
  std::ostringstream records, runs;
  RecordsSink recordsSink(records);
  JsonRunsSink runsSink(runs);
  TeeSink tee(recordsSink, runsSink);
  ListingContext context{texts, settings, tee};
  listEntryClues(context, "OLDHAT", {});
  tee.finish();

  std::vector<std::string> clues;
  for (const json& record : jsonLines(records.str())) clues.push_back(record.at("clue"));
  std::sort(clues.begin(), clues.end());
  EXPECT_EQ(clues,
            (std::vector<std::string>{"Cat 😺, CSI \xC2\x9B, \u202E", "Passé", "Passé “old”"}));
  for (const std::string& out : {records.str(), runs.str()}) {
    EXPECT_NE(out.find("Pass\xC3\xA9 \xE2\x80\x9Cold\xE2\x80\x9D"), std::string::npos) << out;
    EXPECT_NE(out.find("Cat \xF0\x9F\x98\xBA, CSI \\u009b, \xE2\x80\xAE"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("\\u00"), out.find("\\u009b")) << out;  // no byte as its own character
  }

  const struct {
    const char* typed;
    json pieces;
  } quips[] = {{"PASS\xC3\x89 AB \xF0\x9F\x98\xBA CD", {"PASSÉ", "AB \xF0\x9F\x98\xBA CD"}},
               {"PASS\xC9 AB \x93"
                "CD\x94",
                {"PASSÉ", "AB “CD”"}}};
  for (const auto& q : quips) {
    std::ostringstream quip;
    RecordsSink quipSink(quip);
    quipSink.quipFollows();
    splitQuip(quipSink, q.typed);
    quipSink.finish();
    EXPECT_EQ(json::parse(quip.str()).at("quip"), q.pieces) << quip.str();
  }
}

// A sink that takes words only gets the same words, totals and cut sizes as one that takes the
// whole listing, although the listing then neither orders nor writes the clues.
TEST_F(RecordSinksTest, WordsOnlyListingGivesTheWordsOfTheFullListing) {
  for (const int32_t limit : {-1, 0, 2}) {
    for (const bool conflicts : {false, true}) {
      SCOPED_TRACE("limit " + std::to_string(limit) + (conflicts ? ", theme conflicts" : ""));
      settings.maxCluesPerWord = limit;
      settings.showThemeConflicts = conflicts;
      for (const bool byUses : {false, true}) {
        std::ostringstream full, alone, fullList, aloneList;
        WordsSink tee(full, byUses);
        list(tee, {"WANED", "CANED", "MANED"});
        WordListSink teeList(fullList, byUses, 1);
        list(teeList, {"WANED", "CANED", "MANED"});
        WordsSink direct(alone, byUses);
        WordListSink directList(aloneList, byUses, 1);
        for (ResultSink* sink : std::vector<ResultSink*>{&direct, &directList}) {
          ASSERT_TRUE(sink->wordsOnly());
          ListingContext context{db, settings, *sink};
          for (const char* word : {"WANED", "CANED", "MANED"}) listEntryClues(context, word, {});
          sink->finish();
        }
        EXPECT_EQ(alone.str(), full.str());
        EXPECT_EQ(aloneList.str(), fullList.str());
      }
    }
  }
}

TEST(WordListScore, RisesWithUsesFromOneToAHundred) {
  const struct {
    long long uses;
    int score;
  } cases[] = {{-5, 1},    {0, 1},      {1, 8},       {2, 12},         {8, 24},
               {9, 26},    {98, 50},    {99, 51},     {998, 75},       {999, 76},
               {9119, 99}, {9120, 100}, {35003, 100}, {1LL << 40, 100}};
  for (const auto& c : cases) EXPECT_EQ(wordListScore(c.uses), c.score) << c.uses;
  int before = wordListScore(0);
  for (long long uses = 1; uses <= 20000; ++uses) {
    const int score = wordListScore(uses);
    ASSERT_GE(score, before) << uses;
    ASSERT_LE(score, 100) << uses;
    before = score;
  }
}

TEST_F(RecordSinksTest, WordListGivesWordAndScoreAboveTheLeast) {
  const struct {
    bool byUses;
    int minScore;
    std::string lines;
  } cases[] = {
      {false, 1, "CANED;16\nMANED;27\nWANED;8\n"},
      {true, 1, "MANED;27\nCANED;16\nWANED;8\n"},
      {false, 16, "CANED;16\nMANED;27\n"},
      {true, 27, "MANED;27\n"},
      {false, 100, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.minScore) + (c.byUses ? " by uses" : ""));
    std::ostringstream out;
    WordListSink sink(out, c.byUses, c.minScore);
    ListingContext context{db, settings, sink};
    for (const char* word : {"CANED", "MANED", "WANED"}) listEntryClues(context, word, {});
    sink.finish();
    EXPECT_EQ(out.str(), c.lines);
  }
}

TEST(RecordsSink, QuipGivesItsPiecesAndNoCluesNothing) {
  std::ostringstream out;
  RecordsSink sink(out);
  // Announces that the next runs belong to a quip. Without this call the sink writes nothing for
  // plain text, as the later steps show.
  sink.quipFollows();
  splitQuip(sink, "A STITCH IN TIME SAVES NINE, OR SO THEY SAY");
  sink.finish();
  EXPECT_EQ(out.str(),
            "{\"quip\": [\"A STITCH\", \"IN\", \"TIME SAVES NINE, OR\", \"SO\", \"THEY SAY\"]}\n");

  // Empties the stream but goes on with the same sink, so the next check also shows that finish()
  // ended the quip.
  out.str({});
  sink.appendStyled("mxyzzq: NO CLUES\n", "BLACK", false);
  sink.finish();
  EXPECT_EQ(out.str(), "");

  // A query after a quip is no quip.
  sink.quipFollows();
  // clear() must cancel the announcement made just before, or the message would come out as a
  // quip.
  sink.clear();
  sink.appendStyled("mxyzzq: NO CLUES\n", "BLACK", false);
  sink.finish();
  EXPECT_EQ(out.str(), "");
}

}  // namespace
