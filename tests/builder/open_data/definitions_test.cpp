// The clues of the smaller dictionaries: the elements database, the Jargon File and FOLDOC.
#include <gtest/gtest.h>

#include "tests/builder/open_data/open_data_fixtures.h"
#include "tests/support/testutil.h"
#include "tools/builder/open_data/elements.h"
#include "tools/builder/open_data/foldoc.h"
#include "tools/builder/open_data/jargon.h"

namespace {

using odtest::Pairs;
using odtest::pairsOf;

TEST(ElementClues, GiveTheAtomicNumberAndTheSymbol) {
  testutil::TempDir tmp;
  DictdDatabase db;
  ASSERT_TRUE(odtest::readsDictd(
      tmp.path(), "elements",
      {{"iron", "iron\nSymbol: Fe\nAtomic number: 26\nAtomic weight: 55.847\nSilvery metal.\n\n"},
       {"fe", "iron\nSymbol: Fe\nAtomic number: 26\n"},
       {"unknownium", "unknownium\nA rumour.\n"}},
      db));
  CluePairs out;
  makeElementClues(db, out);
  EXPECT_EQ(pairsOf(out), (Pairs{{"iron", "Element 26"},
                                 {"iron", "Fe, to chemists"},
                                 {"iron", "Element 26"},
                                 {"iron", "Fe, to chemists"}}));
}

TEST(JargonClue, TakesTheFirstSentenceOfTheFirstDefinition) {
  const struct {
    const char* article;
    const char* clue;
  } cases[] = {
      {"BSOD\n /B·S·O·D/\n\n    Very common abbreviation for {Blue Screen of Death}. Both spoken "
       "and\n    written.\n\n",
       "Very common abbreviation for Blue Screen of Death"},
      {"foo\n /foo/\n\n    1. interj. Term of disgust.\n\n    2. [very common] Used very "
       "generally.\n",
       "Term of disgust"},
      {"rabbit job\n n.\n\n    [Cambridge] A batch job that does little, if any, real work.\n",
       "A batch job that does little, if any, real work"},
      {"sync\n /sink/, vi.\n\n    (var.: synch)\n\n    1. To synchronize.\n", ""},
      {"annoybot\n\n    See {bot}.\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.article);
    EXPECT_EQ(jargonClue(c.article), c.clue);
  }
}

TEST(FoldocClue, TakesTheFirstSentenceWithoutTheSubject) {
  const struct {
    const char* article;
    const char* clue;
  } cases[] = {
      {"za\n\n   <networking> The {country code} for South Africa.\n\n   (1999-01-27)\n",
       "The country code for South Africa"},
      {"British Broadcasting Corporation\nBBC\n\n   <company> (BBC) The non-commercial UK\n   "
       "organisation that broadcasts.  The BBC commissioned more.\n",
       "The non-commercial UK organisation that broadcasts"},
      {"asis\n\n   1. Application Software Installation Server.\n\n   2. Another.\n",
       "Application Software Installation Server"},
      {"copyleft\n\n   /kop'ee-left/ (A play on \"copyright\") The notice.\n",
       "(A play on \"copyright\") The notice"},
      {"tanked\n\n   <jargon> Same as {down}.\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.article);
    EXPECT_EQ(foldocClue(c.article), c.clue);
  }
}

TEST(FoldocAbbreviation, IsTheCapitalsInBracketsThatOpenTheDefinition) {
  const struct {
    const char* article;
    const char* abbreviation;
  } cases[] = {
      {"abstract syntax tree\n\n   <compiler> (AST) A data structure.\n", "AST"},
      {"New York University\n\n   (NYU) Established in 1831.\n", "NYU"},
      {"British Broadcasting Corporation\nBBC\n\n   <company> (BBC) The UK broadcaster.\n", "BBC"},
      {"za\n\n   <networking> (ZA) The country code.\n", ""},  // one word: its own
      {"some language\n\n   <language> (A) A language.\n", ""},
      {"some language\n\n   <language> (SL-1) A language.\n", ""},
      {"some language\n\n   <language> (see below) A language.\n", ""},
      {"some language\n\n   <language> A language (SL).\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.article);
    EXPECT_EQ(foldocAbbreviation(c.article), c.abbreviation);
  }
}

TEST(ComputingClues, ComeOnlyForOneWordHeadwordsWordNetLacks) {
  testutil::TempDir tmp;
  DictdDatabase foldoc, jargon;
  ASSERT_TRUE(
      odtest::readsDictd(tmp.path(), "foldoc",
                         {{"za", "za\n\n   <networking> The country code for South Africa.\n"},
                          {"unix", "Unix\n\n   <operating system> An operating system.\n"},
                          {"mime type", "MIME type\n\n   <file format> An identifier.\n"}},
                         foldoc));
  ASSERT_TRUE(odtest::readsDictd(tmp.path(), "jargon",
                                 {{"foo", "foo\n\n    Term of disgust.\n"},
                                  {"zorkmid", "zorkmid\n\n    The unit of currency in games.\n"}},
                                 jargon));
  const auto known = [](std::string_view entry) { return entry == "UNIX" || entry == "FOO"; };
  CluePairs out;
  makeFoldocClues(foldoc, known, out);
  makeJargonClues(jargon, known, out);
  EXPECT_EQ(pairsOf(out), (Pairs{{"ZA", "The country code for South Africa"},
                                 {"ZORKMID", "The unit of currency in games"}}));
}

TEST(ComputingClues, GiveFoldocsAbbreviationsTheirHeadword) {
  testutil::TempDir tmp;
  DictdDatabase foldoc;
  ASSERT_TRUE(odtest::readsDictd(
      tmp.path(), "foldoc",
      {{"new york university", "New York University\n\n   (NYU) Established in 1831.\n"},
       {"abstract syntax tree", "abstract syntax tree\n\n   <compiler> (AST) A structure.\n"},
       {"codasyl", "Conference On DAta SYstems Languages\n\n   (CODASYL) A body.\n"}},
      foldoc));
  CluePairs out;
  makeFoldocClues(
      foldoc, [](std::string_view) { return true; }, out);
  EXPECT_EQ(pairsOf(out), (Pairs{{"NYU", "New York University (abbr.)"},
                                 {"AST", "Abstract syntax tree (abbr.)"}}));
}

}  // namespace
