// Folding for accent-blind comparisons: texts by the rule itself (decomposition, marks, case,
// separators), and patterns by what they match once folded.
#include "query/fold.h"

#include <gtest/gtest.h>

#include <string>

#include "query/match.h"

namespace {

TEST(FoldForComparison, DecomposesDropsMarksLowersAndJoinsSeparators) {
  const struct {
    const char* text;
    const char* folded;
  } cases[] = {
      // Accents, as precomposed characters and as combining marks.
      {"Passé", "passe"},
      {"Passe\xcc\x81", "passe"},
      {"CRÈME BRÛLÉE", "creme brulee"},
      {"Ångström", "angstrom"},
      {"naïve Zoë", "naive zoe"},
      // Case, beyond ASCII too.
      {"ΣΟΦΙΑ", "σοφια"},
      {"ÆON", "æon"},
      // Punctuation and spacing: each run one space, none at either end.
      {"  Sea-lion's   den!  ", "sea lion s den"},
      {"...", ""},
      {"", ""},
      {"a\tb\nc", "a b c"},
      {"«Oui» — non", "oui non"},
      {"e\xcc\x81\xcc\x81-x", "e x"},  // marks alone add nothing
      // Compatibility forms.
      {"ﬁne", "fine"},
      {"Ｗｉｄｅ", "wide"},
      {"x²", "x2"},
      {"№ 9", "no 9"},
      // Digits and letters of other scripts stay.
      {"Route 66", "route 66"},
      {"日本語", "日本語"},
      // Not UTF-8: Windows-1252, by the one text rule.
      {"Caf\xe9 cr\xe8me", "cafe creme"},
      {"\xff\xfe", "yþ"},
      {"\x93Na\xefve\x94 \x8a\x9e", "naive sz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(foldForComparison(c.text), c.folded);
  }
}

TEST(FoldForComparison, FoldedTextFoldsToItself) {
  for (const char* text : {"Passé-partout, à la CRÈME!", "ﬁ ², Ｗ", "Caf\xe9", "x  y"}) {
    const std::string once = foldForComparison(text);
    EXPECT_EQ(foldForComparison(once), once) << text;
  }
}

TEST(FoldPattern, MatchesFoldedTextsAsThePatternMatchesTheirWords) {
  const struct {
    const char* filter;  // as typed after a colon; clue filters are wrapped in stars
    const char* clue;
    bool matches;
  } cases[] = {
      {"passe", "Passé", true},
      {"PASSÉ", "passe-partout", true},
      {"passé", "Pass", false},
      {"sea-lion", "Sea lion", true},
      {"sea lion", "SEA-LION!", true},
      {"sea lion", "sealion", false},
      // A separator next to a star is dropped: the folded text has none at its ends.
      {"passé!", "Passé", true},
      {"(lion", "Lion", true},
      // Wildcards stay what they are.
      {"p?ss", "Pâss", true},
      {"p?ss", "Pss", false},
      {"a ? b", "a x b", true},
      {"a ? b", "a b", false},
      {"cr@me", "Crème", true},
      {"cr[ÈA]me", "creme", true},
      {"cr[-È]me", "Crème", false},
      {"cr[-È]me", "Crime", true},
      {"l*n", "Léon", true},
      {"l[ion", "lion", false},  // an unclosed list still matches nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.filter) + " against " + c.clue);
    const std::string pattern = foldPattern(std::string("*") + c.filter + "*");
    EXPECT_EQ(CompiledPattern(pattern).matches(foldForComparison(c.clue)), c.matches)
        << "folded pattern " << pattern;
  }
}

TEST(FoldPattern, KeepsEveryWildcardElement) {
  const struct {
    const char* pattern;
    const char* folded;
  } cases[] = {
      {"*Passé*", "*passe*"}, {"*, *", "**"},   {"A?B", "a?b"}, {"a - ? - b", "a ? b"},
      {"[-ÉA]x", "[-ea]x"},   {"[é,]", "[e ]"}, {"@#", "@#"},   {"x[", "x["},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(foldPattern(c.pattern), c.folded);
  }
}

}  // namespace
