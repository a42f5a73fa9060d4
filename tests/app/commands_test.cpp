// The option commands driven as the menus drive them: the settings fields they set, the marks
// they leave, the settings file they write and the listing they re-run at once.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <functional>
#include <limits>
#include <vector>

#include "app/command_ids.h"
#include "search/search.h"
#include "tests/app/window_helpers.h"

namespace {

using windowtest::resultCtrl;
using windowtest::session;

using windowtest::isChecked;

enum class Act { toggle, choose, command };
struct Step {
  Act act;
  int id;
};

void perform(const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    switch (step.act) {
      case Act::toggle:
        windowtest::toggle(step.id);
        break;
      case Act::choose:
        windowtest::choose(step.id);
        break;
      case Act::command:
        windowtest::command(step.id);
        break;
    }
  }
}

class Commands : public testing::Test {
 protected:
  void SetUp() override {
    windowtest::resetWindow();
    windowtest::submit("maned");
  }
  UserSettings& settings() { return session().settings; }
};

TEST_F(Commands, EachCommandSetsItsFieldsMarksFileAndReRunsTheListing) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::function<void(const UserSettings&)> expect;
    std::vector<int> checked;
    std::vector<int> unchecked;
  };
  const Case cases[] = {
      {"Frequency then Recency of use",
       {{Act::choose, 500}, {Act::choose, 504}},
       [](const UserSettings& s) {
         const std::vector<int32_t> order(s.sortOrder, s.sortOrder + 6);
         EXPECT_EQ(order, (std::vector<int32_t>{Recency, Frequency, Difficulty, Trickiness,
                                                Alphabetic, PublisherName}));
       },
       {504},
       {500, 501}},
      {"Publisher name first",
       {{Act::choose, 505}},
       [](const UserSettings& s) { EXPECT_EQ(s.sortOrder[0], PublisherName); },
       {505},
       {501}},
      {"direction switches off",
       {{Act::toggle, 506}, {Act::toggle, 507}, {Act::toggle, 508}},
       [](const UserSettings& s) {
         EXPECT_FALSE(s.rareFirst);
         EXPECT_FALSE(s.trickyFirst);
         EXPECT_FALSE(s.recentFirst);
       },
       {},
       {506, 507, 508}},
      {"Monday",
       {{Act::choose, 513}},
       [](const UserSettings& s) { EXPECT_EQ(s.targetDay, 1); },
       {513},
       {516}},
      {"Saturday",
       {{Act::choose, 518}},
       [](const UserSettings& s) { EXPECT_EQ(s.targetDay, 6); },
       {518},
       {516}},
      {"50 clues twice in a row",
       {{Act::toggle, 611}, {Act::toggle, 611}},
       [](const UserSettings& s) { EXPECT_EQ(s.maxCluesPerWord, 50); },
       {611},
       {610, 612, 613}},
      {"25 clues then No limit",
       {{Act::toggle, 610}, {Act::toggle, 613}},
       [](const UserSettings& s) { EXPECT_EQ(s.maxCluesPerWord, -1); },
       {613},
       {610, 611, 612}},
      {"2010 and later",
       {{Act::toggle, 615}},
       [](const UserSettings& s) { EXPECT_EQ(s.minYear, 2010); },
       {615},
       {614, 616, 617, 618}},
      {"2000 and later chosen twice",
       {{Act::toggle, 617}, {Act::toggle, 617}},
       [](const UserSettings& s) { EXPECT_EQ(s.minYear, 2000); },
       {617},
       {618}},
      {"Clear all then Usage",
       {{Act::command, 609}, {Act::toggle, 600}},
       [](const UserSettings& s) {
         EXPECT_TRUE(s.showUsage);
         EXPECT_FALSE(s.showTotalUsage || s.showDifficulty || s.showTrickiness || s.showPublisher ||
                      s.showYear || s.showClue);
       },
       {600},
       {601, 602, 603, 604, 605, 606}},
      {"Total only",
       {{Act::command, 608}},
       [](const UserSettings& s) {
         EXPECT_TRUE(s.showTotalUsage);
         EXPECT_FALSE(s.showUsage || s.showDifficulty || s.showTrickiness || s.showPublisher ||
                      s.showYear || s.showClue);
       },
       {601},
       {600, 602, 603, 604, 605, 606}},
      {"Clear all then Select all",
       {{Act::command, 609}, {Act::command, 607}},
       [](const UserSettings& s) {
         EXPECT_TRUE(s.showUsage && s.showTotalUsage && s.showDifficulty && s.showTrickiness &&
                     s.showPublisher && s.showYear && s.showClue);
       },
       {600, 601, 602, 603, 604, 605, 606},
       {}},
      {"single columns off",
       {{Act::toggle, 602}, {Act::toggle, 605}, {Act::toggle, 604}},
       [](const UserSettings& s) {
         EXPECT_FALSE(s.showDifficulty);
         EXPECT_FALSE(s.showTrickiness);
         EXPECT_FALSE(s.showYear);
         EXPECT_TRUE(s.showPublisher);
       },
       {600, 601, 603, 606},
       {602, 604, 605}},
      {"Ctrl-H, Ctrl-T and Ctrl-P on",
       {{Act::toggle, 519}, {Act::toggle, 520}, {Act::toggle, 521}},
       [](const UserSettings& s) {
         EXPECT_TRUE(s.hideThemeEntries);
         EXPECT_TRUE(s.showThemeConflicts);
         EXPECT_TRUE(s.punsOnly);
       },
       {519, 520, 521},
       {}},
      {"Ctrl-P twice",
       {{Act::toggle, 521}, {Act::toggle, 521}},
       [](const UserSettings& s) { EXPECT_FALSE(s.punsOnly); },
       {},
       {521}},
      {"Bigger font",
       {{Act::command, 523}},
       [](const UserSettings& s) { EXPECT_EQ(s.fontSize, 14); },
       {},
       {}},
      {"Smaller font six times reaches 0, then goes on",
       {{Act::command, 522},
        {Act::command, 522},
        {Act::command, 522},
        {Act::command, 522},
        {Act::command, 522},
        {Act::command, 522},
        {Act::command, 522}},
       [](const UserSettings& s) { EXPECT_EQ(s.fontSize, -2); },
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    perform(c.steps);
    c.expect(settings());
    for (int id : c.checked) EXPECT_TRUE(isChecked(id)) << id;
    for (int id : c.unchecked) EXPECT_FALSE(isChecked(id)) << id;
    EXPECT_TRUE(windowtest::sameRecord(windowtest::settingsOnDisk(), settings()));
    EXPECT_EQ(session().currentQuery, "maned");
    windowtest::expectShows(*resultCtrl(), windowtest::expectedListing("maned"));
    windowtest::resetWindow();
    windowtest::submit("maned");
  }
}

