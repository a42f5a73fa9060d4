#include "query/match.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>

namespace {

// The pattern comes first here, while matchPattern takes the text first. Both are C strings, so a
// case cannot hold a zero byte.
struct MatchCase {
  const char* pattern;
  const char* text;
  bool expected;
};

// The trace names the pair, since a failure inside a table loop would otherwise point at the same
// line for every case.
void expectBoth(const MatchCase& c) {
  SCOPED_TRACE(std::string("pattern \"") + c.pattern + "\" text \"" + c.text + "\"");
  EXPECT_EQ(matchPattern(c.text, c.pattern), c.expected);
  EXPECT_EQ(CompiledPattern(c.pattern).matches(c.text), c.expected);
}

// Y is taken by both "@" and "#". Every other byte that is no vowel, whether digit, space or a
// byte above 0x7f, goes to "#", so an accented letter such as 0xc9 is no vowel.
TEST(MatchPattern, SingleCharacterElements) {
  const MatchCase cases[] = {
      {"O?T", "OAT", true},     {"O?T", "OFT", true},  {"O?T", "OT", false},
      {"O?T", "OAAT", false},   {"O@T", "OAT", true},  {"O@T", "OFT", false},
      {"O@T", "OYT", true},     {"O#T", "OFT", true},  {"O#T", "OYT", true},
      {"O#T", "OAT", false},    {"O#T", "OuT", false}, {"O#T", "O7T", true},
      {"O#T", "O T", true},     {"O#T", "O.T", true},  {"O#T", "O\xe9T", true},
      {"O@T", "O\xc9T", false}, {"O@T", "O1T", false}, {"?", "\xff", true},
  };
  for (const auto& c : cases) expectBoth(c);
}

// An empty list takes no character, but an empty negated one, "[-]", takes any single character. A
// list that is never closed makes the whole pattern fail, even "*[" against the empty text.
TEST(MatchPattern, BracketLists) {
  const MatchCase cases[] = {
      {"H[AE]LLO", "HALLO", true},
      {"H[AE]LLO", "HELLO", true},
      {"H[AE]LLO", "HULLO", false},
      {"H[ae]LLO", "hEllo", true},
      {"H[-AE]LLO", "HULLO", true},
      {"H[-AE]LLO", "HALLO", false},
      {"H[-AE]LLO", "HeLLO", false},
      {"H[-]LLO", "HXLLO", true},
      {"H[-]LLO", "H LLO", true},
      {"H[-]LLO", "HLLO", false},
      {"H[]LLO", "HLLO", false},
      {"H[]LLO", "H]LLO", false},
      {"H[]LLO", "H[]LLO", false},
      {"H[AELLO", "HALLO", false},
      {"H[AELLO", "H[AELLO", false},
      {"*[", "", false},
      {"[", "[", false},
      // Everything inside a list is literal, the first "]" closes it.
      {"[*?@#[]", "*", true},
      {"[*?@#[]", "[", true},
      {"[*?@#[]", "#", true},
      {"[*?@#[]", "A", false},
      {"[*?@#[]", "", false},
      {"[a-z]", "-", true},
      {"[a-z]", "m", false},
      {"[-a-z]", "-", false},
      {"[-a-z]", "m", true},
      {"[--]", "-", false},
      {"[--]", "+", true},
      {"[-]]", "x]", true},
      {"[]]", "]", false},
      {"[a]]", "a]", true},
      // Outside a list "]" and "-" are literals.
      {"A]B", "A]B", true},
      {"A-B", "A-B", true},
      {"A-B", "AXB", false},
      {"]", "]", true},
  };
  for (const auto& c : cases) expectBoth(c);
}

// Cases such as "*aab" against "aaab" need a second try: with the star empty, "aa" fits but "b"
// meets the third "a", so the star must take one byte and the rest start again.
TEST(MatchPattern, StarsAndCase) {
  const MatchCase cases[] = {
      {"O*T", "OT", true},
      {"O*T", "OAT", true},
      {"O*T", "ORDERINTHECOURT", true},
      {"O*T", "ORDERINTHECOURTS", false},
      {"*?", "", false},
      {"*?", "A", true},
      {"?*", "", false},
      {"?*", "AB", true},
      {"*", "", true},
      {"**", "", true},
      {"*", "anything at all", true},
      {"", "", true},
      {"", "A", false},
      {"A", "", false},
      {"MANED", "maned", true},
      {"maned", "MANED", true},
      {"*HORSE*", "a horse of course", true},
      {"*horse*", "HORSEPLAY", true},
      {"*horse*", "hors e", false},
      {"*a*b*", "xxaxxbxx", true},
      {"*a*b*", "xxbxxaxx", false},
      {"*ab", "aab", true},
      {"*aab", "aaab", true},
      {"a*a", "a", false},
      {"a**a", "aa", true},
      {"*?*?*", "x", false},
      {"*?*?*", "xy", true},
      {"*sea-lion*", "Sea-lion pup", true},
      {"*[-abc]*", "abcabc", false},
      {"*[-abc]*", "abcdabc", true},
  };
  for (const auto& c : cases) expectBoth(c);
}

// Trying every placement of eight a's among 254 would take hundreds of trillions of steps before
// giving up for want of a "b", so a matcher that backtracks over all the stars would never finish
// here.
TEST(MatchPattern, ManyStarsAgainstLongTextStayExact) {
  std::string text(254, 'a');
  const std::string pattern = "*a*a*a*a*a*a*a*a*b*";
  EXPECT_FALSE(matchPattern(text, pattern));
  EXPECT_FALSE(CompiledPattern(pattern).matches(text));
  text += 'b';
  EXPECT_TRUE(matchPattern(text, pattern));
  EXPECT_TRUE(CompiledPattern(pattern).matches(text));
  // Eight a's are needed before the b.
  const std::string tooFew = "aaaaaaab";
  EXPECT_FALSE(matchPattern(tooFew, pattern));
  EXPECT_FALSE(CompiledPattern(pattern).matches(tooFew));
}

// The plain recursive search over the stars, element by element, as a reference.
bool elementTakes(const std::string& p, size_t at, unsigned char c, size_t& next) {
  // Folds ASCII letters alone, whatever the locale; bytes above 0x7f stay as they are.
  auto up = [](unsigned char x) { return (x >= 'a' && x <= 'z') ? x - 32 : x; };
  auto vowel = [&](unsigned char x) {
    x = up(x);
    return x == 'A' || x == 'E' || x == 'I' || x == 'O' || x == 'U';
  };
  // Right for every element but a closed list, which moves it past the "]". It is set before any
  // return, so the caller's variable need not be initialised.
  next = at + 1;
  switch (p[at]) {
    case '?':
      return true;
    case '@':
      return vowel(c) || up(c) == 'Y';
    case '#':
      return !vowel(c);
    case '[': {
      // The search starts right after the "[", so "[]]" is an empty list followed by a literal
      // "]".
      size_t close = p.find(']', at + 1);
      if (close == std::string::npos) return false;
      next = close + 1;
      size_t from = at + 1;
      // A "-" negates in the first place alone; in "[a-z]" it is one of three literal characters,
      // not a range.
      bool negated = from < close && p[from] == '-';
      if (negated) ++from;
      bool found = false;
      for (size_t i = from; i < close; ++i) found = found || up(p[i]) == up(c);
      // For "[-AE]" and U, found is false and negated true, so U is taken; for A both are true and
      // it is refused. The empty lists follow from the same line.
      return found != negated;
    }
    // A star never gets here, because referenceMatch deals with it first. "]" and "-" outside a
    // list do, as literals.
    default:
      return up(p[at]) == up(c);
  }
}

// Tells whether the text from t on matches the pattern from at on. The time can grow exponentially
// with the stars, so it suits short inputs only.
bool referenceMatch(const std::string& text, size_t t, const std::string& p, size_t at) {
  if (t == text.size()) {
    while (at < p.size() && p[at] == '*') ++at;
    return at == p.size();
  }
  if (at == p.size()) return false;
  if (p[at] == '*') {
    // The star first takes all the rest, then the loop lets it take k - t bytes, from none up to
    // all but the last. Together they cover every split.
    if (referenceMatch(text, text.size(), p, at + 1)) return true;
    for (size_t k = t; k < text.size(); ++k)
      if (referenceMatch(text, k, p, at + 1)) return true;
    return false;
  }
  size_t next;
  if (!elementTakes(p, at, static_cast<unsigned char>(text[t]), next)) return false;
  return referenceMatch(text, t + 1, p, next);
}

TEST(MatchPattern, AgreesWithRecursiveSearchOnRandomCases) {
  // "[" and "*" stand twice among the 16 characters, so each is drawn one time in eight, which
  // makes lists and several stars in one pattern more frequent.
  const std::string patternAlphabet = "aAbyE1 -]*?@#[*[";
  const std::string textAlphabet = "aAbByYeE1 -][*";
  std::mt19937 rng(20240611);
  // Both ends of the length range are included, so empty patterns and empty texts are drawn too.
  auto draw = [&rng](const std::string& alphabet, size_t maxLength) {
    std::string s(std::uniform_int_distribution<size_t>(0, maxLength)(rng), ' ');
    for (auto& ch : s)
      ch = alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)];
    return s;
  };
  int matched = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string pattern = draw(patternAlphabet, 9);
    // One compiled pattern serves four texts, so an answer that depended on an earlier call would
    // show as a mismatch.
    const CompiledPattern compiled(pattern);
    for (int j = 0; j < 4; ++j) {
      const std::string text = draw(textAlphabet, 8);
      const bool expected = referenceMatch(text, 0, pattern, 0);
      matched += expected;
      ASSERT_EQ(matchPattern(text, pattern), expected)
          << "pattern \"" << pattern << "\" text \"" << text << "\"";
      ASSERT_EQ(compiled.matches(text), expected)
          << "compiled pattern \"" << pattern << "\" text \"" << text << "\"";
    }
  }
  // The draw must exercise both outcomes, or the comparison shows nothing.
  EXPECT_GT(matched, 2000);
}

