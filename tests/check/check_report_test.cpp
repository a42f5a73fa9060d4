// The two reports of a check: the text report's aligned columns, colours and totals, and the
// JSON Lines records with the same figures.
#include "check/check_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "check/check_records.h"
#include "listing/colours.h"
#include "listing/text_sinks.h"
#include "tests/check/check_helpers.h"
#include "tests/import/puzzle_writers.h"
#include "tests/support/testutil.h"

namespace {

using nlohmann::json;

class CheckReportTest : public ::testing::Test {
 protected:
  CheckReportTest() {
    testutil::loadRecords(db, checktest::checkRecords());
    puzzletest::TestPuzzle p;
    p.rows = {"MANED", "#####", "ZYZZY", "#####", "ETA##"};
    p.clues = {"Like a lion", "Last word", "Greek letter"};
    puzzle = tmp.file("p.puz");
    testutil::writeFile(puzzle, puzzletest::puzBytes(p));
    uses = tmp.file("uses.tsv");
    testutil::writeFile(uses, "answer\tclue\nmaned\tLIKE A LION?\n");
  }

  std::vector<CheckedFileResult> checked(const std::vector<std::string>& paths) {
    std::vector<CheckedFileResult> files;
    std::vector<std::string> errors;
    checkFiles(db, {}, {}, paths, files, errors);
    EXPECT_TRUE(errors.empty());
    return files;
  }