TEST_F(Commands, ListingFollowsTheColumnsAndTheFontSize) {
  windowtest::command(idClearAllColumns);
  EXPECT_EQ(resultCtrl()->GetValue(), "MANED");
  windowtest::command(idTotalOnly);
  EXPECT_EQ(resultCtrl()->GetValue(), "MANED (11)");
  windowtest::command(idSelectAllColumns);
  windowtest::command(idBiggerFont);
  wxTextAttr style;
  ASSERT_TRUE(resultCtrl()->GetStyle(0, style));
  EXPECT_EQ(style.GetFont().GetPointSize(), 14);
  EXPECT_TRUE(style.GetFont().IsFixedWidth());
  EXPECT_EQ(style.GetTextColour(), wxColour(0, 0, 0));
  EXPECT_EQ(style.GetBackgroundColour(), wxColour(255, 255, 255));
}

// Whatever size the settings file holds is kept there, but the listing is shown in a size the
// view can lay out, and the font commands step from there without overflowing.
TEST_F(Commands, FontSizeOfAnyValueIsShownInRangeAndTheCommandsSaturate) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    int32_t stored;
    int shown;
    int32_t smaller;
    int32_t bigger;
  };
  const Case cases[] = {
      {12, 12, 10, 14},
      {kMax, 144, 142, 144},
      {145, 144, 142, 144},
      {143, 143, 141, 144},
      {1, 1, -1, 3},
      {0, 1, -2, 2},
      {-7, 1, -9, -5},
      {kMin, 1, kMin, kMin + 2},
      {kMin + 1, 1, kMin, kMin + 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stored " << c.stored);
    settings().fontSize = c.stored;  // as loaded from the file
    // Thursday is chosen already: the command only re-runs the listing and saves.
    windowtest::choose(idThursday);
    EXPECT_EQ(windowtest::settingsOnDisk().fontSize, c.stored);
    const wxString shown = resultCtrl()->GetValue();
    ASSERT_NE(shown.Find("Like a lion"), wxNOT_FOUND) << shown;
    for (long pos : {0L, static_cast<long>(shown.Find("Like a lion"))}) {
      wxTextAttr style;
      ASSERT_TRUE(resultCtrl()->GetStyle(pos, style));
      EXPECT_EQ(style.GetFont().GetPointSize(), c.shown) << "at " << pos;
    }

    windowtest::command(idSmallerFont);
    EXPECT_EQ(settings().fontSize, c.smaller);
    EXPECT_EQ(windowtest::settingsOnDisk().fontSize, c.smaller);
    settings().fontSize = c.stored;
    windowtest::command(idBiggerFont);
    EXPECT_EQ(settings().fontSize, c.bigger);
    EXPECT_EQ(windowtest::settingsOnDisk().fontSize, c.bigger);
  }
}

TEST_F(Commands, RadioCommandReportedUncheckedChangesNothing) {
  wxCommandEvent event(wxEVT_MENU, idSortFrequency);
  event.SetInt(0);
  wxTheApp->GetTopWindow()->GetEventHandler()->ProcessEvent(event);
  EXPECT_EQ(settings().sortOrder[0], Difficulty);
  event.SetId(idMonday);
  wxTheApp->GetTopWindow()->GetEventHandler()->ProcessEvent(event);
  EXPECT_EQ(settings().targetDay, 4);
}

TEST_F(Commands, CommandsWithoutAQuerySaveButLeaveTheResultAreaAlone) {
  windowtest::resetWindow();
  resultCtrl()->AppendText("logged line\n");
  windowtest::toggle(idHideThemeEntries);
  EXPECT_EQ(resultCtrl()->GetValue(), "logged line\n");
  EXPECT_TRUE(windowtest::settingsOnDisk().hideThemeEntries);
}

}  // namespace
