// The entry line and the history: what Enter does, the five places, recall by id, and texts
// with the menu's mnemonic marker "&".
#include "app/history.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <vector>

#include "app/command_ids.h"
#include "app/history_menu.h"
#include "app/my_frame.h"
#include "app/my_text_ctrl.h"
#include "search/search.h"
#include "tests/app/window_helpers.h"

namespace {

using windowtest::entryCtrl;
using windowtest::fileMenu;
using windowtest::googleButton;
using windowtest::resultCtrl;
using windowtest::session;
using windowtest::wikipediaButton;

// Reads the history entries off the top of the File menu, where they fill positions 0 to count - 1
// with ids that rise from 630 in the same order. The id check is an EXPECT, so a wrong id is
// reported and the labels are still gathered. Each label comes back with its tab and accelerator,
// as in "A\tCtrl-1".
std::vector<wxString> historyLabels() {
  std::vector<wxString> labels;
  for (int k = 0; k < historyItemCount(*fileMenu()); ++k) {
    wxMenuItem* item = fileMenu()->FindItemByPosition(k);
    EXPECT_EQ(item->GetId(), 630 + k);
    labels.push_back(item->GetItemLabel());
  }
  return labels;
}

class History : public testing::Test {
 protected:
  void SetUp() override { windowtest::resetWindow(); }
};

TEST_F(History, HoldsTheNewestFiveQueriesNewestFirst) {
  struct Case {
    std::vector<const char*> queries;
    std::vector<wxString> labels;
  };
  // With six queries the oldest, A, drops out and F takes Ctrl-1. A repeated query is not merged
  // with the earlier one: "lion" twice fills two places.
  const Case cases[] = {
      {{"A"}, {"A\tCtrl-1"}},
      {{"A", "B", "C"}, {"C\tCtrl-1", "B\tCtrl-2", "A\tCtrl-3"}},
      {{"A", "B", "C", "D", "E", "F"},
       {"F\tCtrl-1", "E\tCtrl-2", "D\tCtrl-3", "C\tCtrl-4", "B\tCtrl-5"}},
      {{"lion", "lion"}, {"lion\tCtrl-1", "lion\tCtrl-2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.queries.size() << " queries, last " << c.queries.back());
    for (const char* q : c.queries) windowtest::submit(q);
    EXPECT_EQ(historyLabels(), c.labels);
    // One separator under the history, then the File menu's own five items.
    EXPECT_EQ(fileMenu()->GetMenuItemCount(), c.labels.size() + 6);
    // The separator's position equals the number of entries: with five of them it sits at 5, Reset
    // Defaults at 6, and the menu holds 11 items.
    EXPECT_TRUE(fileMenu()->FindItemByPosition(c.labels.size())->IsSeparator());
    EXPECT_EQ(fileMenu()->FindItemByPosition(c.labels.size() + 1)->GetId(), idResetDefaults);
    // SetUp runs once for the whole test, so the history is emptied here or the next case would
    // find this one's queries below its own.
    windowtest::resetWindow();
  }
}

TEST_F(History, EnterRunsTheQueryAndLeavesTheLineEmptyAndFocused) {
  // Appending leaves the insertion point at the end of the text, so the 0 expected below has to
  // come from running the query.
  resultCtrl()->AppendText("old text\n");
  windowtest::submit("maned");
  EXPECT_EQ(session().currentQuery, "maned");
  windowtest::expectShows(*resultCtrl(), windowtest::expectedListing("maned"));
  EXPECT_EQ(resultCtrl()->GetInsertionPoint(), 0);
  EXPECT_EQ(entryCtrl()->GetValue(), "");
  EXPECT_EQ(entryCtrl()->GetInsertionPoint(), 0);
  EXPECT_EQ(wxWindow::FindFocus(), entryCtrl());
  // The lookup buttons were set for the query: Google is always enabled after one.
  EXPECT_TRUE(googleButton()->IsEnabled());
}

TEST_F(History, EnterOnAnEmptyLineDoesNothing) {
  resultCtrl()->AppendText("kept\n");
  windowtest::submit("");
  EXPECT_EQ(historyItemCount(*fileMenu()), 0);
  EXPECT_EQ(windowtest::mainFrame().history().size(), 0);
  EXPECT_EQ(resultCtrl()->GetValue(), "kept\n");
  EXPECT_EQ(session().currentQuery, "");
  EXPECT_FALSE(googleButton()->IsEnabled());
}

TEST_F(History, RecallRunsTheChosenQueryWithoutReorderingOrTouchingTheLine) {
  windowtest::submit("lion");
  windowtest::submit("horse");
  windowtest::submit("mxyzzq");
  const std::vector<wxString> before = historyLabels();
  const bool wikipediaEnabled = wikipediaButton()->IsEnabled();
  // ChangeValue sets the text without sending a text event, so nothing reacts to the half-typed
  // line before the recall.
  entryCtrl()->ChangeValue("half typed");

  // The newest query stands first, so the menu reads mxyzzq, horse, lion and the second id recalls
  // "horse".
  windowtest::command(idFirstHistory + 1);
  EXPECT_EQ(session().currentQuery, "horse");
  windowtest::expectShows(*resultCtrl(), windowtest::expectedListing("horse"));
  EXPECT_EQ(historyLabels(), before);
  EXPECT_EQ(entryCtrl()->GetValue(), "half typed");
  EXPECT_EQ(wikipediaButton()->IsEnabled(), wikipediaEnabled);

  // The first id still means "mxyzzq"; had the recall moved "horse" to the front, this would run
  // "horse" instead.
  windowtest::command(idFirstHistory);
  EXPECT_EQ(resultCtrl()->GetValue(), "mxyzzq: NO CLUES\n");
}

// In a menu label a single "&" marks a mnemonic, so a literal one is stored doubled.
// GetItemLabelText undoes that and drops the accelerator, while GetItemLabel returns the stored
// form.
TEST_F(History, AmpersandIsShownAndRecalledAsTyped) {
  const wxString typed = "maned : lion & horse";
  windowtest::submit(typed);
  // This query already holds a doubled "&" beside a single one, so a recall that collapsed pairs,
  // or took the text from the escaped label, would not give back what was typed.
  windowtest::submit("a&&b &x");
  wxMenuItem* older = fileMenu()->FindItemByPosition(1);
  EXPECT_EQ(older->GetItemLabelText(), typed);
  EXPECT_EQ(older->GetItemLabel(), "maned : lion && horse\tCtrl-2");
  EXPECT_EQ(windowtest::mainFrame().history().text(0), "a&&b &x");

  windowtest::command(idFirstHistory + 1);
  EXPECT_EQ(session().currentQuery, "maned : lion & horse");
  windowtest::expectShows(*resultCtrl(), windowtest::expectedListing("maned : lion & horse"));
  EXPECT_NE(resultCtrl()->GetValue().Find("Like a lion or a horse"), wxNOT_FOUND);
  EXPECT_EQ(resultCtrl()->GetValue().Find("Having a mane"), wxNOT_FOUND);

  windowtest::command(idFirstHistory);
  EXPECT_EQ(session().currentQuery, "a&&b &x");
}

TEST_F(History, NonAsciiQueryTravelsAsTheLocalesBytes) {
  // The accented letter is one character in the entry line and the two bytes C3 A9 in
  // currentQuery, both when entered and when recalled.
  windowtest::submit(wxString::FromUTF8("caf\xc3\xa9"));
  EXPECT_EQ(session().currentQuery, "caf\xc3\xa9");
  windowtest::command(idFirstHistory);
  EXPECT_EQ(session().currentQuery, "caf\xc3\xa9");
}

}  // namespace