  testutil::TempDir tmp;
  ClueDatabase db;
  std::string puzzle, uses;
};

TEST_F(CheckReportTest, WritesAlignedColumnsPerFileAndTheTotals) {
  RecordingSink sink;
  writeCheckReport(checked({puzzle, uses}), sink);
  const std::string expected =
      puzzle + ": 3 clues\n" +
      "Clue  Entry   Uses  Last  Same  Last  By       Near  Last  Elsewhere" +
      std::string(43, ' ') +
      "Clue text\n"
      "1A    MANED     13  2024     4  2019  LAT NYT     5  2018  LEO 5, LION 2" +
      std::string(39, ' ') + "Like a lion\n" + std::string(109, ' ') + "~ like a LION\n" +
      std::string(109, ' ') + "~ Like  a   lion\n" + std::string(109, ' ') + "~ Like a lion!\n" +
      "2A    ZYZZY  debut           -                    -        OMEGA 2" + std::string(45, ' ') +
      "Last word\n"
      "3A    ETA        5  2005     5  2005  NYT         -        IOTA 6, DELTA 4, RHO 4, GAMMA 3, "
      "BETA 2 and 1 more  Greek letter\n"
      "\n" +
      uses + ": 1 clue\n" +
      "Line  Entry  Uses  Last  Same  Last  By  Near  Last  Elsewhere  Clue text\n"
      "2     MANED    13  2024     -               9  2019             LIKE A LION?\n" +
      std::string(62, ' ') + "~ Like a lion\n" + std::string(62, ' ') + "~ like a LION\n" +
      std::string(62, ' ') + "~ Like  a   lion\n" +
      "\n"
      "Totals: 1 debut, 2 same clues, 2 near clues (4 clues)\n";
  EXPECT_EQ(sink.text(), expected);
}

TEST_F(CheckReportTest, ColoursEachColumnAsTheListingColoursItsLike) {
  RecordingSink sink;
  writeCheckReport(checked({puzzle}), sink);
  // The colour and slant of the first run of each text.
  const auto styleOf = [&](const std::string& text) {
    for (const RecordingSink::Run& run : sink.runs()) {
      if (run.text == text) return run.colour + (run.italic ? " italic" : "");
    }
    return std::string("none");
  };
  EXPECT_EQ(styleOf("Clue"), std::string(colour::black) + " italic");
  EXPECT_EQ(styleOf("MANED"), colour::black);
  EXPECT_EQ(styleOf("13"), colour::darkOrchid);
  EXPECT_EQ(styleOf("debut"), colour::darkGreen);
  EXPECT_EQ(styleOf("4"), colour::red);  // the same clue's uses
  EXPECT_EQ(styleOf("LAT NYT"), colour::darkGreen);
  EXPECT_EQ(styleOf("-"), colour::black);
  EXPECT_EQ(styleOf("LEO 5, LION 2"), colour::magenta);
  EXPECT_EQ(styleOf("Like a lion"), colour::blue);
  EXPECT_EQ(styleOf("Like a lion!"), colour::blue);
}

TEST_F(CheckReportTest, RecordsGiveTheSameFiguresAsJsonLines) {
  std::istringstream lines(checkRecords(checked({puzzle, uses})));
  std::vector<json> records;
  for (std::string line; std::getline(lines, line);) records.push_back(json::parse(line));
  ASSERT_EQ(records.size(), 5u);
  const json& maned = records[0];
  EXPECT_EQ(maned["file"], puzzle);
  EXPECT_EQ(maned["label"], "1A");
  EXPECT_EQ(maned["number"], 1);
  EXPECT_EQ(maned["direction"], "across");
  EXPECT_TRUE(maned["line"].is_null());
  EXPECT_EQ(maned["clue"], "Like a lion");
  EXPECT_EQ(maned["entry"], "MANED");
  EXPECT_EQ(maned["uses"], 13);
  EXPECT_EQ(maned["year"], 2024);
  EXPECT_EQ(maned["debut"], false);
  EXPECT_EQ(maned["same"],
            json::parse(R"({"uses": 4, "year": 2019, "publishers": ["LAT", "NYT"]})"));
  EXPECT_EQ(maned["near"], json::parse(R"({"uses": 5, "year": 2018,
                            "texts": ["like a LION", "Like  a   lion", "Like a lion!"]})"));
  EXPECT_EQ(maned["elsewhere"], json::parse(R"({"count": 2, "entries": [
                                    {"entry": "LEO", "uses": 5}, {"entry": "LION", "uses": 2}]})"));
  const json& zyzzy = records[1];
  EXPECT_EQ(zyzzy["debut"], true);
  EXPECT_EQ(zyzzy["uses"], 0);
  EXPECT_TRUE(zyzzy["year"].is_null());
  EXPECT_TRUE(zyzzy["same"]["year"].is_null());
  EXPECT_EQ(records[2]["elsewhere"]["count"], 6);
  EXPECT_EQ(records[2]["elsewhere"]["entries"].size(), 5u);
  const json& line = records[3];
  EXPECT_EQ(line["file"], uses);
  EXPECT_EQ(line["label"], "2");
  EXPECT_EQ(line["line"], 2);
  EXPECT_TRUE(line["number"].is_null());
  EXPECT_TRUE(line["direction"].is_null());
  EXPECT_EQ(line["near"]["uses"], 9);
  EXPECT_EQ(records[4], json::parse(R"({"totals": {"clues": 4, "debuts": 1, "same": 2,
                                                    "near": 2}})"));
}

// Texts reach the sinks as the text rule reads them and show as every run shows: a control
// character or a bidirectional control cannot act on the report around it.
TEST_F(CheckReportTest, TextsShowAsTheListingShowsThem) {
  testutil::writeFile(uses,
                      "answer\tclue\nERA\tAge \xE2\x80\xAE of \xC2\x9B"
                      "2J\n");
  std::ostringstream text, records;
  PlainTextSink plain(text);
  const std::vector<CheckedFileResult> files = checked({uses});
  writeCheckReport(files, plain);
  EXPECT_NE(text.str().find("Age \xEF\xBF\xBD of \xEF\xBF\xBD"
                            "2J\n"),
            std::string::npos)
      << text.str();
  EXPECT_NE(checkRecords(files).find("\"clue\": \"Age \xE2\x80\xAE of \\u009b2J\""),
            std::string::npos);
}

}  // namespace
