#include "listing/text_sinks.h"

#include <gtest/gtest.h>

#include <sstream>

#include "listing/colours.h"

namespace {

TEST(RecordingSink, KeepsRunsAndLineBreaksInOrder) {
  RecordingSink sink;
  sink.appendStyled("CAT", "BLACK", false);
  sink.appendStyled(" Pet", "BLUE", true);
  sink.lineBreak();
  // An empty run is still recorded and must stay distinct from a line break.
  sink.appendStyled("", "MAGENTA", false);
  ASSERT_EQ(sink.runs().size(), 4u);
  EXPECT_EQ(sink.runs()[1].text, " Pet");
  EXPECT_EQ(sink.runs()[1].colour, "BLUE");
  EXPECT_TRUE(sink.runs()[1].italic);
  EXPECT_TRUE(sink.runs()[2].isLineBreak());
  EXPECT_FALSE(sink.runs()[3].isLineBreak());
  EXPECT_EQ(sink.text(), "CAT Pet\n");

  sink.finish();
  sink.clear();
  EXPECT_TRUE(sink.runs().empty());
  EXPECT_EQ(sink.text(), "");
  // The scroll count outlives clear, which empties only the runs.
  EXPECT_EQ(sink.scrolls(), 1);
}

TEST(JsonString, WritesUtf8AndEscapesQuotesAndControls) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", R"("")"},
      {"plain text", R"("plain text")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"back\\slash", R"("back\\slash")"},
      {"a\nb\tc\rd", R"("a\nb\tc\rd")"},
      {std::string("\x01\x1f\x7f", 3), R"("\u0001\u001f\u007f")"},
      {std::string("nul\0end", 7), R"("nul\u0000end")"},
      // UTF-8 as it is, outside the BMP too; C1 controls escaped.
      {"Pass\xC3\xA9", "\"Pass\xC3\xA9\""},
      {"\xF0\x9F\x98\xBA", "\"\xF0\x9F\x98\xBA\""},
      {"csi \xC2\x9B nel \xC2\x85 nbsp \xC2\xA0", "\"csi \\u009b nel \\u0085 nbsp \xC2\xA0\""},
      // Not UTF-8: read as Windows-1252, an undefined byte as its C1 control.
      {"Pass\xE9", "\"Pass\xC3\xA9\""},
      {"\x93q\x94 \x80 \x81 \xFF", "\"\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x82\xAC \\u0081 \xC3\xBF\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(jsonString(c.in), c.out);
  }
}

// A line break is an object of its own, and neither clear nor finish adds output.
TEST(JsonRunsSink, WritesOneObjectPerLine) {
  std::ostringstream out;
  JsonRunsSink sink(out);
  sink.appendStyled("CAT (7)", "BLACK", false);
  sink.appendStyled(" \"Pet\"", "ORANGE", true);
  sink.lineBreak();
  sink.clear();
  sink.finish();
  EXPECT_EQ(out.str(),
            "{\"text\": \"CAT (7)\", \"colour\": \"BLACK\", \"italic\": false}\n"
            "{\"text\": \" \\\"Pet\\\"\", \"colour\": \"ORANGE\", \"italic\": true}\n"
            "{\"text\": \"\\n\"}\n");
}

TEST(PlainTextSink, WritesTheTextOfEachRunAsItShows) {
  std::ostringstream out;
  PlainTextSink sink(out);
  sink.appendStyled("CAT", "RED", true);
  sink.appendStyled(" caf\xe9", "BLUE", false);
  sink.appendStyled(
      " \xC2\x9B"
      "2J \xE2\x80\xAEtxet",
      "BLUE", false);
  sink.lineBreak();
  EXPECT_EQ(out.str(),
            "CAT caf\xC3\xA9 \xEF\xBF\xBD"
            "2J \xEF\xBF\xBDtxet\n");
}

// Italics join the colour in one escape sequence as a trailing 3. The reset comes before the
// newline, so no style runs into the next line. RED appears as 237, 0, 0, the terminal shade, not
// the 255, 0, 0 of colourValue.
TEST(AnsiSink, ColoursEachRunAndResetsAfterIt) {
  std::ostringstream out;
  AnsiSink sink(out);
  sink.appendStyled("Th+", "RED", false);
  sink.appendStyled(" Pet", "MEDIUM AQUAMARINE", true);
  sink.lineBreak();
  EXPECT_EQ(out.str(),
            "\x1b[38;2;237;0;0mTh+\x1b[0m"
            "\x1b[38;2;32;133;99;3m Pet\x1b[0m\n");
}

// A clue must not speak to the terminal: its controls never reach it, in colour or not.
TEST(AnsiSink, WritesTheTextOfEachRunAsItShows) {
  std::ostringstream out;
  AnsiSink sink(out);
  sink.appendStyled("Caf\xE9 \x1b[2J", "BLACK", false);
  sink.appendStyled(
      " \xC2\x9B"
      "2J",
      "BLUE", false);
  EXPECT_EQ(out.str(),
            "Caf\xC3\xA9 \xEF\xBF\xBD[2J"
            "\x1b[38;2;96;96;255m \xEF\xBF\xBD"
            "2J\x1b[0m");
}

// A black or unknown colour sends no colour code, so plain text needs no reset either; italics
// alone still need both.
TEST(AnsiSink, BlackRunsKeepTheTerminalsForegroundAndEmptyRunsAreLeftOut) {
  const struct {
    std::string_view colour;
    bool italic;
    std::string text;
    std::string expected;
  } cases[] = {
      {"BLACK", false, "MANED (7)", "MANED (7)"},
      {"BLACK", true, "     ", "\x1b[3m     \x1b[0m"},
      {"PURPLE", false, " 08", " 08"},
      {"MAGENTA", false, "", ""},
      {"BLACK", true, "", ""},
      {"BLUE", false, " Pet", "\x1b[38;2;96;96;255m Pet\x1b[0m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.colour) + (c.italic ? " italic " : " ") + c.text);
    std::ostringstream out;
    AnsiSink sink(out);
    sink.appendStyled(c.text, c.colour, c.italic);
    EXPECT_EQ(out.str(), c.expected);
  }
}

// An unknown, lower-case or empty name falls back to black.
TEST(ColourValue, KnowsTheListingColours) {
  const struct {
    std::string_view name;
    int r, g, b;
  } cases[] = {
      {colour::black, 0, 0, 0},
      {colour::blue, 0, 0, 255},
      {colour::darkGreen, 47, 79, 47},
      {colour::darkOrchid, 153, 50, 204},
      {colour::magenta, 255, 0, 255},
      {colour::mediumAquamarine, 50, 204, 153},
      {colour::orange, 204, 50, 50},
      {colour::red, 255, 0, 0},
      {"PURPLE", 0, 0, 0},
      {"red", 0, 0, 0},
      {"", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    const Rgb rgb = colourValue(c.name);
    EXPECT_EQ(rgb.r, c.r);
    EXPECT_EQ(rgb.g, c.g);
    EXPECT_EQ(rgb.b, c.b);
  }
}

}  // namespace
