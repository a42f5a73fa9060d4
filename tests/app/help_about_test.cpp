// The two information boxes: their exact texts, titles, buttons and icon, shown modal to the
// main window under the busy cursor.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <vector>

#include "app/command_ids.h"
#include "app/message_box.h"
#include "tests/app/window_helpers.h"
#include "wordlode_version.h"

namespace {

using windowtest::resultCtrl;

struct Shown {
  wxString message;
  wxString caption;
  long style;
  bool busy;
};

std::vector<Shown> showAfter(int id) {
  std::vector<Shown> shown;
  setMessageBoxHook([&](const wxString& message, const wxString& caption, long style) {
    shown.push_back({message, caption, style, wxIsBusy()});
    return wxOK;
  });
  windowtest::command(id);
  setMessageBoxHook(nullptr);
  return shown;
}

// The help text as the users have always read it, odd spacing and all.
const wxString kInputFormat =
    "Find clues for a word by simply entering it.  ? can be used for any single character, so that "
    "O?T will match (among others) OAT and OFT.  @ matches any vowel, so that O@T will not match "
    "OFT.  # matches any consonant, so that O#T will not match OAT.  # and @ both match Y.\n\n"
    "[xyz] matches any single character that is x, y, or z.  So thequery H[AE]LLO matches both "
    "HALLO and HELLO.\n\n"
    "[-xyz] matches any single character that is NOT x, y, or z.  Sothe query H[-AE]LLO matches "
    "HULLO but not HALLO or HELLO.\n\n"
    "* matches any sequence of characters (including no characters at all) so that O*T, in "
    "addition to OAT and OFT, matches ORDERINTHECOURT and a host of other possibilities.  To match "
    "a sequence of one or more characters, use *? or ?*.\n\n"
    "If you enter a long \"word\" that includes at least one space, the database attempts to split "
    "it into small pieces suitable for inclusion in a quip puzzle.\n\n"
    "You can also search the database for specific clues.  To do this, enter a \"word\" with a "
    "colon, such as \"maned : horse\". The first part is the word you're searching for (in this "
    "case, \"maned\").  The second part is a string that will appear in any clue displayed.  You "
    "can use the wildcard symbols @ # * [ ] in either the word part (maned) or the clue part "
    "(horse). If you want to require multiple strings to be in the clue, separate them with an & "
    "as in the query \"maned : lion & horse\". If you want to exclude a phrase in the clue, just "
    "precede it with a - as in the query \"maned : -lion\". ";

TEST(HelpAbout, InputFormatShowsTheSixParagraphsCharacterForCharacter) {
  const std::vector<Shown> shown = showAfter(idInputFormat);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].message, kInputFormat);
  EXPECT_EQ(shown[0].caption, "Input format");
  EXPECT_EQ(shown[0].style, wxOK | wxICON_INFORMATION);
  EXPECT_TRUE(shown[0].busy);
  EXPECT_FALSE(wxIsBusy());
  EXPECT_TRUE(shown[0].message.EndsWith("\"maned : -lion\". "));
  EXPECT_EQ(shown[0].message.Freq('\n'), 10u);
}

TEST(HelpAbout, AboutShowsVersionAndYearFirstAndEndsWithTwoNewlines) {
  const std::vector<Shown> shown = showAfter(idAbout);
  ASSERT_EQ(shown.size(), 1u);
  const wxString firstLine = shown[0].message.BeforeFirst('\n');
  EXPECT_NE(firstLine.Find(WORDLODE_VERSION), wxNOT_FOUND) << firstLine;
  EXPECT_NE(firstLine.Find("2023"), wxNOT_FOUND) << firstLine;
  EXPECT_NE(firstLine.Find("wordlode"), wxNOT_FOUND) << firstLine;
  EXPECT_TRUE(shown[0].message.EndsWith("\n\n"));
  EXPECT_FALSE(shown[0].message.EndsWith("\n\n\n"));
  EXPECT_EQ(shown[0].caption, "About clue database");
  EXPECT_EQ(shown[0].style, wxOK | wxICON_INFORMATION);
  EXPECT_TRUE(shown[0].busy);
}

TEST(HelpAbout, NeitherBoxReRunsTheQuery) {
  windowtest::resetWindow();
  windowtest::submit("lion");
  resultCtrl()->AppendText("marker");
  showAfter(idInputFormat);
  showAfter(idAbout);
  EXPECT_TRUE(resultCtrl()->GetValue().EndsWith("marker"));
}

}  // namespace
