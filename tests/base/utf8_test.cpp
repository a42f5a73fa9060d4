// The one text rule: valid UTF-8 as it is, anything else as Windows-1252, in every locale.
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <string>
#include <vector>

namespace {

TEST(TextRule, KeepsUtf8AndReadsEverythingElseAsWindows1252) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"plain ASCII, 0-9 ~", "plain ASCII, 0-9 ~"},
      {"Pass\xC3\xA9", "Passé"},
      {"Caf\xC3\xA9 au lait \xE2\x80\x94 na\xC3\xAFve \xE6\x97\xA5", "Café au lait — naïve 日"},
      {"\xF0\x9F\x98\xBA cat", "😺 cat"},  // outside the BMP
      {"Pass\xE9", "Passé"},
      {"\x93quotes\x94 \x96", "“quotes” –"},
      {"\x80 \x8A\x9A \x9F \x83", "€ Šš Ÿ ƒ"},
      // The five bytes Windows-1252 leaves undefined: the C1 controls of the same value.
      {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
      {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
      // One bad byte makes the whole text Windows-1252, its UTF-8 pairs included.
      {"caf\xC3\xA9 \xFF", "caf\xC3\x83\xC2\xA9 \xC3\xBF"},
      // Not UTF-8 although they look like it: overlong, surrogate, past U+10FFFF, cut short.
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
      {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC"},
      {"abcdefgh\xE2\x82", "abcdefgh\xC3\xA2\xE2\x80\x9A"},
      {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
  };
  // Whatever the locale: the rule never asks it.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  for (const char* locale : {"C", "C.UTF-8"}) {
    ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << locale << " '" << c.in << "'");
      const std::string once = utf8FromEither(c.in);
      EXPECT_EQ(once, c.out);
      EXPECT_TRUE(isValidUtf8(once));
      EXPECT_EQ(utf8FromEither(once), once);  // a text the rule gave stays as it is
      std::string appended = "x";
      appendUtf8FromEither(appended, c.in);
      EXPECT_EQ(appended, "x" + c.out);
      std::string fromCharacters;
      forEachCharacter(c.in, [&](uint32_t code) { appendUtf8(fromCharacters, code); });
      EXPECT_EQ(fromCharacters, c.out);
    }
  }
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(TextRule, EveryByteHasItsOwnCharacter) {
  std::vector<uint32_t> seen;
  for (int b = 0; b < 256; ++b) {
    const uint32_t code = windows1252CodePoint(static_cast<unsigned char>(b));
    EXPECT_EQ(std::count(seen.begin(), seen.end(), code), 0) << "byte " << b;
    seen.push_back(code);
    if (b < 0x80 || b >= 0xA0) {
      EXPECT_EQ(code, static_cast<uint32_t>(b));
    }
  }
}

TEST(Utf8Decode, GivesLengthAndCodePointOrNothing) {
  const struct {
    std::string text;
    size_t length;
    uint32_t code;
  } cases[] = {
      {"A", 1, 'A'},
      {"\xC3\xA9", 2, 0xE9},
      {"\xE2\x82\xAC", 3, 0x20AC},
      {"\xF0\x9F\x98\xBA", 4, 0x1F63A},
      {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"\xC2", 0, 0},
      {"\xC1\xBF", 0, 0},
      {"\xE0\x9F\xBF", 0, 0},
      {"\xED\xBF\xBF", 0, 0},
      {"\xF0\x8F\xBF\xBF", 0, 0},
      {"\x80", 0, 0},
      {"\xC3\x28", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    uint32_t code = 0;
    EXPECT_EQ(decodeUtf8At(c.text, 0, code), c.length);
    if (c.length > 0) {
      EXPECT_EQ(code, c.code);
    }
    EXPECT_EQ(isValidUtf8(c.text), c.length == c.text.size());
  }
}

TEST(Utf8Cut, NeverSplitsACharacterAndCountsCharacters) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\xBA";  // 1 + 2 + 3 + 4 bytes
  const size_t cuts[] = {0, 1, 1, 3, 3, 3, 6, 6, 6, 6, 10, 10};
  for (size_t max = 0; max < 12; ++max) {
    SCOPED_TRACE(max);
    EXPECT_EQ(utf8CutLength(text, max), cuts[max]);
  }
  EXPECT_EQ(utf8Length(text), 4u);
  EXPECT_EQ(utf8Length(""), 0u);
}

}  // namespace
