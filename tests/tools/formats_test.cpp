// The records and words formats of the tool: what the library's sinks write for the same
// queries, with the end marker after each line of standard input where the format has one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/tool_fixture.h"

namespace {

using testutil::TestRecord;
using tooltest::Outcome;

constexpr int8_t LAT = 7, NYT = 10;

class FormatsTest : public tooltest::ToolTest {
 protected:
  FormatsTest()
      : ToolTest({
            TestRecord("MANED", "Like a lion").uses(3).difficultySum(12).year(2008).publisher(NYT),
            TestRecord("MANED", "Like a lion").uses(1).difficultySum(2).year(2015).publisher(LAT),
            TestRecord("MATED", "Paired off").uses(9).difficultySum(9).year(2001).publisher(NYT),
            TestRecord("MAZED", "Bewildered").uses(1).year(2020).publisher(LAT).theme(),
        }) {}
};

TEST_F(FormatsTest, RecordsForAnArgumentAndForEachLineOfStandardInput) {
  const Outcome one = tool({"--format=records", "MA?ED"});
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(one.out, inProcess("records", {"MA?ED"}));
  EXPECT_EQ(one.out,
            "{\"entry\": \"MANED\", \"clue\": \"Like a lion\", \"uses\": 4, \"difficulty\": 3.5, "
            "\"day\": \"Th-\", \"publisher\": null, \"year\": 2015, \"theme\": false, "
            "\"others\": []}\n"
            "{\"entry\": \"MATED\", \"clue\": \"Paired off\", \"uses\": 9, \"difficulty\": 1, "
            "\"day\": \"Mo\", \"publisher\": \"NYT\", \"year\": 2001, \"theme\": false, "
            "\"others\": []}\n"
            "{\"entry\": \"MAZED\", \"clue\": \"Bewildered\", \"uses\": 1, \"difficulty\": null, "
            "\"day\": null, \"publisher\": \"LAT\", \"year\": 2020, \"theme\": true, "
            "\"others\": []}\n");

  // NO CLUES gives nothing but the end marker; a quip gives its pieces.
  const std::string quip = "A STITCH IN TIME SAVES NINE, OR SO THEY SAY";
  const std::vector<std::string> queries = {"mated", "mxyzzq", quip, ""};
  const Outcome lines = tool({"--format", "records"}, "mated\nmxyzzq\n" + quip + "\n\n");
  EXPECT_EQ(lines.status, 0);
  EXPECT_EQ(lines.out, inProcess("records", queries, "{\"end\": true}\n"));
  EXPECT_EQ(lines.out.substr(lines.out.find("{\"end\": true}\n") + 14),
            "{\"end\": true}\n"
            "{\"quip\": [\"A STITCH\", \"IN\", \"TIME SAVES NINE, OR\", \"SO\", \"THEY SAY\"]}\n"
            "{\"end\": true}\n"
            "{\"end\": true}\n");
}

TEST_F(FormatsTest, WordsInWalkOrderOrByUses) {
  EXPECT_EQ(tool({"--format=words", "MA?ED"}).out,
            "MANED\t4\t1\t2015\t3.50\n"
            "MATED\t9\t1\t2001\t1.00\n"
            "MAZED\t1\t1\t2020\t\n");
  const Outcome byUses = tool({"--format=words", "--by-uses", "MA?ED"});
  EXPECT_EQ(byUses.out, inProcess("words by uses", {"MA?ED"}));
  EXPECT_EQ(byUses.out,
            "MATED\t9\t1\t2001\t1.00\n"
            "MANED\t4\t1\t2015\t3.50\n"
            "MAZED\t1\t1\t2020\t\n");
  // Each line of standard input is sorted on its own, with no end marker.
  EXPECT_EQ(tool({"--format=words", "--by-uses"}, "maz*\nma?ed\nmxyzzq\n").out,
            "MAZED\t1\t1\t2020\t\n" + byUses.out);
}

}  // namespace