// Clue filters search long texts for the runs between their stars, sixteen places at a time where
// a run's first element takes one byte or a letter's two cases: at every offset, across and at
// the ends of those sixteen places, found or not, the answer of the plain matcher.
TEST(CompiledPattern, RunsBetweenStarsAreFoundAnywhereInLongTexts) {
  const char* const patterns[] = {"*ab*", "*a*", "*A?b*",   "*[ab]c*", "*b*b*", "a*bb*ba",
                                  "*?b*", "*1*", "*[-a]b*", "*ba*a?",  "*@b*"};
  std::mt19937 rng(9);
  int matched = 0;
  for (const char* pattern : patterns) {
    const CompiledPattern compiled(pattern);
    for (size_t length = 0; length <= 70; ++length) {
      for (int k = 0; k < 30; ++k) {
        // Mostly bytes no run starts with, so that the run lands at one random place or none.
        std::string text(length, 'x');
        for (char& c : text) {
          if (rng() % 6 == 0) c = "aAbBc1"[rng() % 6];
        }
        const bool expected = matchPattern(text, pattern);
        matched += expected;
        ASSERT_EQ(compiled.matches(text), expected) << pattern << " / " << text;
      }
    }
  }
  EXPECT_GT(matched, 5000);
}

// A clue filter's longest run of one- or two-byte elements, which a search for it through whole
// blocks of texts relies on: every text the pattern matches holds it; and the run a pattern of a
// star and such a run ends with, which a walk picks out of the stored words.
TEST(CompiledPattern, LongestRunIsHeldByEveryMatchingText) {
  const struct {
    const char* pattern;
    const char* first;
    const char* second;
  } cases[] = {
      {"*river*", "RIVER", "river"},
      {"*ri?er*", "RI", "ri"},
      {"*a*bcd", "BCD", "bcd"},
      {"*[12]x*", "1X", "2x"},
      {"*1-*", "1-", "1-"},
      {"*a*", "A", "a"},
      {"RIVER", "RIVER", "river"},
      {"*@*", "", ""},
      {"*[abc]*", "", ""},
      {"*", "", ""},
      {"??", "", ""},
      {"[ab", "", ""},
  };
  for (const auto& c : cases) {
    const bytescan::EitherRun run = CompiledPattern(c.pattern).longestRun();
    EXPECT_EQ(run.first, c.first) << c.pattern;
    EXPECT_EQ(run.second, c.second) << c.pattern;
  }
  // One star and such a run: the pattern matches the texts that end with the run.
  const struct {
    const char* pattern;
    const char* first;
    const char* second;
  } suffixes[] = {
      {"*ANE", "ANE", "ane"}, {"*[12]", "1", "2"}, {"*A?E", "", ""},   {"ANE", "", ""},
      {"*ANE*", "", ""},      {"A*NE", "", ""},    {"*[AB]E", "", ""}, {"*", "", ""},
  };
  for (const auto& c : suffixes) {
    const bytescan::EitherRun run = CompiledPattern(c.pattern).suffixRun();
    EXPECT_EQ(run.first, c.first) << c.pattern;
    EXPECT_EQ(run.second, c.second) << c.pattern;
  }
  std::mt19937 rng(31);
  // Brackets are left to the table: drawn at random, most would be left open.
  const std::string patternAlphabet = "aAb1-***?@#";
  const std::string textAlphabet = "aAbB1-";
  int held = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string pattern(1 + rng() % 6, ' '), text(rng() % 10, ' ');
    for (char& ch : pattern) ch = patternAlphabet[rng() % patternAlphabet.size()];
    for (char& ch : text) ch = textAlphabet[rng() % textAlphabet.size()];
    const CompiledPattern compiled(pattern);
    const bytescan::EitherRun run = compiled.longestRun();
    if (run.empty() || !compiled.matches(text)) continue;
    size_t found = 0;
    bytescan::scalar::forEachRun(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                 run, [&](size_t) { ++found; });
    ASSERT_GT(found, 0u) << "pattern \"" << pattern << "\" text \"" << text << "\"";
    ++held;
  }
  EXPECT_GT(held, 1000);
}

}  // namespace

