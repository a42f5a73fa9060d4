// What the result area and the text formats show of a run: every character that would act on
// the line instead of showing is replaced, and combining marks stay few and in their own run.
#include "listing/shown_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const std::string r = "\xEF\xBF\xBD";  // U+FFFD
const std::string acute = "\xCC\x81";  // U+0301, a combining mark

std::string marks(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += acute;
  return out;
}

TEST(ShownText, ReplacesWhatWouldActOnTheLine) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"plain\ttab", "plain\ttab"},
      {"NO CLUES\n", "NO CLUES\n"},
      {std::string("a\0b", 3), "a" + r + "b"},
      {"cr\rff\f esc\x1b[2J del\x7f", "cr" + r + "ff" + r + " esc" + r + "[2J del" + r},
      // C1 controls: CSI, NEL, and the undefined Windows-1252 bytes.
      {"csi \xC2\x9B"
       "2J nel\xC2\x85",
       "csi " + r + "2J nel" + r},
      {"caf\xE9 \x81\x9D", "caf\xC3\xA9 " + r + r},
      {"sep\xE2\x80\xA8\xE2\x80\xA9", "sep" + r + r},
      // Every bidirectional control.
      {"\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F", r + r + r},
      {"\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD\xE2\x80\xAE", r + r + r + r + r},
      {"\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", r + r + r + r},
      {"Lion \xE2\x80\xAEnoil", "Lion " + r + "noil"},
      // Right-to-left letters, joiners and characters outside the BMP show as themselves.
      {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xF0\x9F\x98\xBA \xE2\x80\x8D",
       "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xF0\x9F\x98\xBA \xE2\x80\x8D"},
      // Not UTF-8: read as Windows-1252.
      {"\x93quotes\x94 \x96", "\xE2\x80\x9Cquotes\xE2\x80\x9D \xE2\x80\x93"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(shownText(c.in), c.out);
    const bool ascii = std::all_of(c.in.begin(), c.in.end(), [](char ch) { return ch >= 0; });
    EXPECT_EQ(showsAsItIs(c.in), ascii && c.in == c.out);
  }
}

TEST(ShownText, KeepsAtMostFourMarksOnACharacterAndEachInItsRun) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"e" + marks(1), "e" + marks(1)},
      {"e" + marks(4) + "x", "e" + marks(4) + "x"},
      {"e" + marks(40) + "x" + marks(5), "e" + marks(4) + "x" + marks(4)},
      // Enclosing and spacing marks count too: U+20DD, U+0903.
      {"e\xE2\x83\x9D\xE0\xA4\x83" + marks(3), "e\xE2\x83\x9D\xE0\xA4\x83" + marks(2)},
      // A joiner between marks does not start a new character.
      {"e" + marks(3) + "\xE2\x80\x8D" + marks(3), "e" + marks(3) + "\xE2\x80\x8D" + marks(1)},
      // Nothing of its own run to sit on: the first mark becomes the character.
      {marks(1) + "abc", r + "abc"},
      {marks(9), r + marks(4)},
      {"a\n" + marks(2), "a\n" + r + marks(1)},
      {"a\t" + marks(1), "a\t" + r},
      {"\xE2\x80\x8D" + marks(1), "\xE2\x80\x8D" + r},
      {"\x01" + marks(5), r + marks(4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(shownText(c.in), c.out);
  }
}

// A text sink may get runs written ahead as one run of their shown texts: showing that again
// must change nothing, wherever the runs began.
TEST(ShownText, ShownRunsJoinedShowAsThemselves) {
  const std::vector<std::string> runs = {
      "MANED",
      marks(6) + "x",
      "e" + marks(3),
      "\xE2\x80\x8D" + marks(2),
      marks(1),
      "caf\xE9\x9B",
      "\xE2\x80\xAE" + marks(2),
      "\n",
      marks(3),
      "\t",
      "ok",
  };
  for (size_t a = 0; a < runs.size(); ++a) {
    for (size_t b = 0; b < runs.size(); ++b) {
      SCOPED_TRACE(testing::Message() << a << " then " << b);
      std::string joined;
      appendShownText(joined, runs[a]);
      appendShownText(joined, runs[b]);
      EXPECT_EQ(shownText(joined), joined);
    }
  }
}

}  // namespace
