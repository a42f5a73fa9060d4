// wordlode-query --check: the report of puzzle and clue-use files in both formats, the year
// bounds, the files it cannot read and the options it refuses beside it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "check/check_files.h"
#include "check/check_report.h"
#include "db/database_files.h"
#include "listing/text_sinks.h"
#include "tests/import/puzzle_writers.h"
#include "tests/tools/tool_fixture.h"

namespace {

using nlohmann::json;
using testutil::TestRecord;
using tooltest::Outcome;

constexpr int8_t LAT = 7, NYT = 10, ZZZ = 17;

class CheckCommandTest : public tooltest::ToolTest {
 protected:
  CheckCommandTest()
      : ToolTest({
            TestRecord("MANED", "Like a lion").uses(3).year(2019).publisher(NYT),
            TestRecord("MANED", "Like a lion").uses(1).year(2012).publisher(LAT),
            TestRecord("MANED", "Like a Lion!").uses(2).year(2008).publisher(NYT),
            TestRecord("MANED", "Like a lion").uses(7).publisher(ZZZ),
            TestRecord("LEO", "Like a lion").uses(4).year(2015).publisher(NYT),
            TestRecord("ERA", "Epoch").uses(6).year(2021).publisher(NYT),
        }) {
    puzzletest::TestPuzzle p;
    p.rows = {"MANED", "#####", "ZYZZY", "#####", "ERA##"};
    p.clues = {"Like a lion", "Last word", "Epoch"};
    testutil::writeFile(work + "/draft.puz", puzzletest::puzBytes(p));
    testutil::writeFile(work + "/uses.tsv", "answer\tclue\nleo\tLike a lion\n");
  }

  // The report as the library writes it for `paths` (in the working directory).
  std::string expectedText(const std::vector<std::string>& paths) {
    ClueDatabase db;
    EXPECT_TRUE(loadDatabase(db, data).ok());
    std::vector<CheckedFileResult> files;
    std::vector<std::string> errors;
    std::vector<std::string> inWork;
    for (const std::string& path : paths) inWork.push_back(work + "/" + path);
    checkFiles(db, {}, {}, inWork, files, errors);
    for (CheckedFileResult& f : files) f.file.name = f.file.name.substr(work.size() + 1);
    std::ostringstream out;
    PlainTextSink sink(out);
    writeCheckReport(files, sink);
    return out.str();
  }

  static std::vector<json> records(const std::string& out) {
    std::vector<json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
  }
};

TEST_F(CheckCommandTest, WritesTheReportOfEachFileAndItsTotals) {
  const Outcome r = tool({"--check", "draft.puz", "uses.tsv"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, expectedText({"draft.puz", "uses.tsv"}));
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "draft.puz: 3 clues");
  EXPECT_NE(r.out.find("\nuses.tsv: 1 clue\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("~ Like a Lion!\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(r.out.rfind("Totals")),
            "Totals: 1 debut, 3 same clues, 1 near clue (4 clues)\n");
  // The ansi format and --color colour it; the text format on a pipe is plain.
  EXPECT_EQ(r.out.find("\x1b["), std::string::npos);
  EXPECT_NE(tool({"--check", "--color", "always", "draft.puz"}).out.find("\x1b["),
            std::string::npos);
  EXPECT_NE(tool({"--check", "--format", "ansi", "draft.puz"}).out.find("\x1b["),
            std::string::npos);
}

TEST_F(CheckCommandTest, WritesRecordsAndCountsTheYearsAsked) {
  const Outcome all = tool({"--format", "records", "--check", "draft.puz"});
  EXPECT_EQ(all.status, 0) << all.err;
  const std::vector<json> lines = records(all.out);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["label"], "1A");
  EXPECT_EQ(lines[0]["uses"], 6);
  EXPECT_EQ(lines[0]["same"], json::parse(R"({"uses": 4, "year": 2019,
                                             "publishers": ["LAT", "NYT"]})"));
  EXPECT_EQ(lines[0]["near"]["texts"], json::parse(R"(["Like a Lion!"])"));
  EXPECT_EQ(lines[0]["elsewhere"]["entries"], json::parse(R"([{"entry": "LEO", "uses": 4}])"));
  EXPECT_EQ(lines[1]["debut"], true);
  EXPECT_EQ(lines[3], json::parse(R"({"totals": {"clues": 3, "debuts": 1, "same": 2,
                                                  "near": 1}})"));
  // Uses outside the years count nowhere: not for the entry, the same clue or elsewhere.
  const std::vector<json> recent =
      records(tool({"--format=records", "--since", "2016", "--check", "draft.puz"}).out);
  ASSERT_EQ(recent.size(), 4u);
  EXPECT_EQ(recent[0]["uses"], 3);
  EXPECT_EQ(recent[0]["same"]["publishers"], json::parse(R"(["NYT"])"));
  EXPECT_EQ(recent[0]["near"]["uses"], 0);
  EXPECT_EQ(recent[0]["elsewhere"]["count"], 0);
  const std::vector<json> old =
      records(tool({"--format=records", "--until", "2010", "--check", "draft.puz"}).out);
  ASSERT_EQ(old.size(), 4u);
  EXPECT_EQ(old[0]["uses"], 2);
  EXPECT_EQ(old[0]["same"]["uses"], 0);
  EXPECT_EQ(old[0]["near"]["uses"], 2);
  EXPECT_EQ(old[2]["debut"], true);  // ERA's only use was in 2021
}

TEST_F(CheckCommandTest, ReadsAClueUseFileFromStandardInput) {
  const Outcome r = tool({"--check", "-", "--format", "records"}, "ERA\tEpoch\tNYT\t2022\n");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<json> lines = records(r.out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["file"], "standard input");
  EXPECT_EQ(lines[0]["line"], 1);
  EXPECT_EQ(lines[0]["same"]["uses"], 6);
}

TEST_F(CheckCommandTest, AFileItCannotReadMakesTheStatusOne) {
  testutil::writeFile(work + "/bad.tsv", "ERA\tEpoch\tNYT\t2020\nERA\tEpoch\tXYZ\t2020\n");
  testutil::writeFile(work + "/cut.puz", testutil::readFile(work + "/draft.puz").substr(0, 80));
  const struct {
    std::vector<std::string> files;
    std::string err;
  } cases[] = {
      {{"missing.puz"}, "wordlode-query: cannot open missing.puz: No such file or directory\n"},
      {{"bad.tsv"},
       "wordlode-query: bad.tsv:2: unknown publisher \"XYZ\" (expected a name or code that "
       "--help lists, or --other-publishers NAME)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.files[0]);
    std::vector<std::string> args = {"--check"};
    args.insert(args.end(), c.files.begin(), c.files.end());
    const Outcome r = tool(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  // A damaged puzzle: the reader's own message after its path; the readable file is reported.
  const Outcome r = tool({"--check", "cut.puz", "uses.tsv"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("wordlode-query: cut.puz: ", 0), 0u) << r.err;
  EXPECT_EQ(r.out, expectedText({"uses.tsv"}));
}

TEST_F(CheckCommandTest, RefusesWhatCannotGoWithACheck) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--check"},
                                             {"--check", "--format", "words", "draft.puz"},
                                             {"--check", "--format", "wordlist", "draft.puz"},
                                             {"--check", "--regex", "MA.*", "draft.puz"},
                                             {"--anagram", "ERA", "--check", "draft.puz"}}) {
    SCOPED_TRACE(args.size());
    const Outcome r = tool(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("wordlode-query: ", 0), 0u) << r.err;
  }
}

}  // namespace