namespace {

// Patterns around the longest text the database holds: up to 255 one-character elements they
// are compiled, beyond it they match no such text and are never compiled, yet every answer
// stays that of matchPattern, for texts of any length.
TEST(CompiledPattern, PatternsLongerThanAnyStoredTextAgreeWithThePlainMatcher) {
  std::mt19937 rng(77);
  // Each element with a byte it takes, so that a text made from the pattern matches it.
  const std::pair<std::string, char> pieces[] = {{"a", 'a'},    {"B", 'b'}, {"?", 'x'},
                                                 {"@", 'e'},    {"#", 'z'}, {"[ab]", 'B'},
                                                 {"[-a]", 'c'}, {"y", 'Y'}, {"*", 'q'}};
  int matched = 0;
  for (int i = 0; i < 3000; ++i) {
    // Gives 250 to 261 elements, so patterns without stars fall on both sides of the limit of 255.
    const size_t elements = 250 + rng() % 12;
    std::string pattern, text;
    size_t oneCharacter = 0;
    for (size_t e = 0; e < elements; ++e) {
      // The star is the last piece, so every third pattern may contain it and the others have a
      // text of exactly one byte per element.
      const auto& [element, taken] = pieces[rng() % (i % 3 == 0 ? 9 : 8)];
      pattern += element;
      // Counts elements, not pattern bytes: "[ab]" adds four bytes but one element.
      oneCharacter += element != "*";
      text.append(element == "*" ? rng() % 3 : 1, taken);
    }
    const CompiledPattern compiled(pattern);
    EXPECT_EQ(compiled.matchesNothing(), oneCharacter > CompiledPattern::kLongestText);
    // The made text, one with a byte changed, one cut short.
    std::string changed = text;
    // "-" is taken by "?", "#", "[-a]" and a star but refused by the other pieces, so the changed
    // text matches in some rounds and not in others.
    changed[rng() % changed.size()] = '-';
    for (const std::string& t : {text, changed, text.substr(0, text.size() - 1)}) {
      const bool expected = matchPattern(t, pattern);
      matched += expected;
      ASSERT_EQ(compiled.matches(t), expected) << pattern << " / " << t;
    }
  }
  EXPECT_GT(matched, 500);
}

TEST(CompiledPattern, MatchesNothingWithTooManyElements) {
  const std::string longest(255, '?'), tooLong(256, '?');
  EXPECT_FALSE(CompiledPattern(longest).matchesNothing());
  EXPECT_TRUE(CompiledPattern(longest).matches(std::string(255, 'x')));
  EXPECT_TRUE(CompiledPattern(tooLong).matchesNothing());
  EXPECT_EQ(CompiledPattern(tooLong).exactLength(), 256u);
  EXPECT_TRUE(CompiledPattern(tooLong).matches(std::string(256, 'x')));
  // The stars add nothing to the shortest text that fits, so 256 "?" still need 256 characters:
  // 300 match and 255 do not.
  EXPECT_TRUE(CompiledPattern("*" + tooLong + "*").matchesNothing());
  EXPECT_TRUE(CompiledPattern("*" + tooLong + "*").matches(std::string(300, 'x')));
  EXPECT_FALSE(CompiledPattern("*" + tooLong + "*").matches(std::string(255, 'x')));
  // Stars and a bracket count one each, however long its list.
  const std::string bracket = "[" + std::string(5000, 'q') + "z]";
  EXPECT_FALSE(CompiledPattern("*" + bracket + "*").matchesNothing());
  // The Z is found through the last character of the list, after 5000 others, and without regard
  // to case.
  EXPECT_TRUE(CompiledPattern("*" + bracket + "*").matches("xxZx"));
  EXPECT_FALSE(CompiledPattern("*" + bracket + "*").matches("xxyx"));
}

}  // namespace
