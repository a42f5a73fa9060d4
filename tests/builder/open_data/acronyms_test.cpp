// Abbreviations from V.E.R.A.: the expansion of an article and which headwords are taken.
#include "tools/builder/open_data/acronyms.h"

#include <gtest/gtest.h>

#include "tests/builder/open_data/open_data_fixtures.h"
#include "tests/support/testutil.h"

namespace {

using odtest::Pairs;
using odtest::pairsOf;

TEST(AcronymExpansion, DropsTheFieldsTheOtherSpellingAndTheNotes) {
  const struct {
    const char* article;
    const char* expansion;
  } cases[] = {
      {"EDT\n       Eastern Daylight Time [-0400] (TZ, EST, USA)\n       \n",
       "Eastern Daylight Time"},
      {"UCLA\n       University of California at Los Angeles (org., USA)\n",
       "University of California at Los Angeles"},
      {"SST\n       Secure & Smart Technology (TPM), \"S&ST\"\n", "Secure & Smart Technology"},
      // The note of the fields runs onto the next line, before the other spelling.
      {"ABAP\n       Advanced Business Application Programming (SAP, R/3,\n4GL), \"ABAP/4\"\n",
       "Advanced Business Application Programming"},
      {"8N1\n       8 [bits], No [parity bit], 1 [stop bit] (MODEM, BIT)\n",
       "8 bits, No parity bit, 1 stop bit"},
      {"AAA\n       Authentication, Authorization and Accounting [= Triple A]\n",
       "Authentication, Authorization and Accounting"},
      {"DEXA\n       conference on Database and Expert systems Applications\n",
       "Conference on Database and Expert systems Applications"},
      {"EBNF\n       Extended Backus-Naur-Form\n", "Extended Backus-Naur-Form"},
      // Letters marked inside words, German, unknown letters, a bracket never opened: left out.
      {"10GE\n       10 GigaBIT Ethernet (ethernet, BIT)\n", ""},
      {"DEXA\n       conference on Database and EXpert systems Applications\n", ""},
      {"ZSI\n       Zentralstelle fuer Sicherheit in der Informationstechnik\n", ""},
      {"EUSIDIC\n       ??? European Association of Information Services (org.)\n", ""},
      {"TSE\n       [Windows] Terminal Server Edition] (Windows, MS)\n", ""},
      {"X\n       [-0400] (TZ)\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.article);
    EXPECT_EQ(acronymExpansion(c.article), c.expansion);
  }
}

TEST(AcronymClues, TakeLetterHeadwordsAndAtMostThreeExpansionsEach) {
  testutil::TempDir tmp;
  DictdDatabase vera;
  ASSERT_TRUE(odtest::readsDictd(tmp.path(), "vera",
                                 {{"edt", "EDT\n       Eastern Daylight Time (TZ)\n"},
                                  {"ab", "AB\n       Access Bus\n"},
                                  {"3gl", "3GL\n       3rd Generation Language\n"},
                                  {"sst", "SST\n       Saitek Smart Technology\n"},
                                  {"sst", "SST\n       Secure & Smart Technology (TPM)\n"},
                                  {"sst", "SST\n       10 GigaBIT Thing\n"},
                                  {"sst", "SST\n       Simple SIPP Transition\n"},
                                  {"sst", "SST\n       Single Sideband Transmission\n"}},
                                 vera));
  CluePairs out;
  makeAcronymClues(vera, out);
  const Pairs pairs = pairsOf(out);
  // The expansion left out does not count towards the three.
  EXPECT_EQ(pairs, (Pairs{{"EDT", "Eastern Daylight Time (abbr.)"},
                          {"SST", "Saitek Smart Technology (abbr.)"},
                          {"SST", "Secure & Smart Technology (abbr.)"},
                          {"SST", "Simple SIPP Transition (abbr.)"}}));
}

}  // namespace
