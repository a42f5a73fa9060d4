// When the text format is coloured: every --color value in every environment (a terminal or
// not, NO_COLOR unset, empty or set), run for real.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/tool_fixture.h"

namespace {

using tooltest::NoColour;

class ColourRulesTest : public tooltest::ToolTest {
 protected:
  ColourRulesTest() : ToolTest({testutil::TestRecord("MANED", "Like a lion").year(2008)}) {}
};

bool coloured(const std::string& out) {
  return out.find("\x1b[") != std::string::npos;
}

TEST_F(ColourRulesTest, ColourOnlyWhereAskedForOrOnATerminalWithoutNoColor) {
  const struct {
    std::vector<std::string> args;
    bool always, never;
  } choices[] = {
      {{}, false, false},
      {{"--color=auto"}, false, false},
      {{"--color=always"}, true, false},
      {{"--color", "always"}, true, false},
      {{"--color=never"}, false, true},
      {{"--format=text", "--color=never"}, false, true},
  };
  const NoColour environments[] = {std::nullopt, std::string(""), std::string("1")};
  for (const auto& choice : choices) {
    for (const NoColour& noColour : environments) {
      for (const bool terminal : {true, false}) {
        std::string shown;
        for (const std::string& a : choice.args) shown += a + " ";
        SCOPED_TRACE(shown + (terminal ? "on a terminal" : "into a file") + ", NO_COLOR " +
                     (noColour ? "\"" + *noColour + "\"" : "unset"));
        std::vector<std::string> args = choice.args;
        args.push_back("maned");
        const std::string out =
            terminal ? toolOnTerminal(args, noColour) : tool(args, "", noColour).out;
        const bool expected =
            choice.always || (!choice.never && terminal && (!noColour || noColour->empty()));
        EXPECT_EQ(coloured(out), expected) << out;
        EXPECT_NE(out.find("Like a lion"), std::string::npos) << out;
      }
    }
  }
}

TEST_F(ColourRulesTest, FormatsOtherThanTextIgnoreTheColourChoice) {
  // ansi is always coloured; the JSON formats and words never.
  EXPECT_TRUE(coloured(tool({"--format=ansi", "--color=never", "maned"}, "", "1").out));
  for (const std::string format : {"runs", "records", "words"}) {
    SCOPED_TRACE(format);
    const std::string out = toolOnTerminal({"--format=" + format, "--color=always", "maned"});
    EXPECT_FALSE(coloured(out)) << out;
    EXPECT_NE(out.find("MANED"), std::string::npos) << out;
  }
}

}  // namespace
