// GCIDE's articles as clues: the markup, the senses and their labels, and which articles are a
// headword's own.
#include "tools/builder/open_data/gcide.h"

#include <gtest/gtest.h>

#include "tests/builder/open_data/open_data_fixtures.h"
#include "tests/support/testutil.h"

namespace {

using Strings = std::vector<std::string>;

const char kEre[] =
    "Ere \\Ere\\ ([=a]r or [^a]r; 277), prep. & adv. [AS. [=ae]r,\n"
    "   prep., adv., & conj.; akin to OS. endi. Cf. {Early},\n"
    "   {Erst}, {Or}, adv.]\n"
    "   1. Before; sooner than. [Archaic or Poetic]\n"
    "      [1913 Webster]\n"
    "\n"
    "            Myself was stirring ere the break of day. --Shak.\n"
    "      [1913 Webster]\n"
    "\n"
    "   2. Rather than. [Poetic]\n"
    "      [1913 Webster]\n";
const char kNor[] =
    "Nor \\Nor\\ (n[^o]r), conj. [OE. nor, contr. from nother. See\n"
    "   {Neither}.]\n"
    "   A negative connective or particle, introducing the second\n"
    "   member or clause of a negative proposition. Nor is also used\n"
    "   sometimes in the first member.\n"
    "   [1913 Webster]\n"
    "\n"
    "   Note: Nor is used after neither.\n";
const char kRanImp[] = "Ran \\Ran\\ (r[a^]n),\n   imp. of {Run}.\n   [1913 Webster]\n";
const char kRanNoun[] =
    "Ran \\Ran\\, n. [AS. r[=a]n.]\n   Open robbery. [Obs.] --Lambarde.\n   [1913 Webster]\n";
const char kZoology[] =
    "Zoetrope \\Zo\"e*trope\\, n.\n   (Zo[\"o]l.) A toy of the zo[\"o]logist's [ae]ra that spins; "
    "see {Phenakistoscope}.\n   [1913 Webster]\n";

TEST(GcideText, ResolvesAccentCodesBracesAndNotes) {
  EXPECT_EQ(gcideText("Zo[\"o]logy of {Early} R['e]sum['e]"), "Zoology of Early Resume");
  EXPECT_EQ(gcideText("[ae]ther and Ph[oe]nix"), "aether and Phoenix");
  EXPECT_EQ(gcideText("Before [Archaic] now"), "Before now");
  EXPECT_EQ(gcideText("G[aum]rtner"), "Gartner");
  EXPECT_EQ(gcideText("cut [short"), "cut ");
}

TEST(GcideClues, TakeEachSenseAndTurnLabelsIntoWords) {
  const struct {
    const char* article;
    Strings clues;
  } cases[] = {
      {kEre, {"Before, poetically", "Rather than, poetically"}},
      {kNor,
       {"A negative connective or particle, introducing the second member or clause of a "
        "negative proposition"}},
      {kRanImp, {}},
      {kRanNoun, {}},
      {kZoology, {"A toy of the zoologist's aera that spins"}},
      {"Onto \\On\"to\\, prep. [On + to. Cf. {Into}.]\n   On the top of; upon; on.\n",
       {"On the top of"}},
      {"Aye \\Aye\\, adv.\n   See {Ay}.\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.article);
    EXPECT_EQ(gcideClues(c.article, 3), c.clues);
  }
  EXPECT_EQ(gcideClues(kEre, 1), Strings{"Before, poetically"});
}

TEST(GcideClues, ComeFromAHeadwordsOwnArticlesWhenWordNetLacksIt) {
  EXPECT_TRUE(isGcideArticleOf("Ran", kRanNoun));
  EXPECT_FALSE(isGcideArticleOf("Ran", "Run \\Run\\ (r[u^]n), v. i.\n   1. To move.\n"));
  EXPECT_FALSE(isGcideArticleOf("Ran", "Ran\n"));
  testutil::TempDir tmp;
  DictdDatabase db;
  ASSERT_TRUE(odtest::readsDictd(tmp.path(), "gcide",
                                 {{"Ere", kEre},
                                  {"Nor", kNor},
                                  {"Era", "Era \\E\"ra\\, n.\n   A period of time.\n"},
                                  {"Ran", "Run \\Run\\ (r[u^]n), v. i.\n   1. To move swiftly.\n"},
                                  {"Ere long", kEre}},
                                 db));
  CluePairs out;
  makeGcideClues(
      db, [](std::string_view entry) { return entry == "ERA"; }, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out.answer(0), "Ere");
  EXPECT_EQ(out.clue(0), "Before, poetically");
  EXPECT_EQ(out.clue(1), "Rather than, poetically");
  EXPECT_EQ(out.answer(2), "Nor");
}

}  // namespace
