/*
 * Checks the sinks that receive a listing as styled runs and line breaks, and the colour table
 * behind them. RecordingSink keeps the runs for inspection, while the JSON, plain and ANSI sinks
 * write to a stream that the tests compare byte for byte. The sinks share one calling pattern:
 * appendStyled for text, lineBreak between lines.
 */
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

TEST(JsonString, EscapesQuotesControlsAndHighBytes) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", R"("")"},
      {"plain text", R"("plain text")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"back\\slash", R"("back\\slash")"},
      {"a\nb\tc\rd", R"("a\nb\tc\rd")"},
      {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\x7f\""},
      {std::string("nul\0end", 7), R"("nul\u0000end")"},
      {"caf\xe9", R"("caf\u00e9")"},
      {"\x80\xff", R"("\u0080\u00ff")"},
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

// Colour and italics are ignored, and the byte 0xE9 goes out as it is, without conversion to
// UTF-8.
TEST(PlainTextSink, WritesTheBytesOnly) {
  std::ostringstream out;
  PlainTextSink sink(out);
  sink.appendStyled("CAT", "RED", true);
  sink.appendStyled(" caf\xe9", "BLUE", false);
  sink.lineBreak();
  EXPECT_EQ(out.str(), "CAT caf\xe9\n");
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
