// The menus as built at start-up: every item's id, label, accelerator, help text and kind, and
// the marks from the settings; and the File menu once a query has been entered.
#include "app/menus.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <vector>

#include "app/command_ids.h"
#include "tests/app/window_helpers.h"

namespace {

using windowtest::difficultyMenu;
using windowtest::displayMenu;
using windowtest::fileMenu;
using windowtest::sortingMenu;

using windowtest::isChecked;

// One expected menu row. An id of 0 makes it a separator, and the other fields are then not
// compared.
struct Item {
  int id;            // 0 for a separator
  const char* text;  // the stored item text: label, tab, accelerator
  const char* help;
  wxItemKind kind;
};

// Compares the menu with the rows by position, starting at `from`, and requires that nothing
// follows the last row. With `from` at 2 and five rows the menu must hold exactly 7 items; the
// items before `from` are left to the caller.
void expectItems(wxMenu* menu, const std::vector<Item>& items, size_t from = 0) {
  // A wrong count ends the helper before it asks for positions that may not exist. ASSERT returns
  // from this function only, so the calling test goes on with its next menu.
  ASSERT_EQ(menu->GetMenuItemCount(), from + items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& want = items[i];
    SCOPED_TRACE(testing::Message() << "position " << from + i << " '" << want.text << "'");
    wxMenuItem* item = menu->FindItemByPosition(from + i);
    if (want.id == 0) {
      EXPECT_TRUE(item->IsSeparator());
      continue;
    }
    EXPECT_EQ(item->GetId(), want.id);
    // GetItemLabel returns the stored text with its "&" and the tab and accelerator, so the rows
    // must spell those out too.
    EXPECT_EQ(item->GetItemLabel(), want.text);
    EXPECT_EQ(item->GetHelp(), want.help);
    EXPECT_EQ(item->GetKind(), want.kind);
  }
}

// The File menu's own items, shared by the test of the fresh menu and the one that expects them
// pushed down two places by a query.
const std::vector<Item> kFileItems{
    {510, "&Reset Defaults\tAlt-R", "Reset all defaults", wxITEM_NORMAL},
    {512, "&Input format\tAlt-I", "Input format", wxITEM_NORMAL},
    {5014, "&About\tAlt-A", "About", wxITEM_NORMAL},
    {0, "", "", wxITEM_SEPARATOR},
    {5006, "E&xit\tAlt-X", "Quit", wxITEM_NORMAL},
};

class Menus : public testing::Test {
 protected:
  void SetUp() override { windowtest::resetWindow(); }
};

TEST_F(Menus, EveryItemHasItsIdTextHelpAndKind) {
  expectItems(fileMenu(), kFileItems);
  // Rows stand in menu order, which is not id order: 502 comes before 501 here, and 605 between
  // 602 and 603 in the Display menu. The separator ends the radio group, so the three switches
  // below it are marked independently of the sort key and of each other.
  expectItems(sortingMenu(), {
                                 {500, "Frequency", "Sort by frequency first", wxITEM_RADIO},
                                 {502, "Trickiness", "Sort by trickiness first", wxITEM_RADIO},
                                 {501, "Difficulty", "Sort by difficulty first", wxITEM_RADIO},
                                 {503, "Alphabetic", "Sort alphabetically", wxITEM_RADIO},
                                 {504, "Recency of use", "Sort by recency of use", wxITEM_RADIO},
                                 {505, "Publisher name", "Sort by publisher name", wxITEM_RADIO},
                                 {0, "", "", wxITEM_SEPARATOR},
                                 {506, "Rare first", "Rare clues first", wxITEM_CHECK},
                                 {507, "Tricky first", "Tricky clues first", wxITEM_CHECK},
                                 {508, "Recent first", "Recently used clues first", wxITEM_CHECK},
                             });
  expectItems(difficultyMenu(), {
                                    {513, "Monday", "Target Monday difficulty", wxITEM_RADIO},
                                    {514, "Tuesday", "Target Tuesday difficulty", wxITEM_RADIO},
                                    {515, "Wednesday", "Target Wednesday difficulty", wxITEM_RADIO},
                                    {516, "Thursday", "Target Thursday difficulty", wxITEM_RADIO},
                                    {517, "Friday", "Target Friday difficulty", wxITEM_RADIO},
                                    {518, "Saturday", "Target Saturday difficulty", wxITEM_RADIO},
                                });
  // The clue limits and the years are check items, not radio items, so a whole group can be
  // without a mark. The settings case with limit 30 and year 1990 depends on that.
  expectItems(displayMenu(),
              {
                  {600, "Usage", "Display usage count", wxITEM_CHECK},
                  {601, "Total usage", "Display total usage count", wxITEM_CHECK},
                  {602, "Difficulty", "Display difficulty", wxITEM_CHECK},
                  {605, "Trickiness", "Display trickiness", wxITEM_CHECK},
                  {603, "Publisher", "Display publisher", wxITEM_CHECK},
                  {604, "Year", "Display year of last use", wxITEM_CHECK},
                  {606, "Clue", "Display clue", wxITEM_CHECK},
                  {0, "", "", wxITEM_SEPARATOR},
                  {607, "Select all", "Display all information", wxITEM_NORMAL},
                  {608, "Total only", "Display entry and total only", wxITEM_NORMAL},
                  {609, "Clear all", "Display entry only", wxITEM_NORMAL},
                  {0, "", "", wxITEM_SEPARATOR},
                  {610, "25 clues", "Show up to 25 clues per word", wxITEM_CHECK},
                  {611, "50 clues", "Show up to 50 clues per word", wxITEM_CHECK},
                  {612, "100 clues", "Show up to 100 clues per word", wxITEM_CHECK},
                  {613, "No limit", "Show all clues", wxITEM_CHECK},
                  {0, "", "", wxITEM_SEPARATOR},
                  {614, "2015 and later", "Show only clues from 2015 and later", wxITEM_CHECK},
                  {615, "2010 and later", "Show only clues from 2010 and later", wxITEM_CHECK},
                  {616, "2005 and later", "Show only clues from 2005 and later", wxITEM_CHECK},
                  {617, "2000 and later", "Show only clues from 2000 and later", wxITEM_CHECK},
                  {618, "all clues", "Show clues of any recency", wxITEM_CHECK},
                  {0, "", "", wxITEM_SEPARATOR},
                  {519, "&Hide theme entries\tCtrl-H", "Hide theme entries", wxITEM_CHECK},
                  {520, "&show Theme conflicts\tCtrl-T", "Show theme conflicts", wxITEM_CHECK},
                  {521, "&show Puns only\tCtrl-P", "Show only punny clues", wxITEM_CHECK},
                  {0, "", "", wxITEM_SEPARATOR},
                  {522, "Smaller font", "Make font smaller", wxITEM_NORMAL},
                  {523, "Bigger font", "Make font bigger", wxITEM_NORMAL},
              });
}

// The toolkit derives the shortcut from the text after the tab, so "&Reset Defaults\tAlt-R" must
// yield the Alt flag and the key 'R'. This checks the parsed result, where the item test above
// checks only the text.
TEST_F(Menus, AcceleratorsAreTheToolkitsShortcuts) {
  struct Case {
    int id;
    int flags;
    int key;
  };
  const Case cases[] = {
      {510, wxACCEL_ALT, 'R'},  {512, wxACCEL_ALT, 'I'},  {5014, wxACCEL_ALT, 'A'},
      {5006, wxACCEL_ALT, 'X'}, {519, wxACCEL_CTRL, 'H'}, {520, wxACCEL_CTRL, 'T'},
      {521, wxACCEL_CTRL, 'P'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    wxMenuItem* item = windowtest::menuOf(c.id)->FindItem(c.id);
    // GetAccel hands over a newly made entry that the caller must delete, or null when the label
    // has no accelerator; the unique_ptr takes ownership.
    std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
    // The entry is dereferenced next, so a missing one has to stop the test here.
    ASSERT_NE(accel, nullptr);
    EXPECT_EQ(accel->GetFlags(), c.flags);
    EXPECT_EQ(accel->GetKeyCode(), c.key);
  }
}

TEST_F(Menus, DefaultSettingsGiveTheDefaultMarks) {
  // The defaults amount to sorting by difficulty (501), all three "first" switches, Thursday
  // (516), every column, no clue limit (613) and clues of any year (618).
  const int checked[] = {501, 506, 507, 508, 516, 600, 601, 602, 603, 604, 605, 606, 613, 618};
  const int unchecked[] = {500, 502, 503, 504, 505, 513, 514, 515, 517, 518,
                           610, 611, 612, 614, 615, 616, 617, 519, 520, 521};
  for (int id : checked) EXPECT_TRUE(isChecked(id)) << id;
  for (int id : unchecked) EXPECT_FALSE(isChecked(id)) << id;
}

TEST_F(Menus, MarksFollowStoredValuesAndUnknownValuesMarkNothing) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing; each edits the
    // settings record it is given.
    void (*change)(UserSettings&);
    std::vector<int> checked;
    std::vector<int> unchecked;
  };
  // Each case lists the items its change must mark and those it must leave unmarked, including the
  // default item that loses its mark. Saturday, for example, is day 6 and item 518, and Thursday's
  // 516 must go off.
  const Case cases[] = {
      {"sort by recency, switches off",
       [](UserSettings& s) {
         // Only the first sort key is changed, and the radio mark has to follow it from 501 to
         // 504.
         s.sortOrder[0] = Recency;
         s.rareFirst = false;
         s.trickyFirst = false;
         s.recentFirst = false;
       },
       {504},
       {501, 506, 507, 508}},
      {"Saturday", [](UserSettings& s) { s.targetDay = 6; }, {518}, {516}},
      {"limit 50, since 2005",
       [](UserSettings& s) {
         // A mark needs an exact match, not a range: 50 marks 611 alone, and 2005 marks 616 alone,
         // though 2010 and 2015 are later and 2000 is earlier.
         s.maxCluesPerWord = 50;
         s.minYear = 2005;
       },
       {611, 616},
       {610, 612, 613, 614, 615, 617, 618}},
      {"limit 30 and year 1990 match no item",
       [](UserSettings& s) {
         // 30 lies between the items for 25 and 50, and 1990 before the earliest year offered.
         // Neither is rounded to a neighbour, nor does it fall back to "No limit" or "all clues".
         s.maxCluesPerWord = 30;
         s.minYear = 1990;
       },
       {},
       {610, 611, 612, 613, 614, 615, 616, 617, 618}},
      {"any negative limit is no limit",
       [](UserSettings& s) { s.maxCluesPerWord = -7; },
       {613},
       {610, 611, 612}},
      {"columns and switches",
       [](UserSettings& s) {
         // Two columns go off and two switches go on. The remaining columns and 520 are checked as
         // well, so a flag tied to the wrong item would show.
         s.showUsage = false;
         s.showClue = false;
         s.hideThemeEntries = true;
         s.punsOnly = true;
       },
       {601, 602, 603, 604, 605, 519, 521},
       {600, 606, 520}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from fresh defaults, so its expectations depend on its own change alone.
    UserSettings s = defaultSettings();
    c.change(s);
    // The marks are set straight from the local record, without running a command. Each setter
    // covers one group of items, so all six are called before anything is compared.
    setSortingMarks(*sortingMenu(), s);
    setDifficultyMark(*difficultyMenu(), s);
    setColumnMarks(*displayMenu(), s);
    setClueLimitMarks(*displayMenu(), s);
    setRecencyMarks(*displayMenu(), s);
    setDisplaySwitchMarks(*displayMenu(), s);
    for (int id : c.checked) EXPECT_TRUE(isChecked(id)) << id;
    for (int id : c.unchecked) EXPECT_FALSE(isChecked(id)) << id;
    // The marks now reflect a record the session does not hold, so the window is reset before the
    // next case.
    windowtest::resetWindow();
  }
}

TEST_F(Menus, FileMenuAfterTheFirstQueryHoldsItAboveASeparator) {
  windowtest::submit("maned");
  // One history entry, its separator and the five fixed items make 7. The check comes first
  // because the lines below use positions 0 and 1.
  ASSERT_EQ(fileMenu()->GetMenuItemCount(), 7u);
  wxMenuItem* first = fileMenu()->FindItemByPosition(0);
  EXPECT_EQ(first->GetId(), 630);
  EXPECT_EQ(first->GetItemLabel(), "maned\tCtrl-1");
  EXPECT_EQ(first->GetHelp(), "");
  EXPECT_EQ(first->GetKind(), wxITEM_NORMAL);
  EXPECT_TRUE(fileMenu()->FindItemByPosition(1)->IsSeparator());
  // The fixed items must follow unchanged from position 2, and the count inside the helper
  // confirms that nothing comes after them.
  expectItems(fileMenu(), kFileItems, 2);
}

}  // namespace
